/*
 * Works out how a pen's feed is split among recipes and scenarios, and keeps percentages and kilos
 * in agreement. Recipes are loaded first, each with its actual dry matter, because the lines need
 * that figure to get their kilos. Loading, recalculating and editing kilos all go through
 * kgTotalesLinea, so the formula lives in one place. Lines and scenarios hold their numbers as
 * formatted text, which is parsed again for each calculation, so rounding done for display carries
 * into later results.
 */
#include "feeding_plan/Distribucion.h"

#include "feeding_plan/Escenarios.h"

#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <QHash>

#include <algorithm>

namespace vf::feeding_plan {

namespace {

double round2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

} // namespace

double msActualReceta(db::Connection& c, qint64 idDieta, double nominal)
{
    // Two paths lead to 0: Calcular giving no value, which is silent, and an AppError, which shows
    // a message. Other exceptions pass through to the caller.
    try {
        return recipes::Calcular(c, idDieta, nominal, recipes::Agua::EnMemoria).value_or(0.0);
    } catch (const AppError& e) {
        // A feed line that cannot be computed: told, and the recipe counts without dry matter.
        msgBox(errors::enFormulario(errors::infoOf(e), QStringLiteral("Calcular"), QStringLiteral("FrmRodeos")));
        return 0.0;
    }
}

RecipeList Cargar_Recetas(db::Connection& c)
{
    RecipeList out;
    // Columns are read by position from "select *", so the order of the columns in dietas matters:
    // the fifth is the nominal passed to the dry matter calculation.
    const db::Recordset rs = c.query(QStringLiteral("select * from dietas order by Descripcion"));
    for (const db::Row& r : rs.rows()) {
        Recipe rec;
        rec.id = r[0].toInt();
        rec.descripcion = r[1].toString();
        rec.fecha = r[2].toDate();
        rec.ms = r[3].toBool();
        // Runs one calculation per recipe. A recipe that fails stays in the list with 0, so the
        // rest still load.
        rec.msActual = msActualReceta(c, rec.id, r[4].toDouble());
        out.push_back(rec);
    }
    return out;
}

// The result points into the caller's list and is valid only while that list is left unchanged.
// With duplicate names the first one wins; no match gives null.
const Recipe* recetaPorNombre(const RecipeList& recipes, const QString& nombre)
{
    for (const Recipe& r : recipes)
        if (r.descripcion.compare(nombre, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

const Recipe* recetaPorId(const RecipeList& recipes, qint64 id)
{
    for (const Recipe& r : recipes)
        if (r.id == id)
            return &r;
    return nullptr;
}

double cabezasDeTexto(const QString& text)
{
    return fmt::readTypedNumber(text, fmt::NumberKind::Whole).value_or(0.0);
}

QString kgTotalesLinea(
    const DistributionLine& line, const std::vector<ScenarioRow>& scenarios, const Recipe* recipe, double heads)
{
    bool ok = false;
    const double porc = numero(line.porc, &ok);
    // A dry matter of 0 marks a recipe that could not be computed, and it is also the divisor
    // below, so it has to be turned away here.
    if (!ok || !recipe || recipe->msActual == 0)
        return {};
    // A scenario that isn't found leaves 0, so the line shows zero kilos rather than an empty
    // cell. If several rows match, the last one counts.
    double fin = 0;
    for (const ScenarioRow& s : scenarios)
        if (s.escenario.compare(line.escenario, Qt::CaseInsensitive) == 0)
            fin = numero(s.final_);
    const double dryPen = round2(heads * fin);
    // Share and dry matter are both percentages, so their factors of 100 cancel out. For 100 heads
    // at 10 kg, a 50 % share and a recipe with 40 % dry matter: 1000 * 50 / 40 = 1250 kg as fed.
    return fmt::Format(dryPen * porc / recipe->msActual, QStringLiteral("#,##0"));
}

std::vector<DistributionLine> Inicializar_Distribucion()
{
    return { DistributionLine {} };
}

std::vector<DistributionLine> Cargar_Distribucion(db::Connection& c, const QString& rodeo,
    const std::vector<ScenarioRow>& scenarios, const RecipeList& recipes, const QString& cabezas)
{
    std::vector<DistributionLine> lines;
    // The left join keeps discharges whose recipe no longer exists; their di.id_dieta comes back
    // null, which is what sets recetaEliminada below.
    const db::Recordset rs = c.query(
        QStringLiteral("select d.porc, v.receta, di.descripcion, v.turno, v.escenario, v.hora, d.id_via, d.agrupa, "
                       "di.id_dieta from (viajes_Descarga d inner join viajes v on d.id_via = v.id) "
                       "left join dietas di on di.id_dieta = v.receta where d.id_corral = ? order by v.hora"),
        { rodeo });
    const double heads = cabezasDeTexto(cabezas);
    // Scenario names by id, so lines that share a scenario cost one lookup.
    QHash<qint64, QString> names;
    for (const db::Row& r : rs.rows()) {
        DistributionLine l;
        l.hora = r[5].toTime().toString(QStringLiteral("HH:mm"));
        const qint64 esc = r[4].toInt();
        if (!names.contains(esc))
            names.insert(esc, Buscar_Escenarios(c, esc));
        l.escenario = names.value(esc);
        l.turno = r[3].toString();
        l.recetaEliminada = r[8].isNull();
        l.receta = l.recetaEliminada ? kRecetaEliminada : r[2].toString();
        l.porc = fmt2(r[0].toDouble());
        // Must come after escenario and porc are filled in, since the kilos are computed from
        // both. The recipe is found by id here because the row still has it.
        l.kgTotales = kgTotalesLinea(l, scenarios, recetaPorId(recipes, r[1].toInt()), heads);
        l.agrupa = r[7].toBool();
        l.idVia = r[6].toString();
        lines.push_back(l);
    }
    if (lines.empty())
        lines.push_back({});
    return lines;
}

void Calcular_Distribucion(std::vector<DistributionLine>& lines, const std::vector<ScenarioRow>& scenarios,
    const RecipeList& recipes, const QString& cabezas)
{
    const double heads = cabezasDeTexto(cabezas);
    for (DistributionLine& l : lines)
        l.kgTotales = kgTotalesLinea(l, scenarios, recetaPorNombre(recipes, l.receta), heads);
}

std::vector<DistributionTotal> totalesDistribucion(const std::vector<DistributionLine>& lines)
{
    std::vector<DistributionTotal> totals;
    for (const DistributionLine& l : lines) {
        if (l.escenario.isEmpty() && l.porc.isEmpty())
            continue;
        auto it = std::find_if(
            totals.begin(), totals.end(), [&](const DistributionTotal& t) { return t.escenario == l.escenario; });
        if (it == totals.end()) {
            totals.push_back({ l.escenario, 0, 0 });
            // push_back may reallocate the vector and invalidate the iterator, so it is taken
            // again.
            it = totals.end() - 1;
        }
        it->porc += numero(l.porc);
        // Adds the kilos as shown, already rounded to whole numbers, so a total equals the sum of
        // its visible lines.
        it->kg += numero(l.kgTotales);
    }
    return totals;
}

HoraEditada editarHora(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    HoraEditada out;
    if (t.size() < 2 || t.size() > 4 || !ok || n < 0) {
        out.message = QStringLiteral("solo puede ingresar 4 digitos");
    } else {
        // The last two digits are the minutes: "930" gives 09:30 and "45" gives 00:45, while
        // "2400" is refused for its hour. A typed colon fails the integer conversion above.
        const int minutes = n % 100;
        const int hours = n / 100;
        if (minutes > 59 || hours > 23)
            out.message = QStringLiteral("Ingrese una Hora Valida");
        else
            out.text
                = QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
    }
    if (!out.message.isEmpty())
        out.text = QStringLiteral("00:00");
    return out;
}

QString editarPorcentaje(QString typed)
{
    const std::optional<double> v = fmt::readTypedNumber(typed, fmt::NumberKind::Decimal);
    // Text that can't be read as a number goes back unchanged, and no range is imposed on the
    // percentage.
    return v ? fmt2(*v) : typed;
}

void editarKgTotales(DistributionLine& line, QString typed, const std::vector<ScenarioRow>& scenarios,
    const RecipeList& recipes, const QString& cabezas)
{
    const std::optional<double> typedKg = fmt::readTypedNumber(typed, fmt::NumberKind::Amount);
    if (!typedKg)
        return;
    const double wanted = *typedKg;
    const double heads = cabezasDeTexto(cabezas);
    const Recipe* recipe = recetaPorNombre(recipes, line.receta);
    // Without a percentage there is nothing to scale, so the line first gets the kilos of a full
    // 100 % as its base.
    if (line.porc.trimmed().isEmpty() || numero(line.porc) == 0) {
        line.porc = fmt2(100);
        line.kgTotales = kgTotalesLinea(line, scenarios, recipe, heads);
    }
    // The stored kilos must belong to the current percentage, since the new one is found by
    // proportion: 50 % giving 1250 kg becomes 100 % when 2500 is typed. If the base is 0 the
    // percentage stays as it is.
    const double current = numero(line.kgTotales);
    if (current != 0)
        line.porc = fmt2(numero(line.porc) * wanted / current);
    // Recomputed from the rounded percentage, so the cell may end up slightly different from the
    // kilos typed.
    line.kgTotales = kgTotalesLinea(line, scenarios, recipe, heads);
}

// Changes only the scenarios. The lines' kilos depend on final_, so they stay at the old figures
// until Calcular_Distribucion runs.
void comederosDesdeDieta(
    db::Connection& c, const std::vector<DistributionLine>& lines, std::vector<ScenarioRow>& scenarios)
{
    // Sums already queried, by recipe name, so a recipe used on several lines is read once.
    QHash<QString, double> perRecipe;
    auto recipeDry = [&](const QString& name) {
        if (!perRecipe.contains(name))
            perRecipe.insert(name,
                c.scalar(QStringLiteral("select sum(cantidad) from dietas d, detalle_dieta dt where "
                                        "d.id_dieta = dt.id_dieta and d.descripcion = ?"),
                     { name })
                    .toDouble());
        return perRecipe.value(name);
    };
    QStringList done;
    for (const DistributionLine& l : lines) {
        if (l.escenario.isEmpty() || done.contains(l.escenario))
            continue;
        done << l.escenario;
        double sum = 0;
        int n = 0;
        for (const DistributionLine& o : lines)
            if (o.escenario == l.escenario) {
                sum += recipeDry(o.receta);
                ++n;
            }
        // A plain mean over lines that ignores their percentages: recipes of 8 and 10 kg give 9.
        // The count is at least 1 because the outer line matches itself.
        const double avg = sum / n;
        for (ScenarioRow& s : scenarios) {
            if (s.escenario != l.escenario)
                continue;
            s.kgCab = fmt2(avg);
            // A blank reading becomes 100, which makes the final figure equal the average; with a
            // reading of 90 an average of 9 gives 8.10.
            if (s.lectura.trimmed().isEmpty())
                s.lectura = fmt2(100);
            s.final_ = fmt2(numero(s.lectura) * avg / 100.0);
        }
    }
}

} // namespace vf::feeding_plan
