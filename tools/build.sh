#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, configures and builds KORIMBA.
#   tools/build.sh run    build the player alone, then start it (extra arguments go to it)
#   tools/build.sh test   build everything (the player, tests, benchmarks), then run every test
# KORIMBA_BUILD_DIR picks another build folder; KORIMBA_CXX another C++ compiler
# for a new one (gcc's by default), e.g. KORIMBA_CXX=clang++. KORIMBA_TESTS_O0=ON
# builds the tests' own code without optimisation (see cmake/KorimbaTest.cmake).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KORIMBA_BUILD_DIR:-$here/build}"
mode="${1:-}"
[ $# -gt 0 ] && shift

# The targets to build are the arguments; none builds everything.
configure_and_build() {
    local options=() targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    [ -n "${KORIMBA_CXX:-}" ] && options+=(-DCMAKE_CXX_COMPILER="$KORIMBA_CXX")
    [ -n "${KORIMBA_TESTS_O0:-}" ] && options+=(-DKORIMBA_TESTS_O0="$KORIMBA_TESTS_O0")
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
        >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
}

case "$mode" in
    run)
        "$here/tools/install_packages.sh"
        configure_and_build korimba
        exec "$build_dir/program/korimba" "$@"
        ;;
    test)
        "$here/tools/install_packages.sh"
        configure_and_build
        cd "$build_dir"
        ctest --output-on-failure --parallel "$(nproc)" --timeout 300
        ;;
    *)
        echo "usage: tools/build.sh run [files...] | tools/build.sh test" >&2
        exit 2
        ;;
esac
