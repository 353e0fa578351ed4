#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build directory build-fuzz, or
# $FUZZ_BUILD_DIR) and runs every target at the same time for
# $FUZZ_SECONDS seconds each (default 30), one process per target. Each
# starts from its seed corpus in tests/fuzz/corpus/<name>/ and grows a
# working corpus under $FUZZ_WORK_DIR (default build-fuzz/work), which a
# later run picks up again; the seeds in the repository are never written.
# An input that breaks an invariant or trips a sanitizer is kept there as
# crash-*/timeout-*/oom-* and the script fails. Usage:
#   tests/fuzz/run_fuzzers.sh [target...]     (position population weights word_reader xboard console)
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}
work=${FUZZ_WORK_DIR:-$build/work}
jobs=${FUZZ_BUILD_JOBS:-4}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(position population weights word_reader xboard console)

CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DVRN_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target/corpus" "$work/$target/findings"
    # A population file is about 5 kB; the other inputs stay far below that.
    "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$work/$target/findings/" \
        "$work/$target/corpus" "tests/fuzz/corpus/$target" >"$work/$target/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log" | tail -n 1)
    echo "fuzz $target: $status, ${runs:-?} executions in ${seconds} s"
    if [ "$status" = FAILED ]; then
        grep -E "finding|ERROR|SUMMARY|Test unit written" "$work/$target/log" | head -n 20 >&2 || true
    fi
done
exit "$failed"
