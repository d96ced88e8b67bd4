#!/usr/bin/env bash
# The libraries' links point one way and match what their sources include.
#   check_graph.sh GRAPH_FILE SRC_DIR
# GRAPH_FILE has one line per subsystem folder: "name|logic deps|screens deps" (written
# by src/CMakeLists.txt). Rules:
#  - a logic library links no screens library (`*_ui`);
#  - main_window and main_window_ui are linked by the program only: the main window
#    reaches the other subsystems through the screen registry and the wiring, never
#    the other way;
#  - no cycle among the libraries;
#  - a library links a subsystem exactly when its sources include that subsystem's headers.
set -u
graph=$1
src=$2
fail=0
err() {
    echo "$*"
    fail=1
}

declare -A logic ui
mods=()
while IFS='|' read -r name deps uideps; do
    [ -z "$name" ] && continue
    mods+=("$name")
    logic[$name]=$deps
    ui[$name]=$uideps
done <"$graph"

# Subsystems whose headers a set of files includes (by "<folder>/..." paths).
included() { # dir, ui-only(0/1)
    local dir=$1 only_ui=$2 files
    if [ "$only_ui" = 1 ]; then
        files=$(find "$dir/ui" -name '*.cpp' -o -name '*.h' 2>/dev/null)
    else
        files=$(find "$dir" \( -path "$dir/ui" -prune \) -o \( -name '*.cpp' -o -name '*.h' \) -print)
    fi
    [ -z "$files" ] && return
    grep -hoE '^#include "[a-z_]+/' $files | sed -E 's/#include "([a-z_]+)\//\1/' | sort -u
}
contains() { # word list...
    local w=$1
    shift
    for x in "$@"; do [ "$x" = "$w" ] && return 0; done
    return 1
}

for m in "${mods[@]}"; do
    read -ra ld <<<"${logic[$m]}"
    read -ra udp <<<"${ui[$m]}"
    for d in "${ld[@]}"; do
        [[ $d == *_ui ]] && err "$m: the logic library links the screens library $d"
        [[ $d == main_window* && $m != app ]] && err "$m: links $d (only the program links the main window)"
    done
    for d in "${udp[@]}"; do
        [[ $d == main_window* && $m != app ]] && err "$m: its screens link $d (only the program links the main window)"
    done
    [ "$m" = app ] && continue
    # Links against includes: logic sources.
    inc=$(included "$src/$m" 0)
    for d in "${ld[@]}"; do
        [ "$d" = core ] && continue
        [[ $d == *_ui ]] && continue
        contains "$d" $inc || err "$m: links $d but includes nothing of it"
    done
    for i in $inc; do
        [ "$i" = "$m" ] && continue
        contains "$i" "${ld[@]}" || err "$m: includes $i/ without linking it"
    done
    # Screens: they see the logic links too; their own links must be used by the screens.
    [ -d "$src/$m/ui" ] || continue
    uinc=$(included "$src/$m" 1)
    for d in "${udp[@]}"; do
        [ "$d" = core_ui ] && continue
        base=${d%_ui}
        contains "$base" $uinc || err "$m: its screens link $d but include nothing of it"
    done
    for i in $uinc; do
        [ "$i" = "$m" ] && continue
        contains "$i" "${ld[@]}" "${udp[@]%_ui}" || err "$m: its screens include $i/ without linking it"
    done
done

# Cycles: depth-first walk over the logic links and the screens links.
declare -A state
visit() {
    local n=$1 path=$2 d
    state[$n]=1
    local all
    if [[ $n == *_ui ]]; then
        all="${n%_ui} ${ui[${n%_ui}]:-}"
    else
        all="${logic[$n]:-}"
    fi
    for d in $all; do
        if [ "${state[$d]:-0}" = 1 ]; then
            err "cycle: $path -> $d"
        elif [ "${state[$d]:-0}" = 0 ]; then
            visit "$d" "$path -> $d"
        fi
    done
    state[$n]=2
}
for m in "${mods[@]}"; do
    [ "${state[$m]:-0}" = 0 ] && visit "$m" "$m"
    [ -n "${ui[$m]}" ] && [ "${state[${m}_ui]:-0}" = 0 ] && visit "${m}_ui" "${m}_ui"
done

[ $fail = 0 ] && echo "graph ok"
exit $fail
