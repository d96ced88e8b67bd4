#include "report_designer/DefinicionReporteTxt.h"

#include "support/SchemaFixture.h"
#include "support/TempDb.h"

#include "core/db/Connection.h"
#include "core/text/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// One option with one filter, with letters that differ between code pages.
ReportDefinition senal()
{
    ReportDefinition d;
    d.nombre = QStringLiteral("Señal más");
    d.icono = 7;
    ReportOption o;
    o.opcion = 0;
    o.nombre = QStringLiteral("Por día");
    o.sql = QStringLiteral("SELECT id, Descripcion FROM rodeos WHERE id = 1");
    o.filtros[0] = { QStringLiteral("N° Corral"), QStringLiteral("Numerico"), QStringLiteral("id = 1"),
        QStringLiteral("SELECT id FROM rodeos") };
    o.subSql = QStringLiteral("SELECT 1"); // not carried
    d.opciones.push_back(o);
    d.graficos.push_back({ 0, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("id") });
    return d;
}

struct Archivos : ::testing::Test {
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    QTemporaryDir dir;
    db::Connection& c() { return db->conn(); }

    qint64 guardar(const ReportDefinition& d)
    {
        const Result<qint64> id = writeReport(c(), d);
        EXPECT_TRUE(id.isOk()) << id.outcome().error().description.toStdString();
        return id ? id.value() : 0;
    }
    QByteArray exportar(const std::vector<qint64>& ids)
    {
        const Result<QByteArray> b = definicionesTxt(c(), ids);
        EXPECT_TRUE(b.isOk());
        return b ? b.value() : QByteArray();
    }
    QString archivo(const QByteArray& bytes)
    {
        const QString ruta = dir.filePath(QStringLiteral("definiciones.txt"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    Importacion importar(const QByteArray& bytes) { return importarDefiniciones(c(), archivo(bytes)); }
    qint64 cuenta(const char* tabla)
    {
        return c().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabla)).toInt();
    }
};

QByteArray ansi(const QString& s)
{
    return text::toWindows1252(s);
}

} // namespace

TEST_F(Archivos, ExportWritesTheEmptyFirstLineAndNineKeyedLinesInWindows1252)
{
    const qint64 id = guardar(senal());
    const QByteArray esperado = QByteArray("\r\nReporte: Se\xF1"
                                           "al m\xE1s\r\nIcono: 7\r\nOpcion: 0\r\nNombre: Por d\xED"
                                           "a\r\nSql: SELECT id, Descripcion FROM rodeos WHERE id = 1\r\n"
                                           "F0 Nom: N\xB0 Corral\r\nF0 Tipo: Numerico\r\nF0 Remp: id = 1\r\n"
                                           "F0 Sql: SELECT id FROM rodeos");
    EXPECT_EQ(exportar({ id }), esperado);
    // Through the file, replacing one that was there.
    const QString ruta = archivo("viejo");
    ASSERT_TRUE(exportarDefiniciones(c(), { id }, ruta).isOk());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    EXPECT_EQ(exportar({}), QByteArray()) << "no rows selected: an empty file";
}

// Filters keep their slot number; several definitions follow in the order asked; a sub-report is
// written like a root; a definition deleted meanwhile is left out.
TEST_F(Archivos, ExportNumbersFiltersBySlotAndFollowsTheRowOrder)
{
    ReportDefinition a = senal();
    a.opciones[0].filtros[0].nombre = QStringLiteral("Primero");
    a.opciones[0].filtros[2] = { QStringLiteral("Tercero"), QStringLiteral("Texto"), QStringLiteral("x = 'a'"), {} };
    const qint64 ida = guardar(a);
    ReportDefinition b;
    b.nombre = QStringLiteral("Hijo");
    b.hijo = ida;
    b.opciones.push_back({ .opcion = 2, .nombre = QStringLiteral("Tres"), .sql = QStringLiteral("SELECT 2") });
    const qint64 idb = guardar(b);
    const QString t = text::fromWindows1252(exportar({ idb, 999999, ida }));
    EXPECT_TRUE(t.startsWith(QStringLiteral("\r\nReporte: Hijo\r\nIcono: 0\r\nOpcion: 2\r\nNombre: Tres\r\nSql: SELECT "
                                            "2\r\nReporte: Señal más\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\r\nF0 Nom: Primero\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("F1 ")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\nF2 Nom: Tercero\r\nF2 Tipo: Texto\r\nF2 Remp: x = 'a'\r\nF2 Sql: ")));
}

