/*
 * Drives the report listing from single formulas up to whole stored reports, reading the results
 * back from in-memory grids. The formula tests parse and evaluate text alone. The listing tests
 * hand SQL, grouping entries and a period to Listar_Reporte, which fills the grid, and then read
 * records, child rows and footers. The group-total tests use no database: they fill a grid by
 * hand, group it and walk it with totalesGrupales. The last two tests run the full chain of
 * loading an option, making its columns, composing the query and listing it. Columns and
 * separators must be set before a listing, since the results depend on them.
 */
#include "reports/ListarReporte.h"
#include "reports/CargarReporte.h"
#include "reports/Formula.h"
#include "reports/ReportColumn.h"
#include "reports/ReportQuery.h"
#include "reports/TotalesGrupo.h"

#include "report_designer/ReportDefinition.h"

#include "support/GridChecksum.h"
#include "support/SchemaFixture.h"
#include "support/TempDb.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/schema/SampleFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::reports;

namespace {

// Evaluates text that has no column tokens left to fill in. A failure is recorded without stopping
// the test, and -999999 is returned so that the caller's comparison fails as well and the
// remaining cases still run.
double eval(const char* s)
{
    Result<double> r = evaluarExpresion(QString::fromUtf8(s));
    EXPECT_TRUE(r.isOk()) << s << ": " << qPrintable(r.outcome().error().description);
    return r.isOk() ? r.value() : -999999;
}

// Columns as the query step makes them: caption without markers, icon by marker.
void columnas(grid::GridModel& g, const std::vector<std::pair<QString, int>>& cols)
{
    // Starting from no columns lets a test call this on a grid that already has some and count
    // indexes from 0 again.
    g.removeAllColumns();
    for (int i = 0; i < int(cols.size()); ++i) {
        grid::Column& c = g.addColumn(i, cols[size_t(i)].first);
        // An icon of 0 stands for a column without a marker, which then gets no sum, average or
        // formula from its icon.
        if (cols[size_t(i)].second)
            c.setIcon(cols[size_t(i)].second);
    }
}

// Pairs a temporary database of the current schema with an empty grid for one test. Decimal comma
// and thousands dot are set first because the expected texts, such as "1.275,00", are compared as
// strings.
struct Listado {
    Listado() { fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') }); }
    // Runs one listing over a fixed period of seven days, 1 to 7 March counted inclusively. It can
    // be called again on the same grid: a new listing takes the place of the rows before it.
    ListadoResultado listar(const QString& sql, const QString& sub = {}, std::vector<GroupingEntry> agr = {})
    {
        ListadoReporte l;
        l.consulta = sql;
        l.subConsulta = sub;
        // Must be read before the next line moves the vector away; afterwards agr can no longer
        // tell whether entries were given.
        l.hayAgrupamiento = !agr.empty();
        l.agrupamiento = std::move(agr);
        l.desde = QDate(2024, 3, 1);
        l.hasta = QDate(2024, 3, 7);
        // A test that called columnas first keeps its own captions and icons. Otherwise the
        // columns come from the query's field names, with "Kg'" turned into "Kg" so that a
        // grouping entry can name it, and with no icon, so such a test checks the grouping and not
        // the footer totals.
        if (grid.columnCount() == 0) { // captions as the query step gives them
            std::vector<std::pair<QString, int>> cols;
            for (const db::FieldInfo& f : db->conn().fieldsReadOnly(sql))
                cols.push_back({ sinMarcas(f.name), 0 });
            columnas(grid, cols);
        }
        return Listar_Reporte(db->conn(), grid, l);
    }
    QStringList textos(int item) const
    {
        // Collects one column's text from the grid's records from top to bottom. Child rows made
        // by a sub-query are not among them.
        QStringList t;
        for (const auto& r : grid.records())
            t << r->text(item);
        return t;
    }
    std::unique_ptr<test::TempDb> db = test::currentSchemaDb();
    grid::GridModel grid;
};

// Short form of a grouping entry. The second argument is either a word ("agrupa" for the key,
// "Suma", "Promedia") or a formula in which (n) is the column with index n, counted from 0.
GroupingEntry g(const char* campo, const char* op)
{
    return { QString::fromUtf8(campo), QString::fromUtf8(op), {}, {} };
}

} // namespace

TEST(ReportFormula, EvaluatesWithVbPrecedenceAndRounding)
{
    // Some results follow from VB's order of operations: -2^2 is -(2^2) = -4, 2^3^2 goes left to
    // right as 8^2 = 64, and 1 + 2 & 3 adds first and then joins "3" and "3" into 33. True is -1.
    // Round, CInt and CLng take a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4,
    // while Int goes down (-2.5 to -3) and Fix cuts towards zero (-2).
    struct Case {
        const char* expr;
        double value;
    } cases[] = {
        { "1 + 2 * 3", 7 }, { "-2^2", -4 }, { "2^-2", 0.25 }, { "2^3^2", 64 }, { "12/2/3", 2 }, { "7 \\ 2", 3 },
        { "-7 \\ 2", -3 }, { "2.5 \\ 1", 2 }, // operands rounded half to even
        { "7 Mod 3", 1 }, { "-7 Mod 3", -1 }, { "10 - 7 Mod 3 * 2", 9 }, // * before Mod: 7 Mod 6
        { "(3) / (5) * 100", 60 }, { "Round(2.5)", 2 }, { "Round(3.5)", 4 }, { "Round(2.345, 2)", 2.34 },
        { "CInt(2.5)", 2 }, { "CLng(-3.5)", -4 }, { "Int(-2.5)", -3 }, { "Fix(-2.5)", -2 },
        { "Abs(-3) + Sgn(-9) + Sqr(16)", 6 }, { "CDbl(\"1.5\") * 2", 3 }, { "3 > 2", -1 }, { "3 = 2", 0 },
        { "Not 0", -1 }, { "(1 < 2) And (2 < 3)", -1 }, { "0 Or 4", 4 }, { "1 & 2", 12 }, { "1 + 2 & 3", 33 },
        { "01/03/2024", 1.0 / 3 / 2024 }, // a date written with "/" is two divisions
    };
    // The comparison has a tolerance because results such as 1/3/2024 have no exact binary value.
    for (const Case& c : cases)
        EXPECT_NEAR(eval(c.expr), c.value, 1e-12) << c.expr;
}

TEST(ReportFormula, DivisionByZeroNamesAndSyntaxAreErrors)
{
    // The numbers are the ones VB and VBScript report for the same mistakes. CInt(40000) overflows
    // because an Integer ends at 32767, and a bare name such as TOTAL is an undefined variable, so
    // a label left in a cell cannot pass as zero.
    struct Case {
        const char* expr;
        int number;
    } cases[] = { { "1/0", 11 }, { "5 \\ 0", 11 }, { "5 Mod 0", 11 }, { "TOTAL * 2", 500 }, { "O'Hara + 1", 500 },
        { "1 +", 1002 }, { "(1 + 2", 1006 }, { "CInt(40000)", 6 }, { "Sqr(-1)", 5 }, { "\"a\" * 2", 13 } };
    for (const Case& c : cases) {
        Result<double> r = evaluarExpresion(QString::fromUtf8(c.expr));
        // Must stop here when a case evaluates after all, since the next line reads an error that
        // would not exist.
        ASSERT_TRUE(r.isFailed()) << c.expr;
        EXPECT_EQ(r.outcome().error().number, c.number) << c.expr;
    }
}

// A stored formula that does not parse says where; "Validar" refuses it naming its column.
TEST(ReportFormula, ParseErrorsSayWhere)
{
    // Positions count characters from 1, spaces included. In "(2) * / 2" the token takes 1 to 3,
    // "*" is at 5 and the misplaced "/" at 7. When the text ends too early the message says "al
    // final" instead of giving a number.
    struct Case {
        const char* formula;
        const char* donde;
    } cases[] = { { "(2) * / 2", "Error de sintaxis en la posición 7" }, { "(1) +", "Error de sintaxis al final" },
        { "((1) + 2", "Se esperaba ')' al final" }, { "(2) + Corral * 2", "'Corral' en la posición 7" },
        { "(1) 2", "Error de sintaxis en la posición 5" } };
    for (const Case& c : cases) {
        Result<Formula> f = Formula::parse(QString::fromUtf8(c.formula));
        ASSERT_TRUE(f.isFailed()) << c.formula;
        EXPECT_TRUE(f.outcome().error().description.contains(QString::fromUtf8(c.donde)))
            << c.formula << ": " << qPrintable(f.outcome().error().description);
        // The same parse failure comes back here as a refusal with a text for the user, not as an
        // error: the column's caption is put in front and the position is kept behind it.
        const Outcome v = verificarFormula(QStringLiteral("(3) Cab"), QString::fromUtf8(c.formula));
        ASSERT_TRUE(v.isRefused()) << c.formula;
        EXPECT_TRUE(v.text().startsWith(QStringLiteral("La fórmula de la columna (3) Cab no es válida: ")))
            << qPrintable(v.text());
        EXPECT_TRUE(v.text().contains(QString::fromUtf8(c.donde))) << qPrintable(v.text());
    }
    // A formula is accepted on its syntax alone, without any cell values, so a division that could
    // turn out to be by zero still passes.
    EXPECT_TRUE(verificarFormula(QStringLiteral("(3) Cab"), QStringLiteral("(2) / (1) * 100")).isOk());
    EXPECT_TRUE(verificarFormula(QStringLiteral("(3) Cab"), QStringLiteral("  ")).isOk()) << "no formula";
}

TEST(ReportFormula, TokensTakeTheCellTextsAsWrittenThere)
{
    Result<Formula> f = Formula::parse(QStringLiteral("(2)/(3)*100 + (12) - (012)"));
    ASSERT_TRUE(f.isOk());
    EXPECT_EQ(f.value().columnas(), (std::vector<int> { 2, 3, 12 })); // (012) is the number 12
    // Column i answers with i * 10, so the formula becomes 20/30*100 + 120 - 12. The last 12 is a
    // plain number: were (012) taken as a column, it would bring in 120 and the result would
    // differ.
    auto texto = [](int i) { return QString::number(i * 10); };
    EXPECT_DOUBLE_EQ(f.value().evaluate(texto).value(), 20.0 / 30 * 100 + 120 - 12);
    // A negative cell goes in as text: -5^2 is -25, as VB reads the substituted formula.
    Result<Formula> p = Formula::parse(QStringLiteral("(1)^2"));
    EXPECT_DOUBLE_EQ(p.value().evaluate([](int) { return QStringLiteral("-5"); }).value(), -25);
    // The formula itself is valid; it fails once a cell's text turns out not to be a number.
    // Parsing once and evaluating for many rows therefore needs both results checked.
    EXPECT_TRUE(p.value().evaluate([](int) { return QStringLiteral("TOTAL GRUPAL"); }).isFailed());

    // The second argument is the decimal separator. The other mark is dropped as a thousands
    // separator and the decimal one becomes ".", the form an expression can read whatever the
    // display settings are.
    EXPECT_EQ(normalizarNumero(QStringLiteral("1.234,50"), QLatin1Char(',')), QStringLiteral("1234.50"));
    EXPECT_EQ(normalizarNumero(QStringLiteral("1,234.50"), QLatin1Char('.')), QStringLiteral("1234.50"));
}

TEST(ReportListing, EmptyResultWritesTheFooter)
{
    Listado t;
    // The icons are set by hand because they, and not the query's markers, decide which footers
    // are totalled here; columns derived by listar would have none.
    columnas(t.grid, { { "Fecha", 0 }, { "Kg", kIconoSuma }, { "Cab", kIconoPromedio } });
    // The condition is false, so there are columns but no rows. The average has nothing to divide
    // by and must still give 0,00 instead of a division by zero.
    ListadoResultado r = t.listar(QStringLiteral("SELECT 1 AS Fecha, 2 AS [Kg'], 3 AS [Cab^] WHERE 1 = 0"));
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(t.grid.recordCount(), 0);
    EXPECT_EQ(t.grid.column(0)->footerText(), QStringLiteral("TOTAL GENERAL"));
    EXPECT_EQ(t.grid.column(1)->footerText(), QStringLiteral("0,00"));
    EXPECT_EQ(t.grid.column(2)->footerText(), QStringLiteral("0,00"));
}

TEST(ReportListing, UngroupedRowsAndFooterTotals)
{
    Listado t;
    // An averaged column with "-" in its caption is divided by the days of the period (7).
    columnas(t.grid, { { "Fecha", 0 }, { "Kg", kIconoSuma }, { "Kg-Dia", kIconoPromedio }, { "Cab", kIconoPromedio } });
    // Keeps the pairs passed to the progress callback, to check that the last call reports the
    // listing as complete.
    std::vector<std::pair<int, int>> progreso;
    // Filled in directly because listar takes no progress callback.
    ListadoReporte l;
    l.consulta = QStringLiteral("SELECT 'a' AS Fecha, 70 AS [Kg'], 70 AS [Kg-Dia^], 70 AS [Cab^] UNION ALL "
                                "SELECT 'b', 35, 35, 35 UNION ALL SELECT 'c', NULL, NULL, NULL");
    l.desde = QDate(2024, 3, 1);
    l.hasta = QDate(2024, 3, 7);
    ListadoResultado r = Listar_Reporte(t.db->conn(), t.grid, l, [&](int d, int n, const QString&) {
        progreso.push_back({ d, n });
        // Returning true lets the listing go on; false would cancel it.
        return true;
    });
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(t.textos(0), (QStringList { "a", "b", "c" }));
    // The sum is 70 + 35 = 105. The three footers share those values and differ only in the
    // divisor: none for the sum, 7 days for "Kg-Dia" (15), and the 2 cells with a value for "Cab"
    // (52,50).
    EXPECT_EQ(t.grid.column(1)->footerText(), QStringLiteral("105,00"));
    EXPECT_EQ(t.grid.column(2)->footerText(), QStringLiteral("15,00"));
    EXPECT_EQ(t.grid.column(3)->footerText(), QStringLiteral("52,50")); // the empty cell is not counted
    EXPECT_EQ(progreso.back(), (std::pair<int, int> { 3, 3 }));
}

TEST(ReportListing, GroupedMergeSumsAveragesAndFormulas)
{
    // Rows with the same key merge into one record. 10, 20 and 40 average 23.33, shown as "23"
    // because the values are whole, while 10.5 and 20 give "15,25". The formula runs on the merged
    // sums: (1 + 2) / (4 + 4) * 100 = 37,50. A group of one row has nothing to merge, so its
    // formula cell keeps the queried 9 and does not become 7 * 2 = 14.
    struct Case {
        const char* nombre;
        const char* sql;
        std::vector<GroupingEntry> agr;
        // Index of the column whose texts are compared, one expected text for each merged record.
        int item;
        QStringList esperado;
    } cases[] = {
        { "sum by date", "SELECT '01/03' AS Fecha, 10 AS [Kg'] UNION ALL SELECT '01/03', 5 UNION ALL SELECT '02/03', 7",
            { g("Fecha", "agrupa"), g("Kg", "Suma") }, 1, { "15", "7" } },
        { "average of whole values",
            "SELECT 'x' AS Fecha, 10 AS [Kg^] UNION ALL SELECT 'x', 20 UNION ALL SELECT 'x', 40",
            { g("Fecha", "agrupa"), g("Kg", "Promedia") }, 1, { "23" } },
        { "average with decimals", "SELECT 'x' AS Fecha, 10.5 AS [Kg^] UNION ALL SELECT 'x', 20",
            { g("Fecha", "agrupa"), g("Kg", "Promedia") }, 1, { "15,25" } },
        { "a group of one row keeps its value", "SELECT 'x' AS Fecha, 7 AS [Kg^], 9 AS P",
            { g("Fecha", "agrupa"), g("Kg", "Promedia"), g("P", "(1) * 2") }, 2, { "9" } },
        { "summed column before the key",
            "SELECT 5 AS [Kg'], 'a' AS Fecha UNION ALL SELECT 6, 'b' UNION ALL SELECT 1, 'b'",
            { g("Kg", "Suma"), g("Fecha", "agrupa") }, 0, { "5", "7" } },
        { "no key merges everything", "SELECT 'a' AS Fecha, 1 AS [Kg'] UNION ALL SELECT 'b', 2 UNION ALL SELECT 'c', 3",
            { g("Kg", "Suma") }, 1, { "6" } },
        { "formula over the sums", "SELECT 'a' AS F, 0 AS P, 1 AS [A'], 4 AS [B'] UNION ALL SELECT 'a', 0, 2, 4",
            { g("F", "agrupa"), g("A", "Suma"), g("B", "Suma"), g("P", "(2)/(3)*100") }, 1, { "37,50" } },
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, since listar derives the columns only while the grid has
        // none and the cases have different ones.
        Listado t;
        ListadoResultado r = t.listar(QString::fromUtf8(c.sql), {}, c.agr);
        ASSERT_TRUE(r.outcome.isOk()) << c.nombre << qPrintable(r.outcome.error().description);
        EXPECT_EQ(t.textos(c.item), c.esperado) << c.nombre;
    }
}

TEST(ReportListing, FormulaErrorsStopTheListingKeepingWhatWasListed)
{
    Listado t;
    // Columns "P" and "Q" hold 0 in the query and are there to receive formulas. Group "a" has two
    // rows, so its formulas run; group "b" has one and keeps what was queried.
    columnas(t.grid, { { "F", 0 }, { "A", 0 }, { "B", 0 }, { "P", 0 }, { "Q", 0 } });
    const QString sql = QStringLiteral("SELECT 'a' AS F, 1 AS A, 0 AS B, 0 AS P, 0 AS Q UNION ALL "
                                       "SELECT 'a', 1, 0, 0, 0 UNION ALL SELECT 'b', 1, 0, 0, 0");
    // For group "a" the formula becomes 2 / 0: A adds up to 1 + 1 and B is 0. The error comes
    // while "a" is being finished, so "b" is not listed.
    ListadoResultado r = t.listar(sql, {}, { g("F", "agrupa"), g("A", "Suma"), g("P", "(1)/(2)") });
    ASSERT_TRUE(r.outcome.isFailed());
    EXPECT_EQ(r.outcome.error().number, 11);
    EXPECT_EQ(t.grid.recordCount(), 1); // the record is finished before the next one opens
    // A formula naming a formula column to its right is refused with the column's name.
    r = t.listar(sql, {}, { g("F", "agrupa"), g("A", "Suma"), g("P", "(4) + 1"), g("Q", "(1) * 2") });
    // Q is itself a formula column and lies to the right of P, so its result is not there yet when
    // P is worked out.
    ASSERT_TRUE(r.outcome.isFailed());
    EXPECT_TRUE(r.outcome.error().description.contains(QStringLiteral("(3) P")))
        << qPrintable(r.outcome.error().description);
    // A formula naming a plain column to its right takes its value.
    r = t.listar(sql, {}, { g("F", "agrupa"), g("A", "Suma"), g("P", "(4) + 1") });
    ASSERT_TRUE(r.outcome.isOk());
    // In group "a" P becomes 0 + 1, written with two decimals as a formula result. The "0" of
    // group "b" is the queried value, untouched.
    EXPECT_EQ(t.textos(3), (QStringList { "1,00", "0" }));
    // One that does not parse is told once; the listing and the other columns go on.
    r = t.listar(sql, {}, { g("F", "agrupa"), g("A", "Suma"), g("P", "(1) * / 2"), g("Q", "(1) * 2") });
    ASSERT_TRUE(r.outcome.isOk()) << qPrintable(r.outcome.error().description);
    // A formula that cannot be parsed is kept apart from the outcome, which stays ok. A caller has
    // to look at both to know that a column was left without its formula.
    ASSERT_TRUE(r.formulasNoValidas.isRefused());
    EXPECT_TRUE(
        r.formulasNoValidas.text().contains(QStringLiteral("(3) P no es válida: Error de sintaxis en la posición 7")))
        << qPrintable(r.formulasNoValidas.text());
    // The sums are 1 + 1 = 2 and 1, and Q doubles the first to "4,00", so the bad formula in P has
    // not disturbed its neighbours.
    EXPECT_EQ(t.textos(1), (QStringList { "2", "1" }));
    EXPECT_EQ(t.textos(4), (QStringList { "4,00", "0" }));
}

TEST(ReportListing, SubQueryTokensAndFailures)
{
    // Two pens share the name O'Hara under different activities, so one record's sub-query finds
    // two rows. "Nadie" matches no pen and shows that a record without child rows is still listed.
    Listado t;
    db::Connection& c = t.db->conn();
    for (const char* n : { "O'Hara", "Smith" })
        test::insert(c, "Corral", { { "descripcion", QString::fromUtf8(n) }, { "id_actividad", 1 } });
    test::insert(c, "Corral", { { "descripcion", QStringLiteral("O'Hara") }, { "id_actividad", 2 } });
    columnas(t.grid, { { "A", 0 }, { "B", 0 }, { "Nombre", 0 } });
    ListadoResultado r = t.listar(QStringLiteral("SELECT 1 AS A, 2 AS B, 'O''Hara' AS Nombre UNION ALL "
                                                 "SELECT 1, 2, 'Nadie'"),
        QStringLiteral("SELECT id_actividad FROM Corral WHERE descripcion = 'columna2' ORDER BY id_actividad"));
    ASSERT_TRUE(r.outcome.isOk());
    ASSERT_EQ(t.grid.recordCount(), 2);
    const grid::Record& oh = *t.grid.record(0);
    // Must stop on another count, because the next lines reach for both children by index.
    ASSERT_EQ(oh.childCount(), 2);
    EXPECT_EQ(oh.child(1)->value(0).toInt(), 2);
    EXPECT_EQ(oh.child(0)->cellAt(0)->background(), grid::Color::hex(0xE0E0E0));
    EXPECT_EQ(t.grid.record(1)->childCount(), 0);

    // Values as SQL reads them: a number with "." and a date as "mm dd yyyy".
    db::Row fila(3);
    fila[0] = db::Value(QVariant(1234.5));
    fila[1] = db::Value::real(45356, db::FieldKind::Date); // a date column's stored number
    fila[2] = db::Value(QVariant(QStringLiteral("O'Hara")));
    // The tokens are replaced as text, with no quotes or "#" added: those come from the sub-query
    // itself. Only the quote inside O'Hara is doubled, which keeps the SQL string whole. In a row
    // of three columns, columna12 is read as columna1 followed by a "2", which gives "03 05
    // 20242".
    EXPECT_EQ(Sub_Consulta(QStringLiteral("x = columna0 and f = #columna1# and n = 'columna2' and k = columna12"), fila)
                  .value()
                  .toStdString(),
        std::string("x = 1234.5 and f = #03 05 2024# and n = 'O''Hara' and k = 03 05 20242"));
    // A token without a column number fails here, before any SQL is run with it.
    EXPECT_TRUE(Sub_Consulta(QStringLiteral("x = columnaX"), fila).isFailed());

    // A failing sub-query: every record listed, the failures counted once.
    r = t.listar(QStringLiteral("SELECT 1 AS A, 2 AS B, 'x' AS Nombre UNION ALL SELECT 3, 4, 'y'"),
        QStringLiteral("SELECT nada FROM Corral WHERE id_actividad = columna0"));
    // A sub-query's failure does not fail the listing. The count goes up with each record, 2 here,
    // and one error is kept to be shown, so a caller must read these fields to notice it.
    EXPECT_TRUE(r.outcome.isOk());
    EXPECT_EQ(t.grid.recordCount(), 2);
    EXPECT_EQ(r.subconsultasFallidas, 2);
    EXPECT_TRUE(r.primerErrorSubconsulta.isFailed());
}

TEST(ReportListing, ErrorsAreToldByKind)
{
    Listado t;
    columnas(t.grid, { { "A", 0 } });
    // A conversion failure inside a registered function.
    ListadoResultado r = t.listar(QStringLiteral("SELECT CDate('nada') AS A"));
    // Refused, not failed: the user gets an explanatory text in place of the raw database error.
    ASSERT_TRUE(r.outcome.isRefused()) << qPrintable(r.outcome.error().description);
    EXPECT_TRUE(r.outcome.text().contains(QStringLiteral("Cabezas y Produccion")));
    // Cancelled and timed out: their own messages; the rows listed before stay.
    const QString larga = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < 1000000000) SELECT count(*) AS A FROM n");
    ListadoReporte l;
    l.consulta = QStringLiteral("SELECT 1 AS A UNION ALL SELECT 2 UNION ALL SELECT 3");
    // The callback answers false once two records are done, so the third is not listed and the two
    // already placed remain.
    r = Listar_Reporte(t.db->conn(), t.grid, l, [](int done, int, const QString&) { return done < 2; });
    EXPECT_EQ(r.outcome.text(), QStringLiteral("consulta cancelada"));
    EXPECT_EQ(t.grid.recordCount(), 2);
    l.consulta = larga;
    l.limites.seconds = 1;
    r = Listar_Reporte(t.db->conn(), t.grid, l);
    EXPECT_EQ(r.outcome.text(), QStringLiteral("tiempo agotado"));
    // Any other error: as it came (the house message of Listar_Reporte).
    r = t.listar(QStringLiteral("SELECT nada FROM ninguna"));
    // An unknown table stays a failure with its own error, unlike the refusals above.
    EXPECT_TRUE(r.outcome.isFailed());
}

