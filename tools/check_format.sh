#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says,
# and shows how it differs.
#   tools/check_format.sh SOURCE_DIR CLANG_FORMAT
# Fix a file with: clang-format -i FILE
set -euo pipefail
cd "$1"
# The tracked files; outside a git checkout, every C++ file but those of build folders.
if ! files=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null) || [ -z "$files" ]; then
    files=$(find . -path './build*' -prune -o -path ./.git -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -print)
fi
mapfile -t list <<<"$files"
"$2" --dry-run --Werror --style=file "${list[@]}"
