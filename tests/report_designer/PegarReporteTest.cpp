/*
 * Exercises Pegar, which stores a copy of a report definition and hands back the new id in a
 * Result. One test pastes under a parent, as a root, and from a root that has sub-reports, then
 * compares copy and source field by field and row by row. The other takes a snapshot of the stored
 * rows and checks that refused and failed pastes leave it unchanged. Both work on a fresh
 * SmallFeedlot and read back through its connection.
 */
#include "report_designer/PegarReporte.h"

#include "DesignerFixture.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

TEST(PegarReporte, ACopyUnderARootOrAsANewRoot)
{
    test::SmallFeedlot f;
    const qint64 descargas = f.ids().repDescargas;
    const qint64 recetas = f.ids().repRecetas;
    const ReportDefinition original = *readReport(f.conn(), descargas);

    struct Case {
        const char* name;
        // A destino of 0 asks for a copy without a parent, so the Hijo expected below is nullopt
        // and not 0.
        qint64 copiado, destino;
    };
    for (const Case& c : { Case { "under a root", descargas, recetas }, Case { "as a root", descargas, 0 },
             Case { "a root with sub-reports", recetas, 0 } }) {
        SCOPED_TRACE(c.name);
        const Result<qint64> id = Pegar(f.conn(), c.copiado, c.destino);
        ASSERT_TRUE(id.isOk()) << id.outcome().text().toStdString();
        const ReportDefinition copia = *readReport(f.conn(), id.value());
        const ReportDefinition fuente = *readReport(f.conn(), c.copiado);
        EXPECT_NE(copia.id, fuente.id);
        EXPECT_EQ(copia.nombre, fuente.nombre);
        EXPECT_EQ(copia.icono, fuente.icono);
        EXPECT_EQ(copia.hijo, c.destino ? std::optional<qint64>(c.destino) : std::nullopt);
        EXPECT_EQ(test::filasDe(f.conn(), copia.id), test::filasDe(f.conn(), fuente.id));
        // Its sub-reports stay where they are.
        EXPECT_EQ(
            f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Hijo = ?"), { copia.id }).toInt(), 0);
    }
    // Recetas already had a sub-report before the paste, so max(id) is what singles out the copy
    // made by the first case.
    const ReportDefinition copia = *readReport(
        f.conn(), f.conn().scalar(QStringLiteral("SELECT max(id) FROM reportes WHERE Hijo = ?"), { recetas }).toInt());
    ASSERT_EQ(copia.opciones.size(), 2u);
    EXPECT_EQ(copia.opciones[1].subSql, original.opciones[1].subSql);
    EXPECT_EQ(copia.opciones[0].filtros[1].sql, original.opciones[0].filtros[1].sql);
    EXPECT_EQ(copia.graficos.size(), 2u);
    EXPECT_EQ(copia.totaliza[0].operacion, original.totaliza[0].operacion);
}

TEST(PegarReporte, RefusalsAndFailuresStoreNothing)
{
    test::SmallFeedlot f;
    // Adding and then deleting a definition gives an id that no report has, used below first as
    // the source and then as the destination.
    const qint64 gone = test::addDefinicion(f, QStringLiteral("Borrado"));
    f.conn().execute(QStringLiteral("DELETE FROM reportes WHERE id = ?"), { gone });
    const QStringList antes = test::todasLasFilas(f.conn());

    const Result<qint64> borrado = Pegar(f.conn(), gone, f.ids().repRecetas);
    EXPECT_TRUE(borrado.isRefused());
    EXPECT_TRUE(borrado.outcome().text().startsWith(QStringLiteral("El reporte copiado ya no existe")));
    // RecetasDia has a parent of its own, so it cannot take a sub-report.
    const Result<qint64> enSub = Pegar(f.conn(), f.ids().repDescargas, f.ids().repRecetasDia);
    EXPECT_TRUE(enSub.isRefused());
    EXPECT_TRUE(enSub.outcome().text().contains(QStringLiteral("sub-reporte")));
    EXPECT_TRUE(Pegar(f.conn(), f.ids().repDescargas, gone).isRefused());
    EXPECT_TRUE(test::todasLasFilas(f.conn()) == antes);

    // A detail row the database refuses midway: neither the new row nor any detail row stays.
    f.conn().executeNative(QStringLiteral(
        "CREATE TRIGGER no_graficos BEFORE INSERT ON detalle_reporte_grafico BEGIN SELECT RAISE(ABORT, 'x'); END"));
    // In SQLite RAISE(ABORT) undoes only the statement that hit it, so the equal snapshot below
    // needs Pegar to roll back whatever it inserted before the chart row.
    EXPECT_TRUE(Pegar(f.conn(), f.ids().repDescargas, 0).isFailed());
    EXPECT_TRUE(test::todasLasFilas(f.conn()) == antes);
}
