/*
 * Drives the designer window's filter grid and its text import and export against a small test
 * database, with scripted services answering for message boxes, file dialogs and prompts. The
 * fixture opens the window and loads one report before each test; a test then presses a cell
 * button or a widget and reads back the grid, the editor's values, the recorded messages or the
 * stored rows. Scripted answers are queued, so they go in before the click that consumes them.
 * Some handlers are called directly, others are reached through their buttons.
 */
#include "report_designer/ui/FrmCreacion.h"

#include "DesignerFixture.h"
#include "support/ScriptedServices.h"

#include "report_designer/CargarReportes.h"
#include "report_designer/DefinicionReporteTxt.h"
#include "report_designer/ReemplazoFiltro.h"
#include "report_designer/SetearGrillaFiltros.h"

#include "core/grid/GridModel.h"
#include "core/text/Windows1252.h"
#include "core/ui/grid/GridView.h"

#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

// The designer on the small feedlot with "Descargas" loaded: its first option's query has a
// "where" with a date, a text and a numeric condition.
struct Filtros : ::testing::Test {
    // Members are destroyed in reverse order, so the window goes before the database and the
    // scripted services it works with.
    test::ScriptedServicesScope scripted;
    test::SmallFeedlot f;
    std::unique_ptr<report_designer::ui::FrmCreacion> w;
    QTemporaryDir dir;

    void SetUp() override
    {
        w = std::make_unique<report_designer::ui::FrmCreacion>(f.conn());
        cargar(f.ids().repDescargas);
    }
    // Selecting in the model is followed by an explicit Click(), which does the loading. An id
    // that is not in the tree selects nothing, and Click() runs all the same.
    void cargar(qint64 id)
    {
        for (grid::Row* r : arbol().allRows())
            if (idDeFila(r) == id)
                arbol().selectOnly(r);
        w->Click();
    }
    grid::GridModel& arbol() const { return w->arbol()->model(); }
    grid::GridModel& grilla(int i = 0) const { return w->filtros(i)->model(); }
    // r is a display row, not a record number, so after a move this gives the record now shown at
    // that place.
    grid::Record* fila(int r, int i = 0) const { return grilla(i).row(r)->record(); }
    QString celda(int r, int item) const { return fila(r)->cell(item).text(); }
    // The window is not shown in these tests, so isVisible() would be false throughout;
    // isVisibleTo() tells whether the frame would appear along with its window.
    bool marcoVisible() const { return w->findChild<QFrame*>(QStringLiteral("FrReemp"))->isVisibleTo(w.get()); }
    QPlainTextEdit* caja() const { return w->findChild<QPlainTextEdit*>(QStringLiteral("TxtSql")); }
    void boton(int r, int item, int i = 0) { w->ReportF1_ItemButtonClick(i, grilla(i).row(r), item); }
    // Selects the first occurrence of t, with the anchor at its start and the cursor just past its
    // end. A failed ASSERT leaves this helper but not the calling test.
    void seleccionarEnCaja(const QString& t)
    {
        const qsizetype p = caja()->toPlainText().indexOf(t);
        ASSERT_GE(p, 0) << t.toStdString();
        QTextCursor c(caja()->document());
        c.setPosition(int(p));
        c.setPosition(int(p + t.size()), QTextCursor::KeepAnchor);
        caja()->setTextCursor(c);
    }
    QString seleccion() const { return caja()->textCursor().selectedText(); }
};

const QString kFecha = QStringLiteral("v.Fecha between #03 01 2024# and #03 31 2024#");

} // namespace

