/*
 * Turns the group total rows of an audit grid into three chart series with one value per label.
 * Graficar_Comparativo first builds the labels, from the days of the period or from the group
 * headers, then ties each total row to a label and last copies the kilos. It only reads the grid,
 * so the totals must already have been added and populated. The title comes from tituloComparativo
 * through the caller, and limitesComparativo sets the axis on the finished data.
 */
#include "audit/GraficoComparativo.h"

#include "audit/TotalGrupal.h"

#include "core/grid/GridModel.h"
#include "core/grid/Row.h"

namespace vf::audit {

namespace {

const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");

constexpr int kFecha = 1; // "Fecha" in every view

// The first record under a group row.
const grid::Record* primero(const grid::Row* grupo)
{
    // Goes down through nested groups, depth first, and moves on to the next child when a group
    // holds no record. Null means there is no record at any depth.
    for (const grid::Row* r : grupo->childRows()) {
        if (!r->isGroupRow())
            return r->record();
        if (const grid::Record* rec = primero(r))
            return rec;
    }
    return nullptr;
}

// Accepts a decimal comma or point: "12,5" gives 12.5. With a thousands mark, "1.234,5" becomes
// "1.234.5", which is not a number and gives nothing.
std::optional<double> numero(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

std::array<int, 3> columnasComparativo(Vista v)
{
    if (v == Vista::Descargas || v == Vista::Abierta)
        return { 8, 9, 10 };
    return { 5, 6, 7 };
}

QString tituloComparativo(const QStringList& elegidos)
{
    QString t = QStringLiteral("Comparativo por: ");
    bool alguno = false;
    for (const QString& e : elegidos) {
        if (e.isEmpty())
            continue;
        t += QStringLiteral(" - ") + e;
        alguno = true;
    }
    return alguno ? t : QStringLiteral("Comparativo");
}

void limitesComparativo(DatosComparativo& d, const QString& minimo, const QString& maximo)
{
    const double lo = numero(minimo).value_or(0);
    const double hi = numero(maximo).value_or(0);
    // A box that is not a number counts as 0, so an empty minimum with a maximum of "500" fixes
    // the axis from 0 to 500. Only when both are 0 are earlier limits cleared.
    if (lo == 0 && hi == 0) {
        d.yMin.reset();
        d.yMax.reset();
        return;
    }
    d.yMin = lo;
    d.yMax = hi;
}

std::optional<DatosComparativo> Graficar_Comparativo(
    const grid::GridModel& g, Vista v, const QDate& desde, const QDate& hasta, const QString& titulo)
{
    if (!g.isGrouped())
        return std::nullopt;
    // With several group columns only the last one is plotted. back() needs the grouped check
    // above, as the order would otherwise be empty.
    const int item = g.groupOrder().back().item;
    const std::vector<grid::Row*> filas = g.allRows();

    DatosComparativo d;
    d.titulo = titulo;
    d.tituloY = QStringLiteral("Comparativo según lo seleccionado");
    if (const grid::Column* col = g.column(item))
        d.tituloX = col->caption();
    d.porFecha = item == kFecha;

    std::vector<QVariant> claves; // the groups' values, grouped by another column
    bool hayGrupos = false;
    for (const grid::Row* r : filas) {
        if (!r->isGroupRow())
            continue;
        hayGrupos = true;
        // Headers of outer groups give no label. Grouped by date, the headers only prove that
        // groups exist, since the labels come from the period.
        if (d.porFecha || r->groupItem() != item)
            continue;
        const grid::Record* rec = primero(r);
        // The text of the group's first record is preferred because it is formatted as the grid
        // shows it; the raw group value is the fallback for a group without records.
        d.etiquetas << (rec ? rec->text(item) : r->groupValue().toString());
        claves.push_back(r->groupValue());
    }
    if (!hayGrupos)
        return std::nullopt;
    if (d.porFecha) {
        for (QDate dia = desde; dia.isValid() && dia <= hasta; dia = dia.addDays(1))
            d.etiquetas << dia.toString(kFormatoDia);
    }

    // The total rows in grid order, each matched to its label.
    std::vector<std::pair<int, const grid::Record*>> puntos;
    // The search only moves forward, because a value can repeat under different outer groups. With
    // labels A, B, A the first total of A takes label 0, B takes 1 and the second A takes 2.
    size_t desdeEtiqueta = 0;
    for (const grid::Row* r : filas) {
        if (r->isGroupRow() || r->record()->parent() || r->record()->text(0) != kTotalGrupal)
            continue;
        const grid::Record* t = r->record();
        if (d.porFecha) {
            const QDate dia = t->value(kFecha).toDate();
            // The label index is the distance in days from the start: for a period from 01/03, a
            // total of 04/03 goes to index 3. Totals dated outside the period are left out.
            const qint64 n = desde.daysTo(dia);
            if (dia.isValid() && n >= 0 && n < d.etiquetas.size())
                puntos.emplace_back(int(n), t);
            continue;
        }
        const QVariant valor = t->value(item);
        for (size_t k = desdeEtiqueta; k < claves.size(); ++k) {
            if (claves[k] == valor) {
                puntos.emplace_back(int(k), t);
                desdeEtiqueta = k + 1;
                break;
            }
        }
    }
    if (puntos.empty())
        return std::nullopt;

    static const int colores[3][3] = { { 0, 0, 255 }, { 255, 0, 0 }, { 0, 255, 0 } };
    const std::array<int, 3> columnas = columnasComparativo(v);
    for (int s = 0; s < 3; ++s) {
        SerieComparativo serie;
        if (const grid::Column* col = g.column(columnas[size_t(s)]))
            serie.nombre = col->caption();
        serie.rojo = colores[s][0];
        serie.verde = colores[s][1];
        serie.azul = colores[s][2];
        // Starts at zero so that a label without a total still has a value and the series stay as
        // long as the labels.
        serie.valores.assign(size_t(d.etiquetas.size()), 0.0);
        for (const auto& [k, t] : puntos)
            serie.valores[size_t(k)] = t->value(columnas[size_t(s)]).toDouble();
        d.series.push_back(std::move(serie));
    }
    return d;
}

QDate diaDeEtiqueta(const QString& etiqueta)
{
    return QDate::fromString(etiqueta, kFormatoDia);
}

} // namespace vf::audit
