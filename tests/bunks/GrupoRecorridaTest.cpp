// The bunk-round report's grouping on the grid model, without widgets: the group file's number,
// the "TOTAL AGRUPADO" records and the summary view.
#include "bunks/GrupoRecorrida.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks::recorrida;

namespace {

// One batch as a test describes it. Deaths left out become an empty cell, which is not the same as
// a death count of 0.
struct Lote {
    QString corral;
    QString tropa;
    QString categoria;
    qint64 cabezas = 0;
    double peso = 0;
    QDate ingreso = QDate(2024, 1, 10);
    std::optional<qint64> muertes;
};

Fila fila(const Lote& l)
{
    Fila f;
    // Gives each column a zero first, so that the ones not set below still hold a number the
    // totals can work with.
    for (int i = 0; i < kColumnas; ++i)
        f.items[size_t(i)] = { 0.0, QStringLiteral("0,00") };
    // For text columns the value and the shown text are the same; the numeric and date ones below
    // keep a typed value beside their text.
    const auto texto = [&f](int i, const QString& t) { f.items[size_t(i)] = { t, t }; };
    texto(CDueno, QStringLiteral("Propio"));
    texto(CCorral, l.corral);
    texto(CTropa, l.tropa);
    texto(CCategoria, l.categoria);
    f.items[CFechaIngreso] = { l.ingreso, l.ingreso.toString(QStringLiteral("dd/MM/yyyy")) };
    f.items[CCabezas] = { l.cabezas, QString::number(l.cabezas) };
    f.items[CMuerte] = l.muertes ? Item { *l.muertes, QString::number(*l.muertes) } : Item {};
    f.items[CPesoActual] = { l.peso, QString::number(l.peso) };
    f.items[CKgTotales] = { l.peso * double(l.cabezas), QString::number(l.peso * double(l.cabezas)) };
    f.items[CLectura] = { 9.0, QStringLiteral("9") };
    // The spaces around the name are there on purpose: the total is expected to show it trimmed.
    texto(CDieta, QStringLiteral(" Engorde "));
    texto(CUltimaPesada, QStringLiteral("Sin Dato"));
    texto(CFechaUltimaPesada, QStringLiteral("Sin Dato"));
    return f;
}

class Grupo : public ::testing::Test {
protected:
    void llenar(const std::vector<Lote>& lotes)
    {
        Informe inf;
        for (const Lote& l : lotes)
            inf.filas.push_back(fila(l));
        Llenar_Grilla(g, inf);
    }
    std::vector<const grid::Record*> totales() const
    {
        std::vector<const grid::Record*> out;
        for (const auto& r : g.records())
            if (esTotalAgrupado(*r))
                out.push_back(r.get());
        return out;
    }
    // The total shown under the group row whose caption ends with the text.
    const grid::Record* totalDe(const QString& grupo) const
    {
        for (const grid::Row* row : g.allRows())
            if (row->isGroupRow() && row->groupCaption().endsWith(grupo))
                for (const grid::Row* c : row->childRows())
                    if (c->record() && esTotalAgrupado(*c->record()))
                        return c->record();
        return nullptr;
    }
    grid::GridModel g;
};

TEST(GrupoArchivo, OnlyAColumnNumberGroups)
{
    // The grid has 28 columns, so 0 to 27 are valid and 28 is the first one out of range. The last
    // case shows that what follows the first line is ignored.
    const std::pair<std::optional<QString>, int> casos[] = {
        { std::nullopt, -1 },
        { QString(), -1 },
        { QStringLiteral("abc"), -1 },
        { QStringLiteral("-3"), -1 },
        { QStringLiteral("-1"), -1 },
        { QStringLiteral("28"), -1 },
        { QStringLiteral("0"), 0 },
        { QStringLiteral("1"), 1 },
        { QStringLiteral("27"), 27 },
        { QStringLiteral("3\r\n9"), 3 },
    };
    for (const auto& [texto, esperado] : casos) {
        // A missing file and an empty one both give -1; the placeholder tells them apart in a
        // failure message.
        SCOPED_TRACE(texto.value_or(QStringLiteral("<missing>")).toStdString());
        EXPECT_EQ(Leer_Grupo(texto), esperado);
    }
}

TEST_F(Grupo, HeadWeightedTotalPerPenShownInsideItsGroup)
{
    // Pen 1 has 100 head at 250 kg and 300 at 350 kg, uneven on purpose: by heads the mean is
    // (25,000 + 105,000) / 400 = 325, by rows it would be 300. Its second batch has no death value
    // and must count as none.
    llenar({ { QStringLiteral("001 - Corral 1"), QStringLiteral("0101"), QStringLiteral("Novillo"), 100, 250,
                 QDate(2024, 1, 1), 4 },
        { QStringLiteral("001 - Corral 1"), QStringLiteral("0102"), QStringLiteral("Ternero"), 300, 350,
            QDate(2024, 1, 5) },
        { QStringLiteral("002 - Corral 2"), QStringLiteral("0103"), QStringLiteral("Novillo"), 50, 300 } });
    EXPECT_EQ(Totales_Agrupados(g), 0) << "ungrouped";
    // The totals are hung on existing group rows, so the grouping is set and populated before they
    // are asked for.
    g.addGroupColumn(CCorral);
    g.populate();
    int pasos = 0;
    // The callback returns true at each step, so the run goes through to the end. The result is
    // the number of totals added, one for each pen.
    EXPECT_EQ(Totales_Agrupados(g, [&](int, int, const QString&) { return ++pasos > 0; }), 2);
    EXPECT_EQ(pasos, 5); // two group rows and three records

    const grid::Record* t = totalDe(QStringLiteral("001 - Corral 1"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(CDueno), QStringLiteral("TOTAL AGRUPADO"));
    EXPECT_EQ(t->text(CCabezas), QStringLiteral("400"));
    EXPECT_EQ(t->text(CMuerte), QStringLiteral("4"));
    EXPECT_EQ(t->text(CPesoActual), QStringLiteral("325,0"));
    EXPECT_EQ(t->value(CPesoActual).toDouble(), 325.0);
    EXPECT_EQ(t->text(CKgTotales), QStringLiteral("130.000"));
    // 4 deaths over 400 head, as a percentage.
    EXPECT_EQ(t->text(CMortandad), QStringLiteral("1,00"));
    EXPECT_EQ(t->value(CFechaIngreso).toDate(), QDate(2024, 1, 4)); // 1st x 100, 5th x 300
    EXPECT_EQ(t->text(CCategoria), QStringLiteral("Ternero; Novillo; ")); // the later ones first
    // The batch number is not joined like the categories: the group's last row gives it.
    EXPECT_EQ(t->text(CTropa), QStringLiteral("0102"));
    EXPECT_EQ(t->text(CDieta), QStringLiteral("Engorde"));
    EXPECT_EQ(t->text(CLectura), QStringLiteral("9,00")); // by rows
    // The last weighing has no meaning for a group, so "Sin Dato" is not copied into the total.
    EXPECT_EQ(t->text(CUltimaPesada), QString());
    for (int i = 0; i < kColumnas; ++i)
        EXPECT_TRUE(t->cellAt(i)->isBold()) << i;
    ASSERT_NE(totalDe(QStringLiteral("002 - Corral 2")), nullptr);
    // A group with a single batch gets its total too.
    EXPECT_EQ(totalDe(QStringLiteral("002 - Corral 2"))->text(CCabezas), QStringLiteral("50"));
}

TEST_F(Grupo, RegroupingRemovesTheOldTotalsFirst)
{
    // Grouped by pen this makes 001 and 002; by category, Novillo takes a batch from each pen.
    llenar({ { QStringLiteral("001"), QStringLiteral("0101"), QStringLiteral("Novillo"), 10, 300 },
        { QStringLiteral("001"), QStringLiteral("0102"), QStringLiteral("Ternero"), 20, 200 },
        { QStringLiteral("002"), QStringLiteral("0103"), QStringLiteral("Novillo"), 30, 100 } });
    g.addGroupColumn(CCorral);
    g.populate();
    ASSERT_EQ(Totales_Agrupados(g), 2);
    // Totals are records like the others. Left in place, they would be sorted into the next
    // grouping and their heads added a second time.
    EXPECT_EQ(Quitar_Totales(g), 2);
    EXPECT_EQ(g.recordCount(), 3);
    // Group columns pile up, so without clearing the order the category would be nested inside the
    // pen.
    g.clearGroupOrder();
    g.addGroupColumn(CCategoria);
    g.populate();
    ASSERT_EQ(Totales_Agrupados(g), 2);
    const grid::Record* novillo = totalDe(QStringLiteral("Novillo"));
    ASSERT_NE(novillo, nullptr);
    // 10 + 30 head, without the 10 or 30 of an old total. The weight below is (10 x 300 + 30 x
    // 100) / 40 = 150.
    EXPECT_EQ(novillo->text(CCabezas), QStringLiteral("40"));
    EXPECT_EQ(novillo->text(CCategoria), QStringLiteral("Novillo")); // grouped by it: the last child's
    EXPECT_EQ(novillo->text(CPesoActual), QStringLiteral("150,0"));
}

TEST_F(Grupo, NestedGroupsTotalTheirInnermostGroupsAndHeadsAre64Bit)
{
    // Two batches of 20,000 make 40,000 head, above the 32,767 of a 16-bit integer, and 40,000 x
    // 300 = 12,000,000 kg.
    llenar({ { QStringLiteral("001"), QStringLiteral("0101"), QStringLiteral("Novillo"), 20000, 300 },
        { QStringLiteral("001"), QStringLiteral("0102"), QStringLiteral("Novillo"), 20000, 300 },
        { QStringLiteral("001"), QStringLiteral("0103"), QStringLiteral("Ternero"), 20000, 200 } });
    g.addGroupColumn(CCorral);
    g.addGroupColumn(CCategoria);
    g.populate();
    // Two totals, for 001/Novillo and 001/Ternero; the outer pen group gets none of its own.
    ASSERT_EQ(Totales_Agrupados(g), 2);
    const grid::Record* novillo = totalDe(QStringLiteral("Novillo"));
    ASSERT_NE(novillo, nullptr);
    EXPECT_EQ(novillo->text(CCabezas), QStringLiteral("40.000"));
    EXPECT_EQ(novillo->text(CKgTotales), QStringLiteral("12.000.000"));

    Quitar_Totales(g);
    g.clearGroupOrder();
    g.addGroupColumn(CCorral);
    g.populate();
    ASSERT_EQ(Totales_Agrupados(g), 1);
    EXPECT_EQ(totales().front()->text(CCabezas), QStringLiteral("60.000"));
    // (40,000 x 300 + 20,000 x 200) / 60,000 = 266.67, shown with one decimal.
    EXPECT_EQ(totales().front()->text(CPesoActual), QStringLiteral("266,7"));
}

TEST_F(Grupo, SummaryKeepsTheTotalsAndHidesTropaUnlessGroupedByIt)
{
    const std::vector<Lote> lotes { { QStringLiteral("001"), QStringLiteral("0101"), QStringLiteral("Novillo"), 10,
                                        300 },
        { QStringLiteral("002"), QStringLiteral("0102"), QStringLiteral("Ternero"), 20, 200 },
        { QStringLiteral("002"), QStringLiteral("0103"), QStringLiteral("Novillo"), 30, 100 } };
    // Two categories give two totals and three batch numbers give three, so the expected count
    // differs between the passes.
    const std::pair<int, bool> casos[] = { { CCategoria, false }, { CTropa, true } };
    for (const auto& [columna, tropaVisible] : casos) {
        SCOPED_TRACE(columna);
        // The second pass fills the same model again, which the first one left ungrouped and with
        // nothing but totals.
        llenar(lotes);
        // Hidden beforehand to show that Resumir brings the column back: once the grouping is
        // gone, it is what tells one total from another.
        g.column(columna)->setVisible(false);
        g.addGroupColumn(columna);
        g.populate();
        const int n = Totales_Agrupados(g);
        Resumir(g, columna);
        EXPECT_FALSE(g.isGrouped());
        EXPECT_EQ(g.recordCount(), n);
        // Equal to the record count, so no group row remains on screen either.
        EXPECT_EQ(g.rowCount(), n);
        for (const auto& r : g.records())
            EXPECT_EQ(r->text(CDueno), QStringLiteral("TOTAL AGRUPADO"));
        EXPECT_TRUE(g.column(columna)->isVisible());
        EXPECT_EQ(g.column(CTropa)->isVisible(), tropaVisible);
    }
}

} // namespace
