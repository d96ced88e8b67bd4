/*
 * Reads the report table once into a two-level tree of plain rows and lays that tree out in a grid
 * model. leerArbolReportes splits the rows into roots and children, sorts the roots, and then
 * hangs each child under its parent by position. llenarArbol stores each report's id in a cell of
 * its record, and idDeFila reads it back from there.
 */
#include "report_designer/CargarReportes.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/text/ReadingOrder.h"

#include <QHash>

#include <algorithm>

namespace vf::report_designer {

namespace {

// Each reading key is computed once and paired with its row's old index, so rows move only after
// the order is settled. The stable sort leaves rows with equal keys in their incoming order.
void sortByName(std::vector<ReportTreeRow>& rows)
{
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(text::readingKey(rows[i].nombre), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ReportTreeRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

void fillRecord(grid::Record& r, const ReportTreeRow& row, int subir)
{
    r.set(kArbolId, row.id).addButton(row.icono, 22);
    r.set(kArbolNombre, row.nombre);
    r.set(kArbolIco, row.icono);
    r.set(kArbolSubir, QString()).addButton(subir, 22);
}

} // namespace

Result<std::vector<ReportTreeRow>> leerArbolReportes(db::Connection& c, const Progress& progress)
{
    try {
        // Ids order the rows that share a name, as the store returns them.
        const db::Recordset rs = c.query(QStringLiteral("SELECT id, Nombre, Icono, Hijo FROM reportes ORDER BY id"));
        std::vector<ReportTreeRow> roots;
        std::vector<std::pair<qint64, ReportTreeRow>> kids;
        for (const db::Row& r : rs.rows()) {
            ReportTreeRow row { r[0].toInt(), r[1].toString(), int(r[2].toInt()), {} };
            if (r[3].isNull())
                roots.push_back(std::move(row));
            else
                kids.emplace_back(r[3].toInt(), std::move(row));
        }
        sortByName(roots);
        // The index holds positions in roots, so it must be built after the sort; sorting later
        // would point children at the wrong parent.
        QHash<qint64, size_t> rootAt;
        for (size_t i = 0; i < roots.size(); ++i)
            rootAt.insert(roots[i].id, i);
        for (auto& [parent, row] : kids) {
            // With root 1, row 5 under 1 and row 9 under 5, row 5 is attached and row 9 is
            // dropped.
            const auto it = rootAt.constFind(parent);
            if (it != rootAt.constEnd())
                roots[*it].hijos.push_back(std::move(row));
        }
        const int total = int(roots.size());
        for (int i = 0; i < total; ++i) {
            sortByName(roots[size_t(i)].hijos);
            // A false answer discards the whole tree rather than returning part of it.
            if (progress && !progress(i + 1, total, {}))
                return Outcome::cancelled();
        }
        return roots;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

void llenarArbol(grid::GridModel& tree, const std::vector<ReportTreeRow>& rows, bool subirDisponible)
{
    const int subir = subirDisponible ? kIconoSubir : kIconoSubirNoDisponible;
    // Clearing first lets the same model be filled again without doubling its rows or columns.
    tree.removeAllRecords();
    tree.removeAllColumns();
    tree.addColumn(kArbolId, QStringLiteral("ID"), 27, false);
    tree.addColumn(kArbolNombre, QStringLiteral("Nombre"), 100, true);
    tree.addColumn(kArbolIco, QStringLiteral("ICO"), 0, false);
    tree.addColumn(kArbolSubir, QStringLiteral("Subir"), 20, false);
    for (grid::Column* col : tree.columns())
        col->setEditable(false);
    tree.setTreeColumn(kArbolNombre);
    for (const ReportTreeRow& root : rows) {
        grid::Record& r = tree.addRecord();
        fillRecord(r, root, subir);
        for (const ReportTreeRow& kid : root.hijos)
            fillRecord(r.addChild(), kid, subir);
        r.setExpanded(false);
    }
    tree.clearSelection();
    tree.populate();
}

qint64 idDeFila(const grid::Row* row)
{
    if (!row || !row->record())
        return 0;
    return row->record()->cell(kArbolId).value().toLongLong();
}

bool esRaiz(const grid::Row* row)
{
    return row && row->record() && !row->record()->parent();
}

} // namespace vf::report_designer
