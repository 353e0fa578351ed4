#!/usr/bin/env bash
# Games of vrnchess against Fairy-Max inside the real XBoard GUI, headless
# under Xvfb, at 40 moves in one minute (XBoard sends "time"/"otim" before
# every move; vrnchess thinks a thirtieth of what its clock shows). With
# XB_VIA_POLYGLOT=1 vrnchess plays in UCI mode behind polyglot, the adapter
# that makes a UCI engine an XBoard one, and manages its own clock.
#
#   xboard_games.sh VRNCHESS [OUTDIR]
#
# Passes when every game ends with a result the GUI accepted and neither
# engine made an illegal move, claimed falsely, forfeited, crashed or lost on
# time, and XBoard never sent vrnchess a move it refused.
# OUTDIR (default: a new temporary directory) receives match.pgn (with the
# GUI's reading of the thinking output as score/depth comments),
# xboard.debug (every line to and from both engines) and xboard.stderr.
#
# Environment:
#   VRN_REQUIRE_PEERS=1  missing xboard, xvfb-run or fairymax is a failure;
#                        otherwise the test is skipped (exit 77)
#   XB_GAMES=N           games to play (default 2), colours alternate
#   XB_TC=M[:SS] XB_MPS=N  time control: N moves in M minutes (default 1 and 40)
#   XB_INC=S             an increment of S seconds a move instead of XB_MPS
#   XB_VIA_POLYGLOT=1    vrnchess as a UCI engine behind polyglot; its log
#                        (OUTDIR/polyglot.log) must show no refused command
set -u

skip_code=77
[ $# -ge 1 ] || { sed -n '6p' "$0" | sed 's/^# *//' >&2; exit 2; }
engine=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$engine" ] || { echo "not an executable: $1" >&2; exit 2; }
games=${XB_GAMES:-2}
tc=${XB_TC:-1}
mps=${XB_MPS:-40}
inc=${XB_INC:-}
via_polyglot=${XB_VIA_POLYGLOT:-0}

export PATH="$PATH:/usr/games"
peers="xboard xvfb-run fairymax"
[ "$via_polyglot" = 1 ] && peers="$peers polyglot"
for p in $peers; do
  if ! command -v "$p" >/dev/null; then
    echo "$p not found (apt-get install xboard xvfb fairymax polyglot)"
    [ "${VRN_REQUIRE_PEERS:-0}" = 1 ] && exit 1
    exit $skip_code
  fi
done

out=${2:-$(mktemp -d -t xboard-games.XXXXXX)}
mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 2
rm -f "$out/match.pgn" "$out/xboard.debug" "$out/polyglot.log"
# The engines run in OUTDIR: vrnchess writes its xboard.txt there.
# A game is cut at 150 moves; each side has at most tc minutes per mps moves.
case "$tc" in
  *:*) tc_seconds=$(( 10#${tc%%:*} * 60 + 10#${tc#*:} )) ;;
  *) tc_seconds=$(( 10#$tc * 60 )) ;;
esac
if [ -n "$inc" ]; then
  clock_args=(-timeControl "$tc" -timeIncrement "$inc")
  limit=$(awk -v g="$games" -v t="$tc_seconds" -v i="$inc" 'BEGIN { printf "%d", g * (2 * (t + 150 * i) + 60) }')
else
  clock_args=(-timeControl "$tc" -movesPerSession "$mps")
  limit=$(( games * (2 * tc_seconds * (150 / mps + 1) + 60) ))
fi
first="$engine"
[ "$via_polyglot" = 1 ] && first="polyglot -noini -ec $engine -ed $out -log true -lf $out/polyglot.log"

# No "computer" command: Fairy-Max can die on a command it does not know.
HOME="$out" timeout "$limit" xvfb-run -a -s "-screen 0 1280x1024x24" xboard \
  -fcp "$first" -fn vrnchess -scp fairymax -fd "$out" -sd "$out" \
  -matchGames "$games" "${clock_args[@]}" -xponder -matchPause 1000 \
  -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
  -ruleMoves 50 -repeatsToDraw 3 -adjudicateDrawMoves 150 \
  -saveGameFile "$out/match.pgn" -pgnExtendedInfo true \
  -debugMode true -nameOfDebugFile "$out/xboard.debug" \
  -popupExitMessage false -saveSettingsOnExit false -soundProgram true \
  -firstComputerString "" -secondComputerString "" \
  >"$out/xboard.stdout" 2>"$out/xboard.stderr"
rc=$?
[ $rc -eq 124 ] && echo "xboard was stopped after $limit s"

fail=0
if [ ! -s "$out/match.pgn" ]; then
  echo "no games saved; see $out"
  exit 1
fi

# One line per game: result tag, then the comment that precedes the result
# in the move text (XBoard's reason for the end).
awk -v games="$games" '
  function tag(line) { sub(/^\[[A-Za-z]+ "/, "", line); sub(/"\]\r?$/, "", line); return line }
  /^\[White "/ { w = tag($0) } /^\[Black "/ { b = tag($0) }
  /^\[Result "/ { r = tag($0); n++; body = ""; next }
  /^\[/ { next }
  { body = body " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)\r?$/ {
    reason = "(no reason)"
    if (match(body, /\{[^{}]*\}[ \r]*(1-0|0-1|1\/2-1\/2|\*)[ \r]*$/))
      reason = substr(body, RSTART, RLENGTH)
    printf "game %d: %s - %s: %s %s\n", n, w, b, r, reason
    body = ""
    if (r != "1-0" && r != "0-1" && r != "1/2-1/2") bad++
    else if (tolower(reason) ~ /illegal|false|forfeit|time|crash|exit|disconnect/) bad++
  }
  END {
    # XBoard now and then plays a game it adjudicated once more and saves
    # both; every saved game is judged above, so only too few is a fault.
    if (n < games) { printf "%d of %d games saved\n", n, games; bad++ }
    else if (n > games) printf "%d games saved for %d: XBoard replayed one\n", n, games
    exit bad ? 1 : 0
  }' "$out/match.pgn" || fail=1

# vrnchess refusing a move the GUI sent means the two boards disagree.
if grep -E '^[0-9]+ <first *: Error \(unknown command\): [a-h][1-8][a-h][1-8]' "$out/xboard.debug"; then
  echo "vrnchess refused a move from XBoard"
  fail=1
fi
# In UCI mode an info string is the driver refusing a position or a command.
if [ "$via_polyglot" = 1 ]; then
  if [ ! -s "$out/polyglot.log" ]; then
    echo "polyglot wrote no log"
    fail=1
  elif grep -E 'Engine->Adapter: (info string|bestmove 0000)' "$out/polyglot.log" | head -3 | grep .; then
    echo "vrnchess refused something polyglot sent"
    fail=1
  fi
fi
if grep -i -E 'illegal move' "$out/xboard.debug" | head -3 | grep .; then
  echo "an illegal move was reported"
  fail=1
fi
[ $fail -eq 0 ] && echo "all games finished cleanly; files in $out" || echo "files in $out"
exit $fail
