// The stock query and the stock projection screens offscreen, with scripted messages.
#include "stock/ui/FrmConStock.h"
#include "stock/ui/FrmProyStk.h"
#include "stock/ui/Screens.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/XlsxReadBack.h"

#include "core/db/Connection.h"
#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::stock;
using Tipo = vf::stock::TipoComprobante;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// Drives the query and projection screens through their widgets and reads the results from the
// grid model, the scripted messages and the database. The screen registry and the shared settings
// are global to the process, so they are reset before and after a test; otherwise one test's
// registered screens or company data would leak into the next. The feedlot adds the day's Maiz
// loads, 335 + 230, to the two vouchers entered here, which leaves 1000 - 40 - 565 = 395 kg.
class Pantallas : public ::testing::Test {
protected:
    void SetUp() override
    {
        screens().clear();
        resetSharedSettings();
        // These four texts make up the company line that the print test expects, joined by " - ".
        sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot del Sur");
        sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 8 Km 220");
        sharedSettings().Empresa_Telefono = QStringLiteral("02477-430100");
        sharedSettings().Empresa_Mail = QStringLiteral("info@sur.com.ar");
        const auto& i = f.ids();
        compra = f.addComprobante({ Tipo::Compra, "0001-00000001", Feedlot::kDia, { { i.maiz, 1000, 150 } } });
        egreso = f.addComprobante({ Tipo::Egreso, "1", Feedlot::kDia, { { i.maiz, 40, 0 } } });
    }
    void TearDown() override
    {
        screens().clear();
        resetSharedSettings();
    }
    db::Connection& conn() { return f.conn(); }
    // Finds a child widget by its object name, so renaming a widget breaks the tests at run time
    // and not at compile time. A missing one is reported by name and comes back as null.
    template <class T> T* get(QWidget& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    // The Maiz card with consumption over the fixture's day.
    void tarjeta(stock::ui::FrmConStock& w)
    {
        // Just the start date is set; the end date stays as the screen opens with it.
        get<QDateEdit>(w, "DTdesde")->setDate(Feedlot::kDia);
        get<QCheckBox>(w, "ChAlim")->setChecked(true);
        get<QCheckBox>(w, "ChConsu")->setChecked(true);
        auto* cmb = get<QComboBox>(w, "CmbAlimentos");
        cmb->setCurrentIndex(cmb->findText(QStringLiteral("Maiz")));
        // The choices above take effect in the grid with this click, which runs the query.
        get<QPushButton>(w, "CmdVer")->click();
    }

    // Constructed before the feedlot and destroyed after it, because members follow their order of
    // declaration.
    test::ScriptedServicesScope svc;
    Feedlot f;
    qint64 compra = 0, egreso = 0;
};

TEST_F(Pantallas, ADoubleClickOpensTheVoucherScreenByItsKilosColumn)
{
    struct Abierta {
        QString pantalla, clave;
        qint64 id;
    };
    std::vector<Abierta> abiertas;
    for (const char* nombre : { "FrmStockIn", "FrmStockOut" })
        screens().add(QString::fromLatin1(nombre), [&abiertas, nombre](const ScreenRequest& q) {
            abiertas.push_back({ QString::fromLatin1(nombre), q.key, q.recordId });
        });
    stock::ui::FrmConStock w(conn());
    EXPECT_EQ(w.report()->model().recordCount(), 0) << "empty until the first load";
    tarjeta(w);
    grid::GridModel& g = w.report()->model();
    ASSERT_EQ(g.rowCount(), 5); // opening, purchase, exit, the day's two Maiz loads
    // Column 7 changes its meaning with the view: the running balance on a food's card, the amount
    // in the all-vouchers view.
    EXPECT_EQ(g.column(7)->caption(), QStringLiteral("Saldo "));
    EXPECT_EQ(g.column(5)->footerText(), QStringLiteral("1.000"));
    // No Maiz precedes this day, so the opening is 0 and the footer is 0 + 1000 - 40 - 335 - 230 =
    // 395.
    EXPECT_EQ(g.column(7)->footerText(), QStringLiteral("395"));
    w.abrirFila(g.row(1));
    w.abrirFila(g.row(2));
    ASSERT_EQ(abiertas.size(), 2u);
    EXPECT_EQ(abiertas[0].pantalla, QStringLiteral("FrmStockIn"));
    EXPECT_EQ(abiertas[0].clave, QStringLiteral("compra"));
    EXPECT_EQ(abiertas[0].id, compra);
    EXPECT_EQ(abiertas[1].pantalla, QStringLiteral("FrmStockOut"));
    EXPECT_EQ(abiertas[1].id, egreso);
    // A consumption row only tells why not.
    w.abrirFila(g.row(3));
    // The count is unchanged: the refusal is told in a message before any screen is asked for.
    EXPECT_EQ(abiertas.size(), 2u);
    ASSERT_FALSE(svc.messages->shown.empty());
    EXPECT_EQ(svc.messages->last().text,
        QStringLiteral("No puede modificar un consumo o el ''Saldo anterior a las fechas''"));
}

// ChAlim stays unticked here. The food picked in the combo must then be ignored, or the result
// would be the Maiz card instead of the vouchers with their lines.
TEST_F(Pantallas, TheAllVouchersViewLoadsWhateverTheComboShowsWithoutTheFilter)
{
    stock::ui::FrmConStock w(conn());
    get<QDateEdit>(w, "DTdesde")->setDate(Feedlot::kDia);
    auto* cmb = get<QComboBox>(w, "CmbAlimentos");
    cmb->setCurrentIndex(cmb->findText(QStringLiteral("Maiz")));
    get<QPushButton>(w, "CmdVer")->click();
    grid::GridModel& g = w.report()->model();
    EXPECT_FALSE(w.consulta().porAlimento);
    // Counts the two vouchers; their lines are children and do not add to it.
    EXPECT_EQ(g.recordCount(), 2);
    EXPECT_EQ(g.record(0)->childCount(), 1);
    EXPECT_EQ(g.column(7)->caption(), QStringLiteral("Importe $"));
    // This view ends at column 7, so asking for column 8 gives null.
    EXPECT_EQ(g.column(8), nullptr);
}

// The screen shows the kilos and amounts as before; the sheet holds them as numbers, a voucher's
// total stored as its footer showed it ("1.000,00 Kg") too.
TEST_F(Pantallas, TheExportHoldsKilosAndAmountsAsNumbers)
{
    stock::ui::FrmConStock w(conn());
    get<QDateEdit>(w, "DTdesde")->setDate(Feedlot::kDia);
    // With this box ticked the sheet lists each voucher's line below it, which the row numbers
    // checked further down rely on.
    get<QCheckBox>(w, "ChExp")->setChecked(true);
    get<QPushButton>(w, "CmdVer")->click();
    grid::GridModel& g = w.report()->model();
    ASSERT_EQ(g.recordCount(), 2);
    const grid::Record& voucher = *g.record(0);
    QBuffer buf;
    // The caller opens the device; the export writes into memory and the same bytes are then
    // parsed again as a workbook.
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(spreadsheet::Planilla_Reporte(grid::toExportTable(g), buf));
    const test::Sheet hoja = test::readBack(buf.data());
    EXPECT_TRUE(hoja.unreadable.isEmpty()) << hoja.unreadable.join(QStringLiteral(", ")).toStdString();
    // Tipo, Fecha, Numreo, Descripcion, Ingreso Kg, Egreso Kg, Importe $; the purchase, its line,
    // the exit, its line.
    const struct {
        const char* ref;
        double number;
    } numeros[] = { { "E2", 1000 }, { "G2", 150000 }, { "E3", 1000 }, { "G3", 150000 }, { "F4", 40 }, { "F5", 40 } };
    // Row 1 of the sheet holds the captions, so the data fills rows 2 to 5. The amounts are 1000 x
    // 150 = 150000. Type "n" marks a numeric cell in the xlsx format; a kilos text such as
    // "1.000,00 Kg" stored as a string would fail here.
    for (const auto& n : numeros) {
        SCOPED_TRACE(n.ref);
        const test::SheetCell c = hoja.cells.value(QString::fromLatin1(n.ref));
        EXPECT_EQ(c.type, QStringLiteral("n")) << c.value.toStdString();
        EXPECT_DOUBLE_EQ(c.value.toDouble(), n.number);
    }
    // The conversion belongs to the export: the grid keeps the stored total and the formatted
    // texts it had before.
    EXPECT_EQ(voucher.text(5), w.consulta().filas[0].ingreso);
    EXPECT_EQ(voucher.children().at(0)->text(5), QStringLiteral("1.000"));
    EXPECT_EQ(voucher.children().at(0)->text(7), QStringLiteral("150.000,00"));
}

TEST_F(Pantallas, DeletingAsksThenRemovesTheSelectedLinesAndTellsTheRefusals)
{
    stock::ui::FrmConStock w(conn());
    tarjeta(w);
    grid::GridModel& g = w.report()->model();
    // Row 0 is the opening balance, which cannot be deleted, and row 2 the exit, which can. The
    // second select adds to the first, so both go into one deletion.
    g.select(g.row(0));
    g.select(g.row(2));
    // The answer is queued before the click handler runs, since the scripted question returns at
    // once.
    svc.messages->answer(MsgResult::Yes);
    w.CmdEliminar_Click();
    QStringList textos = svc.messages->texts();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], QStringLiteral("Desea eliminar los registros Seleccionados "));
    EXPECT_EQ(textos[1], QStringLiteral("No puede eliminar un consumo o el ''Saldo anterior a las fechas''"));
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select count(*) from Movimientos_stock where id = ?"), { egreso }).toInt(), 0);
    // Opening, purchase and two loads are left. The reload fills the same model, so the reference
    // g still holds.
    EXPECT_EQ(g.rowCount(), 4) << "reloaded";
}

