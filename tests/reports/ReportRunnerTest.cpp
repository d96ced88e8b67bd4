/*
 * Checks how a stored report option turns into runnable SQL, columns and saved settings.
 * Token_Filtro turns a sample condition into a token, componerConsulta puts the user's values and
 * the period in place of the tokens, and columnasReporte reads the markers at the end of field
 * names. Cargar_Reporte brings these together for one option on a fixture database, and
 * columnasOpcion works from its result. The settings test writes and reads files through the
 * session's data folder, so it has to redirect that folder before the first call.
 */
#include "reports/CargarReporte.h"
#include "reports/ReportColumn.h"
#include "reports/ReportQuery.h"
#include "reports/SeteosReporte.h"
#include "reports/TokenFiltro.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::reports;

namespace {

// The SQL texts expected below put the month first: 8 March becomes #03 08 2024#. Both days are
// different from the month, so swapping them would show up.
const QDate kDesde(2024, 3, 8);
const QDate kHasta(2024, 3, 15);

// The settings folder of a test: a temporary data folder.
struct DataFolder {
    // Points the whole session at the temporary folder, so the object must outlive every settings
    // call of the test.
    DataFolder()
    {
        old = session().dataFolder;
        session().dataFolder = dir.path();
    }
    // The body runs before the members are destroyed, so the session has its old folder back by
    // the time dir deletes the temporary one.
    ~DataFolder() { session().dataFolder = old; }
    // An absent file gives "<missing>" rather than empty bytes, so that a test can tell a file
    // created empty from one never created.
    QByteArray bytes(const QString& name) const
    {
        QFile f(QDir(dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    QString old;
};

} // namespace

// A text fragment is kept up to its opening quote and a numeric one up to its operator, then the
// numbered token follows: "d.kilos > 1000" with k = 2 gives "d.kilos > filtro2 ". A date range
// keeps both ends as desde and hasta, while a single date keeps only desde.
TEST(ReportTokens, FragmentsBecomeTheirTokens)
{
    struct Case {
        const char* tipo;
        const char* fragmento;
        // Goes into text and numeric tokens only; the date case with k = 3 still expects a plain
        // "# desde #".
        int k;
        const char* token;
    } cases[] = {
        { "Texto", "r.nombre = 'ABC'", 0, "r.nombre = 'filtro0'" },
        { "Fecha", "v.fecha between #01 01 2021# and #01 31 2021#", 0, "v.fecha between # desde # and # hasta #" },
        { "Fecha", "v.fecha >= #01 01 2021#", 3, "v.fecha >= # desde #" },
        { "Numerico", "d.kilos > 1000", 2, "d.kilos > filtro2 " },
        { "Numerico", "x <> 5", 0, "x <> filtro0 " },
        // The two-character operators stay whole.
        { "Numerico", "x >= 5", 0, "x >= filtro0 " },
        { "Numerico", "x <= 5", 1, "x <= filtro1 " },
        { "Numerico", "x = 5", 1, "x = filtro1 " },
        // Without quote, delimiter or operator: no leading part.
        { "Texto", "nombre", 4, "filtro4'" },
        { "Fecha", "fecha", 0, " desde #" },
        { "Numerico", "kilos", 5, " filtro5 " },
        { "Otro", "x = 1", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragmento);
        EXPECT_EQ(
            Token_Filtro(QString::fromUtf8(c.tipo), QString::fromUtf8(c.fragmento), c.k), QString::fromUtf8(c.token));
    }
}

// An empty text and "Seleccione..." both count as no choice: the text filter becomes '%' and the
// numeric one 0. A quote inside a text is doubled, and "1.234,5" loses its thousands point and
// gets a decimal point, 1234.5.
TEST(ReportQuery, FiltersDatesAndPeriodAreSubstituted)
{
    const FilterValue texto { 0, QStringLiteral("Cliente:"), QStringLiteral("n like 'filtro0'"), {} };
    const FilterValue numero { 1, QStringLiteral("Kilos:"), QStringLiteral("k >= filtro1 "), {} };
    const QString sql = QStringLiteral("n like 'filtro0' and k >= filtro1 and f between # desde # and # hasta #");
    struct Case {
        const char* textoValor;
        const char* numeroValor;
        const char* expected; // empty: refused
    } cases[] = {
        { "", "Seleccione...", "n like '%' and k >= 0 and f between #03 08 2024# and #03 15 2024#" },
        { "O'Brien", "1.234,5", "n like 'O''Brien' and k >= 1234.5 and f between #03 08 2024# and #03 15 2024#" },
        { "Seleccione...", "-12", "n like '%' and k >= -12 and f between #03 08 2024# and #03 15 2024#" },
        { "x", "12 or 1=1", "" },
        { "x", "doce", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numeroValor);
        // Fresh copies in each round, so that no value carries over from the case before.
        FilterValue t = texto, n = numero;
        t.valor = QString::fromUtf8(c.textoValor);
        n.valor = QString::fromUtf8(c.numeroValor);
        const Result<ComposedQuery> q = componerConsulta(sql, {}, { t, n }, kDesde, kHasta);
        // A numeric value enters the SQL without quotes, so the whole of it must read as a number:
        // "12 or 1=1" is refused although it starts with one. The message has to name the filter
        // by its caption.
        if (!*c.expected) {
            ASSERT_TRUE(q.isRefused());
            EXPECT_TRUE(q.outcome().text().contains(QLatin1String("Kilos:")));
            continue;
        }
        ASSERT_TRUE(q.isOk());
        EXPECT_EQ(q->consulta, QString::fromUtf8(c.expected));
        EXPECT_TRUE(q->subConsulta.isEmpty()); // an option without a sub-query
    }
}

// The dates already inside datediff don't matter: both arguments are replaced by the period, so 1
// and 2 January 2020 become 8 and 15 March 2024.
TEST(ReportQuery, PeriodRewrite)
{
    const QString expected = QStringLiteral("select datediff('d', #03 08 2024#, #03 15 2024#) as dias");
    EXPECT_EQ(
        reescribirPeriodo(QStringLiteral("select datediff('d', #01 01 2020#, #01 02 2020#) as dias"), kDesde, kHasta)
            .value(),
        expected);
    // "DateDiff" written with capitals is left alone.
    const QString capitals = QStringLiteral("select DateDiff('d', #01 01 2020#, #01 02 2020#)");
    EXPECT_EQ(reescribirPeriodo(capitals, kDesde, kHasta).value(), capitals);
    // A "#)" before the call: the argument error, and nothing is listed.
    const Result<QString> bad
        = reescribirPeriodo(QStringLiteral("select (#01 01 2020#) , datediff('d', x, y)"), kDesde, kHasta);
    ASSERT_TRUE(bad.isFailed());
    EXPECT_EQ(bad.outcome().error().number, 5);
    // The sub-query gets filters, dates and the period too.
    const FilterValue t { 0, QStringLiteral("A"), QStringLiteral("'filtro0'"), QStringLiteral("Z") };
    // The main query holds no token, so the filter and the dates can only show in the sub-query.
    const Result<ComposedQuery> q = componerConsulta(QStringLiteral("select 1"),
        QStringLiteral("select 'filtro0', datediff('d', # desde #, # hasta #)"), { t }, kDesde, kHasta);
    EXPECT_EQ(q->subConsulta, QStringLiteral("select 'Z', datediff('d', #03 08 2024#, #03 15 2024#)"));
}

// A quote marks a sum and ^ an average; both are cut from the caption and align the column to the
// right. A final ~ stays in the caption and hides the column, except beside a sum mark: "Tot'~" is
// shown as "Tot~".
TEST(ReportColumns, MarkersAndStoredFormulas)
{
    const std::vector<db::FieldInfo> fields { { QStringLiteral("Fecha"), db::FieldKind::Date },
        { QStringLiteral("Kg'"), db::FieldKind::Real }, { QStringLiteral("Cab^"), {} }, { QStringLiteral("Id~"), {} },
        { QStringLiteral("Tot'~"), {} }, { QStringLiteral("Cal"), {} } };
    // The second member is the column's position from 0. Column 5 has two rows, to show which one
    // wins; the row of column 1 has an empty formula and must leave its sum icon as it is.
    const std::vector<report_designer::TotalsRow> totales { { 0, 5, QStringLiteral("Cal"), QStringLiteral("[Kg]*2") },
        { 0, 5, QStringLiteral("Cal"), QStringLiteral("otra") }, { 0, 1, QStringLiteral("Kg'"), {} } };
    const std::vector<ReportColumn> c = columnasReporte(fields, totales);
    // Must stop the test on a mismatch, because the loop below indexes e by the size of c.
    ASSERT_EQ(c.size(), 6u);
    struct Expect {
        const char* caption;
        int icon;
        bool right;
        bool hidden;
    } e[] = { { "Fecha", 0, false, false }, { "Kg", kIconoSuma, true, false }, { "Cab", kIconoPromedio, true, false },
        { "Id~", 0, false, true }, { "Tot~", kIconoSuma, true, false }, { "Cal", kIconoCalculo, false, false } };
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].caption, QString::fromUtf8(e[i].caption));
        EXPECT_EQ(c[i].icon, e[i].icon);
        EXPECT_EQ(c[i].rightAligned, e[i].right);
        EXPECT_EQ(c[i].hidden, e[i].hidden);
    }
    EXPECT_EQ(c[5].tag, QStringLiteral("[Kg]*2")); // the first row decides
    EXPECT_EQ(c[0].kind, db::FieldKind::Date);
}