TEST_F(Archivos, AnExportReadsBackAsTheSameDefinitions)
{
    ReportDefinition a = senal();
    a.opciones[0].sql = QStringLiteral("SELECT id\r\nFROM rodeos\r\n-- los activos\r\nWHERE id = 1");
    a.opciones[0].filtros[0].sql = QStringLiteral("SELECT id\nFROM rodeos"); // a bare LF stays one too
    a.opciones[0].filtros[0].reemplazo = QStringLiteral("id =\r\n1");
    a.opciones.push_back(
        { .opcion = 2, .nombre = QStringLiteral("“Última”"), .sql = QStringLiteral("SELECT 'é–'\r\n") });
    const qint64 id = guardar(a);
    const Importacion r = importar(exportar({ id }));
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    ASSERT_EQ(r.ids.size(), 1u);
    const std::optional<ReportDefinition> d = readReport(c(), r.ids[0]);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nombre, a.nombre);
    EXPECT_EQ(d->icono, a.icono);
    EXPECT_FALSE(d->hijo);
    EXPECT_TRUE(d->graficos.empty());
    ASSERT_EQ(d->opciones.size(), 3u) << "always three options";
    for (const ReportOption& o : d->opciones) {
        SCOPED_TRACE(o.opcion);
        const ReportOption* x = a.option(o.opcion);
        const ReportOption vacia { o.opcion };
        const ReportOption& esperada = x ? *x : vacia;
        EXPECT_EQ(o.nombre, esperada.nombre);
        EXPECT_EQ(o.sql, esperada.sql);
        EXPECT_TRUE(o.subSql.isEmpty());
        for (int n = 0; n < kFilterSlots; ++n) {
            EXPECT_EQ(o.filtros[size_t(n)].nombre, esperada.filtros[size_t(n)].nombre);
            EXPECT_EQ(o.filtros[size_t(n)].tipo, esperada.filtros[size_t(n)].tipo);
            EXPECT_EQ(o.filtros[size_t(n)].reemplazo, esperada.filtros[size_t(n)].reemplazo);
            EXPECT_EQ(o.filtros[size_t(n)].sql, esperada.filtros[size_t(n)].sql);
        }
    }
}

// What a file holds, read: packed filters, options one after another, keys only at a line's start.
TEST(DefinicionReporteTxt, ReadsOptionsAndFiltersAndKeepsQueryLinesWhole)
{
    const QByteArray file
        = ansi(QStringLiteral("\r\nReporte: Uno\r\nIcono: 12 \r\n"
                              "Opcion: 0\r\nNombre: Sin filtros\r\nSql: SELECT a\r\n"
                              "FROM t\r\n"
                              "WHERE x = 'Reporte: mensual'\r\n"
                              "  AND [Opcion: 1] = 2 -- Nom: comentario\r\n"
                              "Opcion: 1\r\nNombre: Con filtros\r\nSql: SELECT b FROM t\r\n"
                              "F0 Nom: Primero\r\nF0 Tipo: Texto\r\nF0 Remp: b = 'x'\r\nF0 Sql: SELECT b\r\n"
                              "FROM t\r\n"
                              "F2 Nom: Tercero\r\nF2 Tipo: Numerico\r\nF2 Remp: c = 1\r\nF2 Sql: \r\n"
                              "Reporte: \r\nIcono: 3\r\nOpcion: 0\r\nNombre: x\r\nSql: SELECT 1\r\n"
                              "Reporte: Dos\r\nIcono: 1"));
    const LecturaTxt l = leerDefinicionesTxt(file);
    ASSERT_TRUE(l.outcome.isOk()) << l.outcome.error().description.toStdString();
    ASSERT_EQ(l.definiciones.size(), 2u) << "the one without a name is not stored";
    const ReportDefinition& uno = l.definiciones[0];
    EXPECT_EQ(uno.nombre, QStringLiteral("Uno"));
    EXPECT_EQ(uno.icono, 12);
    ASSERT_EQ(uno.opciones.size(), 3u);
    EXPECT_EQ(uno.opciones[0].nombre, QStringLiteral("Sin filtros"));
    EXPECT_EQ(uno.opciones[0].sql,
        QStringLiteral(
            "SELECT a\r\nFROM t\r\nWHERE x = 'Reporte: mensual'\r\n  AND [Opcion: 1] = 2 -- Nom: comentario"));
    EXPECT_TRUE(uno.opciones[0].filtros[0].nombre.isEmpty());
    const ReportOption& o1 = uno.opciones[1];
    EXPECT_EQ(o1.nombre, QStringLiteral("Con filtros"));
    EXPECT_EQ(o1.sql, QStringLiteral("SELECT b FROM t"));
    EXPECT_EQ(o1.filtros[0].nombre, QStringLiteral("Primero"));
    EXPECT_EQ(o1.filtros[0].reemplazo, QStringLiteral("b = 'x'"));
    EXPECT_EQ(o1.filtros[0].sql, QStringLiteral("SELECT b\r\nFROM t"));
    EXPECT_EQ(o1.filtros[1].nombre, QStringLiteral("Tercero")) << "F2 fills slot 2";
    EXPECT_EQ(o1.filtros[1].tipo, QStringLiteral("Numerico"));
    EXPECT_TRUE(o1.filtros[2].nombre.isEmpty());
    EXPECT_TRUE(uno.opciones[2].sql.isEmpty());
    EXPECT_EQ(l.definiciones[1].nombre, QStringLiteral("Dos"));
    EXPECT_EQ(l.definiciones[1].opciones.size(), 3u);
}

