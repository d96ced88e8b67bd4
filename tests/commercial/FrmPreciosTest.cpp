// The price screens offscreen: the category filter and its editor, the delete and save buttons,
// the prints, and the milk price window.
#include "commercial/ui/FrmPrecioLeche.h"
#include "commercial/ui/FrmPrexCat.h"
#include "commercial/ui/FrmPrexEst.h"
#include "commercial/ui/Screens.h"

#include "commercial/PrecioLeche.h"
#include "commercial/PreciosFechados.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;
using namespace vf::commercial::ui;
using test::SmallFeedlot;

namespace {

// Each test gets its own small feedlot and scripted messages, then drives a screen as a user
// would: widgets are found by object name, buttons clicked, and results read from the grid, the
// database or the recorded print.
class PriceScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comma has to be in the session before a screen writes a price: the tests expect
        // texts such as "1650,00" and "35,500".
        session().separadorDecimal = QLatin1Char(',');
        resetSharedSettings();
        sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot Norte");
        sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 5");
        sharedSettings().Empresa_Telefono = QStringLiteral("4455");
        sharedSettings().Empresa_Mail = QStringLiteral("a@b.com");
        // The category editor is another folder's screen: here it records how it was asked for
        // and adds a category.
        screens().add(QStringLiteral("FrmCategorias"), [this](const ScreenRequest& r) {
            // tablaAgregar is read during the call, so the record shows what the session held when
            // the editor opened, not what it holds afterwards.
            pedidos.push_back(r.key + QLatin1Char('/') + session().tablaAgregar);
            f.conn().execute(QStringLiteral("insert into categorias_hacienda (id_cat, categoria) values (90, 'Vaca')"));
        });
    }
    // The registered lambda holds this fixture's address, so it has to leave the shared registry
    // before the fixture is destroyed.
    void TearDown() override { screens().remove(QStringLiteral("FrmCategorias")); }
    // Matches both the widget type and the object name, at any depth, and gives null if either
    // differs. Renaming a widget in a screen therefore means changing the name here too.
    template <class T> T* get(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    void click(QWidget* w, const char* name) { get<QPushButton>(w, name)->click(); }
    static QStringList columna(const FrmPrecios& w, int item)
    {
        QStringList out;
        for (grid::Row* r : w.grid()->model().topRows())
            out << r->record()->text(item);
        return out;
    }
    // What the preview shows, with the columns as they are while it is open.
    QStringList imprimir(FrmPrecios& w)
    {
        QStringList texts;
        auto previous = vf::ui::print::setPreviewHandler([&](const QString&, const vf::ui::print::PreviewRender&) {
            print::RecordingBackend rec;
            print::PrintCanvas canvas(rec);
            EXPECT_GE(grid::renderGrid(w.grid()->model(), canvas, w.opcionesImpresion()), 1);
            texts = rec.texts(1);
        });
        // The preview handler must run inside this click: it fills a local by reference, and the
        // previous handler is put back on the next line.
        click(&w, "CmdImprimir");
        vf::ui::print::setPreviewHandler(std::move(previous));
        return texts;
    }
    qint64 count(const QString& sql) { return f.conn().scalar(sql).toInt(); }

    // Declared before the feedlot, so the scripted services are in place while the feedlot is
    // built and are still there when it is destroyed.
    test::ScriptedServicesScope s;
    SmallFeedlot f;
    QStringList pedidos;
};

} // namespace

TEST_F(PriceScreens, TheCategoryFilterAndItsEditor)
{
    FrmPrexCat w(f.conn());
    auto* desde = get<QDateEdit>(&w, "DTdesde");
    // The range opens one month back: the end date printed further down is 15/03/2024, so the
    // start is 15/02/2024.
    EXPECT_EQ(desde->date(), QDate(2024, 2, 15));
    desde->setDate(QDate(2024, 1, 1));
    click(&w, "cmdlistar");
    EXPECT_EQ(columna(w, 2), (QStringList { "Novillo", "Novillo", "Ternero" }));

    auto* cmb = get<QComboBox>(&w, "CmbCat");
    EXPECT_TRUE(cmb->currentText().isEmpty());
    const int ternero = cmb->findText(QStringLiteral("Ternero"));
    cmb->setCurrentIndex(ternero);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it.
    // The filtered rows are then expected without pressing cmdlistar.
    emit cmb->activated(ternero);
    EXPECT_EQ(w.categoriaFiltro(), f.ids().ternero);
    EXPECT_EQ(columna(w, 2), (QStringList { "Ternero" }));

    click(&w, "CmdCat");
    EXPECT_EQ(pedidos, (QStringList { "categorias/categorias_Hacienda" })) << "under the editor's own command";
    // Coming back from the editor reloads the combo: the new Vaca is in it and the earlier choice
    // of Ternero is gone, so the next listing is unfiltered and has three rows again.
    EXPECT_TRUE(cmb->currentText().isEmpty());
    EXPECT_GE(cmb->findText(QStringLiteral("Vaca")), 0);
    click(&w, "cmdlistar");
    EXPECT_EQ(columna(w, 2).size(), 3);
    EXPECT_EQ(w.grid()->model().column(2)->entries().size(), 3u);
}

