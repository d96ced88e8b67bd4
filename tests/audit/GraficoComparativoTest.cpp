/*
 * Checks the data behind the comparative chart and the audit screen that offers it, against the
 * week of readings in SemanaLineas. The chart tests load a line view into a grid, group it, add
 * the group totals and only then ask for the chart, which receives the grid and no connection. The
 * title, axis limits and label parsing are tested as plain functions without a database. The
 * screen tests drive a real FrmAuditoria through its widgets' object names.
 */
#include "audit/GraficoComparativo.h"
#include "audit/CargarDescargas.h"
#include "audit/ui/FrmAuditoria.h"

#include "SemanaLineas.h"

#include "core/grid/GridModel.h"
#include "core/startup/ScreenRegistry.h"
#include "support/ScriptedServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::test::SemanaLineas;
using vf::test::SmallFeedlot;

namespace {

// Offsets count days from kDia, 15/03/2024, and both ends belong to the period: (-7, -1) is 08/03
// to 14/03, seven days.
FiltrosAuditoria periodo(int desde, int hasta)
{
    FiltrosAuditoria f;
    f.desde = SmallFeedlot::kDia.addDays(desde);
    f.hasta = SmallFeedlot::kDia.addDays(hasta);
    return f;
}

// The view grouped by one column with its totals, as T1_Timer leaves it.
void agrupar(GridModel& g, const VistaTotales& v, int columna)
{
    // populate() builds the group rows from the grouping just added, and the totals are made per
    // group, so they come last.
    g.addGroupColumn(columna);
    g.populate();
    Totales_Grupales(g, v, columna);
}

} // namespace

class ComparativeChart : public ::testing::Test {
protected:
    SemanaLineas w;
    GridModel g;
};

TEST_F(ComparativeChart, ByDateOverAWeek)
{
    // 08/03 to 14/03: loads on 12/03 (2003), 13/03 (2001) and 14/03 (2002).
    const FiltrosAuditoria f = periodo(-7, -1);
    ASSERT_TRUE(Cargas(w.f.conn(), g, f).outcome.isOk());
    agrupar(g, totalesCargas(), CFecha);
    // The period is passed again because the axis follows it and not the grid: 08/03 to 11/03 have
    // no loads, yet each day gets a label and a 0.
    const auto d = Graficar_Comparativo(g, Vista::Cargas, f.desde, f.hasta, tituloComparativo({}));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->porFecha);
    ASSERT_EQ(d->etiquetas.size(), 7);
    EXPECT_EQ(d->etiquetas.front(), QStringLiteral("08/03/2024"));
    EXPECT_EQ(d->etiquetas.back(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(d->tituloX, QStringLiteral("Fecha"));
    EXPECT_EQ(d->titulo, QStringLiteral("Comparativo"));
    ASSERT_EQ(d->series.size(), 3u);
    EXPECT_EQ(d->series[0].nombre, QStringLiteral("Kg Prescriptos"));
    EXPECT_EQ(d->series[1].nombre, QStringLiteral("Kg Sugeridos"));
    EXPECT_EQ(d->series[2].nombre, QStringLiteral("Kg Reales"));
    EXPECT_EQ(d->series[0].azul, 255);
    EXPECT_EQ(d->series[1].rojo, 255);
    EXPECT_EQ(d->series[2].verde, 255);
    // Index 4 is 12/03, with Soja's 205. On 13/03 the real kilos are 690 + 20 = 710, but nothing
    // is prescribed: the 1,620 of trip 2001 belongs to the trip and not to its loads.
    EXPECT_EQ(d->series[0].valores, (std::vector<double> { 0, 0, 0, 0, 205, 0, 0 }));
    EXPECT_EQ(d->series[1].valores, (std::vector<double> { 0, 0, 0, 0, 200, 678, 150 }));
    EXPECT_EQ(d->series[2].valores, (std::vector<double> { 0, 0, 0, 0, 210, 710, 150 }));
    for (const auto& s : d->series)
        EXPECT_EQ(std::count(s.valores.begin(), s.valores.end(), 0.0), s.nombre == "Kg Prescriptos" ? 6 : 4);
}

TEST_F(ComparativeChart, ByAnotherColumnAndPerView)
{
    const FiltrosAuditoria f = periodo(-7, 0);
    ASSERT_TRUE(DesCargas(w.f.conn(), g, f).outcome.isOk());
    agrupar(g, totalesDescargas(), DCorral);
    const auto d = Graficar_Comparativo(g, Vista::Descargas, f.desde, f.hasta, QStringLiteral("t"));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->porFecha);
    EXPECT_EQ(d->etiquetas, (QStringList { "Corral 1", "Corral 2", "Corral 3", "Corral 4" }));
    EXPECT_EQ(d->tituloX, QStringLiteral("Corral"));
    // The discharge columns: prescribed, suggested, real.
    EXPECT_EQ(d->series[1].nombre, QStringLiteral("Kg Sugeridos"));
    // Pen 3 adds 100 of trip 2002 and 90 of trip 2003. Pen 4's 1,000 counts although that
    // discharge is marked as ignored, and so does the free-mode 500 in pen 2.
    EXPECT_EQ(d->series[2].valores, (std::vector<double> { 1070 + 716 + 1070, 500 + 544 + 360, 100 + 90, 1000 }));
    EXPECT_EQ(columnasComparativo(Vista::Viajes), (std::array<int, 3> { 5, 6, 7 }));
    EXPECT_EQ(columnasComparativo(Vista::Abierta), (std::array<int, 3> { 8, 9, 10 }));

    // Not grouped, or grouped by trip (the totals carry the trip id first): nothing to draw.
    GridModel h;
    ASSERT_TRUE(Cargas(w.f.conn(), h, f).outcome.isOk());
    EXPECT_FALSE(Graficar_Comparativo(h, Vista::Cargas, f.desde, f.hasta, {}));
    agrupar(h, totalesCargas(), CIdViaje);
    // One total for each of the trips 1001, 1002, 2001, 2002 and 2003. The label is in column 1
    // because column 0 holds the trip id. The count shows that totals exist, so the chart is
    // refused for the grouping and not for lack of them.
    int totales = 0;
    for (const auto& r : h.records())
        totales += r->text(1) == kTotalGrupal;
    EXPECT_EQ(totales, 5);
    EXPECT_FALSE(Graficar_Comparativo(h, Vista::Cargas, f.desde, f.hasta, {}));
}