// The report is found by id with an empty name, or by name with id 0; both ways are used here.
TEST(ReportOptionLoad, OptionsFiltersAndListsOfTheFixture)
{
    test::SmallFeedlot f;
    const OptionLoad o = Cargar_Reporte(f.conn(), f.ids().repDescargas, {}, 0, kDesde, kHasta);
    ASSERT_TRUE(o.outcome.isOk()) << o.outcome.error().description.toStdString();
    EXPECT_EQ(o.idReporte, f.ids().repDescargas);
    EXPECT_TRUE(o.visible[0] && o.visible[1] && !o.visible[2]);
    EXPECT_EQ(o.captions[1], QStringLiteral("Por Dia"));
    // Date, text, numeric in slots 1, 2, 3: the text and numeric take control slots 0 and 1.
    EXPECT_TRUE(o.fechas.visible);
    EXPECT_EQ(o.fechas.caption, QStringLiteral("Periodo"));
    ASSERT_EQ(o.filtros.size(), 2u);
    EXPECT_EQ(o.filtros[0].token, QStringLiteral("d.Descripcion like 'filtro0'"));
    EXPECT_EQ(o.filtros[1].token, QStringLiteral("d.Kg_Real >= filtro1 "));
    // The same text that componerConsulta takes as no choice, so an untouched filter lets every
    // text through.
    EXPECT_EQ(o.filtros[0].text, QStringLiteral("Seleccione..."));
    EXPECT_FALSE(o.filtros[0].entries.isEmpty());
    EXPECT_TRUE(o.sqlOpcion.contains(QLatin1String("v.Fecha between # desde # and # hasta #")));
    // The loaded names still carry their markers, while the chart values below have them removed.
    EXPECT_EQ(o.columnas,
        (QStringList { QStringLiteral("Fecha"), QStringLiteral("Corral"), QStringLiteral("Kg'"), QStringLiteral("Cab^"),
            QStringLiteral("Viaje~") }));
    ASSERT_EQ(o.valoresGrafico.size(), 2u);
    EXPECT_EQ(o.valoresGrafico[0].caption, QStringLiteral("Kg"));
    // The index counts all columns of the option, not just those offered to the chart: Kg is the
    // third.
    EXPECT_EQ(o.valoresGrafico[0].index, 2);

    // Option 1 has a numeric filter and still restores its chart and grouping rows.
    const OptionLoad d = Cargar_Reporte(f.conn(), 0, QStringLiteral("Descargas"), 1, kDesde, kHasta);
    ASSERT_TRUE(d.outcome.isOk()) << d.outcome.error().description.toStdString();
    EXPECT_EQ(d.columnaX, QStringLiteral("Fecha"));
    EXPECT_EQ(d.tipoGrafico, QStringLiteral("Barras"));
    EXPECT_EQ(d.seleccionY, QStringList { QStringLiteral("Kg") });
    ASSERT_TRUE(d.hayAgrupamiento);
    ASSERT_EQ(d.agrupamiento.size(), 2u);
    EXPECT_EQ(d.agrupamiento[1].campo, QStringLiteral("Kg"));
    EXPECT_EQ(d.agrupamiento[1].acumulado, QStringLiteral("0"));
    // The numeric filter is the first control of this option, so its token is filtro0 here, not
    // filtro1 as in option 0. The sub-query gets it as well.
    EXPECT_TRUE(d.sqlSubOpcion.contains(QLatin1String("d.Cabezas > filtro0 ")));
    const Result<std::vector<ReportColumn>> cols = columnasOpcion(f.conn(), d, kDesde, kHasta);
    ASSERT_TRUE(cols.isOk()) << cols.outcome().error().description.toStdString();
    ASSERT_EQ(cols->size(), 3u);
    EXPECT_EQ(cols->at(1).kind, db::FieldKind::Date) << "Max of a date column is a date";

    // Option 0's stored formula marks its column.
    const Result<std::vector<ReportColumn>> c0 = columnasOpcion(f.conn(), o, kDesde, kHasta);
    ASSERT_TRUE(c0.isOk());
    // The field is Kg' and would be a sum by its marker; the stored formula takes precedence.
    EXPECT_EQ(c0->at(2).icon, kIconoCalculo);
    EXPECT_EQ(c0->at(2).tag, QStringLiteral("[Kg'] * 2"));
    EXPECT_TRUE(c0->at(4).hidden);
}