TEST_F(PriceScreens, DeleteAtOnceAndASaveRefusedThenFixed)
{
    FrmPrexCat w(f.conn());
    get<QDateEdit>(&w, "DTdesde")->setDate(QDate(2024, 1, 1));
    click(&w, "cmdlistar");
    grid::GridModel& m = w.grid()->model();
    // Counts the whole table, not the listed range, so the later checks can be written as
    // differences from this number.
    const qint64 antes = count(QStringLiteral("select count(*) from precio_x_categoria"));

    // The delete button of the first stored price; Cancelar does not bring it back.
    emit w.grid()->buttonClicked(m.topRows().at(0), 5, 0);
    // The row is gone from the table before cmdgrabar is pressed, and the list falls from three
    // rows to two.
    EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes - 1);
    EXPECT_EQ(m.topRows().size(), 2u);

    // Four new rows, one of them without a category.
    for (int i = 0; i < 4; ++i)
        emit w.grid()->buttonClicked(m.topRows().at(0), 4, 0);
    // New rows go to the end: two remaining plus four added make six, so the loop below fills
    // indexes 2 to 5.
    ASSERT_EQ(m.topRows().size(), 6u);
    for (int i = 2; i < 6; ++i) {
        m.editValue(m.topRows().at(size_t(i)), 1, QStringLiteral("10/4/2024"));
        // Prices run from 102 to 105 by index, which lets a stored price be traced to its row:
        // index 4 holds 104.
        m.editValue(m.topRows().at(size_t(i)), 3, QString::number(100 + i));
        if (i != 4)
            m.editValue(m.topRows().at(size_t(i)), 2, QStringLiteral("Novillo"), f.ids().novillo);
    }
    // Shown so that visibility can tell the outcomes apart: a refused save leaves the window open,
    // an accepted one closes it.
    w.show();
    click(&w, "cmdgrabar");
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("La fila 5 (10/04/2024) no tiene una Categoria")));
    EXPECT_TRUE(w.isVisible());
    // A refused save stores none of the new rows, not even the two complete ones above the faulty
    // row. The message counts rows from one, so index 4 is "fila 5".
    EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes - 1);

    m.editValue(m.topRows().at(4), 2, QStringLiteral("Ternero"), f.ids().ternero);
    click(&w, "cmdgrabar");
    EXPECT_FALSE(w.isVisible());
    // One row deleted and four added: antes - 1 + 4 = antes + 3.
    EXPECT_EQ(count(QStringLiteral("select count(*) from precio_x_categoria")), antes + 3);
    EXPECT_DOUBLE_EQ(Buscar_Precioxcat(f.conn(), f.ids().ternero, QDate(2024, 4, 10)), 104);
}

TEST_F(PriceScreens, ThePrintsLeaveOutTheButtonsAndCarryTheirHeadersAndFooter)
{
    FrmPrexCat cat(f.conn());
    get<QDateEdit>(&cat, "DTdesde")->setDate(QDate(2024, 1, 1));
    click(&cat, "cmdlistar");
    const QStringList t = imprimir(cat);
    // Both forms are needed: contains on the list asks for a whole printed text, contains on the
    // joined string also finds a part of one.
    const QString todo = t.join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("Historico de Precios por Categoria"))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("Desde: 01/01/2024")));
    EXPECT_TRUE(todo.contains(QStringLiteral("Hasta: 15/03/2024")));
    EXPECT_TRUE(todo.contains(QStringLiteral("Categoria: ")));
    EXPECT_TRUE(todo.contains(QStringLiteral("Feedlot Norte - Ruta 5 - 4455 - a@b.com")));
    EXPECT_TRUE(t.contains(QStringLiteral("Velmor FeedLot")));
    EXPECT_TRUE(t.contains(QStringLiteral("1650,00")));
    EXPECT_TRUE(cat.grid()->model().column(5)->isShown()); // back after the print
    // With a category chosen the header's last line names it.
    auto* cmb = get<QComboBox>(&cat, "CmbCat");
    const int novillo = cmb->findText(QStringLiteral("Novillo"));
    cmb->setCurrentIndex(novillo);
    emit cmb->activated(novillo);
    const QString filtrado = imprimir(cat).join(QLatin1Char('\n'));
    EXPECT_TRUE(filtrado.contains(QStringLiteral("Categoria: Novillo"))) << filtrado.toStdString();
    EXPECT_FALSE(filtrado.contains(QStringLiteral("Ternero")));

    FrmPrexEst est(f.conn());
    get<QDateEdit>(&est, "DTdesde")->setDate(QDate(2024, 1, 1));
    click(&est, "cmdlistar");
    const QString e = imprimir(est).join(QLatin1Char('\n'));
    EXPECT_TRUE(e.contains(QStringLiteral("Historico de Precios por Estadia")));
    EXPECT_TRUE(e.contains(QStringLiteral("Hasta: 15/03/2024")));
    EXPECT_FALSE(e.contains(QStringLiteral("Categoria")));
    EXPECT_TRUE(e.contains(QStringLiteral("350,00")));
}

