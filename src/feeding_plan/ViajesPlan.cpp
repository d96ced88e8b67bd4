/*
 * Saves a pen's feeding plan as discharges on trips shared between pens, and lists those trips
 * with their kilos. A save stores the scenario rows, then takes each line off its old trip and
 * puts it on one with the same hour, recipe, shift and scenario, making a new trip where none
 * fits. After the lines it removes the pen's discharges that no line names. Trips left without
 * pens stay until purgarViajesVacios runs, so that belongs after the save. The lines are both
 * input and output: their idVia ties a line to its trip from one save to the next.
 */
#include "feeding_plan/ViajesPlan.h"

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"

#include "trips/OrdenViajes.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <QHash>
#include <QSet>

namespace vf::feeding_plan {

namespace {

// The hour as a fraction of a day: "06:00" is 0.25. Text that is no "HH:mm" time gives 0.0, the
// same as midnight.
double horaOle(const QString& hora)
{
    const QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("HH:mm"));
    return t.isValid() ? db::toOle(t) : 0.0;
}

} // namespace

qint64 Nueva_Descarga(db::Connection& c, qint64 idVia, const QString& rodeo, double porc, qint64 orden, bool agrupa)
{
    // Only an order of 0 looks up the priority; a pen whose priority is null also gets 1.
    if (orden == 0) {
        const db::Value p = c.scalar(QStringLiteral("select prioridad from rodeos where id = ?"), { rodeo });
        orden = p.isNull() ? 1 : p.toInt();
    }
    c.insertRow(QStringLiteral("viajes_descarga"), { idVia, rodeo, porc, orden, agrupa });
    return orden;
}

qint64 Nuevo_Viaje(db::Connection& c, const QString& descripcion, const QDate& fecha, const QString& hora,
    const QString& turno, qint64 receta, qint64 escenario, const QString& rodeo, double porc, bool agrupa)
{
    // Trip, operators, discharge and place in the order stand or fall together; inside guardarPlan
    // this nests in its transaction.
    db::Transaction t(c);
    const qint64 id = c.insertRow(
        QStringLiteral("viajes"), { QVariant(), descripcion, fecha, horaOle(hora), turno, receta, 1, escenario });
    c.execute(QStringLiteral("insert into viajes_Operarios (id_viaje, id_operario) "
                             "select ?, id from usuario where operario <> 0"),
        { id });
    Nueva_Descarga(c, id, rodeo, porc, 1, agrupa);
    // Needs the trip row to exist already, so it comes after the inserts.
    trips::Ubicar_Viajes(c, { id });
    t.commit();
    return id;
}