TEST_F(Filtros, ThePickerShowsTheWherePartAndTypesTheSelection)
{
    boton(0, kFiltroReemplazo);
    ASSERT_TRUE(marcoVisible());
    EXPECT_TRUE(scripted.messages->shown.empty());
    EXPECT_TRUE(caja()->isReadOnly());
    // The box starts at the first condition, without the word "where" itself.
    EXPECT_TRUE(caja()->toPlainText().startsWith(kFecha + QStringLiteral(" AND d.Descripcion")));
    EXPECT_EQ(seleccion(), kFecha);

    // A number picked: its type and text go into the row, the query stays as it was.
    const QString sql = w->editor().opciones[0].sql;
    seleccionarEnCaja(QStringLiteral("d.Kg_Real >= 5"));
    w->findChild<QPushButton*>(QStringLiteral("CmdSel"))->click();
    EXPECT_FALSE(marcoVisible());
    EXPECT_EQ(celda(0, kFiltroTipo), QStringLiteral("Numerico"));
    EXPECT_EQ(celda(0, kFiltroReemplazo), QStringLiteral("d.Kg_Real >= 5"));
    EXPECT_EQ(w->editor().opciones[0].sql, sql);

    // The text condition of row 2, picked after the rows were moved: it lands in that row.
    boton(1, kFiltroReemplazo);
    EXPECT_EQ(seleccion(), QStringLiteral("d.Descripcion like 'CORRAL 1'"));
    seleccionarEnCaja(QStringLiteral("d.Descripcion like 'CORRAL 1'"));
    // With the picker still open, this swaps display rows 0 and 1. A target kept as a row index
    // would now write "Texto" into the row that holds the Kg_Real condition.
    grilla().selectOnly(grilla().row(1));
    w->CmdUp_Click(0);
    w->CmdSel_Click();
    EXPECT_EQ(celda(0, kFiltroNombre), QStringLiteral("Corral:"));
    EXPECT_EQ(celda(0, kFiltroTipo), QStringLiteral("Texto"));

    // Without a selection "Seleccionar" only hides the frame.
    boton(1, kFiltroReemplazo);
    // Moving the cursor without KeepAnchor drops the selection the picker made.
    caja()->moveCursor(QTextCursor::End);
    w->CmdSel_Click();
    EXPECT_FALSE(marcoVisible());
    // Row 1 is the former row 0, pushed down by CmdUp_Click, and it still holds what was picked
    // for it first.
    EXPECT_EQ(celda(1, kFiltroReemplazo), QStringLiteral("d.Kg_Real >= 5"));
}

TEST_F(Filtros, ThePickerWarnsOfAMissingWhereOrReplacement)
{
    // This replacement does not occur in the query: the picker warns but still opens, with nothing
    // selected.
    fila(2)->set(kFiltroReemplazo, QStringLiteral("id = 99"));
    boton(2, kFiltroReemplazo);
    ASSERT_EQ(scripted.messages->shown.size(), 1u);
    EXPECT_EQ(scripted.messages->last().text, kReemplazoNoEncontrado);
    EXPECT_EQ(scripted.messages->last().title, kTituloReemplazo);
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(marcoVisible());
    EXPECT_TRUE(seleccion().isEmpty());
    // Hides the frame again; otherwise the last check of this test could not tell whether the next
    // press had opened it.
    w->CmdSel_Click();

    // The third option has no query.
    boton(0, kFiltroReemplazo, 2);
    EXPECT_EQ(scripted.messages->last().text, kSinWhere);
    EXPECT_FALSE(marcoVisible());
}

// "SQL de Carga" on an empty cell opens the test window on the empty text and takes back what
// it hands back; "Elim" removes the row and the save stores the nine left.
TEST_F(Filtros, LoadQueryAndRemoval)
{
    QStringList abiertos;
    // Takes the place of the test window: it records the text it is given and returns a fixed
    // query. It captures a local by reference, so it must not be called once the test body has
    // ended.
    w->editarSql = [&](const QString& s) {
        abiertos << s;
        return QStringLiteral("SELECT id FROM rodeos");
    };
    boton(0, kFiltroSql);
    // The expected list holds one empty string, so this also proves that the hook was called once.
    EXPECT_EQ(abiertos, QStringList { QString() });
    EXPECT_EQ(celda(0, kFiltroSql), QStringLiteral("SELECT id FROM rodeos"));
    EXPECT_EQ(w->Sql_Prueba(), QStringLiteral("SELECT id FROM rodeos"));

    boton(0, kFiltroElim);
    ASSERT_EQ(grilla().rowCount(), 9);
    EXPECT_EQ(celda(0, kFiltroNombre), QStringLiteral("Corral:"));
    grilla().selectOnly(grilla().row(0));
    w->findChild<QPushButton*>(QStringLiteral("CmdDown0"))->click();
    EXPECT_EQ(celda(1, kFiltroNombre), QStringLiteral("Corral:"));
    // The rows are read in display order: the one moved to place 1 comes back as filtros[1], and
    // with nine rows left the tenth slot, filtros[9], is blank.
    const OpcionEditor o = w->editor().opciones[0];
    EXPECT_EQ(o.filtros[1].nombre, QStringLiteral("Corral:"));
    EXPECT_TRUE(o.filtros[9].nombre.isEmpty());
}

