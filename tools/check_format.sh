#!/usr/bin/env bash
# The sources follow the root .clang-format.
#   check_format.sh              every C++ source under src, tests, bench and tools
#   check_format.sh FILE...      those files
# `cmake --build build --target format` rewrites the tree in place.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cf=${CLANG_FORMAT:-clang-format}
command -v "$cf" >/dev/null || { echo "$cf not found"; exit 2; }
if [ $# -eq 0 ]; then
    mapfile -t files < <(cd "$root" && find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
    cd "$root"
else
    files=("$@")
fi
export cf root
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 8 bash -c \
    'for f; do "$cf" --style="file:$root/.clang-format" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _)
if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted (run the format target):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "format ok (${#files[@]} files)"
