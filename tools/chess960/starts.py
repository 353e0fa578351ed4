#!/usr/bin/env python3
"""Chess960 start positions as an EPD opening book, for fastchess's
`-variant fischerandom -openings file=F format=epd`:

    tools/chess960/starts.py COUNT SEED [--double] > frc.epd

COUNT distinct starts drawn at random from the 960 (with --double, Double
Chess960: each side its own back rank), castling rights by the rooks'
files (Shredder-FEN). Standard library only; the same seed gives the same
book.
"""
import random
import sys


def back_rank(number):
    """The start of Chess960 position `number` (0..959), by Scharnagl's scheme."""
    rank = [None] * 8
    number, light = divmod(number, 4)
    rank[2 * light + 1] = 'B'
    number, dark = divmod(number, 4)
    rank[2 * dark] = 'B'
    number, queen = divmod(number, 6)
    free = [i for i in range(8) if rank[i] is None]
    rank[free[queen]] = 'Q'
    knights = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)][number]
    free = [i for i in range(8) if rank[i] is None]
    for k in knights:
        rank[free[k]] = 'N'
    free = [i for i in range(8) if rank[i] is None]
    for square, piece in zip(free, 'RKR'):
        rank[square] = piece
    return ''.join(rank)


def start_fen(white, black):
    """X-FEN of a start with these back ranks: rights by the rooks' files."""
    def rights(rank, upper):
        files = [chr(ord('a') + i) for i, p in enumerate(rank) if p == 'R']
        letters = files[::-1]  # king side (the outer, h-side rook) first
        return ''.join(f.upper() if upper else f for f in letters)
    return (f"{black.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{white} w "
            f"{rights(white, True)}{rights(black, False)} - 0 1")



def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    double = "--double" in sys.argv[3:]
    rng = random.Random(seed)
    seen = set()
    while len(seen) < count:
        white = back_rank(rng.randrange(960))
        black = back_rank(rng.randrange(960)) if double else white
        fen = start_fen(white, black)
        if fen in seen:
            continue
        seen.add(fen)
        print(" ".join(fen.split()[:4]))


if __name__ == "__main__":
    main()
