#!/usr/bin/env bash
# Every CMake package configuration and pkg-config library the configured build uses comes
# from a Debian package that scripts/velmor installs on a fresh machine: one in the Depends
# closure (Recommends are not installed) of its PACKAGES list.
#   check_packages.sh BUILD_DIR [--without PACKAGE]...
# --without leaves a package out of the list (to see the check fail).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build dir}
shift
without=()
while [ $# -gt 0 ]; do
    case "$1" in
    --without) without+=("$2"); shift 2 ;;
    *) echo "unknown argument $1"; exit 2 ;;
    esac
done
[ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build"; exit 2; }
list=$(sed -n '/^PACKAGES=(/,/)/p' "$root/scripts/velmor" | tr -d '()' | sed 's/PACKAGES=//' | tr -s ' \n' '\n' | grep -v '^$')
for w in "${without[@]}"; do list=$(grep -vx "$w" <<<"$list"); done
[ -n "$list" ] || { echo "no PACKAGES list in scripts/velmor"; exit 2; }
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $list 2>/dev/null | grep -v '^ ' | sed 's/:amd64$//' | sort -u)
[ -n "$closure" ] || { echo "apt-cache gives no dependencies (no package lists?)"; exit 2; }
used=$({
    grep -E '_DIR:PATH=/usr' "$build/CMakeCache.txt" | sed 's/.*=//' | while read -r d; do
        f=$(ls "$d"/*Config.cmake "$d"/*-config.cmake 2>/dev/null | head -1)
        [ -n "$f" ] && echo "$f"
    done
    grep -E '^pkgcfg_lib_[^:]*:FILEPATH=/usr' "$build/CMakeCache.txt" | sed 's/.*=//'
} | sort -u)
missing=""
for f in $used; do
    p=$(dpkg -S "$(readlink -f "$f")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -z "$p" ] && p=$(dpkg -S "$f" 2>/dev/null | head -1 | cut -d: -f1)
    [ -z "$p" ] && continue
    grep -qx "$p" <<<"$closure" || missing="$missing $p($(basename "$f"))"
done
if [ -n "$missing" ]; then
    echo "used by the build but not installed by scripts/velmor:$missing"
    exit 1
fi
echo "all $(wc -w <<<"$used") CMake configs and libraries used by the build come from packages scripts/velmor installs"
