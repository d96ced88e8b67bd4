/*
 * Turns a treatment history into grid records and adds or removes the totals of its groups.
 * llenarHistorial builds the columns, then a record per line with its children, then the footer,
 * and populates the model last so that rows exist. Totalizar_Grupos works on those rows, so it
 * needs a grid that is already populated and grouped. Total records are known by their tag, which
 * the other functions check to tell them from treatment lines.
 */
#include "health/GrillaHistorial.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <algorithm>

namespace vf::health {

namespace {

// Blue in the platform's blue-green-red order (FF0000).
constexpr grid::Color kAzul = grid::Color::fromOle(0xFF0000);
const QString kMoneda = QStringLiteral("#,##0.00");

QString total()
{
    return QString::fromLatin1(kTotalGrupal);
}

// Children reuse the line's columns: three texts under Corral, Producto and Costo($) Dosis, and
// the heads under Animales Tratados. textos must hold at least three entries.
void agregarHija(grid::Record& linea, const QStringList& textos, const QVariant& cabezas)
{
    grid::Record& r = linea.addChild();
    r.set(0, QString());
    for (int i = 0; i < 3; ++i)
        r.set(i + 1, textos[i]);
    r.set(4, cabezas);
    for (int i = 5; i < 8; ++i)
        r.set(i, QString());
}

// Adds the group's total record unless it has one; false when it got none.
bool totalizar(grid::GridModel& m, const grid::Row* grupo, int etiqueta)
{
    double suma = 0;
    const grid::Record* ultima = nullptr;
    for (const grid::Row* hijo : grupo->childRows()) {
        const grid::Record* r = hijo->record();
        if (!r)
            continue;
        // A group that already has its total is left alone, so a second run adds nothing.
        if (esTotalGrupal(r))
            return false;
        suma += r->value(ItemCosto).toDouble();
        ultima = r;
    }
    if (!ultima)
        return false;
    grid::Record& t = m.addRecord();
    t.tag = total();
    for (int item = 0; item < ItemCosto; ++item) {
        // The label may only replace an item that no grouping uses; overwriting a grouping value
        // would move the record to another group.
        if (item == etiqueta)
            t.set(item, total()).setTextColor(grid::kBlack);
        else
            t.set(item, ultima->value(item), ultima->text(item)).setTextColor(grid::kWhite);
    }
    // A grid grouped by the cost keeps the group's value under the sum shown.
    const QVariant valor = m.isGroupedBy(ItemCosto) ? ultima->value(ItemCosto) : QVariant(suma);
    // Two lines of 100 show 200. Grouped by cost, the record's value stays 100, so it remains with
    // them.
    t.set(ItemCosto, valor, fmt::Format(suma, kMoneda)).setTextColor(grid::kBlack);
    t.set(ItemId, QVariant());
    return true;
}

// Descends to the groups that hold no further groups and totals only those. With 2 pens of 3
// products each, it adds 6 records and none at pen level.
int totalizarArbol(grid::GridModel& m, const grid::Row* row, int etiqueta)
{
    if (!row->isGroupRow())
        return 0;
    const auto& hijos = row->childRows();
    const bool interior = std::any_of(hijos.begin(), hijos.end(), [](const grid::Row* h) { return h->isGroupRow(); });
    if (!interior)
        return totalizar(m, row, etiqueta) ? 1 : 0;
    int n = 0;
    for (const grid::Row* h : hijos)
        n += totalizarArbol(m, h, etiqueta);
    return n;
}

} // namespace

void columnasHistorial(grid::GridModel& m)
{
    m.removeAllRecords();
    m.removeAllColumns();
    m.addColumn(ItemFecha, QStringLiteral("Fecha"), 70, false);
    m.addColumn(ItemCorral, QStringLiteral("Corral"), 100);
    m.addColumn(ItemProducto, QStringLiteral("Producto"), 100);
    m.addColumn(ItemCostoDosis, QStringLiteral("Costo($) Dosis"), 50).setNumberFormat(kMoneda);
    m.addColumn(ItemAnimales, QStringLiteral("Animales Tratados"), 50).setNumberFormat(QStringLiteral("#,##0"));
    m.addColumn(ItemDosis, QStringLiteral("Dosis/Animal"), 50).setAlignment(Qt::AlignRight);
    m.addColumn(ItemCosto, QStringLiteral("Costo Tratamiento"), 50).setNumberFormat(kMoneda);
    m.addColumn(ItemId, QStringLiteral("ID"), 0, false);
    m.setTreeColumn(ItemCorral);
    m.setAllowEdit(false);
    m.setFooterVisible(true);
}

grid::Record& AgregarFila(grid::GridModel& m, const LineaHistorial& l)
{
    grid::Record& r = m.addRecord();
    r.set(ItemFecha, l.fecha, l.fecha.toString(QString::fromLatin1(fmt::kShortDatePattern)));
    r.set(ItemCorral, l.corral);
    r.set(ItemProducto, l.producto);
    r.set(ItemCostoDosis, l.costoDosis);
    r.set(ItemAnimales, l.cantidad);
    r.set(ItemDosis, l.dosis);
    r.set(ItemCosto, l.costoTotal);
    r.set(ItemId, l.id);
    agregarHija(
        r, { QStringLiteral("Tropa"), QStringLiteral("Categoria"), QStringLiteral("Raza") }, QStringLiteral("Cabezas"));
    // The caption is child 0 because it is added before the batches; the colours depend on that
    // order.
    grid::Record& titulo = *r.child(0);
    titulo.setBackground(grid::kChildBackground);
    titulo.setTextColor(kAzul);
    for (const LoteHistorial& t : l.lotes)
        agregarHija(r, { t.tropa, t.categoria, t.raza }, t.cabezas);
    return r;
}

void llenarHistorial(grid::GridModel& m, const Historial& h)
{
    columnasHistorial(m);
    for (const LineaHistorial& l : h.lineas)
        AgregarFila(m, l);
    pieHistorial(m, h.total);
    m.populate();
}

void pieHistorial(grid::GridModel& m, double total)
{
    m.setFooterText(ItemCosto, fmt::Format(total, kMoneda), Qt::AlignRight);
}

bool esTotalGrupal(const grid::Record* r)
{
    return r && r->tag.toString() == total();
}

std::optional<qint64> idDeFila(const grid::Row* row)
{
    const grid::Record* r = row ? row->record() : nullptr;
    // Captions and batches are ruled out by having a parent, totals by their tag.
    if (!r || r->parent() || esTotalGrupal(r) || r->value(ItemId).isNull())
        return std::nullopt;
    return r->value(ItemId).toLongLong();
}

int itemEtiqueta(const grid::GridModel& m)
{
    for (int item = 0; item < ItemCosto; ++item)
        if (!m.isGroupedBy(item))
            return item;
    // Reached only when all the items before the cost are grouping columns.
    return ItemCorral;
}

int quitarTotalesGrupales(grid::GridModel& m)
{
    const int n = m.removeRecordsIf([](const grid::Record& r) { return esTotalGrupal(&r); });
    // Rows are rebuilt only if something was removed.
    if (n)
        m.populate();
    return n;
}

int Totalizar_Grupos(grid::GridModel& m, const Progress& progress)
{
    if (!m.isGrouped())
        return 0;
    const int etiqueta = itemEtiqueta(m);
    // The rows built now stay valid while records are appended; the new ones are placed after.
    const std::vector<grid::Row*> grupos = m.topRows();
    int n = 0;
    // Progress counts top-level groups, not totals: 2 pens give two reports, even when 6 records
    // are added.
    for (size_t i = 0; i < grupos.size(); ++i) {
        n += totalizarArbol(m, grupos[i], etiqueta);
        progress(int(i) + 1, int(grupos.size()));
    }
    m.populate();
    return n;
}

} // namespace vf::health
