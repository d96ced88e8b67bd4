#!/usr/bin/env bash
# Logic libraries (everything under src/<folder>/ outside ui/) include Qt Core and Qt Network
# only: no Qt Gui, Widgets, PrintSupport or Charts header, and no screens header of any folder.
#   check_layers.sh [QT_INCLUDE_ROOT]
cd "$(dirname "$0")/../src" || exit 2
qt=${1:-/usr/include/x86_64-linux-gnu/qt6}
fail=0
while IFS= read -r f; do
    while IFS= read -r h; do
        case "$h" in
        QtGui/* | QtWidgets/* | QtPrintSupport/* | QtCharts/* | QtOpenGL/*) mod=${h%%/*} ;;
        */*) continue ;;
        *)
            mod=
            for m in QtGui QtWidgets QtPrintSupport QtCharts QtOpenGL; do
                [ -e "$qt/$m/$h" ] && [ ! -e "$qt/QtCore/$h" ] && mod=$m && break
            done
            ;;
        esac
        if [ -n "$mod" ]; then
            echo "$f: <$h> is $mod"
            fail=1
        fi
    done < <(grep -oE '^#include\s*<Q[A-Za-z/]+>' "$f" | sed -E 's/#include\s*<([^>]+)>/\1/')
    if grep -qE '^#include\s*"[a-z_]+/ui/' "$f"; then
        echo "$f: includes a screens header"
        fail=1
    fi
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | grep -vE '^\./[^/]+/ui/|^\./app/|^\./core/ui/')
[ $fail = 0 ] && echo "layers ok"
exit $fail
