#include "reports/TotalesGrupo.h"

#include "reports/Formula.h"
#include "reports/ListarReporte.h"
#include "reports/ReportColumn.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <map>

namespace vf::reports {

namespace {

const QString kMarca = QStringLiteral("vf.reports.total_grupal");
constexpr grid::Color kNegro = grid::Color::hex(0x000000);
constexpr grid::Color kBlanco = grid::Color::hex(0xFFFFFF);

bool esValor(int icon)
{
    return icon == kIconoSuma || icon == kIconoPromedio;
}

struct Celda {
    QVariant valor;
    QString texto;
    bool conTexto = false;
};

// The total of one lowest-level group: its records are the rows' records.
Outcome totalDelGrupo(grid::GridModel& grid, const grid::Row& grupo, int marcador)
{
    std::vector<grid::Record*> registros;
    for (const grid::Row* r : grupo.childRows())
        if (r->record()) {
            if (esTotalGrupal(*r->record()))
                return {};
            registros.push_back(r->record());
        }
    struct Total {
        const grid::Column* col;
        double valor = 0;
        int cantidad = 0;
        QVariant ultimo;
    };
    std::vector<Total> totales;
    for (int i = 0; i < grid.columnCount(); ++i)
        totales.push_back({ grid.columnByIndex(i) });
    for (const grid::Record* r : registros)
        for (Total& t : totales) {
            const int item = t.col->item();
            if (esValor(t.col->icon())) {
                Result<std::optional<double>> n = numeroCelda(*r, item);
                if (!n)
                    return n.outcome();
                if (n.value()) {
                    t.valor += *n.value();
                    ++t.cantidad;
                }
            } else
                t.ultimo = r->value(item);
        }

    std::map<int, Celda> celdas;
    std::vector<std::pair<int, QString>> formulas;
    for (const Total& t : totales) {
        const int item = t.col->item();
        const int icon = t.col->icon();
        // The marker column of the twin shows its computed value when it carries a mark.
        const bool marcaGana = marcador == 1 && (esValor(icon) || icon == kIconoCalculo);
        if (t.col->index() == marcador && (marcador == 0 || !marcaGana)) {
            celdas[item] = { kTotalGrupal, {}, false };
            continue;
        }
        if (icon == kIconoSuma || icon == kIconoPromedio) {
            const double v = icon == kIconoSuma ? t.valor : (t.cantidad > 0 ? t.valor / t.cantidad : 0);
            celdas[item] = { v, fmt::Format(v, kFormatoTotales), true };
        } else if (icon == kIconoCalculo)
            formulas.push_back({ item, t.col->tag() });
        else
            celdas[item] = { t.ultimo, {}, false };
    }
    auto texto = [&](int i) -> QString {
        const auto it = celdas.find(i);
        if (it == celdas.end())
            return {};
        return it->second.conTexto ? it->second.texto : grid::displayText(it->second.valor);
    };
    const Outcome o = calcularFormulas(
        prepararFormulas(formulas, [&grid](int i) { return grid.column(i)->caption(); }), texto,
        [&](int i, double v) {
            celdas[i] = { v, fmt::Format(v, kFormatoTotales), true };
        },
        fmt::separators().decimal);

    grid::Record& nuevo = grid.addRecord();
    marcarTotalGrupal(nuevo);
    for (const auto& [item, c] : celdas) {
        if (c.conTexto)
            nuevo.set(item, c.valor, c.texto);
        else
            nuevo.set(item, c.valor);
    }
    if (!o)
        return o; // the cells computed so far stay, unstyled
    for (const Total& t : totales) {
        grid::Cell& cell = nuevo.cell(t.col->item());
        cell.setBold(true);
        const int icon = t.col->icon();
        cell.setTextColor(t.col->index() == marcador || esValor(icon) || icon == kIconoCalculo ? kNegro : kBlanco);
    }
    return {};
}

// The marker never goes into a grouping column (a nested grouping by column 0 or 1): the total
// would leave its group at the next rebuild. It goes into the first column neither grouped nor
// marked; with none, the record is a total by its tag alone.
int columnaMarcador(const grid::GridModel& grid, int marcador)
{
    const grid::Column* c = grid.columnByIndex(marcador);
    if (!c || !grid.isGroupedBy(c->item()))
        return marcador;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const grid::Column* o = grid.columnByIndex(i);
        if (!grid.isGroupedBy(o->item()) && !esValor(o->icon()) && o->icon() != kIconoCalculo)
            return i;
    }
    return -1;
}

Outcome recorrer(grid::GridModel& grid, grid::Row* row, QString& resultado, int marcador)
{
    if (!row || !row->isGroupRow()) {
        resultado = QStringLiteral("NO");
        return {};
    }
    Outcome primero;
    for (grid::Row* hijo : row->childRows()) {
        QString local;
        Outcome o = recorrer(grid, hijo, local, marcador);
        if (local == QLatin1String("NO"))
            return totalDelGrupo(grid, *row, marcador);
        if (!o && primero)
            primero = o;
    }
    return primero;
}

int contarFallidos(grid::GridModel& grid, grid::Row* row, int marcador, Outcome& primero)
{
    if (!row || !row->isGroupRow())
        return 0;
    bool hoja = false;
    for (grid::Row* h : row->childRows())
        hoja = hoja || !h->isGroupRow();
    if (hoja) {
        QString r;
        Outcome o = recorrer(grid, row, r, marcador);
        if (o)
            return 0;
        if (primero)
            primero = o;
        return 1;
    }
    int n = 0;
    for (grid::Row* h : row->childRows())
        n += contarFallidos(grid, h, marcador, primero);
    return n;
}

} // namespace