// The rows and the sub-queries' rows share the memory limit; past it the grid shows none of
// the result (nor the listing before it) and says why.
TEST(ReportListing, PastTheMemoryLimitNothingIsShown)
{
    // The limit is 1,048,576 bytes. The first case passes it with 50 rows of 100,000 bytes. In the
    // second one sub-query row has only 30,000 bytes and the limit is passed only because the 50
    // of them, 1,500,000 bytes, are added up.
    struct Case {
        const char* que;
        const char* consulta;
        const char* sub;
    } cases[] = {
        { "the rows", "SELECT i AS [A'], randomblob(100000) AS B FROM n", "" },
        { "the sub-queries' rows together", "SELECT i AS [A'], 0 AS B FROM n",
            "SELECT randomblob(30000) AS X WHERE columna0 > 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.que);
        Listado t;
        columnas(t.grid, { { "A", kIconoSuma }, { "B", 0 } });
        // Produces the numbers 1 to 50. It is placed before the case's own SELECT, which reads
        // from n.
        const QString n
            = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) ");
        ListadoReporte l;
        // A small listing first leaves a record and a footer in the grid, so the check for an
        // empty grid proves that they were removed and not merely that nothing was added.
        l.consulta = QStringLiteral("SELECT 7 AS [A'], 'x' AS B");
        ASSERT_TRUE(Listar_Reporte(t.db->conn(), t.grid, l).outcome.isOk());
        ASSERT_EQ(t.grid.recordCount(), 1);
        l.consulta = n + QString::fromUtf8(c.consulta);
        l.subConsulta = QString::fromUtf8(c.sub);
        l.limites.maxBytes = 1024 * 1024;
        // The limit is checked while the rows come in, so some may be placed before it is passed;
        // the refusal must still leave neither rows nor footer.
        const ListadoResultado r = Listar_Reporte(t.db->conn(), t.grid, l);
        ASSERT_TRUE(r.outcome.isRefused()) << qPrintable(r.outcome.error().description);
        EXPECT_EQ(r.outcome.text(), db::resultTooLargeText(l.limites.maxBytes));
        EXPECT_EQ(t.grid.recordCount(), 0);
        EXPECT_EQ(t.grid.column(0)->footerText(), QString());
        // Under the limit the same listing is whole.
        l.limites.maxBytes = 64 * 1024 * 1024;
        ASSERT_TRUE(Listar_Reporte(t.db->conn(), t.grid, l).outcome.isOk());
        EXPECT_EQ(t.grid.recordCount(), 50);
        EXPECT_EQ(t.grid.column(0)->footerText(), QStringLiteral("1.275,00"));
    }
}

