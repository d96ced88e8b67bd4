/*
 * Checks the text form of report definitions in both directions. definicionesTxt writes stored
 * reports as keyed lines in Windows-1252, leerDefinicionesTxt parses such bytes without a
 * database, and importarDefiniciones reads a file and stores what it finds. The format carries
 * name, icon, options and filters, but not the parent, the sub-query or the charts, so comparisons
 * after a round trip expect those to be empty. A read error keeps the definitions before it, a
 * file that is not one of definitions stores nothing, and a repeated name is settled by an
 * optional callback.
 */
#include "report_designer/DefinicionReporteTxt.h"
#include "report_designer/EliminarReporte.h"

#include "support/SchemaFixture.h"
#include "support/TempDb.h"

#include "core/db/Connection.h"
#include "core/text/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <deque>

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
    // The chart is not carried either; it is here so that a round trip can show it is dropped.
    d.graficos.push_back({ 0, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("id") });
    return d;
}

// Each test gets its own database and temporary directory, both removed with the fixture, so ids,
// names and files do not pass from one test to another.
struct Archivos : ::testing::Test {
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    QTemporaryDir dir;
    db::Connection& c() { return db->conn(); }

    // Stores a definition and returns its id, or 0 after recording the failure. EXPECT is used
    // because ASSERT returns without a value and cannot stand in a function that returns one.
    qint64 guardar(const ReportDefinition& d)
    {
        const Result<qint64> id = writeReport(c(), d);
        EXPECT_TRUE(id.isOk()) << id.outcome().error().description.toStdString();
        return id ? id.value() : 0;
    }
    // A failed export also yields empty bytes; the EXPECT is what tells it apart from a valid
    // empty export.
    QByteArray exportar(const std::vector<qint64>& ids)
    {
        const Result<QByteArray> b = definicionesTxt(c(), ids);
        EXPECT_TRUE(b.isOk());
        return b ? b.value() : QByteArray();
    }
    QString archivo(const QByteArray& bytes, const QString& nombre = QStringLiteral("definiciones.txt"))
    {
        // Opening for writing truncates, so a second call with the same name replaces the first
        // file. The QFile closes when the function returns, which puts the bytes on disk before
        // the caller uses the path.
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // Imports without a callback for repeated names, so a name already taken gets a free one
    // instead of a question.
    Importacion importar(const QByteArray& bytes) { return importarDefiniciones(c(), archivo(bytes)); }
    qint64 cuenta(const char* tabla)
    {
        // A table name cannot be bound as a parameter, so it is joined into the statement; callers
        // pass literals.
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
    // The literal is broken after \xF1 and \xED because a hex escape takes in every hex digit that
    // follows, and the next letter is an "a". After \xE1 comes an "s", which is no hex digit, so
    // no break is needed. The last line has no line end.
    const QByteArray esperado = QByteArray("\r\nReporte: Se\xF1"
                                           "al m\xE1s\r\nIcono: 7\r\nOpcion: 0\r\nNombre: Por d\xED"
                                           "a\r\nSql: SELECT id, Descripcion FROM rodeos WHERE id = 1\r\n"
                                           "F0 Nom: N\xB0 Corral\r\nF0 Tipo: Numerico\r\nF0 Remp: id = 1\r\n"
                                           "F0 Sql: SELECT id FROM rodeos");
    EXPECT_EQ(exportar({ id }), esperado);
    // Through the file, replacing one that was there.
    const QString ruta = archivo("viejo");
    // The file already holds "viejo"; equality with the expected bytes shows that it is replaced,
    // not appended to.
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
    // Slot 1 stays empty between two used ones, so the export must write F0 and F2 and no F1.
    a.opciones[0].filtros[2] = { QStringLiteral("Tercero"), QStringLiteral("Texto"), QStringLiteral("x = 'a'"), {} };
    const qint64 ida = guardar(a);
    ReportDefinition b;
    b.nombre = QStringLiteral("Hijo");
    // The field hijo holds the id of the parent, which makes b a sub-report of a.
    b.hijo = ida;
    b.opciones.push_back({ .opcion = 2, .nombre = QStringLiteral("Tres"), .sql = QStringLiteral("SELECT 2") });
    const qint64 idb = guardar(b);
    // The ids are asked for against their storage order and with an unknown one between them, so
    // the text shows both that the request sets the order and that the gap leaves no trace.
    const QString t = text::fromWindows1252(exportar({ idb, 999999, ida }));
    EXPECT_TRUE(t.startsWith(QStringLiteral("\r\nReporte: Hijo\r\nIcono: 0\r\nOpcion: 2\r\nNombre: Tres\r\nSql: SELECT "
                                            "2\r\nReporte: Señal más\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\r\nF0 Nom: Primero\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("F1 ")));
    // An empty filter query still writes its key and the space after it.
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\nF2 Nom: Tercero\r\nF2 Tipo: Texto\r\nF2 Remp: x = 'a'\r\nF2 Sql: ")));
}

TEST_F(Archivos, AnExportReadsBackAsTheSameDefinitions)
{
    ReportDefinition a = senal();
    // Line breaks inside values are the hard part of a line-based format: CRLF in a query, a bare
    // LF in a filter query and CRLF in a replacement must all come back unchanged.
    a.opciones[0].sql = QStringLiteral("SELECT id\r\nFROM rodeos\r\n-- los activos\r\nWHERE id = 1");
    a.opciones[0].filtros[0].sql = QStringLiteral("SELECT id\nFROM rodeos"); // a bare LF stays one too
    a.opciones[0].filtros[0].reemplazo = QStringLiteral("id =\r\n1");
    // Curly quotes and the dash exist in Windows-1252 but not in Latin-1, so a mix-up of the two
    // would show here. The query also ends in a line break, which must not be trimmed.
    a.opciones.push_back(
        { .opcion = 2, .nombre = QStringLiteral("“Última”"), .sql = QStringLiteral("SELECT 'é–'\r\n") });
    const qint64 id = guardar(a);
    const QByteArray file = exportar({ id });
    // While the name is taken, the import would store the report under another one and the name
    // comparison below would fail.
    ASSERT_TRUE(Eliminar_Reporte(c(), id).isOk()); // the name is free again
    const Importacion r = importar(file);
    ASSERT_TRUE(r.outcome.isOk()) << r.outcome.error().description.toStdString();
    ASSERT_EQ(r.ids.size(), 1u);
    const std::optional<ReportDefinition> d = readReport(c(), r.ids[0]);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nombre, a.nombre);
    EXPECT_EQ(d->icono, a.icono);
    EXPECT_FALSE(d->hijo);
    EXPECT_TRUE(d->graficos.empty());
    // Two options were stored, 0 and 2, and the import completes them to three.
    ASSERT_EQ(d->opciones.size(), 3u) << "always three options";
    for (const ReportOption& o : d->opciones) {
        SCOPED_TRACE(o.opcion);
        // For option 1 the original has no entry and this is null, so the comparison falls back to
        // an empty option with the same number.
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
    // The first query has "Reporte:" inside a string, "Opcion:" after leading spaces and a
    // bracket, and "Nom:" in a comment. None stands at the start of a line, so all belong to the
    // query. The icon has a trailing space and must still read as 12.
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
    // Continuation lines are joined with CRLF and keep their leading spaces; the line end before
    // the next key is not part of the query.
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
    // Reading packs filters in the order they appear, whatever their number. F0 goes to index 0
    // and F2, the second one found, to index 1, which leaves index 2 empty.
    EXPECT_EQ(o1.filtros[1].nombre, QStringLiteral("Tercero")) << "F2 fills slot 2";
    EXPECT_EQ(o1.filtros[1].tipo, QStringLiteral("Numerico"));
    EXPECT_TRUE(o1.filtros[2].nombre.isEmpty());
    // The file has no option 2, so it is filled in empty.
    EXPECT_TRUE(uno.opciones[2].sql.isEmpty());
    EXPECT_EQ(l.definiciones[1].nombre, QStringLiteral("Dos"));
    EXPECT_EQ(l.definiciones[1].opciones.size(), 3u);
}

TEST(DefinicionReporteTxt, ReadsElevenFiltersAndKeepsTen)
{
    QString t = QStringLiteral("\r\nReporte: Muchos\r\nIcono: 0\r\nOpcion: 0\r\nNombre: a\r\nSql: SELECT 1");
    // The number after F is taken modulo 10, so the eleventh filter is written as F0 again while
    // its texts say 11.
    for (int f = 0; f < 11; ++f)
        t += QStringLiteral("\r\nF%1 Nom: filtro %2\r\nF%1 Tipo: Texto\r\nF%1 Remp: r%2\r\nF%1 Sql: s%2")
                 .arg(f % 10)
                 .arg(f + 1);
    t += QStringLiteral("\r\nOpcion: 1\r\nNombre: b\r\nSql: SELECT 2");
    const LecturaTxt l = leerDefinicionesTxt(ansi(t));
    ASSERT_TRUE(l.outcome.isOk());
    ASSERT_EQ(l.definiciones.size(), 1u);
    const ReportOption& o = l.definiciones[0].opciones[0];
    // Index 9 is the last slot and holds filter 10. The surplus filter is read and dropped without
    // an error.
    EXPECT_EQ(o.filtros[9].nombre, QStringLiteral("filtro 10"));
    EXPECT_EQ(o.filtros[9].sql, QStringLiteral("s10")) << "the eleventh does not overwrite the tenth";
    // The option after the surplus filter is still read, so dropping it does not lose the place in
    // the file.
    EXPECT_EQ(l.definiciones[0].opciones[1].sql, QStringLiteral("SELECT 2"));
}

// A read error stores nothing of the definition being read; the message names it and the line.
TEST_F(Archivos, AReadErrorKeepsTheDefinitionsBeforeItAndStoresNotTheOneBeingRead)
{
    // linea is the faulty text put in the second definition, numero the error number expected and
    // donde the place the message must name. The space after the line number keeps "línea 8 " from
    // matching a longer number such as 80.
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
        // The case's own text makes each name unique, since a repeated one would bring the
        // renaming into play.
        const QString bueno = QStringLiteral("Bueno ") + QString::fromUtf8(x.what);
        const QString t = QStringLiteral("\r\nReporte: ") + bueno
            + QStringLiteral("\r\nIcono: 1\r\nOpcion: 0\r\nNombre: a\r\nSql: SELECT 1")
            + QStringLiteral("\r\nReporte: Cortado\r\n") + x.linea
            + QStringLiteral("\r\nOpcion: 1\r\nNombre: b\r\nSql: SELECT 2\r\nReporte: Después\r\nIcono: 2");
        const Importacion r = importar(ansi(t));
        ASSERT_TRUE(r.outcome.isFailed());
        EXPECT_EQ(r.outcome.error().number, x.numero);
        EXPECT_TRUE(r.outcome.error().description.contains(QStringLiteral("\"Cortado\"")))
            << r.outcome.error().description.toStdString();
        EXPECT_TRUE(r.outcome.error().description.contains(QString::fromUtf8(x.donde)));
        ASSERT_EQ(r.ids.size(), 1u);
        EXPECT_EQ(readReport(c(), r.ids[0])->nombre, bueno);
        // One more report, not two or three: neither the interrupted definition nor "Después",
        // which follows it, is stored.
        EXPECT_EQ(cuenta("reportes"), antes + 1);
    }
    // Three imports each stored one definition with three options, which makes nine rows. An
    // option left behind by "Cortado" would raise the count.
    EXPECT_EQ(cuenta("detalle_reporte"), opciones + 3 * 3);
}

// A name already stored is asked about: replaced in place, imported under another name (asked
// again while that one is taken) or left out; without a question it takes a free name.
TEST_F(Archivos, ANameAlreadyStoredIsReplacedRenamedOrLeftOut)
{
    ReportDefinition raiz;
    raiz.nombre = QStringLiteral("Raíz");
    const qint64 padre = guardar(raiz);
    ReportDefinition viejo = senal();
    viejo.nombre = QStringLiteral("SEÑAL MÁS"); // another case is the same name
    viejo.hijo = padre;
    const qint64 idViejo = guardar(viejo);
    guardar(ReportDefinition { .nombre = QStringLiteral("Otro") });
    const QByteArray file = ansi(QStringLiteral("\r\nReporte: Señal más\r\nIcono: 9\r\nOpcion: 1\r\nNombre: "
                                                "Nueva\r\nSql: SELECT 2"));
    // Ordered by id, so the list shows the order of creation and the report stored last is at the
    // back.
    const auto nombres = [&] {
        QStringList l;
        for (const db::Row& r : c().query(QStringLiteral("SELECT Nombre FROM reportes ORDER BY id")).rows())
            l << r[0].toString();
        return l;
    };

    // Left out: nothing changes.
    std::vector<std::pair<QString, QString>> preguntas;
    // The callback gets the name as the file writes it and a free name as a suggestion. It is
    // asked although the stored name differs in case.
    Importacion r = importarDefiniciones(c(), archivo(file), [&](const QString& n, const QString& sugerido) {
        preguntas.push_back({ n, sugerido });
        return Repetido { Repetido::Accion::Omitir, {} };
    });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_TRUE(r.ids.empty());
    EXPECT_EQ(r.omitidos, 1);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(
        preguntas[0], (std::pair<QString, QString> { QStringLiteral("Señal más"), QStringLiteral("Señal más (2)") }));
    EXPECT_EQ(nombres(), (QStringList { "Raíz", "SEÑAL MÁS", "Otro" }));

    // Renamed to a name that is taken too, then to a free one.
    std::deque<QString> respuestas { QStringLiteral("Otro"), QStringLiteral("Señal nueva") };
    r = importarDefiniciones(c(), archivo(file), [&](const QString&, const QString&) {
        const QString n = respuestas.front();
        respuestas.pop_front();
        return Repetido { Repetido::Accion::Renombrar, n };
    });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_TRUE(respuestas.empty());
    EXPECT_EQ(nombres(), (QStringList { "Raíz", "SEÑAL MÁS", "Otro", "Señal nueva" }));

    // Without a question: the free name.
    r = importarDefiniciones(c(), archivo(file));
    // The name suggested in the first import is still free, because the rename above used another
    // one.
    EXPECT_EQ(nombres().back(), QStringLiteral("Señal más (2)"));

    // Replaced: the stored one keeps its id and its parent and takes the file's contents.
    r = importarDefiniciones(c(), archivo(file), [](const QString&, const QString&) {
        return Repetido { Repetido::Accion::Reemplazar, {} };
    });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(r.reemplazados, 1);
    // The result lists the id of the existing report, so a replacement does not create a new row.
    EXPECT_EQ(r.ids, std::vector<qint64> { idViejo });
    const std::optional<ReportDefinition> d = readReport(c(), idViejo);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nombre, QStringLiteral("Señal más"));
    EXPECT_EQ(d->icono, 9);
    // The file says nothing of a parent, so this value can only have been kept from the stored
    // report.
    EXPECT_EQ(d->hijo, padre);
    EXPECT_EQ(d->option(1)->sql, QStringLiteral("SELECT 2"));
    // The replaced report had a chart, from senal(). Contents the format does not carry are
    // removed, not kept.
    EXPECT_TRUE(d->graficos.empty());
    // The root, the replaced report, "Otro", "Señal nueva" and "Señal más (2)"; replacing added
    // none.
    EXPECT_EQ(nombres().size(), 5);
}

// A file too large to be one of definitions (a device that never ends included) and one without
// any definition are refused, with nothing stored.
TEST_F(Archivos, AFileThatIsNoDefinitionFileIsRefused)
{
    const qint64 antes = cuenta("reportes");
    QByteArray azar(4096, Qt::Uninitialized);
    // A fixed formula fills the buffer, so the bytes look random but are the same on every run:
    // index 0 gives 13, index 1 gives 7932 % 251 = 151.
    for (qsizetype i = 0; i < azar.size(); ++i)
        azar[i] = char((i * 7919 + 13) % 251);
    // The files are written while this array is built, before the loop starts, so each needs a
    // name of its own.
    const struct {
        const char* que;
        QString ruta;
        const char* dice;
    } casos[] = {
        { "random bytes", archivo(azar, QStringLiteral("azar.bin")), "no contiene definiciones de reportes" },
        { "a text without Reporte:", archivo("Hola,\r\nesto no es un reporte.", QStringLiteral("otro.txt")),
            "no contiene definiciones de reportes" },
        { "endless", QStringLiteral("/dev/zero"), "ocupa más de 16 MB" },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.que);
        const Importacion r = importarDefiniciones(c(), k.ruta);
        ASSERT_TRUE(r.outcome.isRefused());
        EXPECT_TRUE(r.outcome.text().contains(QString::fromUtf8(k.dice))) << r.outcome.text().toStdString();
        // The user is told that nothing was imported, whatever the reason for the refusal.
        EXPECT_TRUE(r.outcome.text().endsWith(QStringLiteral("No se importó ningún reporte.")));
        EXPECT_TRUE(r.ids.empty());
    }
    EXPECT_EQ(cuenta("reportes"), antes);
    // A file that cannot be opened.
    const Importacion sin = importarDefiniciones(c(), dir.filePath(QStringLiteral("no-esta.txt")));
    // A file that cannot be opened is a failure, not a refusal: its contents were never judged.
    EXPECT_TRUE(sin.outcome.isFailed());
    EXPECT_TRUE(sin.ids.empty());
}