bool esTotalGrupal(const grid::Record& r)
{
    return r.tag.toString() == kMarca;
}

void marcarTotalGrupal(grid::Record& r)
{
    r.tag = kMarca;
}

Outcome Consultar_Child(grid::GridModel& grid, grid::Row* row, QString& resultado)
{
    return recorrer(grid, row, resultado, columnaMarcador(grid, 0));
}

Outcome Consultar_Child_Primera(grid::GridModel& grid, grid::Row* row, QString& resultado)
{
    return recorrer(grid, row, resultado, columnaMarcador(grid, 1));
}

WalkResult totalesGrupales(grid::GridModel& grid, int columnaAgrupada, const Progress& progress)
{
    WalkResult w;
    std::vector<std::pair<int, QString>> formulas;
    for (const grid::Column* c : grid.columns())
        if (c->icon() == kIconoCalculo)
            formulas.push_back({ c->item(), c->tag() });
    w.formulasNoValidas
        = reports::formulasNoValidas(prepararFormulas(formulas, [&grid](int i) { return grid.column(i)->caption(); }));
    const std::vector<grid::Row*> top = grid.topRows();
    const int filas = grid.rowCount();
    const int marcador = columnaMarcador(grid, columnaAgrupada == 0 ? 1 : 0);
    int hechas = 0;
    for (grid::Row* r : top) {
        w.fallidos += contarFallidos(grid, r, marcador, w.outcome);
        hechas += 1 + int(r->childCount());
        if (progress)
            progress(std::min(hechas, filas), filas, {});
    }
    grid.populate();
    return w;
}

void quitarTotalesGrupales(grid::GridModel& grid)
{
    for (int i = grid.recordCount() - 1; i >= 0; --i)
        if (esTotalGrupal(*grid.record(i)))
            grid.removeRecordAt(i);
    grid.populate();
}

std::vector<std::pair<QString, QString>> filasEcuacion(const grid::GridModel& grid)
{
    std::vector<std::pair<QString, QString>> filas;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const grid::Column* c = grid.columnByIndex(i);
        filas.push_back({ QStringLiteral("(%1) %2").arg(i).arg(c->caption()), c->tag() });
    }
    return filas;
}

} // namespace vf::reports