TEST_F(Filtros, ExportarWritesTheSelectedRowsAndImportarAddsRoots)
{
    const qint64 descargas = f.ids().repDescargas, recetas = f.ids().repRecetas;
    // Collected in the tree's order, which the exported file is expected to keep.
    std::vector<grid::Row*> sel;
    for (grid::Row* r : arbol().allRows())
        if (idDeFila(r) == descargas || idDeFila(r) == recetas)
            sel.push_back(r);
    arbol().setSelectedRows(sel);

    // Cancelled: told so, nothing written.
    w->findChild<QPushButton*>(QStringLiteral("CmdExpor"))->click();
    // No path was queued, which the scripted dialog treats as cancelled; the request itself is
    // still recorded.
    ASSERT_EQ(scripted.files->saved.size(), 1u);
    EXPECT_EQ(scripted.files->saved[0].filter, QStringLiteral("Archivos de Texto (*.txt)|*.txt"));
    EXPECT_EQ(scripted.messages->last().text, QStringLiteral("No se selecciono el destino del archivo"));
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Exclamation);

    const QString ruta = dir.filePath(QStringLiteral("reportes.txt"));
    scripted.files->answers.push_back(ruta);
    w->findChild<QPushButton*>(QStringLiteral("CmdExpor"))->click();
    EXPECT_EQ(scripted.messages->last().text, QStringLiteral("El archivo se exportó correctamente"));
    QFile file(ruta);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, definicionesTxt(f.conn(), { descargas, recetas }).value()) << "in row order";

    // Both names are stored: asked for each; "No" imports under the name typed (the free one is
    // offered), "Cancelar" leaves it out.
    const int raices = arbol().rowCount();
    scripted.files->answers.push_back(ruta);
    // The answers are used up in file order: No for "Descargas", Cancel for "Recetas". The single
    // prompt text serves the No.
    scripted.messages->answer(MsgResult::No);
    scripted.messages->answer(MsgResult::Cancel);
    scripted.inputs->answer(QStringLiteral("Descargas del archivo"));
    const size_t antes = scripted.messages->shown.size();
    w->findChild<QPushButton*>(QStringLiteral("CmdImpo"))->click();
    ASSERT_EQ(scripted.messages->shown.size(), antes + 2);
    // The compared prefix is exactly 40 characters, 29 up to the opening quote and 11 for the
    // quoted name, so the rest of the question may change freely.
    EXPECT_EQ(scripted.messages->shown[antes].text.left(40),
        QStringLiteral("Ya existe un reporte llamado \"Descargas\"").left(40));
    EXPECT_EQ(scripted.messages->shown[antes].title, QStringLiteral("Importar"));
    ASSERT_EQ(scripted.inputs->asked.size(), 1u);
    EXPECT_EQ(scripted.inputs->asked[0].initial, QStringLiteral("Descargas (2)"));
    EXPECT_EQ(arbol().rowCount(), raices + 1) << "the tree reloaded";
    EXPECT_EQ(f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = 'Descargas'")).toInt(), 1);
    EXPECT_EQ(
        f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = 'Descargas del archivo'")).toInt(),
        1);
    EXPECT_EQ(f.conn().scalar(QStringLiteral("SELECT count(*) FROM reportes WHERE Nombre = 'Recetas'")).toInt(), 1);

    // A cut file: the definitions before the error are shown, the error in the import's words.
    QFile cut(ruta);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(text::toWindows1252(QStringLiteral("\r\nReporte: Nuevo\r\nIcono: 2\r\nReporte: Roto\r\nIcono: x")));
    // Closed before the import so that the buffered bytes are in the file when it is read.
    cut.close();
    const size_t mensajes = scripted.messages->shown.size();
    scripted.files->answers.push_back(ruta);
    w->CmdImpo_Click();
    // One root came from the first import and one is "Nuevo": what precedes the bad icon stays
    // stored although the import ends in an error.
    EXPECT_EQ(arbol().rowCount(), raices + 2);
    ASSERT_EQ(scripted.messages->shown.size(), mensajes + 1);
    EXPECT_TRUE(scripted.messages->last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(scripted.messages->last().text.endsWith(QStringLiteral(" en procedimiento CmdImpo_Click")));
    EXPECT_TRUE(scripted.messages->last().text.contains(QStringLiteral("\"Roto\"")));
    EXPECT_EQ(scripted.messages->last().title, QStringLiteral(" Error 13"));
    EXPECT_EQ(scripted.messages->last().icon, MsgIcon::Critical);

    // The open dialog cancelled: nothing happens.
    w->CmdImpo_Click();
    // The earlier imports used up the queued paths, so this dialog counts as cancelled and adds no
    // message.
    EXPECT_EQ(scripted.messages->shown.size(), mensajes + 1);
}