TEST_F(Pantallas, ThePrintHasItsTitleAndTheCompanyFooter)
{
    stock::ui::FrmConStock w(conn());
    tarjeta(w);
    print::RecordingBackend backend;
    print::PrintCanvas canvas(backend);
    // The print goes through a backend that records the texts drawn, so no printer is involved and
    // the first page can be searched by its strings.
    ASSERT_GT(grid::renderGrid(w.report()->model(), canvas, w.opcionesImpresion()), 0);
    const QStringList t = backend.texts(1);
    EXPECT_TRUE(t.contains(QStringLiteral("Consulta de Stock")));
    EXPECT_TRUE(t.contains(QStringLiteral("Velmor FeedLot - 15/03/2024"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Feedlot del Sur - Ruta 8 Km 220 - 02477-430100 - info@sur.com.ar")));
    EXPECT_TRUE(t.contains(QStringLiteral("COMPRA"))) << t.join(u'|').toStdString();
}

TEST_F(Pantallas, TheProjectionRefusesADateBeforeTodayAndKeepsItsFigures)
{
    Feedlot::Prescripcion p;
    // One trip that asks for 100 kg of Maiz. It has to be stored before the screen is built,
    // because the constructor already computes the projection.
    p.viajes = { { 1, Feedlot::kReceta, "1", -1, { { f.ids().maiz, 100 } } } };
    f.addPrescripcion(p);
    stock::ui::FrmProyStk w(conn());
    grid::GridModel& g = w.report()->model();
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(g.record(0)->text(4), QStringLiteral("100"));
    EXPECT_EQ(g.record(0)->text(6), QStringLiteral("4 Días")); // 1,000 - 40 - 565 over 100
    EXPECT_EQ(g.column(2)->caption(), QStringLiteral("Consumo del Dia "));
    auto* dt = get<QDateEdit>(w, "DT");
    dt->setDate(Feedlot::kDia.addDays(-2));
    // setDate alone does not emit editingFinished, the signal Qt sends when the user leaves the
    // field, so the test emits it to run the date check.
    Q_EMIT dt->editingFinished();
    EXPECT_EQ(svc.messages->last().text, QStringLiteral("No puede elegir una fecha de proyección menor a la actual "));
    EXPECT_EQ(svc.messages->last().title, QStringLiteral("Seleccion de proyección"));
    // A refused date is replaced by today's and the figures stay those of today.
    EXPECT_EQ(dt->date(), Feedlot::kDia);
    EXPECT_EQ(g.record(0)->text(4), QStringLiteral("100"));
    dt->setDate(Feedlot::kDia.addDays(2));
    Q_EMIT dt->editingFinished();
    // Today counts as well: 15/03 to 17/03 is three days at 100 kg.
    EXPECT_EQ(g.record(0)->text(4), QStringLiteral("300"));
    EXPECT_EQ(g.column(4)->footerText(), QStringLiteral("300 Kg"));
}

// The flag Proyeccion_Cargada decides what opening the screen does. At 0 the projection is
// computed in the background, hands its table to the alarm callback and sets the flag to 1; at 1
// the same request shows the window and raises no alarm.
TEST_F(Pantallas, TheBackgroundPassShowsNoWindowAndTheFlagAtOneShowsIt)
{
    stock::registerScreens(screens());
    int alarmas = 0;
    mainWindowCalls().mostrarAlarmaStock = [&alarmas](const AlarmTable&) { ++alarmas; };
    // Counts visible windows, so a projection object that exists but was not shown does not
    // matter.
    const auto ventanas = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<stock::ui::FrmProyStk*>(top) && top->isVisible())
                ++n;
        return n;
    };
    ScreenRequest q;
    // Non-modal, so that open returns while the window is still up and can be counted.
    q.modal = false;
    q.key = QStringLiteral("proy");
    q.connection = &conn();
    sharedSettings().Proyeccion_Cargada = 0;
    ASSERT_TRUE(screens().open(QStringLiteral("FrmProyStk"), q));
    EXPECT_EQ(alarmas, 1);
    EXPECT_EQ(ventanas(), 0);
    EXPECT_EQ(sharedSettings().Proyeccion_Cargada, 1);

    ASSERT_TRUE(screens().open(QStringLiteral("FrmProyStk"), q));
    EXPECT_EQ(alarmas, 1);
    EXPECT_EQ(ventanas(), 1);
    QWidget* abierta = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<stock::ui::FrmProyStk*>(top))
            abierta = top;
    // Deleted after the search has ended, so that the window does not remain among the top-level
    // widgets for a later test.
    delete abierta;
    // The callback holds a reference to the local alarmas and sits in a global object; left in
    // place it would dangle once the test returns.
    mainWindowCalls().mostrarAlarmaStock = {};
}

} // namespace
