/*
 * Puts a loaded report into its grid and adds group totals to it. Totals are ordinary grid
 * records, told apart by the text of item 0 and by bold type, so Quitar_Totales can take them out
 * and Resumir can keep nothing else. The expected order is Llenar_Grilla, a grouping made on the
 * grid, Totales_Agrupados and then, for the summary, Resumir. The totals are computed from the
 * values stored in the records, not from the database.
 */
#include "bunks/GrupoRecorrida.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <cmath>
#include <vector>

namespace vf::bunks::recorrida {

namespace {

const QString kEntero = QStringLiteral("#,##0");
const QString kUnDecimal = QStringLiteral("#,##0.0");
const QString kDecimal = QStringLiteral("#,##0.00");

// Defecto is treated as left, like Izquierda.
Qt::Alignment alineacion(Alineacion a)
{
    switch (a) {
    case Alineacion::Derecha:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alineacion::Izquierda:
    case Alineacion::Defecto:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Items that hold no number, such as an empty death count, add 0 to a total.
double numero(const grid::Record& r, int item)
{
    const QVariant v = r.value(item);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// The value kept is the one shown, so an upload sends what the user sees.
std::pair<double, QString> mostrado(double v, const QString& patron)
{
    // The pattern also decides the rounding; one that is neither of the first two is rounded to
    // two decimals.
    const int decimales = patron == kEntero ? 0 : patron == kUnDecimal ? 1 : 2;
    const double r = fmt::roundHalfAway(v, decimales);
    return { r, fmt::Format(r, patron) };
}

// One total, kept apart from the grid until the walk is over. A column not filled in stays empty,
// such as the intake date of a group without dates.
struct Total {
    std::array<QVariant, kColumnas> valor;
    std::array<QString, kColumnas> texto;
};

constexpr std::array kPonderados { CKgIngreso, CDias, CEngordeDiario, CPesoActual, CKgGanados, CTcCabAyer, CPvTc, CPvMs,
    CConsumoEsperado, CDifConsumo, CConversion };
// Summed as they are. The kilo totals stay sums, while CMsCabAyer, CMsDieta and CLectura are later
// divided by the number of records.
constexpr std::array kSumados { CKgTotales, CTcAyer, CMsCabAyer, CMsDieta, CLectura, CTcHoy };

// Consultar_Child's total over the records of one group.
Total totalDe(const std::vector<const grid::Record*>& hijos, bool porCategoria)
{
    qint64 cabezas = 0;
    qint64 muertes = 0;
    qint64 cabezasConFecha = 0;
    double fechas = 0;
    std::array<double, kColumnas> suma {};
    QStringList categorias;
    QSet<QString> vistas;
    for (const grid::Record* r : hijos) {
        const qint64 cab = qint64(std::llround(numero(*r, CCabezas)));
        cabezas += cab;
        muertes += qint64(std::llround(numero(*r, CMuerte)));
        const QDate ingreso = r->value(CFechaIngreso).toDate();
        // The mean date is weighted by heads through Julian days: 10 heads on 1 March and 30 on 5
        // March give 4 March. Batches without a date leave their heads out of the divisor too, or
        // they would pull the mean back in time.
        if (ingreso.isValid()) {
            fechas += double(ingreso.toJulianDay()) * double(cab);
            cabezasConFecha += cab;
        }
        for (int col : kPonderados)
            suma[size_t(col)] += double(cab) * numero(*r, col);
        for (int col : kSumados)
            suma[size_t(col)] += numero(*r, col);
        const QString cat = r->text(CCategoria);
        if (!vistas.contains(cat)) {
            vistas.insert(cat);
            categorias.prepend(cat); // the later ones first
        }
    }
    // Needs at least one record, here and in the division by row count; Totales_Agrupados skips
    // empty groups.
    const grid::Record& ultimo = *hijos.back();
    const double cab = double(cabezas);
    const double filas = double(hijos.size());
    const auto porCabeza = [&](int col) { return cabezas > 0 ? suma[size_t(col)] / cab : 0.0; };
    const auto porFila = [&](int col) { return suma[size_t(col)] / filas; };

    Total t;
    const auto poner = [&t](int col, const std::pair<double, QString>& v) {
        t.valor[size_t(col)] = v.first;
        t.texto[size_t(col)] = v.second;
    };
    const auto ponerTexto = [&t](int col, const QString& s) {
        t.valor[size_t(col)] = s;
        t.texto[size_t(col)] = s;
    };
    // This text is what Quitar_Totales looks for.
    ponerTexto(CDueno, textoTotalAgrupado());
    ponerTexto(CCorral, ultimo.text(CCorral));
    ponerTexto(CTropa, ultimo.text(CTropa));
    QString cats;
    for (const QString& c : categorias)
        cats += c + QStringLiteral("; ");
    // The joined list, such as "B; A; ", would form a group of its own in a grid grouped by
    // category.
    ponerTexto(CCategoria, porCategoria ? ultimo.text(CCategoria) : cats);
    if (cabezasConFecha > 0) {
        const QDate f = QDate::fromJulianDay(qint64(std::llround(fechas / double(cabezasConFecha))));
        t.valor[CFechaIngreso] = f;
        t.texto[CFechaIngreso] = f.toString(QStringLiteral("dd/MM/yyyy"));
    }
    poner(CCabezas, mostrado(cab, kEntero));
    poner(CMuerte, mostrado(double(muertes), kEntero));
    for (int col : { CKgIngreso, CDias })
        poner(col, mostrado(porCabeza(col), kEntero));
    for (int col : { CEngordeDiario, CPesoActual, CKgGanados })
        poner(col, mostrado(porCabeza(col), kUnDecimal));
    poner(CKgTotales, mostrado(suma[CKgTotales], kEntero));
    // Worked out again from the group's deaths and heads, not averaged from the rows: 3 deaths
    // over 200 heads give 1.50.
    poner(CMortandad, mostrado(cabezas > 0 ? double(muertes) / cab * 100 : 0.0, kDecimal));
    poner(CTcAyer, mostrado(suma[CTcAyer], kEntero));
    for (int col : { CTcCabAyer, CPvTc })
        poner(col, mostrado(porCabeza(col), kDecimal));
    poner(CMsCabAyer, mostrado(porFila(CMsCabAyer), kDecimal));
    for (int col : { CPvMs, CConsumoEsperado, CDifConsumo, CConversion })
        poner(col, mostrado(porCabeza(col), kDecimal));
    ponerTexto(CDieta, ultimo.text(CDieta).trimmed());
    for (int col : { CMsDieta, CLectura })
        poner(col, mostrado(porFila(col), kDecimal));
    poner(CTcHoy, mostrado(suma[CTcHoy], kEntero));
    ponerTexto(CUltimaPesada, QString());
    ponerTexto(CFechaUltimaPesada, QString());
    return t;
}

} // namespace

QString textoTotalAgrupado()
{
    return QStringLiteral("TOTAL AGRUPADO");
}

void Llenar_Grilla(grid::GridModel& g, const Informe& inf)
{
    g.removeAllRecords();
    g.removeAllColumns();
    const auto& defs = columnas();
    for (int i = 0; i < kColumnas; ++i) {
        const DefColumna& d = defs[size_t(i)];
        // The column's position doubles as its item number, so one constant addresses the column,
        // the record item and the footer text.
        g.addColumn(i, d.caption, d.ancho, true).setEditable(false).setAlignment(alineacion(d.alineacion));
    }
    g.setFooterVisible(true);
    for (const Fila& f : inf.filas) {
        grid::Record& r = g.addRecord();
        for (int i = 0; i < kColumnas; ++i) {
            const Item& it = f.items[size_t(i)];
            r.set(i, it.valor, it.texto);
        }
    }
    for (int i = 0; i < kColumnas; ++i)
        g.setFooterText(i, inf.pie[size_t(i)], Qt::AlignRight | Qt::AlignVCenter);
    g.populate();
}

int Leer_Grupo(const std::optional<QString>& texto)
{
    if (!texto)
        return -1;
    // Cuts at either line-end character, so "3\r\n" reads as 3; an empty text fails the conversion
    // and gives -1.
    const QString linea = texto->section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0).trimmed();
    bool ok = false;
    const int n = linea.toInt(&ok);
    return ok && n >= 0 && n < kColumnas ? n : -1;
}

bool esTotalAgrupado(const grid::Record& r)
{
    const grid::Cell* c = r.cellAt(CCorral);
    return c && c->isBold();
}

int Quitar_Totales(grid::GridModel& g)
{
    // Matches by text, unlike Resumir, which goes by the bold cell.
    const int n = g.removeRecordsIf([](const grid::Record& r) { return r.text(CDueno) == textoTotalAgrupado(); });
    if (n > 0)
        g.populate();
    return n;
}

int Totales_Agrupados(grid::GridModel& g, const Progress& progress)
{
    if (!g.isGrouped())
        return 0;
    // Grouped by the category at any level, a total keeps its group's category so it shows inside it.
    const bool porCategoria = g.isGroupedBy(CCategoria);
    // Totals are collected first and added after the walk, so the row list stays unchanged while
    // it is read and no new total is counted in another. Totals of an earlier run would count as
    // batches here, so Quitar_Totales has to go first.
    std::vector<Total> totales;
    const std::vector<grid::Row*> filas = g.allRows();
    const int n = int(filas.size());
    int hechas = 0;
    for (const grid::Row* row : filas) {
        progress(++hechas, n);
        if (!row->isGroupRow())
            continue;
        // Only a group that holds records gets a total; groups of groups get theirs below.
        std::vector<const grid::Record*> hijos;
        for (const grid::Row* child : row->childRows())
            if (!child->isGroupRow() && child->record())
                hijos.push_back(child->record());
        if (!hijos.empty())
            totales.push_back(totalDe(hijos, porCategoria));
    }
    for (const Total& t : totales) {
        grid::Record& r = g.addRecord();
        for (int i = 0; i < kColumnas; ++i)
            r.set(i, t.valor[size_t(i)], t.texto[size_t(i)]);
        // esTotalAgrupado depends on this to recognise the record.
        r.setBold(true);
    }
    g.populate();
    return int(totales.size());
}

void Resumir(grid::GridModel& g, int grupo)
{
    g.clearGroupOrder();
    // A number that matches no column, such as the -1 of Leer_Grupo, is passed over.
    if (grid::Column* c = g.column(grupo))
        c->setVisible(true);
    // Needs the totals already in the grid; without them this would empty it.
    g.removeRecordsIf([](const grid::Record& r) { return !esTotalAgrupado(r); });
    // A total carries just the batch number of its group's last record, which does not describe
    // the whole group.
    if (grid::Column* tropa = g.column(CTropa); tropa && grupo != CTropa)
        tropa->setVisible(false);
    g.populate();
}

} // namespace vf::bunks::recorrida
