/*
 * Turns loaded stock rows into grid records and closes groups with computed final records. A load
 * rebuilds the columns, appends the opening rows and then the movements, and populates; grouping
 * and the final pass work on the rows that populate builds. The final pass walks down to the
 * innermost groups, sums their records and appends one record to each that has rows and no final
 * yet. Those records are recognised later by their tag, not by their cells, and the tag also
 * carries the heads for the footer.
 */
#include "results/GrillaExistencias.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

namespace vf::results {

namespace {

const QString kMoneda = QStringLiteral("#,##0.00");
const QString kEntero = QStringLiteral("#,##0");
constexpr grid::Color kGris = grid::Color::rgb(192, 192, 192);
constexpr grid::Color kVerde = grid::Color::rgb(0, 255, 0);
constexpr grid::Color kRojo = grid::Color::rgb(255, 0, 0);
constexpr grid::Color kAzul = grid::Color::rgb(0, 0, 255);

QString fecha(const QDate& d)
{
    return d.toString(QString::fromLatin1(fmt::kShortDatePattern));
}

// Values are stored beside their texts, so the final records can sum heads and amounts from the
// values without parsing what is shown.
void agregarFila(grid::GridModel& m, const FilaExistencia& f)
{
    grid::Record& r = m.addRecord();
    r.set(ItemFecha, f.fecha, fecha(f.fecha));
    r.set(ItemHotelero, f.hotelero);
    r.set(ItemTropa, f.tropa);
    r.set(ItemCategoria, f.categoria);
    r.set(ItemRaza, f.raza);
    r.set(ItemSexo, f.sexo);
    r.set(ItemCabezas, f.cabezas);
    r.set(ItemDias, f.dias);
    // Without a price the cell gets an empty value and text: it shows blank instead of 0.00, and
    // agregarFinal reads it as 0.
    if (f.importe)
        r.set(ItemImporte, *f.importe, fmt::Format(*f.importe, kMoneda));
    else
        r.set(ItemImporte, QVariant(), QString());
    // The colour follows the movement text, compared with the constants the load uses; a text
    // matching none of them keeps the default look.
    grid::Cell& tipo = r.set(ItemMovimiento, f.movimiento);
    if (f.movimiento == kExistenciaInicial)
        tipo.setBackground(kGris);
    else if (f.movimiento == kIngreso)
        tipo.setBackground(kVerde).setTextColor(grid::kBlack);
    else if (f.movimiento == kMuerte)
        tipo.setBackground(kRojo).setTextColor(grid::kWhite);
    else if (f.movimiento == kEgreso)
        tipo.setBackground(kAzul).setTextColor(grid::kWhite);
}

// The final record of an innermost group, unless it has one.
void agregarFinal(grid::GridModel& m, const grid::Row* grupo, const QDate& hasta)
{
    // Deaths and exits carry negative heads, so a plain sum gives the stock at the end: 100 at the
    // start, 20 in, 1 dead and 30 out make 100 + 20 - 1 - 30 = 89.
    qint64 cabezas = 0;
    double importe = 0;
    const grid::Record* ultima = nullptr;
    for (const grid::Row* hijo : grupo->childRows()) {
        const grid::Record* r = hijo->record();
        if (!r)
            continue;
        // Leaving here happens before anything is added, so running the pass twice neither doubles
        // a final record nor counts one as stock.
        if (esExistenciaFinal(r))
            return;
        cabezas += r->value(ItemCabezas).toLongLong();
        importe += r->value(ItemImporte).toDouble();
        ultima = r;
    }
    // A group without records has no row to copy the grouping values from, so it gets no final
    // record.
    if (!ultima)
        return;
    grid::Record& t = m.addRecord();
    // The heads are kept beside the cells: a grid grouped by "Cabezas" shows them over the group's value.
    t.tag = QVariantList { kExistenciaFinal, cabezas };
    // What each item shows, and in which colour; a grouping column keeps the group's value.
    const auto poner = [&](int item, const QVariant& valor, const QString& texto, grid::Color color) {
        // The value decides the group and the text is what is read. In a grid grouped by date the
        // cell keeps the last record's date as value while showing the to-date; storing the
        // to-date would move the record to another group.
        const QVariant v = m.isGroupedBy(item) ? ultima->value(item) : valor;
        t.set(item, v, texto).setTextColor(color).setBold();
    };
    poner(ItemFecha, hasta, fecha(hasta), grid::kBlack);
    for (int item : { ItemHotelero, ItemTropa, ItemCategoria, ItemRaza })
        poner(item, ultima->value(item), ultima->text(item), grid::kWhite);
    poner(ItemSexo, QString(), QString(), grid::kWhite);
    poner(ItemCabezas, cabezas, fmt::Format(double(cabezas), kEntero), grid::kBlack);
    poner(ItemDias, QVariant(), QString(), grid::kBlack);
    poner(ItemImporte, importe, fmt::Format(importe, kMoneda), grid::kBlack);
    poner(ItemMovimiento, kExistenciaFinal, kExistenciaFinal, grid::kBlack);
}

} // namespace

void columnasExistencias(grid::GridModel& m)
{
    m.removeAllRecords();
    m.removeAllColumns();
    // The columns are added in the order of ItemExistencia, because cells and footers are
    // addressed by those numbers; a column moved here must move in the enum too.
    m.addColumn(ItemFecha, QStringLiteral("Fecha"), 50, false);
    m.addColumn(ItemHotelero, QStringLiteral("Hotelero"), 100);
    m.addColumn(ItemTropa, QStringLiteral("Tropa"), 40);
    m.addColumn(ItemCategoria, QStringLiteral("Categoria"), 80);
    m.addColumn(ItemRaza, QStringLiteral("Raza"), 60);
    m.addColumn(ItemSexo, QStringLiteral("Sexo"), 60);
    m.addColumn(ItemCabezas, QStringLiteral("Cabezas"), 60).setNumberFormat(kEntero);
    m.addColumn(ItemDias, QStringLiteral("Dias Contados/Descontados"), 60).setNumberFormat(kEntero);
    m.addColumn(ItemImporte, QStringLiteral("Importe"), 60).setNumberFormat(kMoneda);
    m.addColumn(ItemMovimiento, QStringLiteral("Movimiento"), 60);
    m.setAllowEdit(false);
    m.setFooterVisible(true);
}

void llenarExistencias(grid::GridModel& m, const Existencias& e)
{
    columnasExistencias(m);
    for (const FilaExistencia& f : e.iniciales)
        agregarFila(m, f);
    for (const FilaExistencia& f : e.movimientos)
        agregarFila(m, f);
    m.setFooterText(ItemFecha, QStringLiteral("IMPORTE FINAL"), Qt::AlignLeft);
    m.setFooterText(ItemMovimiento, fmt::Format(e.importeTotal, kMoneda), Qt::AlignRight);
    // Populating once at the end builds the rows after every record is in place.
    m.populate();
}

void agruparExistencias(grid::GridModel& m)
{
    // The old grouping is cleared first, else the new columns would nest inside it. The order of
    // the two calls sets the nesting.
    m.clearGroupOrder();
    m.addGroupColumn(ItemTropa);
    m.addGroupColumn(ItemCategoria);
    m.populate();
}

bool esExistenciaFinal(const grid::Record* r)
{
    // A null record gives false, and so does one without a tag, since its empty list yields an
    // empty text.
    return r && r->tag.toList().value(0).toString() == kExistenciaFinal;
}

int quitarExistenciasFinales(grid::GridModel& m)
{
    const int n = m.removeRecordsIf([](const grid::Record& r) { return esExistenciaFinal(&r); });
    // Rows are rebuilt only when something was removed; row pointers taken before that must not be
    // used afterwards.
    if (n)
        m.populate();
    return n;
}

QString Agregar_Existencia_Final(grid::GridModel& m, const grid::Row* row, const QDate& hasta)
{
    if (!row || !row->isGroupRow())
        return QStringLiteral("NO");
    const auto& hijos = row->childRows();
    // The first child tells the level: if it is a group row, all children are handled as groups
    // and the recursion goes on; otherwise this is an innermost group and gets the record itself.
    if (!hijos.empty() && hijos.front()->isGroupRow()) {
        for (const grid::Row* h : hijos)
            Agregar_Existencia_Final(m, h, hasta);
    } else {
        agregarFinal(m, row, hasta);
    }
    return {};
}

qint64 Agregar_Existencias_Finales(grid::GridModel& m, const QDate& hasta, const Progress& progress)
{
    if (!m.isGrouped())
        return 0;
    // The rows built now stay valid while records are appended; the new ones are placed after.
    const std::vector<grid::Row*> grupos = m.topRows();
    for (size_t i = 0; i < grupos.size(); ++i) {
        Agregar_Existencia_Final(m, grupos[i], hasta);
        progress(int(i) + 1, int(grupos.size()));
    }
    m.populate();
    // The total comes from the tags of all final records in the grid, including those of an
    // earlier pass, so a repeated call returns the same heads instead of 0.
    qint64 cabezas = 0;
    for (const auto& r : m.records())
        if (esExistenciaFinal(r.get()))
            cabezas += r->tag.toList().value(1).toLongLong();
    m.setFooterText(ItemDias, fmt::Format(double(cabezas), kEntero), Qt::AlignRight);
    return cabezas;
}

} // namespace vf::results