TEST(DefinicionReporteTxt, ReadsElevenFiltersAndKeepsTen)
{
    QString t = QStringLiteral("\r\nReporte: Muchos\r\nIcono: 0\r\nOpcion: 0\r\nNombre: a\r\nSql: SELECT 1");
    for (int f = 0; f < 11; ++f)
        t += QStringLiteral("\r\nF%1 Nom: filtro %2\r\nF%1 Tipo: Texto\r\nF%1 Remp: r%2\r\nF%1 Sql: s%2")
                 .arg(f % 10)
                 .arg(f + 1);
    t += QStringLiteral("\r\nOpcion: 1\r\nNombre: b\r\nSql: SELECT 2");
    const LecturaTxt l = leerDefinicionesTxt(ansi(t));
    ASSERT_TRUE(l.outcome.isOk());
    ASSERT_EQ(l.definiciones.size(), 1u);
    const ReportOption& o = l.definiciones[0].opciones[0];
    EXPECT_EQ(o.filtros[9].nombre, QStringLiteral("filtro 10"));
    EXPECT_EQ(o.filtros[9].sql, QStringLiteral("s10")) << "the eleventh does not overwrite the tenth";
    EXPECT_EQ(l.definiciones[0].opciones[1].sql, QStringLiteral("SELECT 2"));
}

// A read error stores nothing of the definition being read; the message names it and the line.
TEST_F(Archivos, AReadErrorKeepsTheDefinitionsBeforeItAndStoresNotTheOneBeingRead)
{
    struct Case {
        const char* what;
        QString linea;
        int numero;
        const char* donde;
    };
    const Case cases[] = {
        { "icon not a number", QStringLiteral("Icono: tres"), 13, "línea 8 " },
        { "no such option", QStringLiteral("Opcion: 3"), 9, "línea 8 " },
        { "a filter type before its name", QStringLiteral("Opcion: 0\r\nF0 Tipo: Texto"), 5, "línea 9 " },
    };
    const qint64 opciones = cuenta("detalle_reporte");
    for (const Case& x : cases) {
        SCOPED_TRACE(x.what);
        const qint64 antes = cuenta("reportes");
        const QString t = QStringLiteral("\r\nReporte: Bueno\r\nIcono: 1\r\nOpcion: 0\r\nNombre: a\r\nSql: SELECT 1")
            + QStringLiteral("\r\nReporte: Cortado\r\n") + x.linea
            + QStringLiteral("\r\nOpcion: 1\r\nNombre: b\r\nSql: SELECT 2\r\nReporte: Después\r\nIcono: 2");
        const Importacion r = importar(ansi(t));
        ASSERT_TRUE(r.outcome.isFailed());
        EXPECT_EQ(r.outcome.error().number, x.numero);
        EXPECT_TRUE(r.outcome.error().description.contains(QStringLiteral("\"Cortado\"")))
            << r.outcome.error().description.toStdString();
        EXPECT_TRUE(r.outcome.error().description.contains(QString::fromUtf8(x.donde)));
        ASSERT_EQ(r.ids.size(), 1u);
        EXPECT_EQ(readReport(c(), r.ids[0])->nombre, QStringLiteral("Bueno"));
        EXPECT_EQ(cuenta("reportes"), antes + 1);
    }
    EXPECT_EQ(cuenta("detalle_reporte"), opciones + 3 * 3);
}

TEST_F(Archivos, TheSameFileTwiceGivesTwoSetsWithNewIds)
{
    const QByteArray file = exportar({ guardar(senal()) });
    const Importacion a = importar(file);
    const Importacion b = importar(file);
    ASSERT_EQ(a.ids.size(), 1u);
    ASSERT_EQ(b.ids.size(), 1u);
    EXPECT_NE(a.ids[0], b.ids[0]);
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = ?"), { QStringLiteral("Señal más") })
            .toInt(),
        3);
    // A file that cannot be opened.
    const Importacion sin = importarDefiniciones(c(), dir.filePath(QStringLiteral("no-esta.txt")));
    EXPECT_TRUE(sin.outcome.isFailed());
    EXPECT_TRUE(sin.ids.empty());
}
