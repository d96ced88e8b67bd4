// The result per batch screen offscreen: the run from "Cargar", its messages, the print's title
// and footer, the export and the registration.
#include "results/ui/FrmResultado.h"
#include "results/ui/Screens.h"

#include "core/grid/ExportTable.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/grid/GridPrinter.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PrintJobs.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::results;
using namespace vf::results::ui;
using test::SmallFeedlot;

namespace {

// Runs the result-per-batch window against a small database and checks what reaches the grid, the
// message box, the printed page and the exported file. The fixture prepares the company settings
// and one purchase of tropa 0012; each test then builds its own window, so it can spoil the
// database or feed a report by hand without touching the others. Most tests go through cargar(),
// which types the tropa and presses the load button, while imprimir() catches the preview and
// returns the texts of page one.
class ResultScreen : public ::testing::Test {
protected:
    ResultScreen()
    {
        // There is no reset after a test, so each one clears what the previous left before setting
        // its own company data.
        resetSharedSettings();
        sharedSettings().Empresa_Denominacion = QStringLiteral("Feedlot Norte");
        sharedSettings().Empresa_Direccion = QStringLiteral("Ruta 5");
        sharedSettings().Empresa_Telefono = QStringLiteral("4455");
        sharedSettings().Empresa_Mail = QStringLiteral("a@b.com");
        // The date matters later: a run for 0012 moves the from-date to the day before this note.
        f.addRemitoCompra({ QStringLiteral("0001-00000001"), QDate(2024, 2, 1), f.ids().haciendaSur,
            { { QStringLiteral("4"), QStringLiteral("0012"), f.ids().ternero, 40, 250, 1.2 } } });
    }
    template <class T> T* get(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    void click(QWidget* w, const char* name) { get<QPushButton>(w, name)->click(); }
    void cargar(FrmResultado& w, const QString& tropa)
    {
        // Typed rather than picked from the list, so that an empty or unlisted tropa can be tried
        // too.
        get<QComboBox>(&w, "CmbTropa")->setEditText(tropa);
        click(&w, "CmdVer");
    }
    QStringList imprimir(FrmResultado& w)
    {
        QStringList texts;
        // The handler captures locals by reference, so it must run during the click below and be
        // taken out before this method returns.
        auto previous = vf::ui::print::setPreviewHandler([&](const QString&, const vf::ui::print::PreviewRender&) {
            print::RecordingBackend rec;
            print::PrintCanvas canvas(rec);
            // Renders the window's model and options itself and ignores the render function it is
            // handed, so the texts depend on opcionesImpresion() and the grid alone.
            EXPECT_GE(grid::renderGrid(w.report()->model(), canvas, w.opcionesImpresion()), 1);
            texts = rec.texts(1);
        });
        click(&w, "CmdImprimir");
        // Puts the earlier handler back; otherwise a later preview would write into a list that no
        // longer exists. If the click opened no preview, the returned list is empty.
        vf::ui::print::setPreviewHandler(std::move(previous));
        return texts;
    }

    test::ScriptedServicesScope s;
    SmallFeedlot f;
};

} // namespace

TEST_F(ResultScreen, TheRunFromCargar)
{
    FrmResultado w(f.conn());
    auto* desde = get<QDateEdit>(&w, "DTdesde");
    auto* hasta = get<QDateEdit>(&w, "DThasta");
    // One month before the fixture's day, 15/03/2024, until a run replaces it.
    EXPECT_EQ(desde->date(), QDate(2024, 2, 15));
    EXPECT_EQ(hasta->date(), SmallFeedlot::kDia);
    EXPECT_GE(get<QComboBox>(&w, "CmbTropa")->findText(QStringLiteral("0012")), 0);

    cargar(w, QStringLiteral("0012"));
    EXPECT_TRUE(s.messages->shown.empty());
    EXPECT_EQ(desde->date(), QDate(2024, 1, 31));
    // Held through the whole test: later runs refill this same model, so the counts below read the
    // current grid.
    const grid::GridModel& m = w.report()->model();
    ASSERT_EQ(m.columnCount(), 8);
    // No "Col 0": the section title rows carry the captions, so the header is not shown.
    EXPECT_EQ(m.column(0)->caption(), "");
    EXPECT_TRUE(w.report()->treeView()->isHeaderHidden());
    const int filas = m.recordCount();
    // The closing block of the result takes eight rows by itself, so more than eight means that
    // sections were loaded too.
    EXPECT_GT(filas, 8);
    // The title row is shaded, the total row bold.
    EXPECT_EQ(m.record(0)->text(0), "INGRESOS");
    EXPECT_EQ(m.record(0)->cellAt(3)->background(), grid::Color::hex(0xE0E0E0));
    int total = 0;
    // Stops at the first total row or at the end; the assertion after it keeps a missing total
    // from being read past the last record.
    while (total < filas && m.record(total)->text(0) != "Total")
        ++total;
    ASSERT_LT(total, filas);
    EXPECT_TRUE(m.record(total)->cellAt(0)->isBold());

    // A to-date after today keeps the grid as it was.
    hasta->setDate(SmallFeedlot::kDia.addDays(1));
    click(&w, "CmdVer");
    EXPECT_EQ(s.messages->last().text, "La Fecha hasta no puede ser mayor al dia de hoy");
    EXPECT_EQ(s.messages->last().title, "Resultado por Tropa");
    EXPECT_EQ(m.recordCount(), filas);

    // No tropa: an empty grid with its eight columns.
    hasta->setDate(SmallFeedlot::kDia);
    // Unlike the refused date, which keeps the old rows, a missing tropa clears them. The date was
    // put back first so that only the tropa is wrong.
    cargar(w, QString());
    EXPECT_EQ(s.messages->last().text, "Debe seleccionar una tropa");
    EXPECT_EQ(m.recordCount(), 0);
    EXPECT_EQ(m.columnCount(), 8);

    // Enter in the tropa runs it too.
    auto* tropa = get<QComboBox>(&w, "CmbTropa");
    tropa->setEditText(QStringLiteral("0012"));
    // The key goes to the combo's inner editor, where typing lands. The grid was empty just
    // before, so the full count proves a new run.
    QTest::keyClick(tropa->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(m.recordCount(), filas);
}

TEST_F(ResultScreen, ThePrintsTitleAndFooter)
{
    FrmResultado w(f.conn());
    cargar(w, QStringLiteral("0012"));
    const QStringList texts = imprimir(w);
    EXPECT_TRUE(texts.join('|').contains("Resultado por Tropa - Desde: 31/01/2024 Hasta: 15/03/2024"));
    EXPECT_TRUE(texts.join('|').contains("Tropa: 0012"));
    // On a QStringList contains() wants a whole text to match, so each footer must be drawn as one
    // piece; the joined checks above accept a part.
    EXPECT_TRUE(texts.contains("Velmor FeedLot - 15/03/2024"));
    EXPECT_TRUE(texts.contains("Feedlot Norte - Ruta 5 - 4455 - a@b.com"));

    // The panel closed: no dates; no tropa: no tropa line.
    click(&w, "cmdcer");
    get<QComboBox>(&w, "CmbTropa")->setEditText(QString());
    const QString titulo = w.opcionesImpresion().header;
    EXPECT_EQ(titulo, "Resultado por Tropa");
    // The same button opens the panel again, which leaves the placeholder text as the only thing
    // under test.
    click(&w, "cmdcer");
    get<QComboBox>(&w, "CmbTropa")->setEditText(QStringLiteral("Seleccione"));
    EXPECT_FALSE(w.opcionesImpresion().header.contains("Tropa:"));
}

TEST_F(ResultScreen, TheExportKeepsTextsAndNumbers)
{
    FrmResultado w(f.conn());
    // Built by hand and shown through mostrar(), so the exact values are known without a database
    // run.
    ReporteTropa r;
    r.agregar(TipoFila::Detalle,
        { texto("0012"), crudo(40), texto("Ternero"), crudo(268), numero(10720, "#,##0"), numero(2.4, "#,##0.00"),
            numero(25728, "#,##0.00"), vacia() });
    // Plain quantities show like the formatted cells beside them and export every decimal.
    r.agregar(TipoFila::Total,
        { texto("Total"), crudo(1234), vacia(), crudo(453.552727272727), crudo(8410.5), vacia(), vacia(), vacia() });
    w.mostrar(r);
    const grid::ExportTable t = grid::toExportTable(w.report()->model());
    EXPECT_EQ(t.captions, QStringList(8, QString()));
    ASSERT_EQ(t.rows.size(), 2u);
    // Cells 1 to 4 of the total row: whole quantities show no decimals, others two, so 453.5527...
    // reads "453,55" and 8410.5 reads "8.410,50".
    EXPECT_EQ(std::vector<QString>(t.rows[1].texts.begin() + 1, t.rows[1].texts.begin() + 5),
        (std::vector<QString> { "1.234", "", "453,55", "8.410,50" }));
    EXPECT_DOUBLE_EQ(t.rows[1].values[3].toDouble(), 453.552727272727);
    // The tropa must stay a text: as a number "0012" would lose its leading zeros.
    EXPECT_EQ(t.rows[0].values[0].typeId(), QMetaType::QString);
    EXPECT_EQ(t.rows[0].values[0].toString(), "0012");
    EXPECT_EQ(t.rows[0].values[6].typeId(), QMetaType::Double);
    EXPECT_EQ(t.rows[0].values[6].toDouble(), 25728);
    EXPECT_EQ(t.rows[0].texts[6], "25.728,00");

    // A cancelled dialog shows nothing; a chosen file is written and confirmed.
    s.files->answers.push_back(QString());
    click(&w, "CmdExportar");
    EXPECT_TRUE(s.messages->shown.empty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("resultado.xlsx"));
    s.files->answers.push_back(file);
    click(&w, "CmdExportar");
    EXPECT_TRUE(QFile::exists(file));
    // Exactly one message over both exports, so the cancelled one added none.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, " Datos exportados en " + file);
}

TEST_F(ResultScreen, ADatabaseErrorShowsItsProcedure)
{
    FrmResultado w(f.conn());
    // Dropped after the window is built, so its opening queries still work and the run fails
    // midway.
    f.conn().execute(QStringLiteral("drop table Pesadas"));
    get<QDateEdit>(&w, "DThasta")->setDate(QDate(2024, 3, 10));
    cargar(w, QStringLiteral("0012"));
    ASSERT_EQ(s.messages->shown.size(), 1u);
    // Only the fixed ends are compared; the middle is the database's own error text.
    EXPECT_TRUE(s.messages->last().text.endsWith(" en Procedimiento Cargar_Datos"));
    EXPECT_TRUE(s.messages->last().title.startsWith("Error Numero "));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    // The rows up to the final herd's title stay.
    const grid::GridModel& m = w.report()->model();
    ASSERT_GT(m.recordCount(), 2);
    // The title being last shows that neither herd lines nor the closing result were added after
    // the error.
    EXPECT_EQ(m.record(m.recordCount() - 1)->text(0), "EX.FINAL");
}

TEST_F(ResultScreen, IsRegistered)
{
    ScreenRegistry r;
    vf::results::registerScreens(r);
    EXPECT_TRUE(r.has(QStringLiteral("FrmResultado")));
}