TEST(ReportOptionLoad, EdgeCases)
{
    test::SmallFeedlot f;
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Bordes");
    report_designer::ReportOption o2;
    // The only option of this definition, which is why loading option 0 at the end fails although
    // the report exists.
    o2.opcion = 2;
    o2.nombre = {}; // no button, still loadable
    o2.sql = QStringLiteral("SELECT Descripcion FROM lectura_descarga WHERE Descripcion = 'X' OR Descripcion = 'X'");
    // The list query returns no rows, so the entries hold a single notice and the text stays empty
    // instead of "Seleccione...".
    o2.filtros[0] = { QStringLiteral("Nada:"), QStringLiteral("Texto"), QStringLiteral("Descripcion = 'X'"),
        QStringLiteral("SELECT Descripcion FROM lectura_descarga WHERE 1 = 0") };
    // Its fragment "OR" also stands in the option's SQL, so reading this slot would change the
    // query as well as the filter count.
    o2.filtros[9] = { QStringLiteral("Diez:"), QStringLiteral("Texto"), QStringLiteral("OR"), {} };
    d.opciones = { o2 };
    const qint64 id = f.addReporte(d);
    const OptionLoad l = Cargar_Reporte(f.conn(), id, {}, 2, kDesde, kHasta);
    ASSERT_TRUE(l.outcome.isOk()) << l.outcome.error().description.toStdString();
    EXPECT_FALSE(l.visible[2]);
    ASSERT_EQ(l.filtros.size(), 1u); // slot 10 is never read
    EXPECT_EQ(l.filtros[0].entries, QStringList { QStringLiteral("No Existen datos") });
    EXPECT_TRUE(l.filtros[0].text.isEmpty());
    EXPECT_EQ(l.sqlOpcion.count(QLatin1String("'filtro0'")), 2); // both occurrences
    // A name no definition carries, or an option without a row: the load fails, nothing runs.
    EXPECT_TRUE(Cargar_Reporte(f.conn(), 0, QStringLiteral("No existe"), 0, kDesde, kHasta).outcome.isFailed());
    EXPECT_TRUE(Cargar_Reporte(f.conn(), id, {}, 0, kDesde, kHasta).outcome.isFailed());
}

