#!/usr/bin/env bash
# Builds the tests with sanitizers and runs every test under them.
#   tools/sanitize.sh [BUILD_DIR [address|thread]]    (build-asan, address)
# address: AddressSanitizer and UndefinedBehaviorSanitizer, the CI's suite;
# thread: ThreadSanitizer (build-tsan is the folder to give it). A missing
# BUILD_DIR is configured with clang, which builds this tree in half the
# time gcc takes, the sanitizers at -O1, the tests' own code at -O0 and
# without the benchmarks. KORIMBA_SANITIZE_STEP=build or test does only
# that half, for a caller that places the two apart.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-build-asan}"
kind="${2:-address}"
step="${KORIMBA_SANITIZE_STEP:-all}"
case "$build_dir" in /*) ;; *) build_dir="$PWD/$build_dir" ;; esac
case "$kind" in
    address) option=ON ;;
    thread) option=thread ;;
    *)
        echo "usage: tools/sanitize.sh [BUILD_DIR [address|thread]]" >&2
        exit 2
        ;;
esac

if [ "$step" != test ]; then
    "$here/tools/install_packages.sh"
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORIMBA_SANITIZE="$option" \
            -DKORIMBA_BENCHMARKS=OFF -DKORIMBA_TESTS_O0=ON >/dev/null
    fi
    cmake --build "$build_dir" --parallel "$(nproc)"
fi
if [ "$step" != build ]; then
    cd "$build_dir"
    # The tests mostly wait (on timers, sound periods, other processes):
    # twice as many as there are cores keep the sanitized code going.
    ctest --output-on-failure --parallel $(($(nproc) * 2)) --timeout 300
fi