namespace {

// Does the work of Guardar_Plan. A refusal returns before the commit and puts `before` back into
// `lines`, because earlier lines may already carry keys of trips that will not exist.
Result<PlanGuardado> guardarPlan(db::Connection& c, const QString& rodeo, const std::vector<ScenarioRow>& scenarios,
    std::vector<DistributionLine>& lines, const RecipeList& recipes, const QDate& hoy,
    const std::vector<DistributionLine>& before)
{
    PlanGuardado result;
    db::Transaction t(c);
    Guardar_Escenarios(c, rodeo, scenarios);

    for (DistributionLine& l : lines) {
        // A line skipped here or below keeps its idVia, so the cleanup after the loop leaves its
        // discharge alone.
        if (l.porc.trimmed().isEmpty())
            continue;
        // A line whose recipe was deleted stays on its trip until another recipe is chosen.
        if (l.recetaEliminada && l.receta == kRecetaEliminada && !l.idVia.trimmed().isEmpty())
            continue;
        // Compares the grid's text, so a blank total is not taken as 0. The line is reported only
        // if it names a recipe; simplified() closes the gaps left by a blank hour or shift.
        if (l.kgTotales.trimmed() == QLatin1String("0")) {
            if (!l.receta.trimmed().isEmpty())
                result.omitidas << QStringLiteral("%1 %2 %3").arg(l.hora, l.turno, l.receta).simplified();
            continue;
        }
        // Looks in the grid rows passed in, not in the table, and ignores case; the first match
        // wins.
        const ScenarioRow* scen = nullptr;
        for (const ScenarioRow& s : scenarios)
            if (s.escenario.compare(l.escenario, Qt::CaseInsensitive) == 0) {
                scen = &s;
                break;
            }
        if (!scen) {
            lines = before;
            return Outcome::refused(QStringLiteral(
                "No selecciono escenario para una distribucion de alimentos, no se guardaran los cambios"));
        }
        const Recipe* recipe = recetaPorNombre(recipes, l.receta);
        if (!recipe) {
            lines = before;
            return Outcome::refused(
                QStringLiteral("No selecciono Receta para una distribucion de alimentos, no se guardaran los cambios"));
        }
        const qint64 escenario = fmt::CLng(scen->id);
        const double porc = numero(l.porc);

        // Detach the pen from the trip the line was on; an emptied trip goes in the purge.
        if (!l.idVia.trimmed().isEmpty())
            c.execute(QStringLiteral("delete from viajes_descarga where id_via = ? and id_corral = ?"),
                { fmt::CLng(l.idVia), rodeo });

        // The hour is stored as a fraction of a day, so it is compared with a tolerance: 0.000001
        // of a day is under a tenth of a second, while a minute is about 0.0007. With several
        // matches the lowest key is used.
        const db::Recordset trip = c.query(
            QStringLiteral("select id from viajes where abs(hora - ?) < 0.000001 and receta = ? and turno = ? "
                           "and escenario = ? order by id"),
            { horaOle(l.hora), recipe->id, l.turno, escenario });
        qint64 idVia = 0;
        if (trip.isEmpty()) {
            idVia = Nuevo_Viaje(c, l.receta, hoy, l.hora, l.turno, recipe->id, escenario, rodeo, porc, true);
        } else {
            idVia = trip.at(0, 0).toInt();
            // The line's own discharge is already gone, so one still found here belongs to another
            // line of this pen. A trip takes the pen once: if two lines share hour, recipe, shift
            // and scenario and the first went to trip 40, the second gets a new trip.
            const db::Value mine
                = c.scalar(QStringLiteral("select count(*) from viajes_descarga where id_via = ? and id_corral = ?"),
                    { idVia, rodeo });
            if (mine.toInt() == 0)
                Nueva_Descarga(c, idVia, rodeo, porc, 0, true);
            else
                idVia = Nuevo_Viaje(c, l.receta, hoy, l.hora, l.turno, recipe->id, escenario, rodeo, porc, true);
        }
        // Marks the trip as named for the cleanup below and lets the next save detach the line
        // from it.
        l.idVia = QString::number(idVia);
    }

    // Discharges of the pen that no line names any more.
    QSet<qint64> named;
    for (const DistributionLine& l : lines)
        if (!l.idVia.trimmed().isEmpty())
            named.insert(fmt::CLng(l.idVia));
    // Example: with the pen on trips 40 and 41 and only 40 named by a line, its discharge on 41
    // goes. Other pens on 41 are untouched.
    const db::Recordset mine
        = c.query(QStringLiteral("select distinct id_via from viajes_descarga where id_corral = ?"), { rodeo });
    for (const db::Row& r : mine.rows())
        if (!named.contains(r[0].toInt()))
            c.execute(QStringLiteral("delete from viajes_descarga where id_via = ? and id_corral = ?"),
                { r[0].toInt(), rodeo });
    t.commit();
    return result;
}

} // namespace

Result<PlanGuardado> Guardar_Plan(db::Connection& c, const QString& rodeo, const std::vector<ScenarioRow>& scenarios,
    std::vector<DistributionLine>& lines, const RecipeList& recipes, const QDate& hoy)
{
    // Trip keys written into the lines only stand when the save stands.
    const std::vector<DistributionLine> before = lines;
    try {
        return guardarPlan(c, rodeo, scenarios, lines, recipes, hoy, before);
    } catch (...) {
        lines = before;
        throw;
    }
}

int purgarViajesVacios(db::Connection& c)
{
    // A null `libre` counts as 0, so such a trip is deleted when empty.
    return c.executeNative(QStringLiteral(
        "DELETE FROM viajes WHERE NOT EXISTS (SELECT 1 FROM viajes_descarga d WHERE d.id_via = viajes.id) "
        "AND COALESCE(libre, 0) = 0"));
}