TEST(ReportListing, MoreThanAHundredColumns)
{
    Listado t;
    QStringList campos;
    std::vector<std::pair<QString, int>> cols;
    for (int i = 0; i < 120; ++i) {
        // arg replaces both places, so i = 5 gives "5 AS [c5']". Each column has its own value,
        // and a total written under the wrong column would show.
        campos << QStringLiteral("%1 AS [c%1']").arg(i);
        cols.push_back({ QStringLiteral("c%1").arg(i), kIconoSuma });
    }
    columnas(t.grid, cols);
    ListadoResultado r = t.listar(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")));
    ASSERT_TRUE(r.outcome.isOk());
    // The last index is 119 and its only value is 119, so the footer proves that columns beyond
    // the hundredth are totalled too.
    EXPECT_EQ(t.grid.column(119)->footerText(), QStringLiteral("119,00"));
}

namespace {

// A grid grouped by `por` with records of (group, kilos, average, carried date).
struct Grupos {
    Grupos(int por, std::vector<std::pair<QString, int>> cols)
    {
        fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
        columnas(grid, cols);
        this->por = por;
    }
    // Takes the values in column order; {} leaves a cell empty. The reference belongs to the grid.
    grid::Record& add(std::initializer_list<QVariant> v)
    {
        grid::Record& r = grid.addRecord();
        for (const QVariant& x : v)
            r.add(x);
        return r;
    }
    // Grouping comes before the totals, since each total is placed inside a group made by
    // populate. Clearing the old order first allows a second walk without grouping by the same
    // column twice.
    WalkResult walk()
    {
        grid.clearGroupOrder();
        grid.addGroupColumn(por);
        grid.populate();
        return totalesGrupales(grid, por);
    }
    // Returns the total records in grid order. The pointers are borrowed from the grid, so the
    // list has to be asked for again after a walk or a removal.
    std::vector<const grid::Record*> totales() const
    {
        std::vector<const grid::Record*> t;
        for (const auto& r : grid.records())
            if (esTotalGrupal(*r))
                t.push_back(r.get());
        return t;
    }
    grid::GridModel grid;
    int por = 0;
};

} // namespace

TEST(ReportGroupTotals, SumsAveragesFormulasAndCarriedValues)
{
    Grupos t(1,
        { { "Marca", 0 }, { "Grupo", 0 }, { "Kg", kIconoSuma }, { "Prom", kIconoPromedio }, { "Calc", kIconoCalculo },
            { "Fecha", 0 } });
    // A calculated column keeps its formula in the tag, and the icon says that the tag is to be
    // read as one.
    t.grid.column(4)->setTag(QStringLiteral("(2) * 2 + (5)"));
    t.add({ "x", "A", 1000.5, 10, {}, QDate(2024, 3, 1) });
    t.add({ "y", "A", 234, 20, {}, QDate(2024, 3, 2) });
    // Group B has no kilos and no average at all, to see what an empty group gives.
    t.add({ "z", "B", {}, {}, {}, QDate(2024, 3, 3) });
    WalkResult w = t.walk();
    // Column 5 holds a date: "02/03/2024" goes into the formula as two divisions.
    ASSERT_TRUE(w.outcome.isOk()) << qPrintable(w.outcome.error().description);
    auto tot = t.totales();
    ASSERT_EQ(tot.size(), 2u);
    const grid::Record& a = *tot[0];
    EXPECT_EQ(a.text(0), QStringLiteral("TOTAL GRUPAL"));
    EXPECT_EQ(a.text(2), QStringLiteral("1.234,50"));
    EXPECT_EQ(a.text(3), QStringLiteral("15,00"));
    // Kilos are 1000.5 + 234 = 1234.5, doubled to 2469, plus the date's two divisions 2/3/2024,
    // which are too small to show at two decimals. The expected text is computed in the same way
    // so that the rounding agrees.
    EXPECT_EQ(a.text(4), fmt::Format(1234.5 * 2 + 2.0 / 3 / 2024, kFormatoTotales));
    // A column without an icon takes the value of the group's last row, here 2 March. Its white
    // text sets it apart from the black, bold totals.
    EXPECT_EQ(a.value(5).toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(a.cellAt(5)->textColor(), grid::Color::hex(0xFFFFFF));
    EXPECT_EQ(a.cellAt(2)->textColor(), grid::Color::hex(0x000000));
    EXPECT_TRUE(a.cellAt(2)->isBold());
    // Empty summed and averaged cells give 0,00.
    EXPECT_EQ(tot[1]->text(2), QStringLiteral("0,00"));
    EXPECT_EQ(tot[1]->text(3), QStringLiteral("0,00"));
    // Each total sits in its group; a second walk adds nothing.
    EXPECT_EQ(t.grid.topRows()[0]->childCount(), 3);
    t.walk();
    EXPECT_EQ(t.totales().size(), 2u);
    // The footer leaves the totals out.
    Totales_Generales(t.grid, {}, {});
    // Counting group A's total along with its rows would double this to "2.469,00".
    EXPECT_EQ(t.grid.column(2)->footerText(), QStringLiteral("1.234,50"));
}

TEST(ReportGroupTotals, FormulaOrderAndFailures)
{
    struct Case {
        const char* nombre;
        // Formula for column 3, "C". Over the two rows column 1 adds up to 1 + 2 = 3 and column 4
        // to 3 + 4 = 7, so "(1) * 2" gives 6,00 and "(4) + 1" gives 8,00.
        const char* formula3;
        // Makes column 4 a formula too, so the same "(4) + 1" that works on a plain total is
        // refused.
        bool col4Formula;
        const char* esperado; // empty: the group's total fails
    } cases[] = {
        { "a column to the left", "(1) * 2", false, "6,00" },
        { "a plain column to the right takes its total", "(4) + 1", false, "8,00" },
        { "a formula column to the right is refused", "(4) + 1", true, "" },
        { "its own column is refused", "(3) + 1", false, "" },
        { "a cell holding a name", "(0) + 1", false, "" },
    };
    for (const Case& c : cases) {
        Grupos t(5,
            { { "Marca", 0 }, { "A", kIconoSuma }, { "B", kIconoSuma }, { "C", kIconoCalculo }, { "D", kIconoSuma },
                { "G", 0 } });
        t.grid.column(3)->setTag(QString::fromUtf8(c.formula3));
        if (c.col4Formula) {
            t.grid.column(4)->setIcon(kIconoCalculo);
            t.grid.column(4)->setTag(QStringLiteral("(1)"));
        }
        t.add({ "r", 1, 0, {}, 3, "g" });
        t.add({ "r", 2, 0, {}, 4, "g" });
        WalkResult w = t.walk();
        // The total record is there even when its formula fails; what tells the two apart is the
        // outcome, the count of failed groups and the missing bold.
        ASSERT_EQ(t.totales().size(), 1u) << c.nombre;
        if (*c.esperado) {
            EXPECT_TRUE(w.outcome.isOk()) << c.nombre;
            EXPECT_EQ(t.totales()[0]->text(3), QString::fromUtf8(c.esperado)) << c.nombre;
        } else {
            EXPECT_TRUE(w.outcome.isFailed()) << c.nombre;
            EXPECT_EQ(w.fallidos, 1) << c.nombre;
            EXPECT_FALSE(t.totales()[0]->cellAt(1)->isBold()) << c.nombre; // kept unstyled
        }
    }
}

TEST(ReportGroupTotals, NestedGroupsAndTheTwin)
{
    Grupos t(0, { { "G", 0 }, { "Kg", kIconoSuma }, { "H", 0 } });
    t.add({ "a", 1, "x" });
    t.add({ "a", 2, "y" });
    t.add({ "b", 4, "x" });
    // Groups by two columns by hand, because walk groups by a single one.
    t.grid.clearGroupOrder();
    t.grid.addGroupColumn(0);
    t.grid.addGroupColumn(2);
    t.grid.populate();
    totalesGrupales(t.grid, 0);
    // One total per lowest-level group: (a,x), (a,y), (b,x).
    EXPECT_EQ(t.totales().size(), 3u);

    // Grouped by column 0 with a summed column 1: the mark shows its sum; the tag still tells
    // the total apart, so a second walk adds nothing.
    Grupos u(0, { { "G", 0 }, { "Kg", kIconoSuma } });
    // The "TOTAL GRUPAL" mark goes in column 0 unless the grid is grouped by it, and then in
    // column 1. Here column 1 is summed and the sum 1 + 2 = 3,00 takes its place, so the text
    // alone could not identify the record.
    u.add({ "a", 1 });
    u.add({ "a", 2 });
    u.walk();
    u.walk();
    ASSERT_EQ(u.totales().size(), 1u);
    EXPECT_EQ(u.totales()[0]->text(1), QStringLiteral("3,00"));
    EXPECT_EQ(u.totales()[0]->text(0), QStringLiteral("a"));
    // Removing the totals must leave none behind, even where the mark's text has been replaced.
    quitarTotalesGrupales(u.grid);
    EXPECT_TRUE(u.totales().empty());

    Grupos v(0, { { "G", 0 }, { "M", 0 } });
    v.add({ "a", "m" });
    v.walk();
    // With nothing to sum in column 1 the mark stays visible there.
    EXPECT_EQ(v.totales()[0]->text(1), QStringLiteral("TOTAL GRUPAL"));
}

TEST(ReportGroupTotals, EditorListsEveryColumnWithItsFormula)
{
    grid::GridModel m;
    columnas(m, { { "Fecha", 0 }, { "Kg", kIconoSuma }, { "Oculta", 0 } });
    // Hiding the column does not remove it from the list: formulas refer to columns by index, so a
    // gap would make the numbers misleading.
    m.column(2)->setVisible(false);
    m.column(1)->setTag(QStringLiteral("(0) * 2"));
    const auto filas = filasEcuacion(m);
    ASSERT_EQ(filas.size(), 3u);
    // The first text is the index as a formula would write it, then the caption; the second is the
    // column's tag.
    EXPECT_EQ(filas[1], (std::pair<QString, QString> { "(1) Kg", "(0) * 2" }));
    EXPECT_EQ(filas[2].first, QStringLiteral("(2) Oculta"));
}

TEST(ReportListing, SampleDefinitionsListThroughTheRunner)
{
    fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    auto db = test::currentSchemaDb();
    sample::SampleOptions o = sample::smallSample();
    sample::generateSampleFeedlot(db->conn(), o);
    db::Connection& c = db->conn();
    for (const char* n : { "Descargas", "Viajes", "Cargas por Alimento" })
        ASSERT_TRUE(report_designer::readReportByName(c, QString::fromUtf8(n))) << n;
    const qint64 viajes = report_designer::readReportByName(c, QStringLiteral("Viajes"))->id;
    // The child link holds the other report's id and not its name, so it is compared with the id
    // just read.
    EXPECT_EQ(report_designer::readReportByName(c, QStringLiteral("Cargas por Alimento"))->hijo, viajes);

    // Going back six days from the last one gives a period of seven, both ends included.
    const QDate hasta = o.lastDay, desde = hasta.addDays(-6);
    // Option 0 is grouped and option 1 lists the details, so both ways of placing rows go through
    // the same steps.
    for (int opcion : { 0, 1 }) {
        const OptionLoad l = Cargar_Reporte(c, 0, QStringLiteral("Descargas"), opcion, desde, hasta);
        ASSERT_TRUE(l.outcome.isOk());
        Result<std::vector<ReportColumn>> cols = columnasOpcion(c, l, desde, hasta);
        ASSERT_TRUE(cols.isOk());
        grid::GridModel g;
        // Captions and icons come from the option's columns, so the grid is complete before the
        // listing starts.
        for (const ReportColumn& s : cols.value())
            g.addColumn(s.index, s.caption).setIcon(s.icon);
        // No filter values are passed, so only the period limits the result.
        Result<ComposedQuery> q = componerConsulta(l.sqlOpcion, l.sqlSubOpcion, valoresFiltro(l, {}), desde, hasta);
        ASSERT_TRUE(q.isOk());
        ListadoReporte lr { q->consulta, q->subConsulta, l.hayAgrupamiento, l.agrupamiento, desde, hasta, {} };
        const ListadoResultado r = Listar_Reporte(c, g, lr);
        ASSERT_TRUE(r.outcome.isOk()) << opcion << qPrintable(r.outcome.error().description);
        EXPECT_EQ(r.subconsultasFallidas, 0);
        if (opcion == 0) {
            // Seven days grouped by date give seven records, however many rows the query returned.
            EXPECT_EQ(g.recordCount(), 7); // one merged record a day
            EXPECT_EQ(g.record(0)->value(0).toDate(), desde);
            EXPECT_TRUE(g.record(0)->text(4).contains(QLatin1Char(','))); // the deviation formula
        } else {
            // Without grouping, each row of the query becomes a record of its own.
            EXPECT_EQ(g.recordCount(), r.filas);
            EXPECT_GT(g.record(0)->childCount(), 0); // the trip's loads
        }
    }
}

namespace {

// Three days of trips with their discharges and loads: names with quotes and accents, a trip
// without loads, an empty pen name, kilos with decimals and heads that do not divide evenly.
void lecturasDeMuestra(db::Connection& c)
{
    const char* recetas[] = { "Dieta Recría 1", "Dieta O'Hara 2", "Terminación larga de la semana" };
    const char* corrales[] = { "C1", "C12", "", "Corral del fondo junto al molino" };
    const char* alimentos[] = { "Maíz", "Silo de maíz picado fino", "Núcleo O'Brien", "Agua" };
    // The first trip gets 101 and the ninth 109. The number also decides, below, how many loads a
    // trip has.
    qint64 viaje = 100;
    for (int dia = 0; dia < 3; ++dia) {
        const QDate fecha = QDate(2024, 3, 1).addDays(dia);
        for (int t = 0; t < 3; ++t) {
            ++viaje;
            const double sug = 1000 + 137.25 * (dia * 3 + t);
            test::insert(c, "lectura_viajes",
                { { "id", viaje }, { "Fecha", fecha }, { "turno", t + 1 }, { "des_receta", recetas[(dia + t) % 3] },
                    { "Kg_Tot_Sug", sug }, { "Kg_Tot_Real", sug * 0.97 } });
            // A trip has 2, 3 or 4 discharges and each day has one trip of each size, so three
            // days give 9 * 3 = 27 rows, the count expected later. The first day's heads add up to
            // 367 over 9 discharges, an average of 40.78 that has to be rounded.
            for (int k = 0; k < 2 + (dia + t) % 3; ++k)
                test::insert(c, "lectura_descarga",
                    { { "id_viaje", viaje }, { "Descripcion", corrales[(k + t) % 4] }, { "Kg_Sug", 100.5 + 10 * k },
                        { "Kg_Real", 99.75 + 11 * k + t }, { "Cabezas", 33 + 7 * k + dia } });
            // Leaves trips 104 and 108 without loads; the others get two to four, for example 101
            // % 4 + 1 = 2.
            if (viaje % 4 == 0)
                continue; // a trip without loads
            for (int a = 0; a < 1 + int(viaje % 4); ++a)
                test::insert(c, "lectura_carga",
                    { { "id_viaje", viaje }, { "Descripcion", alimentos[(a + dia) % 4] },
                        { "Kg_Sug", 250.125 * (a + 1) }, { "Kg_Real", 249.5 * (a + 1) + dia } });
        }
    }
}

// The sample feedlot's report definitions, as its generator writes them.
void reportesDeMuestra(db::Connection& c)
{
    // The same text goes into the SQL and into the filter slot, so keep the two identical. The
    // dates written here are not the ones listed: the run below asks for 1 to 3 March and gets the
    // rows of all three days.
    const QString periodo = QStringLiteral("v.Fecha between #02 01 2024# and #03 02 2024#");
    const QString corral = QStringLiteral("d.Descripcion like '%'");
    const QString desde
        = QStringLiteral(" FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ");
    const report_designer::FilterSlot fPeriodo { QStringLiteral("Periodo"), QStringLiteral("Fecha"), periodo, {} };
    const report_designer::FilterSlot fCorral { QStringLiteral("Corral:"), QStringLiteral("Texto"), corral,
        QStringLiteral("SELECT descripcion FROM Corral ORDER BY descripcion") };
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Descargas");
    report_designer::ReportOption dia;
    dia.nombre = QStringLiteral("Por Dia");
    dia.sql = QStringLiteral("SELECT v.Fecha, d.Kg_Sug AS [Kg Sugeridos'], d.Kg_Real AS [Kg Reales'], "
                             "d.Cabezas AS [Cabezas^], 0 AS [Desvio %]")
        + desde + periodo + QStringLiteral(" AND ") + corral + QStringLiteral(" ORDER BY v.Fecha");
    // The slot number ties a filter to its value in the list given to valoresFiltro, so the order
    // matters.
    dia.filtros[0] = fPeriodo;
    dia.filtros[1] = fCorral;
    // Starts as a copy, which carries the two filters over; the number, the name and the SQL are
    // then replaced.
    report_designer::ReportOption detalle = dia;
    detalle.opcion = 1;
    detalle.nombre = QStringLiteral("Detalle");
    detalle.sql = QStringLiteral("SELECT v.Fecha, v.id AS Viaje, v.des_receta AS Receta, d.Descripcion AS Corral, "
                                 "d.Kg_Sug AS [Kg Sugeridos'], d.Kg_Real AS [Kg Reales']")
        + desde + periodo + QStringLiteral(" AND ") + corral + QStringLiteral(" ORDER BY v.Fecha, v.id");
    // columna1 is the second column of the main query, v.id, so moving the columns of that SELECT
    // would break the link to the trip's loads.
    detalle.subSql = QStringLiteral("SELECT c.Descripcion AS Alimento, c.Kg_Sug, c.Kg_Real FROM lectura_carga c "
                                    "WHERE c.id_viaje = columna1 ORDER BY c.Descripcion");
    d.opciones = { dia, detalle };
    // Entries name the captions without their markers. The deviation is worked out after the sums:
    // 200 kilos suggested and 190 real give (190 - 200) / 200 * 100 = -5. The 0 selected for it in
    // the query only holds the place.
    d.agrupa = { { 0, QStringLiteral("Fecha"), QStringLiteral("agrupa") },
        { 0, QStringLiteral("Kg Sugeridos"), QStringLiteral("Suma") },
        { 0, QStringLiteral("Kg Reales"), QStringLiteral("Suma") },
        { 0, QStringLiteral("Cabezas"), QStringLiteral("Promedia") },
        { 0, QStringLiteral("Desvio %"), QStringLiteral("((2) - (1)) / (1) * 100") } };
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(report_designer::writeReport(c, d).isOk());

    report_designer::ReportDefinition v;
    v.nombre = QStringLiteral("Viajes");
    report_designer::ReportOption viajes;
    viajes.nombre = QStringLiteral("Viajes");
    viajes.sql = QStringLiteral("SELECT v.id AS Viaje, v.Fecha, v.turno AS Turno, v.des_receta AS Receta, "
                                "v.Kg_Tot_Sug AS [Kg Sugeridos'], v.Kg_Tot_Real AS [Kg Reales'] FROM lectura_viajes v "
                                "WHERE ")
        + periodo + QStringLiteral(" ORDER BY v.Fecha, v.id");
    viajes.filtros[0] = fPeriodo;
    // Here the trip's id is the first column of the main query, hence columna0.
    viajes.subSql = QStringLiteral("SELECT d.Descripcion AS Corral, d.Cabezas, d.Kg_Real FROM lectura_descarga d "
                                   "WHERE d.id_viaje = columna0 ORDER BY d.Descripcion");
    v.opciones = { viajes };
    ASSERT_TRUE(report_designer::writeReport(c, v).isOk());

    report_designer::ReportDefinition a;
    a.nombre = QStringLiteral("Cargas por Alimento");
    report_designer::ReportOption alimento;
    alimento.nombre = QStringLiteral("Por Alimento");
    // The query groups by itself and the report has no grouping entries, so its four rows, one for
    // each food, are listed as they come.
    alimento.sql = QStringLiteral("SELECT c.Descripcion AS Alimento, Count(*) AS [Cargas'], Sum(c.Kg_Sug) AS "
                                  "[Kg Sugeridos'], Sum(c.Kg_Real) AS [Kg Reales'] FROM lectura_viajes v INNER JOIN "
                                  "lectura_carga c ON c.id_viaje = v.id WHERE ")
        + periodo + QStringLiteral(" GROUP BY c.Descripcion ORDER BY c.Descripcion");
    alimento.filtros[0] = fPeriodo;
    a.opciones = { alimento };
    ASSERT_TRUE(report_designer::writeReport(c, a).isOk());
}

} // namespace

// The sample's reports list the same result, cell for cell (values with their types, texts,
// bold, colours, child rows, footers), as they always did: the digests were taken from the
// listing that read the whole result before placing it.
TEST(ReportListing, SampleReportsListTheSameCellForCell)
{
    fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    auto db = test::currentSchemaDb();
    db::Connection& c = db->conn();
    lecturasDeMuestra(c);
    reportesDeMuestra(c);
    const QDate desde(2024, 3, 1), hasta(2024, 3, 3);
    struct Case {
        const char* reporte;
        int opcion;
        // The match is on the whole name: "C1" finds 6 discharges and does not take in the 7 of
        // "C12". Not choosing a pen keeps all 27, including those with an empty name.
        const char* corral; // the "Corral:" filter, empty: not chosen
        // Counts the rows read, not the records shown: the first case reads 27 and merges them by
        // day.
        int filas;
        const char* digest;
    } cases[] = {
        { "Descargas", 0, "", 27, "97ccf6fb21bb698c" },
        { "Descargas", 0, "C1", 6, "3b2206fc22a662eb" },
        { "Descargas", 1, "", 27, "a83c75c2302f17e0" },
        { "Descargas", 1, "C12", 7, "f83e60090e52c029" },
        { "Viajes", 0, "", 9, "09267deee676b0bd" },
        { "Cargas por Alimento", 0, "", 4, "21d6bcc1bfb5d999" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.reporte) + " " + std::to_string(k.opcion) + " " + k.corral);
        const OptionLoad l = Cargar_Reporte(c, 0, QString::fromUtf8(k.reporte), k.opcion, desde, hasta);
        ASSERT_TRUE(l.outcome.isOk());
        Result<std::vector<ReportColumn>> cols = columnasOpcion(c, l, desde, hasta);
        ASSERT_TRUE(cols.isOk());
        grid::GridModel g;
        for (const ReportColumn& s : cols.value())
            g.addColumn(s.index, s.caption).setIcon(s.icon);
        // Values are placed by slot, so the list is padded with empty texts up to the pen's slot:
        // with slot 1 it becomes an empty text and "C1". A report without that filter leaves the
        // list empty.
        QStringList filtros;
        for (const FilterControl& f : l.filtros)
            if (f.nombre == QLatin1String("Corral:")) {
                while (filtros.size() <= f.slot)
                    filtros << QString();
                filtros[f.slot] = QString::fromUtf8(k.corral);
            }
        Result<ComposedQuery> q
            = componerConsulta(l.sqlOpcion, l.sqlSubOpcion, valoresFiltro(l, filtros), desde, hasta);
        ASSERT_TRUE(q.isOk());
        // The members are given by position, ending with the default limits, so a change in their
        // order has to be followed here.
        ListadoReporte lr { q->consulta, q->subConsulta, l.hayAgrupamiento, l.agrupamiento, desde, hasta, {} };
        const ListadoResultado r = Listar_Reporte(c, g, lr);
        ASSERT_TRUE(r.outcome.isOk()) << qPrintable(r.outcome.error().description);
        EXPECT_EQ(r.subconsultasFallidas, 0);
        EXPECT_EQ(r.filas, k.filas);
        // The checksum comes last because it says only that something differs; the checks before
        // it narrow down where.
        EXPECT_EQ(test::gridChecksum(g).toStdString(), k.digest);
    }
}
