#!/usr/bin/env bash
# Logic libraries (everything under src/<folder>/ outside ui/) include no widget headers.
cd "$(dirname "$0")/../src" || exit 2
bad=$(grep -rlE '#include\s*[<"](QtWidgets|QtPrintSupport|QtCharts|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QFileDialog|QPushButton|QLabel|QLineEdit|QTreeView|QTableView)' \
  --include='*.h' --include='*.cpp' . | grep -vE '^\./[^/]+/ui/|^\./app/' )
if [ -n "$bad" ]; then
  echo "widget headers in logic code:"; echo "$bad"; exit 1
fi
echo "layers ok"