TEST(ReportSettings, FileBytesAndSafeNames)
{
    DataFolder folder;
    test::ScriptedServicesScope services;
    // First opening: an empty file, nothing restored.
    SeteosLeidos first = Abrir_Seteos(QStringLiteral("Stock"));
    EXPECT_TRUE(first.outcome.isOk());
    EXPECT_FALSE(first.seteos.opcion);
    // Opening created the file; otherwise bytes would return "<missing>".
    EXPECT_EQ(folder.bytes(QStringLiteral("Stock.ini")), QByteArray());

    SeteosReporte s;
    s.opcion = 2;
    s.totales
        = { { QStringLiteral("3"), QStringLiteral("suma") }, { QStringLiteral("5"), QStringLiteral("promedia") } };
    ASSERT_TRUE(Guardar_Seteos(QStringLiteral("Stock"), s).isOk());
    // The option line comes first as "op" and its number, then one "column;operation" line per
    // total, each ended by CR LF.
    EXPECT_EQ(folder.bytes(QStringLiteral("Stock.ini")), QByteArray("op2\r\n3;suma\r\n5;promedia\r\n"));
    const SeteosLeidos back = Abrir_Seteos(QStringLiteral("Stock"));
    EXPECT_EQ(back.seteos.opcion, 2);
    ASSERT_EQ(back.seteos.totales.size(), 2u);
    EXPECT_EQ(back.seteos.totales[1].operacion, QStringLiteral("promedia"));

    // No option checked: totals only; the first line is skipped when it is no option.
    SeteosReporte none;
    none.totales = { { QStringLiteral("1"), QStringLiteral("suma") } };
    ASSERT_TRUE(Guardar_Seteos(QStringLiteral("Sin"), none).isOk());
    EXPECT_EQ(folder.bytes(QStringLiteral("Sin.ini")), QByteArray("1;suma\r\n"));
    EXPECT_FALSE(Abrir_Seteos(QStringLiteral("Sin")).seteos.opcion);

    // A total line without ";": an error, the file deleted, what was read stays.
    QFile bad(QDir(folder.dir.path()).filePath(QStringLiteral("Malo.ini")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("op1\r\n2;suma\r\nroto\r\n");
    // Closing flushes the buffered bytes; without it Abrir_Seteos might not see the broken line,
    // and an open file can't be deleted on Windows.
    bad.close();
    const SeteosLeidos malo = Abrir_Seteos(QStringLiteral("Malo"));
    EXPECT_TRUE(malo.outcome.isRefused());
    // "2;suma" was read before "roto" stopped the reading, so that one total remains.
    EXPECT_EQ(malo.seteos.totales.size(), 1u);
    EXPECT_FALSE(QFile::exists(bad.fileName()));

    // Names that hold path characters stay inside the settings folder and read back.
    for (const char* name : { "../../x", "..\\..\\x", "/etc/x", "C:x", "Año 2024 - ventas_1" }) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        const QString path = archivoSeteos(n);
        // Compares the parent folder, so a separator or ".." still acting as a path in the name
        // would fail here.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder.dir.path()).absolutePath());
        ASSERT_TRUE(Guardar_Seteos(n, s).isOk());
        EXPECT_EQ(Abrir_Seteos(n).seteos.opcion, 2);
    }
    // Dots and slashes of the name become percent codes, while the dot of the .ini ending stays.
    EXPECT_EQ(nombreArchivoSeteos(QStringLiteral("../x")), QStringLiteral("%2E%2E%2Fx.ini"));
    // The ñ is written as its two UTF-8 bytes, C3 and B1; spaces and digits are kept.
    EXPECT_EQ(nombreArchivoSeteos(QStringLiteral("Año 1")), QStringLiteral("A%C3%B1o 1.ini"));
}
