#!/usr/bin/env python3
"""Writes the Chess960 perft table of the tests, counted by stockfish.

    tools/chess960/perft_table.py COUNT DEPTH SEED > tests/vrnchess/data/chess960_perft.txt

Each line is "FEN;N1;N2;...;ND": a position and its perft counts to depths
1..DEPTH as /usr/games/stockfish counts them under UCI_Chess960. Half the
positions come from Chess960 starts (both sides alike), half from Double
Chess960 starts (each side its own), every start drawn at random, and each
is then played on by a random number of random moves (0 to 14, as stockfish
lists them), so that castling rights, moved kings and rooks and castling
through and into attacks are all met. Standard library only; the same seed
gives the same table.
"""
import random
import subprocess
import sys

from starts import back_rank, start_fen


class Stockfish:
    def __init__(self):
        self.process = subprocess.Popen(["/usr/games/stockfish"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("setoption name Threads value 1")

    def send(self, line):
        self.process.stdin.write(line + "\n")

    def until(self, prefix):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        self.send(f"position fen {fen}")
        self.send(f"go perft {depth}")
        lines = self.until("Nodes searched")
        moves = [line.split(":")[0] for line in lines if ": " in line and not line.startswith("Nodes")]
        return moves, int(lines[-1].split(":")[1])

    def fen_after(self, fen, moves):
        self.send(f"position fen {fen} moves {' '.join(moves)}")
        self.send("d")
        for line in self.until("Checkers"):
            if line.startswith("Fen: "):
                return line[5:]
        sys.exit("stockfish printed no Fen")


def main():
    count, depth, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    engine = Stockfish()
    print(f"# tools/chess960/perft_table.py {count} {depth} {seed}: FEN;perft 1..{depth} by stockfish")
    for index in range(count):
        white = back_rank(rng.randrange(960))
        black = white if index % 2 == 0 else back_rank(rng.randrange(960))
        fen = start_fen(white, black)
        played = []
        for _ in range(rng.randrange(15)):
            moves, _ = engine.perft(engine.fen_after(fen, played) if played else fen, 1)
            if not moves:
                break
            played.append(rng.choice(moves))
        position = engine.fen_after(fen, played) if played else fen
        counts = [engine.perft(position, d)[1] for d in range(1, depth + 1)]
        print(";".join([position] + [str(n) for n in counts]), flush=True)


if __name__ == "__main__":
    main()
