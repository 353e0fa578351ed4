#!/usr/bin/env python3
"""Many UCI engines at once, each sent go, stop, isready, position and
ponderhit at random moments; every answer is timed.

    tools/uci_stress.py [--processes P] [--seconds S] [--seed N] [--limit MS]
                        [--threads T] ENGINE [ARGS...]

Each of the P engines (one Python thread drives each) repeats for S seconds:
a position (the start, a middle game or an endgame, sometimes with moves), a
`go` of a random kind (infinite, ponder on a game clock, a game clock,
movetime, depth), then after a random wait `isready`, `ponderhit` or `stop`
at random. Timed are: `stop` (or `ponderhit` on a spent clock) to
`bestmove`, `isready` to `readyok` while searching, and a pondering `go` that
a ponderhit put on its clock, to its `bestmove` beyond that clock. Prints the
counts and the worst of each; exit 1 when an answer took longer than
--limit ms (default 2000), an engine died or printed an illegal line.
"""
import argparse
import os
import random
import select
import subprocess
import sys
import threading
import time

POSITIONS = [
    "startpos",
    "startpos moves d2d4",
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "fen r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "fen 8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    # One legal move: the forced-move rule ends a think on the clock at once.
    "fen 7k/8/8/8/8/8/5q2/7K w - - 0 1",
]


class Engine:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""
        self.answers = []  # bestmove lines read and not yet taken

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
        text = line.decode(errors="replace").strip()
        if text.startswith("bestmove"):
            self.answers.append(text)
        return text

    def answer(self, timeout):
        """The next bestmove not yet taken, read for at most `timeout` s."""
        if not self.answers:
            self.wait_for("bestmove", timeout)
        return self.answers.pop(0) if self.answers else None

    def wait_for(self, prefix, timeout):
        end = time.perf_counter() + timeout
        while True:
            line = self.read_line(max(end - time.perf_counter(), 0))
            if line is None or line.startswith(prefix):
                return line


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = {}
        self.worst = {}
        self.failures = []

    def add(self, kind, milliseconds):
        with self.lock:
            self.counts[kind] = self.counts.get(kind, 0) + 1
            self.worst[kind] = max(self.worst.get(kind, 0.0), milliseconds)

    def fail(self, text):
        with self.lock:
            self.failures.append(text)


def drive(index, args, tally, deadline):
    rng = random.Random(args.seed * 1000 + index)
    engine = Engine(args.engine)
    limit = args.limit / 1000.0
    name = "engine %d" % index
    try:
        engine.send("uci")
        if engine.wait_for("uciok", 10.0) is None:
            tally.fail(name + ": no uciok")
            return
        if args.threads > 1 and rng.random() < 0.5:
            engine.send("setoption name Threads value %d" % args.threads)
        engine.send("setoption name Ponder value true")
        while time.perf_counter() < deadline:
            engine.send("position " + rng.choice(POSITIONS))
            if rng.random() < 0.5:
                engine.send("isready")
                if engine.wait_for("readyok", limit) is None:
                    tally.fail(name + ": no readyok before go")
                    return
            kind = rng.choice(["infinite", "ponder", "clock", "movetime", "depth"])
            clock = rng.randint(200, 4000)
            allowed = None  # seconds the go may take by itself
            if kind == "infinite":
                engine.send("go infinite")
            elif kind == "ponder":
                engine.send("go ponder wtime %d btime %d winc 10 binc 10" % (clock, clock))
            elif kind == "clock":
                engine.send("go wtime %d btime %d" % (clock, clock))
                allowed = clock / 1000.0
            elif kind == "movetime":
                movetime = rng.randint(10, 400)
                engine.send("go movetime %d" % movetime)
                allowed = movetime / 1000.0
            else:
                engine.send("go depth %d" % rng.randint(1, 9))
                allowed = 10.0
            sent = time.perf_counter()
            time.sleep(rng.uniform(0, 0.3))
            if rng.random() < 0.3:
                asked = time.perf_counter()
                engine.send("isready")
                line = engine.wait_for("readyok", limit + (allowed or 0))
                if line is None:
                    tally.fail(name + ": no readyok while searching (%s)" % kind)
                    return
                tally.add("isready while searching", (time.perf_counter() - asked) * 1000)
                time.sleep(rng.uniform(0, 0.1))
            if kind == "ponder" and rng.random() < 0.5:
                engine.send("ponderhit")
                line = engine.answer(clock / 1000.0 + limit)
                what = "ponderhit to bestmove"
                took = time.perf_counter() - sent
                if line is not None:
                    tally.add("ponder go to bestmove beyond its clock", max(took - clock / 1000.0, 0) * 1000)
                    took = 0
            else:
                stopped = time.perf_counter()
                engine.send("stop")
                line = engine.answer(limit + 5.0)
                what = "stop to bestmove"
                took = time.perf_counter() - stopped
                if line is not None:
                    tally.add(what, took * 1000)
            if line is None:
                tally.fail("%s: no bestmove after %s (%s go)" % (name, what, kind))
                return
            if what == "stop to bestmove" and took > limit:
                tally.fail("%s: %s took %.0f ms (%s go)" % (name, what, took * 1000, kind))
            parts = line.split()
            if len(parts) < 2 or len(parts[1]) < 4:
                tally.fail("%s: malformed %r" % (name, line))
                return
        engine.send("quit")
        engine.process.wait(timeout=5)
    except (BrokenPipeError, subprocess.TimeoutExpired) as error:
        tally.fail("%s: %s" % (name, error))
    finally:
        if engine.process.poll() is None:
            engine.process.kill()
            engine.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--processes", type=int, default=8)
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=float, default=2000.0, help="ms an answer may take")
    parser.add_argument("--threads", type=int, default=1, help="search threads of half the engines")
    parser.add_argument("engine", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.engine:
        parser.error("no engine given")
    tally = Tally()
    deadline = time.perf_counter() + args.seconds
    drivers = [threading.Thread(target=drive, args=(i, args, tally, deadline)) for i in range(args.processes)]
    for driver in drivers:
        driver.start()
    for driver in drivers:
        driver.join()
    for kind in sorted(tally.counts):
        print("%-40s %6d  worst %8.1f ms" % (kind, tally.counts[kind], tally.worst[kind]))
    for failure in tally.failures:
        print("FAILED: " + failure)
    sys.exit(1 if tally.failures else 0)


if __name__ == "__main__":
    main()
