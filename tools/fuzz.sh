#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) for the given seconds, JOBS of them at a
# time, and prints fuzz_execs_<target>=N, the executions per second from
# libFuzzer's final figures. Fails when any target finds a crash, a leak, a
# hang or a failed check; its log and the input that did it stay in
# BUILD_DIR/fuzz/findings/. Each target takes one core: more JOBS than cores
# only share them.
#   tools/fuzz.sh [BUILD_DIR [SECONDS [JOBS]]]    (build-fuzz, 30, 1)
# SECONDS 0 only builds the targets and their seeds.
# A missing BUILD_DIR is configured with clang and KORIMBA_FUZZ=ON. Each
# target keeps what it learned in BUILD_DIR/fuzz/corpus/<target>, so later
# runs go on from there; the seeds come from fuzz/make_seeds.sh.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-build-fuzz}"
seconds="${2:-30}"
jobs="${3:-1}"
case "$build_dir" in /*) ;; *) build_dir="$PWD/$build_dir" ;; esac

"$here/tools/install_packages.sh"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORIMBA_FUZZ=ON >/dev/null
fi
cmake --build "$build_dir" --target fuzz_all --parallel "$(nproc)"
[ "$seconds" = 0 ] && exit 0

fuzz_dir="$build_dir/fuzz"
findings="$fuzz_dir/findings"
mkdir -p "$findings"
# One target; its figure goes to BUILD_DIR/fuzz/findings/<target>.result.
fuzz_one() {
    local binary="$1" target="${1##*/fuzz_}" execs
    local corpus="$fuzz_dir/corpus/$target" log="$findings/$target.log"
    mkdir -p "$corpus"
    # The targets' own messages (the engine's note on damaged streams) would
    # cost more than the work: closed; libFuzzer and the sanitizers still report.
    # The libraries' own leaks are suppressed as in the sanitizer build.
    if UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$here/tools/sanitizer-suppressions.txt:print_suppressions=0" \
        "$binary" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=3 \
        -artifact_prefix="$findings/$target-" "$corpus" "$fuzz_dir/seeds/$target" \
        >"$log" 2>&1; then
        execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        echo "fuzz_execs_$target=${execs:-0}" >"$findings/$target.result"
        rm -f "$log"
    else
        echo "fuzz_execs_$target=0" >"$findings/$target.result"
    fi
}

targets=()
for binary in "$fuzz_dir"/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] && targets+=("${binary##*/fuzz_}")
done
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    fuzz_one "$fuzz_dir/fuzz_$target" &
    running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
    cat "$findings/$target.result"
    rm -f "$findings/$target.result"
    if [ -f "$findings/$target.log" ]; then
        failed=1
        echo "fuzz: $target failed; see $findings/$target.log" >&2
        grep -m 3 -E 'ERROR|SUMMARY|runtime error|deadly signal' "$findings/$target.log" >&2 || true
    fi
done
exit "$failed"
