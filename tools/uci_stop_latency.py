#!/usr/bin/env python3
"""Time from `stop` to `bestmove` of a UCI engine during `go infinite`.

    tools/uci_stop_latency.py [--tries N] [--seed S] ENGINE [ARGS...]

Each try sets up a position (the start, or one of a few middle games), sends
`go infinite`, waits a random 20-300 ms, sends `stop` and measures until the
`bestmove` line arrives. Prints every try's latency with --verbose, then the
median, the 99th percentile and the worst in milliseconds. Exit 1 when a try
gets no bestmove within 5 s.
"""
import argparse
import os
import random
import select
import subprocess
import sys
import time

POSITIONS = [
    "startpos",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "fen r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "fen 8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
]


class Engine:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def read_line(self, timeout):
        end = time.perf_counter() + timeout
        while b"\n" not in self.pending:
            left = end - time.perf_counter()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    return None
                self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace").strip()

    def wait_for(self, prefix, timeout=5.0):
        end = time.perf_counter() + timeout
        while True:
            line = self.read_line(max(end - time.perf_counter(), 0))
            if line is None or line.startswith(prefix):
                return line


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tries", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("engine", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.engine:
        parser.error("no engine given")
    rng = random.Random(args.seed)
    engine = Engine(args.engine)
    engine.send("uci")
    if engine.wait_for("uciok", 10.0) is None:
        sys.exit("no uciok")
    latencies = []
    for i in range(args.tries):
        engine.send("position " + POSITIONS[i % len(POSITIONS)])
        engine.send("isready")
        engine.wait_for("readyok")
        engine.send("go infinite")
        time.sleep(rng.uniform(0.02, 0.3))
        engine.send("stop")
        start = time.perf_counter()
        line = engine.wait_for("bestmove")
        if line is None:
            sys.exit("try %d: no bestmove within 5 s of stop" % (i + 1))
        latency = (time.perf_counter() - start) * 1000
        latencies.append(latency)
        if args.verbose:
            print("try %3d: %6.2f ms  %s" % (i + 1, latency, line))
    engine.send("quit")
    engine.process.wait(timeout=5)
    latencies.sort()
    n = len(latencies)
    print("tries %d  median %.2f ms  p99 %.2f ms  worst %.2f ms"
          % (n, latencies[n // 2], latencies[min(n - 1, (n * 99) // 100)], latencies[-1]))


if __name__ == "__main__":
    main()