std::vector<TripEntry> Cargar_Viajes(db::Connection& c, const QString& rodeo, bool todos, const RecipeList& recipes)
{
    QString sql = QStringLiteral(
        "select d.id_corral, v.receta, v.descripcion, v.turno, v.escenario, v.hora, v.id, d.porc, r.descripcion, "
        "d.orden, r.cabezas from viajes_Descarga d, viajes v, rodeos r where d.id_via = v.id and r.id = d.id_corral");
    QVariantList params;
    if (!todos) {
        // Filtering through a second look at the discharges keeps the other pens of each trip; a
        // plain condition on d.id_corral would list only this pen and make the trip's total too
        // small.
        sql += QStringLiteral(" and exists (select 1 from viajes_descarga x where x.id_via = d.id_via and "
                              "x.id_corral = ?)");
        params << rodeo;
    }
    // The loop below starts a new entry when the trip key changes, so the rows of a trip must come
    // together.
    sql += QStringLiteral(" order by v.hora, v.id, d.orden");
    const db::Recordset rs = c.query(sql, params);

    // Final dry matter per head of each (pen, scenario) reading.
    struct Reading {
        QString name;
        double kg = 0;
    };
    // Remembers readings, because a pen can appear on several trips.
    QHash<QString, Reading> readings;
    auto reading = [&](const QString& pen, qint64 esc) {
        // The separator keeps pen "1" with scenario 23 apart from pen "12" with scenario 3.
        const QString key = pen + QLatin1Char('\x1f') + QString::number(esc);
        auto it = readings.constFind(key);
        if (it != readings.constEnd())
            return *it;
        // A missing reading is remembered as well, as kInexistente with 0 kilos, so it is not
        // queried again.
        Reading rd { QString::fromLatin1(kInexistente), 0 };
        const db::Recordset r
            = c.query(QStringLiteral("select e.descripcion, l.kgcab, l.porc from lectura_comederos l, escenarios e "
                                     "where e.id = l.escenario and l.id_cor = ? and l.escenario = ?"),
                { pen, esc });
        if (!r.isEmpty()) {
            rd.name = r.at(0, 0).toString();
            rd.kg = fmt::roundHalfAway(r.at(0, 1).toDouble() * r.at(0, 2).toDouble() / 100.0, 2);
        }
        readings.insert(key, rd);
        return rd;
    };

    std::vector<TripEntry> out;
    double total = 0;
    for (const db::Row& row : rs.rows()) {
        const qint64 id = row[6].toInt();
        if (out.empty() || out.back().id != id) {
            // A trip's total is known only when the next trip begins; the last one is written
            // after the loop.
            if (!out.empty())
                out.back().kg = fmt::Format(total, QStringLiteral("#,##0"));
            total = 0;
            TripEntry e;
            e.id = id;
            e.hora = row[5].toTime().toString(QStringLiteral("HH:mm"));
            e.receta = row[2].toString();
            e.turno = row[3].toString();
            out.push_back(e);
        }
        TripEntry& e = out.back();
        const Reading rd = reading(row[0].toString(), row[4].toInt());
        e.escenario = rd.name;
        const double dry = fmt::roundHalfAway(double(row[10].toInt()) * rd.kg, 2);
        const Recipe* recipe = recetaPorId(recipes, row[1].toInt());
        const double ms = recipe ? recipe->msActual : 0;
        // Turns dry matter into kilos as fed. 50 heads at 7.60 need 380 dry; a share of 60 percent
        // in a recipe with 40 percent dry matter gives 380 * 60 / 40 = 570. Both are percentages,
        // so the hundreds cancel. An unknown recipe or one with 0 dry matter gives 0 kilos.
        const double kg = ms != 0 ? dry * row[7].toDouble() / ms : 0;
        // Adds rounded kilos so that the total agrees with the pens' figures on screen.
        total += fmt::roundHalfAway(kg, 0);
        e.pens.push_back({ fmt::Format(row[7].toDouble(), QStringLiteral("0.00")) + QStringLiteral(" %"),
            row[8].toString(), fmt::Format(kg, QStringLiteral("#,##0")) });
    }
    if (!out.empty())
        out.back().kg = fmt::Format(total, QStringLiteral("#,##0"));
    return out;
}

} // namespace vf::feeding_plan