TEST(ComparativeChartTexts, TitleAxisAndDay)
{
    // Empty filter texts are skipped, and each remaining one is added with " - " in front, hence
    // the two spaces after the colon.
    EXPECT_EQ(tituloComparativo({ "", "", "", "", "" }), QStringLiteral("Comparativo"));
    EXPECT_EQ(tituloComparativo({ "Corral 1", "", "1", "", "ana" }),
        QStringLiteral("Comparativo por:  - Corral 1 - 1 - ana"));
    DatosComparativo d;
    // Two zeros leave the limits unset. A zero beside another value is a real limit, as "0" with
    // "1500,5" shows below, where the comma is the decimal sign.
    limitesComparativo(d, QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_FALSE(d.yMin);
    EXPECT_FALSE(d.yMax);
    limitesComparativo(d, QStringLiteral("100"), QStringLiteral("2000"));
    EXPECT_EQ(d.yMin, 100.0);
    EXPECT_EQ(d.yMax, 2000.0);
    limitesComparativo(d, QStringLiteral("0"), QStringLiteral("1500,5"));
    EXPECT_EQ(d.yMin, 0.0);
    EXPECT_EQ(d.yMax, 1500.5);
    EXPECT_EQ(diaDeEtiqueta(QStringLiteral("13/03/2024")), QDate(2024, 3, 13));
    EXPECT_FALSE(diaDeEtiqueta(QStringLiteral("Corral 1")).isValid());
}

// The screen: the view options, "Abierta" and the chart's drill-down.
class AuditLineScreen : public ::testing::Test {
protected:
    // Built here, once svc and w exist, because the window needs the connection. pantalla is
    // declared last and so destroyed first, while that connection is still alive.
    void SetUp() override { pantalla = std::make_unique<audit::ui::FrmAuditoria>(w.f.conn()); }
    template <class T> T* hijo(const char* name) const
    {
        T* c = pantalla->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    QStringList items(const char* name) const
    {
        QStringList out;
        auto* c = hijo<QComboBox>(name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    QString caja(const char* name) const
    {
        // The combo must sit directly inside its QGroupBox; with another widget between them the
        // cast gives null.
        return qobject_cast<QGroupBox*>(hijo<QComboBox>(name)->parentWidget())->title();
    }
    test::ScriptedServicesScope svc;
    SemanaLineas w;
    std::unique_ptr<audit::ui::FrmAuditoria> pantalla;
};

TEST_F(AuditLineScreen, ViewOptionsAndOpenDischarges)
{
    // click() fires the button's signals as a user would and does nothing on a disabled button, so
    // OptDescargas has to be chosen before ChAbierta can be clicked.
    hijo<QRadioButton>("OptCargas")->click();
    EXPECT_EQ(pantalla->vista(), Vista::Cargas);
    EXPECT_EQ(pantalla->grilla().columnCount(), 15);
    EXPECT_EQ(pantalla->grilla().recordCount(), 0); // the columns only until "Cargar"
    EXPECT_FALSE(hijo<QCheckBox>("ChAbierta")->isEnabled());
    const QStringList agrupar = items("CmbAgrupar");
    // 15 columns less the 2 left out make 13, and "Sin Agrupar" in front makes 14.
    ASSERT_EQ(agrupar.size(), 14); // the shown columns: not the line key nor the rigour
    EXPECT_EQ(agrupar.front(), QStringLiteral("Sin Agrupar"));
    EXPECT_EQ(agrupar[11], QStringLiteral("Puntos")); // in column order
    EXPECT_FALSE(agrupar.contains(QStringLiteral("id_mod")));
    EXPECT_FALSE(agrupar.contains(QStringLiteral("rigurosidad")));
    EXPECT_EQ(caja("CmbRodeo"), QStringLiteral("Por Alimento"));
    hijo<QPushButton>("CmdCargar")->click();
    EXPECT_GT(pantalla->grilla().recordCount(), 0);

    hijo<QRadioButton>("OptDescargas")->click();
    EXPECT_TRUE(hijo<QCheckBox>("ChAbierta")->isEnabled());
    EXPECT_EQ(pantalla->grilla().columnCount(), 18);
    hijo<QCheckBox>("ChAbierta")->click();
    EXPECT_EQ(pantalla->vista(), Vista::Abierta);
    // One row per batch, loaded by the click itself without "Cargar": two of trip 2001's pen 1,
    // two of trip 2003's pen 4 and one of its pen 3.
    EXPECT_EQ(pantalla->grilla().recordCount(), 5);
    const char* const cajas[] = { "CmbRodeo", "CmbReceta", "CmbTurno", "CmbEscenario", "CmbOperario" };
    const char* const abiertas[] = { "Por Categoria", "Por Raza", "Por Sexo", "Por Nº de Tropa", "Por Hotelero" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(caja(cajas[i]), QString::fromUtf8(abiertas[i]));
    EXPECT_EQ(items("CmbReceta"), (QStringList { "Todos...", "Angus", "Braford", "Hereford" }));
    EXPECT_EQ(items("CmbEscenario"), (QStringList { "Todos..." })); // no delivery notes
    auto* sexo = hijo<QComboBox>("CmbTurno");
    sexo->setCurrentIndex(sexo->findText(QStringLiteral("M")));
    hijo<QPushButton>("CmdCargar")->click();
    // The Hereford batch of pen 4 is "H" and drops out: 5 - 1 = 4.
    EXPECT_EQ(pantalla->grilla().recordCount(), 4);

    hijo<QCheckBox>("ChAbierta")->click();
    EXPECT_EQ(pantalla->vista(), Vista::Descargas);
    const char* const porCorral[] = { "Por Corral", "Por Recetas", "Por Turno", "Por Escenario", "Por Operario" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(caja(cajas[i]), QString::fromUtf8(porCorral[i]));
    EXPECT_EQ(items("CmbRodeo").front(), QStringLiteral("Todos..."));
    EXPECT_TRUE(items("CmbRodeo").contains(QStringLiteral("Corral 4")));
    // One row per discharge again, with the sex filter gone: 2 of trip 2001, 1 of 2002, 2 of 2003
    // and 2 each of 1001 and 1002.
    EXPECT_EQ(pantalla->grilla().recordCount(), 9);
}

TEST_F(AuditLineScreen, DoubleClickOnADayOpensTheAuditForIt)
{
    std::vector<QDate> dias;
    std::vector<QString> claves;
    // Registers a recorder under the screen's name to capture the request. It holds references to
    // dias and claves, so it has to be removed before they go out of scope.
    screens().add(QStringLiteral("FrmAuditoria"), [&](const ScreenRequest& r) {
        dias.push_back(r.day);
        claves.push_back(r.key);
    });
    pantalla->Chart_DblClickHotSpot(QStringLiteral("13/03/2024"));
    screens().remove(QStringLiteral("FrmAuditoria"));
    EXPECT_EQ(dias, (std::vector<QDate> { QDate(2024, 3, 13) }));
    EXPECT_EQ(claves, (std::vector<QString> { QStringLiteral("consprop") }));
}
