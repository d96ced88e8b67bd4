/*
 * Builds the report of one tropa and lists the tropas found in the note lines. Cargar_Datos checks
 * its input, finds the tropa's first note and hands one shared CargaTropa to the sections in turn,
 * which work on the same report. Resultado_Tropa runs last and takes nothing but that report.
 * Refusals return early with an outcome, and exceptions become a failed outcome.
 */
#include "results/CargarDatos.h"

#include "results/CargaTropa.h"
#include "results/ConsumoTropa.h"
#include "results/ExistenciaTropa.h"
#include "results/IngresosTropa.h"
#include "results/ResultadoTropa.h"
#include "results/SalidasTropa.h"

#include "core/db/Connection.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace vf::results {

namespace {

// The report's sections in order; the period's sections go between the two herds.
void secciones(CargaTropa& carga)
{
    Existencia_Inicial(carga);
    Ingresos_Tropa(carga);
    Sanidad_Tropa(carga);
    Mortandad_Tropa(carga);
    Consumo_Tropa(carga);
    Hoteleria_Tropa(carga);
    Salidas_Tropa(carga);
    Existencia_Final(carga);
}

} // namespace

ReporteTropa Cargar_Datos(db::Connection& c, const QString& tropaElegida, const QDate& hasta, const QDate& hoy)
{
    ReporteTropa r;
    if (hasta > hoy) {
        r.outcome = Outcome::refused(
            QStringLiteral("La Fecha hasta no puede ser mayor al dia de hoy"), MsgIcon::Exclamation, kTitulo);
        return r;
    }
    // Set past the date check, so a refusal for a future date returns before it and the later
    // refusals carry it.
    r.limpiada = true;
    const QString tropa = tropaElegida.trimmed();
    if (tropa.isEmpty()) {
        r.outcome = Outcome::refused(QStringLiteral("Debe seleccionar una tropa"), MsgIcon::Exclamation);
        return r;
    }
    try {
        const db::Value primera
            = c.scalar(QStringLiteral("select top 1 r.Fec_Ing from Remitos_Carne r inner join Detalle_Rem_Carne d "
                                      "on d.Id_Mov = r.ID where d.N_tropa = ? order by r.Fec_Ing"),
                { tropa });
        if (primera.isNull() || !primera.toDate().isValid()) {
            r.outcome = Outcome::refused(
                QStringLiteral("No existen movimientos de hacienda con la tropa seleccionada"), MsgIcon::Exclamation);
            return r;
        }
        // A first note on 10 March gives 9 March.
        r.desde = primera.toDate().addDays(-1);
        // carga refers to r itself, so rows added before an exception are still in the r that is
        // returned.
        CargaTropa carga { c, tropa, r.desde, hasta, hoy, r };
        secciones(carga);
        if (!r.totales.algunaSeccion()) {
            r.outcome = Outcome::refused(
                QStringLiteral("La Tropa seleccionada no existe en el periodo seleccionado"), MsgIcon::Exclamation);
            return r;
        }
        Resultado_Tropa(r);
    } catch (const std::exception& e) {
        r.outcome = Outcome::failed(e);
    }
    return r;
}

std::vector<QString> Cargar_Tropas(db::Connection& c)
{
    std::vector<QString> tropas;
    for (const db::Row& r :
        c.query(QStringLiteral("select distinct N_tropa from Detalle_Rem_Carne where N_tropa is not null")).rows()) {
        const QString t = r[0].toString().trimmed();
        if (!t.isEmpty())
            tropas.push_back(t);
    }
    // Numbers by value ("12" after "9"), then the other texts alphabetically.
    const auto clave = [](const QString& t) {
        bool ok = false;
        const qulonglong n = t.toULongLong(&ok);
        // "9" gives (0, 9, "9") and "12" gives (0, 12, "12"), while "A1" gives (1, 0, "A1"); the
        // text as last key keeps "012" apart from "12".
        return std::make_tuple(ok ? 0 : 1, ok ? n : 0ULL, t);
    };
    std::stable_sort(
        tropas.begin(), tropas.end(), [&](const QString& a, const QString& b) { return clave(a) < clave(b); });
    // Trimming can make two distinct stored values equal; the sort has put them side by side,
    // which unique needs.
    tropas.erase(std::unique(tropas.begin(), tropas.end()), tropas.end());
    return tropas;
}

} // namespace vf::results
