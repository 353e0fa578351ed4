#!/usr/bin/env sh
# Lists the tests CTest skipped in its last run, with the reason each one
# gave: `make test` prints it after CTest's summary, which names the
# skipped tests but not why. Reads the JUnit file
# that `ctest --output-junit ctest-results.xml` wrote. Usage:
#   tests/skipped_tests.sh BUILD_DIR
results=${1:-build}/ctest-results.xml
[ -f "$results" ] || exit 0
awk '
  /<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    skipped = ($0 ~ /status="notrun"/); reason = ""; reading = 0; gtestReason = 0; next
  }
  # A script says why on its first line; GoogleTest on the line after
  # "FILE:LINE: Skipped", below its own banner.
  skipped && /<system-out>/ {
    line = $0; sub(/.*<system-out>/, "", line); sub(/<\/system-out>.*/, "", line)
    reason = line; reading = ($0 !~ /<\/system-out>/); next
  }
  skipped && reading && gtestReason { reason = $0; gtestReason = 0 }
  skipped && reading && /: Skipped$/ { gtestReason = 1 }
  skipped && reading && /<\/system-out>/ { reading = 0 }
  skipped && /<\/testcase>/ {
    gsub(/&quot;/, "\"", reason); gsub(/&apos;/, "\047", reason); gsub(/&lt;/, "<", reason)
    gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason)
    if (!count++) print "Skipped tests (the rest of the suite ran):"
    printf "  %s: %s\n", name, reason == "" ? "no reason given" : reason
    skipped = 0
  }
' "$results"
