#!/usr/bin/env python3
"""Play an engine on a fraction of the clock the referee gives it.

    tools/time_odds.py FACTOR ENGINE [ARGS...]

Sits between a referee or interface and a UCI or XBoard engine and passes
every line on unchanged, except the clock figures. Under `--tc 60+0.6` an
engine behind `time_odds.py 6` plays as at 10+0.1, while the referee still
counts the real clock (it cannot lose on time by thinking less).

Dividing the figures the referee sends would not do: the proxied engine
spends little, so its real clock stays near the full base and it would see
a sixth of that on every move, never a clock that drains. The proxy keeps
the engine's own clock instead: it starts at the first clock figure divided
by FACTOR, loses the time from each clock line (UCI `go`, XBoard `time`) to
the engine's move (`bestmove`, `move`), measured here, and gains the
increment divided by FACTOR. The engine sees that clock as its own (UCI
`wtime` or `btime` of the side to move, XBoard `time`); the opponent's
figure, the increments, `movetime`, `level` and `st` are divided. When the
own clock runs out the proxy says so on standard error (at real odds the
engine would have lost on time) and passes 1 ms. Divided figures are
rounded down, a non-zero one to at least 1 of its unit. The engine's output
passes through untouched; the proxy ends when the engine does. SIGINT,
which xboard sends to engines, is ignored here as the engine must ignore it
too.
"""
import signal
import subprocess
import sys
import threading
import time

UCI_CLOCK_WORDS = {"wtime", "btime", "winc", "binc", "movetime"}


def divided(value, factor):
    """value / factor rounded down, a non-zero value never to 0."""
    result = int(value / factor)
    if result == 0 and value > 0:
        return 1
    return result


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def xboard_base(text, factor):
    """A `level` base, minutes or minutes:seconds, divided, in the same form."""
    if ":" in text:
        minutes, _, seconds = text.partition(":")
        if number(minutes) is None or number(seconds) is None:
            return text
        total = float(minutes) * 60 + float(seconds)
    else:
        if number(text) is None:
            return text
        total = float(text) * 60
    total = max(divided(total, factor), 1) if total > 0 else 0
    return f"{total // 60}:{total % 60:02d}"


def xboard_increment(text, factor):
    value = number(text)
    if value is None:
        return text
    return f"{value / factor:.3f}".rstrip("0").rstrip(".") or "0"


def side_to_move(position_words):
    """'w' or 'b' after a UCI `position` line's moves."""
    side = "w"
    moves = 0
    if "fen" in position_words:
        at = position_words.index("fen")
        if at + 2 < len(position_words) and position_words[at + 2] in ("w", "b"):
            side = position_words[at + 2]
    if "moves" in position_words:
        moves = len(position_words) - position_words.index("moves") - 1
    if moves % 2:
        side = "b" if side == "w" else "w"
    return side


class OwnClock:
    """The proxied engine's clock in ms: None until the first clock figure."""

    def __init__(self, factor):
        self.factor = factor
        self.lock = threading.Lock()
        self.remaining = None
        self.increment = 0.0
        self.started = None  # when the engine's turn began
        self.ran_out = False

    def reset(self):
        with self.lock:
            self.remaining = None
            self.started = None
            self.ran_out = False

    def turn_begins(self, real_remaining, real_increment):
        """The clock to show the engine now, in ms."""
        with self.lock:
            self.increment = real_increment / self.factor
            if self.remaining is None:
                self.remaining = real_remaining / self.factor
            self.started = time.monotonic()
            if self.remaining <= 0 and not self.ran_out:
                self.ran_out = True
                sys.stderr.write("time_odds.py: the engine's own clock ran out (a loss on time at these odds)\n")
            return max(int(self.remaining), 1)

    def turn_ends(self):
        with self.lock:
            if self.started is None or self.remaining is None:
                return
            self.remaining -= (time.monotonic() - self.started) * 1000
            self.remaining += self.increment
            self.started = None


def translate(line, factor, state):
    """The line as the engine behind the proxy gets it."""
    words = line.split()
    if not words:
        return line
    command = words[0]
    clock = state["clock"]
    if command == "position":
        state["side"] = side_to_move(words)
        return line
    if command in ("ucinewgame", "new"):
        clock.reset()
        return line
    if command == "go":
        figures = {}
        for i in range(1, len(words) - 1):
            if words[i] in UCI_CLOCK_WORDS and number(words[i + 1]) is not None:
                figures[words[i]] = int(float(words[i + 1]))
        own = "wtime" if state["side"] == "w" else "btime"
        own_increment = "winc" if state["side"] == "w" else "binc"
        shown = None
        if own in figures:
            shown = clock.turn_begins(figures[own], figures.get(own_increment, 0))
        out = [command]
        i = 1
        while i < len(words):
            out.append(words[i])
            if words[i] in UCI_CLOCK_WORDS and i + 1 < len(words) and number(words[i + 1]) is not None:
                value = int(float(words[i + 1]))
                out.append(str(shown if words[i] == own else divided(value, factor)))
                i += 1
            i += 1
        return " ".join(out)
    if command == "level" and len(words) == 4:
        state["xboard_increment"] = (number(words[3]) or 0) * 1000
        return f"level {words[1]} {xboard_base(words[2], factor)} {xboard_increment(words[3], factor)}"
    if command == "time" and len(words) == 2 and number(words[1]) is not None:
        shown = clock.turn_begins(float(words[1]) * 10, state.get("xboard_increment", 0))
        return f"time {max(shown // 10, 1)}"
    if command in ("otim", "st") and len(words) == 2 and number(words[1]) is not None:
        return f"{command} {divided(int(float(words[1])), factor)}"
    return line


def main(argv):
    if len(argv) < 3 or number(argv[1]) is None or float(argv[1]) <= 0:
        sys.stderr.write("usage: time_odds.py FACTOR ENGINE [ARGS...]  (FACTOR a number above 0)\n")
        return 2
    factor = float(argv[1])
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        engine = subprocess.Popen(argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    except OSError as error:
        sys.stderr.write(f"time_odds.py: cannot start {argv[2]}: {error}\n")
        return 1

    state = {"clock": OwnClock(factor), "side": "w"}

    def relay_output():
        for raw in iter(engine.stdout.readline, b""):
            words = raw.split()
            if words and words[0] in (b"bestmove", b"move"):
                state["clock"].turn_ends()
            sys.stdout.buffer.write(raw)
            sys.stdout.buffer.flush()

    relay = threading.Thread(target=relay_output, daemon=True)
    relay.start()
    try:
        for raw in iter(sys.stdin.buffer.readline, b""):
            text = raw.decode("utf-8", "replace").rstrip("\r\n")
            engine.stdin.write((translate(text, factor, state) + "\n").encode())
            engine.stdin.flush()
    except BrokenPipeError:
        pass
    try:
        engine.stdin.close()
    except BrokenPipeError:
        pass
    engine.wait()
    relay.join()
    return engine.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
