#!/bin/sh
# Installs on Debian or Ubuntu what `make test` uses besides the compiler:
# GoogleTest, the XBoard GUI and a virtual display, Fairy-Max and polyglot as
# opponents, clang for the fuzz targets, pgn-extract and rsvg-convert, and
# chess.js (through node and npm) to read the standard records. Run as root
# or as a user with sudo. A Node.js that carries its own npm (as NodeSource's
# does, which conflicts with Debian's npm package) is kept as it is.
set -eu
cd "$(dirname "$0")/.."

peers="g++ cmake make libgtest-dev xboard xvfb fairymax polyglot clang pgn-extract librsvg2-bin"
command -v node >/dev/null || peers="$peers nodejs"
command -v npm >/dev/null || peers="$peers npm"
if command -v apt-get >/dev/null; then
    as_root=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "install_peers.sh: installing packages needs root; run it as root, or install sudo" >&2
            exit 1
        fi
        as_root="sudo"
    fi
    $as_root apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $peers >/dev/null
else
    echo "install_peers.sh: no apt-get here; install by hand: $peers" >&2
fi
npm ci --prefix tools/pgncheck --no-audit --no-fund --loglevel=error