TEST_F(PriceScreens, TheMilkPriceWindow)
{
    {
        // Each block builds a new window because the price list is filled on opening. Nothing is
        // stored yet, so this one starts with no entries and a blank price.
        FrmPrecioLeche w(f.conn());
        auto* pre = get<QComboBox>(&w, "txtpre");
        EXPECT_EQ(pre->count(), 0);
        EXPECT_TRUE(pre->currentText().isEmpty());
        w.show();
        pre->lineEdit()->setFocus();
        QTest::keyClicks(pre->lineEdit(), QStringLiteral("3a5.5"));
        // The letter is dropped with one message and the other keys stay. The point is accepted
        // while typing although the session's separator is a comma.
        EXPECT_EQ(pre->currentText(), QStringLiteral("35.5"));
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
        // Keys typed into the box itself (as the keyboard delivers them) are filtered alike.
        pre->lineEdit()->clear();
        QTest::keyClicks(pre, QStringLiteral("3a5.5"));
        EXPECT_EQ(pre->currentText(), QStringLiteral("35.5"));
        EXPECT_EQ(s.messages->shown.size(), 2u);
        emit pre->lineEdit()->editingFinished();
        // Leaving the field rewrites the price with the session's comma and three decimals: 35.5
        // becomes "35,500".
        EXPECT_EQ(pre->currentText(), QStringLiteral("35,500"));
        click(&w, "cmdgrabar");
        EXPECT_EQ(s.messages->last().text, QStringLiteral("El Precio se Modificó Correctamente"));
    }
    Guardar_Precio_Leche(f.conn(), 30, QDate(2024, 3, 1));
    {
        FrmPrecioLeche w(f.conn());
        auto* pre = get<QComboBox>(&w, "txtpre");
        ASSERT_EQ(pre->count(), 2);
        // Entries run from the newest date down, not in order of saving: the 1 March price was
        // stored last but comes second.
        EXPECT_EQ(pre->itemText(0), QStringLiteral("15/03/2024 | $ 35,5"));
        EXPECT_EQ(pre->currentText(), QStringLiteral("35,5"));
        // An entry gives only its price; Grabar without touching stores the latest price for the day.
        pre->setCurrentIndex(1);
        emit pre->activated(1);
        EXPECT_EQ(pre->currentText(), QStringLiteral("30"));
        click(&w, "cmdcancelar");
    }
    {
        FrmPrecioLeche w(f.conn());
        get<QDateEdit>(&w, "DT")->setDate(QDate(2024, 3, 10));
        w.show();
        click(&w, "cmdgrabar");
    }
    // Three rows with different dates: 15 March from the first window, 1 March from the direct
    // call and 10 March from the last window. The cancelled window added none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Precio_Leche")), 3);
    EXPECT_DOUBLE_EQ(*Ultimo_Precio_Leche(f.conn()), 35.5);
}

TEST_F(PriceScreens, TheMilkWindowOpenedAgainComesToTheFrontAsItIs)
{
    ScreenRegistry r;
    registerScreens(r);
    QWidget main;
    ScreenRequest q;
    // The window becomes a child of main, which is how findChildren counts it below and why it is
    // destroyed along with main.
    q.owner = &main;
    q.modal = false;
    q.key = QStringLiteral("prelec");
    q.connection = &f.conn();
    ASSERT_TRUE(r.open(QStringLiteral("FrmPrecioLeche"), q));
    auto abiertas = main.findChildren<FrmPrecioLeche*>();
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_TRUE(abiertas[0]->isVisible());
    // Stored between the two openings: a newly built window would list this price, so an empty
    // combo afterwards shows that the first window came back.
    Guardar_Precio_Leche(f.conn(), 30, QDate(2024, 3, 1));
    ASSERT_TRUE(r.open(QStringLiteral("FrmPrecioLeche"), q));
    abiertas = main.findChildren<FrmPrecioLeche*>();
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(get<QComboBox>(abiertas[0], "txtpre")->count(), 0); // not reloaded
    for (const char* screen : { "FrmPrexCat", "FrmPrexEst" })
        EXPECT_TRUE(r.has(QString::fromLatin1(screen)));
    abiertas[0]->close();
}
