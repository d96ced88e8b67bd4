#!/usr/bin/env bash
# Source files of the libraries and tests are named after their main class or procedure in
# UpperCamelCase without underscores (FrmRodeos, ConteoStockCarne, GridModel); the system's
# own classes keep their lower-case prefix (cNum2Text). Programs keep main.cpp.
cd "$(dirname "$0")/.." || exit 2
bad=$(find src tests \( -name '*.cpp' -o -name '*.h' \) -printf '%f\n' | sed -E 's/\.(cpp|h)$//' |
    grep -vE '^([A-Z][A-Za-z0-9]*|c[A-Z][A-Za-z0-9]*|main)$' | sort -u)
if [ -n "$bad" ]; then
    echo "file names that break the rule:"
    echo "$bad"
    exit 1
fi
echo "names ok"
