/*
 * Gives each sharing test a cloud double with two accounts and a local database, and runs it in
 * the mode its bool parameter selects. A test loads rows straight into the remote library or
 * creates a local definition, then uploads, lists or downloads through helpers that open a new
 * query object for each operation. Results are read from the double itself, as joined rows, counts
 * or request bodies. The request log keeps growing, so a test clears it just before the step whose
 * traffic it compares.
 */
#pragma once

// The shared report library on the cloud double, the small feedlot's definitions, and the
// account 7 ("Velmor SA") beside account 8 ("La Pampa SRL"), in either mode (true: ODBC).
#include "report_sharing/Biblioteca.h"
#include "report_sharing/Compartir.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "report_designer/ReportDefinition.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Googletest finds this by argument-dependent lookup, so it has to sit in QString's own namespace,
// the global one. The quotes make empty text visible in a failure.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vf::test {

inline constexpr int kCuenta = 7;
inline constexpr int kOtra = 8;

class SharingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(kCuenta, QStringLiteral("clave"), QStringLiteral("Velmor SA"));
        nube.agregarCuenta(kOtra, QStringLiteral("otra"), QStringLiteral("La Pampa SRL"));
    }
    bool odbc() const { return GetParam(); }
    // The password is passed on without a check, so a wrong one yields settings that are refused
    // only when used.
    cloud::Ajustes_Nube ajustes(int cuenta = kCuenta, const QString& clave = QStringLiteral("clave")) const
    {
        return odbc() ? nube.ajustesOdbc(cuenta, clave) : nube.ajustesWeb(cuenta, clave);
    }
    db::Connection& c() { return f.conn(); }

    Outcome subir(qint64 id, int cuenta = kCuenta, const QString& clave = QStringLiteral("clave"))
    {
        cloud::Consulta_Nube n(ajustes(cuenta, clave));
        return report_sharing::Subir_Reporte(n, c(), id);
    }
    Result<std::vector<report_sharing::ReporteCompartido>> lista(int cuenta = kCuenta)
    {
        // Any account but kCuenta is given the password "otra", which fits kOtra and no further
        // account.
        cloud::Consulta_Nube n(ajustes(cuenta, cuenta == kCuenta ? QStringLiteral("clave") : QStringLiteral("otra")));
        return report_sharing::Leer_Compartidos(n);
    }
    // Downloads as account 7 whoever owns the marked reports, and writes into the local database
    // behind c().
    report_sharing::ResultadoDescarga descargar(const std::vector<report_sharing::Marcado>& m)
    {
        cloud::Consulta_Nube n(ajustes());
        return report_sharing::Descargar_Reportes(n, c(), m);
    }

    // A definition with one option holding `sql`, a chart, a grouping and a totals row.
    qint64 definicion(
        const QString& nombre, std::optional<qint64> hijo = {}, const QString& sql = QStringLiteral("SELECT 1"))
    {
        report_designer::ReportDefinition d;
        d.nombre = nombre;
        d.icono = 5;
        d.hijo = hijo;
        report_designer::ReportOption o;
        // Option 0 is also the first value of the chart, grouping and totals rows below, which
        // ties them to this option. With a row in every table, an upload has something to insert
        // in all five.
        o.opcion = 0;
        o.nombre = QStringLiteral("Todo");
        o.sql = sql;
        o.filtros[0] = { QStringLiteral("Desde"), QStringLiteral("Fecha"), QStringLiteral("#d#"), QString() };
        d.opciones.push_back(o);
        d.graficos.push_back({ 0, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("Corral") });
        d.agrupa.push_back({ 0, QStringLiteral("Corral"), QStringLiteral("agrupa") });
        d.totaliza.push_back({ 0, 2, QStringLiteral("Kilos"), QStringLiteral("Suma") });
        // The returned id can be passed back as hijo to build a sub-report.
        return f.addReporte(d);
    }

    // Library rows of a table as "col|col|..." (all columns but id_cli when asked).
    QStringList remoto(const QString& sql) const
    {
        QStringList out;
        for (const auto& fila : nube.consultar(sql, CloudDouble::Base::Compartida)) {
            QStringList cells;
            // Null is written as "<null>", so an expected empty cell really means empty text.
            for (int i = 0; i < fila.size(); ++i)
                cells << (fila.esNulo(i) ? QStringLiteral("<null>") : fila.texto(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int remotas(const QString& tabla) const { return nube.contar(tabla, CloudDouble::Base::Compartida); }
    // The bodies sent to the library's endpoint (web mode).
    QStringList cuerpos() const
    {
        QStringList out;
        for (const auto& p : nube.peticiones())
            out << p.cuerpo;
        return out;
    }
    void cargar(const QString& tabla, const std::vector<QVariantList>& filas)
    {
        nube.cargar(tabla, filas, CloudDouble::Base::Compartida);
    }

    // Members are destroyed in reverse order, so the scripted services outlast both the double and
    // the database.
    ScriptedServicesScope scope;
    CloudDouble nube;
    SmallFeedlot f;
};

// Googletest accepts only letters, digits and underscores in this suffix; it makes the names end
// in /Web or /Odbc.
inline std::string modo(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Odbc" : "Web";
}

} // namespace vf::test
