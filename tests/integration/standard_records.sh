#!/usr/bin/env bash
# The self-play tools' standard records read by real PGN readers, and the
# picture of a real tuning run drawn and rendered:
#
#   standard_records.sh VRNBENCH VRNPICTURE [OUTDIR]
#
# Plays a short test match one game at a time and one several games at a
# time, and a short tuning run of two generations, all with shortened
# limits. Passes when pgn-extract reads every standard record without a
# complaint and chess.js (strict) replays each to the position its
# coordinate record reaches, with the results the console's win lines give
# (tools/pgncheck/check_records.mjs), and when rsvg-convert renders the
# picture of the run's statistics file.
#
# Environment:
#   VRN_REQUIRE_PEERS=1  missing pgn-extract, node, chess.js or rsvg-convert
#                        is a failure; otherwise the test is skipped (exit 77)
set -u

skip_code=77
[ $# -ge 2 ] || { sed -n '4p' "$0" | sed 's/^# *//' >&2; exit 2; }
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
bench=$(absolute "$1")
picture=$(absolute "$2")
here=$(cd "$(dirname "$0")" && pwd)
checker=$here/../../tools/pgncheck/check_records.mjs

export PATH="$PATH:/usr/games"
missing() {
  echo "$1 not found ($2)"
  [ "${VRN_REQUIRE_PEERS:-0}" = 1 ] && exit 1
  exit $skip_code
}
command -v pgn-extract >/dev/null || missing pgn-extract "apt-get install pgn-extract"
command -v rsvg-convert >/dev/null || missing rsvg-convert "apt-get install librsvg2-bin"
command -v node >/dev/null || missing node "apt-get install nodejs"
[ -d "$here/../../tools/pgncheck/node_modules/chess.js" ] || missing chess.js "npm ci --prefix tools/pgncheck"

out=${3:-$(mktemp -d -t standard-records.XXXXXX)}
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 2
failed=0

# pgn-extract must keep every game and say nothing; chess.js does the rest.
check() { # KIND DIR STANDARD SPECIFIED
  local kind=$1 dir=$2
  (cd "$dir" && pgn-extract -s -F -w1000 -l extract.log -o extracted.pgn "$3") || {
    echo "$dir: pgn-extract failed"; failed=1; }
  if [ -s "$dir/extract.log" ]; then
    echo "$dir: pgn-extract complains:"; cat "$dir/extract.log"; failed=1
  fi
  node "$checker" "$kind" "$dir/$3" "$dir/$4" "$dir/console.txt" "$dir/extracted.pgn" || failed=1
}

for cores in 1 3; do
  dir=$out/test-$cores
  mkdir -p "$dir"
  (cd "$dir" && "$bench" match 4 20 "$cores" > console.txt) || { echo "match on $cores cores failed"; exit 1; }
  check test "$dir" Testing.standard.pgn Testing.pgn
done

dir=$out/evolution
mkdir -p "$dir"
(cd "$dir" && "$bench" evolution 2 20 2 30 > console.txt) || { echo "evolution failed"; exit 1; }
check evolution "$dir" Evolution.standard.pgn Evolution.pgn

# The picture of three statistics blocks (the fresh population and two generations).
"$picture" "$dir/average_and_desviation.txt" "$dir/tuning.svg" > "$dir/picture.txt" || {
  echo "picture failed"; cat "$dir/picture.txt"; exit 1; }
grep -q "^3 generations" "$dir/picture.txt" || { echo "picture: $(cat "$dir/picture.txt")"; failed=1; }
rsvg-convert -o "$dir/tuning.png" "$dir/tuning.svg" || { echo "rsvg-convert cannot render the picture"; failed=1; }
[ -s "$dir/tuning.png" ] || failed=1

[ $failed = 0 ] && echo "standard records and picture: all read and rendered ($out)"
exit $failed
