#!/usr/bin/env python3
"""Play an engine on a fraction of the clock the referee gives it.

    tools/time_odds.py FACTOR ENGINE [ARGS...]

Sits between a referee or interface and a UCI or XBoard engine and passes
every line on unchanged, except the clock figures, which it divides by
FACTOR: UCI `go wtime btime winc binc movetime`; XBoard `level MPS BASE INC`,
`time`, `otim` and `st`. Under `--tc 60+0.6` an engine behind
`time_odds.py 6` plays as at 10+0.1, while the referee still counts the real
clock (it cannot lose on time by thinking less). Divided figures are rounded
down, a non-zero one to at least 1 of its unit. The engine's output passes
through untouched; the proxy ends when the engine does. SIGINT, which xboard
sends to engines, is ignored here as the engine must ignore it too.
"""
import signal
import subprocess
import sys
import threading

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


def translate(line, factor):
    """The line as the engine behind the proxy gets it."""
    words = line.split()
    if not words:
        return line
    command = words[0]
    if command == "go":
        out = [command]
        i = 1
        while i < len(words):
            out.append(words[i])
            if words[i] in UCI_CLOCK_WORDS and i + 1 < len(words) and number(words[i + 1]) is not None:
                out.append(str(divided(int(float(words[i + 1])), factor)))
                i += 1
            i += 1
        return " ".join(out)
    if command == "level" and len(words) == 4:
        return f"level {words[1]} {xboard_base(words[2], factor)} {xboard_increment(words[3], factor)}"
    if command in ("time", "otim", "st") and len(words) == 2 and number(words[1]) is not None:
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

    def relay_output():
        for raw in iter(engine.stdout.readline, b""):
            sys.stdout.buffer.write(raw)
            sys.stdout.buffer.flush()

    relay = threading.Thread(target=relay_output, daemon=True)
    relay.start()
    try:
        for raw in iter(sys.stdin.buffer.readline, b""):
            text = raw.decode("utf-8", "replace").rstrip("\r\n")
            engine.stdin.write((translate(text, factor) + "\n").encode())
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
