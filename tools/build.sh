#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, configures and builds KORIMBA.
#   tools/build.sh run    build, then start the player (extra arguments go to it)
#   tools/build.sh test   build, then run every test
# KORIMBA_BUILD_DIR picks another build folder; KORIMBA_CXX another C++ compiler
# for a new one (gcc's by default), e.g. KORIMBA_CXX=clang++.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KORIMBA_BUILD_DIR:-$here/build}"
mode="${1:-}"
[ $# -gt 0 ] && shift

configure_and_build() {
    local compiler=()
    [ -n "${KORIMBA_CXX:-}" ] && compiler=(-DCMAKE_CXX_COMPILER="$KORIMBA_CXX")
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
        >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}

case "$mode" in
    run)
        "$here/tools/install_packages.sh"
        configure_and_build
        exec "$build_dir/app/korimba" "$@"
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
