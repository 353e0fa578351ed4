#!/usr/bin/env bash
# What an OpenBench worker does with the engine before it plays a game:
#
#   openbench_worker.sh SOURCE_DIR [OUTDIR]
#
# Copies the source tree (as a fresh clone would hold it) to OUTDIR, builds
# it there as the worker does, `make -j EXE=NAME [CXX=...]` beside the
# makefile (CXX from the environment, when set), runs two copies of
# `./NAME bench` at once, each within the worker's 60 s, and reads the node
# count and speed from the end of each output as the worker does: from the
# last line up, the first line with "N nodes" or "nodes N" gives the count,
# the first with "N nps" or "nps N" the speed, after anything but letters,
# digits and blanks has become a blank. Passes when both copies end in time,
# both figures are found, and the two node counts agree.
set -u

[ $# -ge 1 ] || { sed -n '4p' "$0" | sed 's/^# *//' >&2; exit 2; }
source_dir=$(cd "$1" && pwd) || exit 2
out=${2:-$(mktemp -d -t openbench-worker.XXXXXX)}
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 2
max_seconds=60
name=Engine-OBTEST

# The tracked files and the new ones not ignored: a clone of the work as it stands.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
done | xargs -0 cp --parents -t "$out") || { echo "could not copy the sources to $out"; exit 1; }

echo "build: make -j EXE=$name${CXX:+ CXX=$CXX} (in $out)"
(cd "$out" && make -j EXE="$name" ${CXX:+CXX="$CXX"} >build.log 2>&1) || {
    tail -n 30 "$out/build.log"
    echo "FAIL: the build failed"
    exit 1
}
[ -x "$out/$name" ] || { echo "FAIL: the build left no $name beside the makefile"; exit 1; }

# OpenBench's reading of a bench output, on FILE: prints "NODES NPS" or nothing.
read_bench() {
    tac "$1" | awk '
        { line = toupper($0); gsub(/[^A-Z0-9 ]/, " ", line) }
        nodes == "" && match(line, /[0-9]+ NODES|NODES +[0-9]+/) {
            found = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", found); nodes = found }
        nps == "" && match(line, /[0-9]+ NPS|NPS +[0-9]+/) {
            found = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", found); nps = found }
        END { if (nodes != "" && nps != "") print nodes, nps }'
}

status=0
pids=()
for copy in 1 2; do
    (cd "$out" && timeout "$max_seconds" "./$name" bench >"bench$copy.txt" 2>&1) &
    pids+=($!)
done
for copy in 1 2; do
    if ! wait "${pids[$((copy - 1))]}"; then
        echo "FAIL: bench copy $copy did not end well within $max_seconds s"
        status=1
    fi
done
counts=()
for copy in 1 2; do
    figures=$(read_bench "$out/bench$copy.txt")
    echo "copy $copy: last line \"$(tail -n 1 "$out/bench$copy.txt")\" -> nodes nps: ${figures:-none found}"
    [ -n "$figures" ] || status=1
    counts+=("${figures%% *}")
done
if [ "$status" = 0 ] && [ "${counts[0]}" != "${counts[1]}" ]; then
    echo "FAIL: the copies' node counts differ (${counts[0]}, ${counts[1]})"
    status=1
fi
[ "$status" = 0 ] && echo "PASS: bench ${counts[0]} nodes in both copies"
exit $status
