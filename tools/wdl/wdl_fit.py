#!/usr/bin/env python3
"""Fits the win/draw/loss model that UCI_ShowWDL prints to labelled games.

    vrnbench labeltext gen.bin | tools/wdl/wdl_fit.py

Reads lines "FEN | score | result" (score in centipawns and result in points,
both from White's side, as `vrnbench labeltext` prints them) and fits, by
maximum likelihood over every position, the model

    win  = 1 / (1 + exp((a - s) / b))
    loss = 1 / (1 + exp((a + s) / b))
    draw = 1 - win - loss

where s is the score and a and b grow linearly with the material on the
board (pawn 1, knight and bishop 3, rook 5, queen 9, both sides; 78 at the
start): a = a0 + a1 * m / 78, b = b0 + b1 * m / 78. Prints the four numbers
as the engine's constants, the fit's mean log-loss beside a model that knows
only the overall rates, and observed against predicted rates by score.
Standard library only.
"""
import math
import sys
from collections import defaultdict

VALUES = {'p': 1, 'n': 3, 'b': 3, 'r': 5, 'q': 9, 'k': 0}
MAX_SCORE = 1500  # beyond it every model says won; mate scores are left out
BIN = 10


def material(placement):
    return sum(VALUES.get(c.lower(), 0) for c in placement if c.isalpha())


def read(stream):
    bins = defaultdict(lambda: [0, 0, 0])  # (score bin, material) -> wins, draws, losses
    for line in stream:
        parts = line.split('|')
        if len(parts) != 3:
            continue
        score = int(parts[1])
        result = float(parts[2])
        if abs(score) > MAX_SCORE:
            continue
        key = (round(score / BIN) * BIN, material(parts[0].split()[0]))
        bins[key][0 if result == 1.0 else 1 if result == 0.5 else 2] += 1
    return [(s, m, w, d, l) for (s, m), (w, d, l) in bins.items()]


def probabilities(p, s, m):
    a = p[0] + p[1] * m / 78.0
    b = max(p[2] + p[3] * m / 78.0, 1.0)
    win = 1.0 / (1.0 + math.exp(min((a - s) / b, 700.0)))
    loss = 1.0 / (1.0 + math.exp(min((a + s) / b, 700.0)))
    return win, max(1.0 - win - loss, 1e-12), loss


def log_loss(p, data):
    total = count = 0.0
    for s, m, w, d, l in data:
        pw, pd, pl = probabilities(p, s, m)
        total -= w * math.log(max(pw, 1e-12)) + d * math.log(pd) + l * math.log(max(pl, 1e-12))
        count += w + d + l
    return total / count


def fit(data):
    # Coordinate search with shrinking steps: four smooth parameters.
    p = [150.0, 150.0, 60.0, 60.0]
    steps = [32.0, 32.0, 16.0, 16.0]
    best = log_loss(p, data)
    while max(steps) > 0.05:
        moved = False
        for i in range(4):
            for sign in (1, -1):
                trial = list(p)
                trial[i] += sign * steps[i]
                value = log_loss(trial, data)
                if value < best:
                    p, best, moved = trial, value, True
                    break
        if not moved:
            steps = [x / 2 for x in steps]
    return p, best


def main():
    data = read(sys.stdin)
    positions = sum(w + d + l for _, _, w, d, l in data)
    if positions == 0:
        sys.exit("wdl_fit: no positions read")
    p, best = fit(data)
    wins = sum(w for _, _, w, _, _ in data) / positions
    draws = sum(d for _, _, _, d, _ in data) / positions
    losses = 1 - wins - draws
    base = -(wins * math.log(wins) + draws * math.log(draws) + losses * math.log(losses))
    print(f"positions {positions}  (score within {MAX_SCORE} cp)")
    print(f"a = {p[0]:.1f} + {p[1]:.1f} * m / 78   b = {p[2]:.1f} + {p[3]:.1f} * m / 78")
    print(f"mean log-loss {best:.4f}; knowing only the rates {base:.4f} "
          f"(wins {wins:.3f} draws {draws:.3f} losses {losses:.3f})")
    print("score     positions  observed W/D/L      predicted W/D/L")
    buckets = defaultdict(lambda: [0, 0, 0, 0.0, 0.0, 0.0])
    for s, m, w, d, l in data:
        edge = max(-600, min(600, int(math.floor(s / 100.0)) * 100))
        pw, pd, pl = probabilities(p, s, m)
        n = w + d + l
        row = buckets[edge]
        row[0] += w; row[1] += d; row[2] += l
        row[3] += pw * n; row[4] += pd * n; row[5] += pl * n
    for edge in sorted(buckets):
        w, d, l, pw, pd, pl = buckets[edge]
        n = w + d + l
        label = f"{edge:+d}..{edge + 99:+d}" if -600 < edge < 600 else ("<= -600" if edge < 0 else ">= +600")
        print(f"{label:<10}{n:>9}  {w / n:.3f} {d / n:.3f} {l / n:.3f}   {pw / n:.3f} {pd / n:.3f} {pl / n:.3f}")


if __name__ == "__main__":
    main()
