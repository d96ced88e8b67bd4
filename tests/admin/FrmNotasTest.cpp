// The notes window offscreen, on a current-schema database, with scripted messages and the fixed
// clock (today 15/03/2024).
#include "admin/ui/FrmNotas.h"

#include "admin/Notas.h"

#include "core/db/Connection.h"
#include "core/print/RecordingBackend.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ListView.h"
#include "core/ui/print/PrintJobs.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using vf::admin::ui::FrmNotas;
using Botones = FrmNotas::Botones;

namespace {

// A print job on the recording backend that hands its drawing over when the job ends.
using Op = print::RecordingBackend::Op;
// The job owns its backend and destroys it, so the drawing is copied out in the destructor, the
// last moment it exists. out must be set by then and must point to a vector that outlives the job.
struct KeptBackend : print::RecordingBackend {
    std::vector<Op>* out = nullptr;
    ~KeptBackend() override { *out = ops; }
};
class RecordingJob : public ui::print::PrintJob {
public:
    explicit RecordingJob(std::vector<Op>* out)
    {
        auto b = std::make_unique<KeptBackend>();
        // The target is set before attach takes the backend over, as the pointer is empty after
        // the move.
        b->out = out;
        attach(std::move(b));
    }
};

// Four notes placed around the range the window opens with, 15/12/2023 to 15/03/2024: one before
// it, one exactly on its first day and two inside. Most counts below come from this: four rows in
// the table, three in the list.
class NotasScreen : public ::testing::Test {
protected:
    NotasScreen()
    {
        resetSharedSettings();
        // With "Si" a saved new note is followed by a message; the test of the add chain also
        // tries "No".
        sharedSettings().Agregar_Continuo = QStringLiteral("Si");
        session().usuario.nombre = QStringLiteral("Gómez, Ana");
        nota(QDate(2023, 11, 20), QStringLiteral("vieja, fuera del rango"));
        nota(QDate(2023, 12, 15), QStringLiteral("pedir sal mineral"));
        nota(QDate(2024, 2, 3), QStringLiteral("vacunar corral 4"));
        nota(QDate(2024, 3, 10), QStringLiteral("revisar bebederos"));
    }
    ~NotasScreen() override { resetSession(); }
    // The 0 in the first place makes it a new note. The value returned is the key the database
    // gave it.
    qint64 nota(QDate fecha, const QString& texto) { return admin::Grabar_Nota(c(), { 0, fecha, texto }).value(); }
    template <class T> T* get(FrmNotas& w, const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    vf::ui::ListView* lista(FrmNotas& w) { return get<vf::ui::ListView>(w, "ListNote"); }
    // Column 1 is the text of the note and column 0 its date, as the list shows it.
    QStringList filas(FrmNotas& w, int col = 1)
    {
        QStringList out;
        for (int i = 0; i < lista(w)->count(); ++i)
            out << lista(w)->item(i)->text(col);
        return out;
    }
    // The click handler is called by hand, because making a row current from code is not a mouse
    // click.
    void elegir(FrmNotas& w, int fila)
    {
        lista(w)->setCurrentItem(lista(w)->item(fila));
        w.ListNote_Click();
    }
    // The buttons usable, in a fixed order.
    QString usables(FrmNotas& w)
    {
        // The fixed order lets a whole set of buttons be compared as one string, so a button
        // enabled by mistake fails as surely as one missing.
        QStringList out;
        for (const char* b : { "cmdagregar", "CmdModificar", "cmdborrar", "cmdgrabar", "cmdcancelar", "CmdImprimir" })
            if (get<QPushButton>(w, b)->isEnabled())
                out << QString::fromLatin1(b);
        return out.join(QLatin1Char(' '));
    }
    QString texto(FrmNotas& w) { return get<QPlainTextEdit>(w, "TxtNota")->toPlainText(); }
    // Counts the whole table, whatever the range or the phrase. Comparing it with filas() tells a
    // note that was not stored from one that is only not listed.
    int cuenta() { return c().scalar(QStringLiteral("select count(*) from notas")).toInt(); }
    db::Connection& c() { return t->conn(); }

    // Both members are built before the constructor's body runs, which already writes its notes
    // through c(). Moving the inserts to a member initialiser placed above them would use a
    // connection that does not exist yet.
    test::ScriptedServicesScope s;
    std::unique_ptr<test::TempDb> t = test::currentSchemaDb();
};

TEST_F(NotasScreen, OpensOnTheLastThreeMonthsAndTheFilterNarrowsAsTyped)
{
    FrmNotas w(c());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Notas Recordatorias"));
    EXPECT_EQ(get<QDateEdit>(w, "DtDesde")->date(), QDate(2023, 12, 15));
    EXPECT_EQ(get<QDateEdit>(w, "DtHasta")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(get<QDateEdit>(w, "DT")->date(), QDate(2024, 3, 15));
    // The newest note comes first. The note of 15/12/2023 is listed, so the first day belongs to
    // the range, and the one of 20/11/2023 is left out.
    EXPECT_EQ(filas(w), (QStringList { "revisar bebederos", "vacunar corral 4", "pedir sal mineral" }));
    EXPECT_EQ(filas(w, 0), (QStringList { "10/03/2024", "03/02/2024", "15/12/2023" }));
    EXPECT_EQ(lista(w)->columnCount(), 2);
    EXPECT_FALSE(get<QLabel>(w, "lblley")->isVisible());

    auto* fil = get<QLineEdit>(w, "TxtFil");
    // The phrase is looked for anywhere in the text: "co" is found in "corral". With one letter
    // erased, "c" still matches that note alone.
    QTest::keyClicks(fil, QStringLiteral("co"));
    EXPECT_EQ(filas(w), (QStringList { "vacunar corral 4" })) << "reloaded at each key release";
    QTest::keyClick(fil, Qt::Key_Backspace);
    EXPECT_EQ(filas(w), (QStringList { "vacunar corral 4" }));
    QTest::keyClick(fil, Qt::Key_Backspace);
    EXPECT_EQ(filas(w).size(), 3) << "an emptied box shows the whole range";

    QTest::keyClicks(fil, QStringLiteral("sal"));
    EXPECT_EQ(filas(w).size(), 1);
    get<QPushButton>(w, "CmdVer")->click();
    EXPECT_EQ(filas(w).size(), 3) << "Cargar ignores the phrase";
    // Cargar leaves the phrase in its box, though the list no longer follows it.
    EXPECT_EQ(fil->text(), QStringLiteral("sal"));

    // Moving the start back brings in the note of 20/11/2023, which makes four.
    get<QDateEdit>(w, "DtDesde")->setDate(QDate(2023, 1, 1));
    get<QPushButton>(w, "CmdVer")->click();
    EXPECT_EQ(filas(w).size(), 4);
}

// Each case drives a new window through its steps and then checks the buttons, the state the
// window reports and what can be edited. The cases share one database and run in order, so the one
// that deletes a note comes last.
TEST_F(NotasScreen, TheButtonsAfterEachStep)
{
    const struct {
        const char* paso;
        std::function<void(FrmNotas&)> hacer;
        const char* usables;
        Botones botones;
    } casos[] = {
        { "opening", [](FrmNotas&) {}, "cmdagregar CmdImprimir", Botones::Navegar },
        { "a row", [&](FrmNotas& w) { elegir(w, 1); }, "cmdagregar CmdModificar cmdborrar cmdcancelar CmdImprimir",
            Botones::NavegarConNota },
        { "an empty list",
            [&](FrmNotas& w) {
                // A row is taken first, so that the window has a note to forget. The start then
                // goes past the end of the range, which empties the list, and the click with no
                // row must bring the buttons back to Navegar.
                elegir(w, 1);
                get<QDateEdit>(w, "DtDesde")->setDate(QDate(2025, 1, 1));
                w.CmdVer_Click();
                w.ListNote_Click();
            },
            "cmdagregar CmdImprimir", Botones::Navegar },
        { "Agregar", [](FrmNotas& w) { w.cmdAgregar_Click(); }, "cmdgrabar cmdcancelar", Botones::Editar },
        { "Modificar",
            [&](FrmNotas& w) {
                elegir(w, 0);
                w.CmdModificar_Click();
            },
            "cmdgrabar cmdcancelar", Botones::Editar },
        { "Cancelar",
            [&](FrmNotas& w) {
                // Cancelling ends in Navegar and not in NavegarConNota: the note taken before is
                // let go with the edit.
                elegir(w, 0);
                w.CmdModificar_Click();
                w.CmdCancelar_Click();
            },
            "cmdagregar CmdImprimir", Botones::Navegar },
        { "Grabar adding",
            [](FrmNotas& w) {
                // Saving in add mode leaves the window in Editar, ready for another note, while
                // saving a change goes back to NavegarConNota.
                w.cmdAgregar_Click();
                w.CmdGrabar_Click();
            },
            "cmdgrabar cmdcancelar", Botones::Editar },
        { "Grabar modifying",
            [&](FrmNotas& w) {
                elegir(w, 0);
                w.CmdModificar_Click();
                w.CmdGrabar_Click();
            },
            "cmdagregar CmdModificar cmdborrar cmdcancelar CmdImprimir", Botones::NavegarConNota },
        { "Eliminar",
            [&](FrmNotas& w) {
                elegir(w, 0);
                w.cmdBorrar_Click();
            },
            "cmdagregar CmdImprimir", Botones::Navegar },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.paso);
        // Yes answers the question before saving or deleting, and Ok the message that may follow.
        // The list is set anew for each case, so answers left over from one do not reach the next.
        s.messages->answers = { MsgResult::Yes, MsgResult::Ok };
        FrmNotas w(c());
        k.hacer(w);
        EXPECT_EQ(usables(w), QString::fromLatin1(k.usables));
        EXPECT_EQ(w.botones(), k.botones);
        const bool editando = k.botones == Botones::Editar;
        // Editing turns the two round together: the group FrHac is closed and the text opens, and
        // the reverse when the edit ends.
        EXPECT_EQ(get<QGroupBox>(w, "FrHac")->isEnabled(), !editando);
        EXPECT_EQ(get<QPlainTextEdit>(w, "TxtNota")->isReadOnly(), !editando);
        // Outside an edit Cargar must be usable; during one either state passes.
        EXPECT_TRUE(get<QPushButton>(w, "CmdVer")->isEnabled() || editando);
        EXPECT_TRUE(get<QPushButton>(w, "CmdSalir")->isEnabled());
    }
}

// Saving a new note leads straight to the next one, with or without the message. The setting
// decides only whether that message appears.
TEST_F(NotasScreen, TheAddChainWithAndWithoutItsMessage)
{
    for (const char* continuo : { "Si", "No" }) {
        SCOPED_TRACE(continuo);
        // The setting is changed before the window is built, so each pass opens with its own
        // value.
        sharedSettings().Agregar_Continuo = QString::fromLatin1(continuo);
        s.messages->shown.clear();
        const int antes = cuenta();
        FrmNotas w(c());
        w.cmdAgregar_Click();
        EXPECT_EQ(w.modoNota(), QStringLiteral("agregar"));
        // A date other than today is chosen so that the return to 15/03/2024 after saving can be
        // seen.
        get<QDateEdit>(w, "DT")->setDate(QDate(2024, 3, 14));
        get<QPlainTextEdit>(w, "TxtNota")->setPlainText(QStringLiteral("llamar al veterinario"));
        s.messages->answers = { MsgResult::Yes };
        w.CmdGrabar_Click();
        EXPECT_EQ(cuenta(), antes + 1);
        // The question is the first message in both passes; the news that the note was added can
        // only be the second.
        EXPECT_EQ(s.messages->shown.front().text, QStringLiteral("Desea Agregar la Nota actual"));
        EXPECT_EQ(s.messages->shown.front().title, QStringLiteral("Agregar"));
        if (QString::fromLatin1(continuo) == QLatin1String("Si")) {
            ASSERT_EQ(s.messages->shown.size(), 2u);
            EXPECT_EQ(s.messages->last().text, QStringLiteral("La Nota se agregó correctamente"));
            EXPECT_EQ(s.messages->last().title, QStringLiteral("Nueva Nota"));
            EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
        } else {
            EXPECT_EQ(s.messages->shown.size(), 1u);
        }
        // Ready for the next note.
        EXPECT_EQ(w.modoNota(), QStringLiteral("agregar"));
        EXPECT_TRUE(texto(w).isEmpty());
        EXPECT_EQ(get<QDateEdit>(w, "DT")->date(), QDate(2024, 3, 15));
        // The window is never shown here, so isVisible() would be false for all its children.
        // isVisibleTo tells whether the label would appear with its window.
        EXPECT_TRUE(get<QLabel>(w, "lblley")->isVisibleTo(&w));
        EXPECT_TRUE(filas(w).contains(QStringLiteral("llamar al veterinario")));
        w.CmdCancelar_Click();
        EXPECT_FALSE(get<QLabel>(w, "lblley")->isVisibleTo(&w));
        // The note is removed so that the next pass cannot find the one of this pass in the list.
        c().execute(QStringLiteral("delete from notas where nota = 'llamar al veterinario'"));
    }
}

// After No the window stays in add mode with the text in place, and the same text is then saved
// with another date.
TEST_F(NotasScreen, NoToTheQuestionKeepsTheNoteAndAnOutOfRangeDateIsStoredUnlisted)
{
    FrmNotas w(c());
    w.cmdAgregar_Click();
    get<QPlainTextEdit>(w, "TxtNota")->setPlainText(QStringLiteral("sin guardar"));
    s.messages->answers = { MsgResult::No };
    w.CmdGrabar_Click();
    EXPECT_EQ(cuenta(), 4);
    EXPECT_EQ(texto(w), QStringLiteral("sin guardar"));
    EXPECT_EQ(w.modoNota(), QStringLiteral("agregar"));
    EXPECT_EQ(w.botones(), Botones::Editar);

    get<QDateEdit>(w, "DT")->setDate(QDate(2022, 6, 1));
    s.messages->answers = { MsgResult::Yes };
    w.CmdGrabar_Click();
    // The total rises from four to five, yet the list does not show the note: 01/06/2022 lies
    // before the start of the range, and saving does not widen it.
    EXPECT_EQ(cuenta(), 5);
    EXPECT_FALSE(filas(w).contains(QStringLiteral("sin guardar")));
}

TEST_F(NotasScreen, ModifyingTakesTheSelectedRowAndAGoneNoteRollsBack)
{
    FrmNotas w(c());
    elegir(w, 0);
    EXPECT_EQ(texto(w), QStringLiteral("revisar bebederos"));
    // A double-click on another row: that row is taken.
    lista(w)->setCurrentItem(lista(w)->item(2));
    // Row 2 is current while the detail still holds row 0. The handler must go by the current row,
    // or the wrong note would be changed.
    w.ListNote_DblClick();
    EXPECT_EQ(w.modoNota(), QStringLiteral("modificar"));
    EXPECT_EQ(texto(w), QStringLiteral("pedir sal mineral"));
    EXPECT_EQ(get<QDateEdit>(w, "DT")->date(), QDate(2023, 12, 15));
    get<QPlainTextEdit>(w, "TxtNota")->setPlainText(QStringLiteral("pedir sal mineral y maíz"));
    s.messages->answers = { MsgResult::Yes };
    w.CmdGrabar_Click();
    EXPECT_EQ(s.messages->shown.front().text, QStringLiteral("Desea modificar la Nota actual"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Nota Modificada correctamente"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Modificación de Nota"));
    EXPECT_EQ(filas(w).last(), QStringLiteral("pedir sal mineral y maíz"));
    // The list is loaded again after the save, so the selection has to be set anew. The date did
    // not change, which keeps the note in the third row.
    EXPECT_EQ(lista(w)->currentItem(), lista(w)->item(2)) << "the modified note stays selected";

    // Deleted meanwhile: the save fails, nothing is stored and the edit mode stays.
    w.CmdModificar_Click();
    // The row goes behind the window's back, while idNota() still holds its key.
    c().execute(QStringLiteral("delete from notas where id = ?"), { w.idNota() });
    get<QPlainTextEdit>(w, "TxtNota")->setPlainText(QStringLiteral("otra vez"));
    s.messages->shown.clear();
    s.messages->answers = { MsgResult::Yes };
    w.CmdGrabar_Click();
    // The question comes first and the error second. A success message in place of the error would
    // also make two, so the texts are checked as well.
    ASSERT_EQ(s.messages->shown.size(), 2u);
    EXPECT_TRUE(s.messages->last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(s.messages->last().text.endsWith(QStringLiteral(" en procedimiento CmdGrabar_Click")));
    EXPECT_EQ(s.messages->last().title, QStringLiteral(" Error 3021"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(w.modoNota(), QStringLiteral("modificar"));
    // The typed text and the mode survive the failure, so the user does not lose what was written.
    EXPECT_EQ(texto(w), QStringLiteral("otra vez"));
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from notas where nota = 'otra vez'")).toInt(), 0);
    // A transaction left open would catch up with the next save on this same connection, so the
    // failure has to end it.
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(NotasScreen, DeletingAsksAndForgetsTheNote)
{
    FrmNotas w(c());
    elegir(w, 1);
    // The key is kept to show that answering No leaves the same note selected, beyond leaving the
    // row in the table.
    const qint64 id = w.idNota();
    s.messages->answers = { MsgResult::No };
    w.cmdBorrar_Click();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea eliminar el registro actual"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Eliminar"));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Question);
    EXPECT_EQ(cuenta(), 4);
    EXPECT_EQ(filas(w).size(), 3);
    EXPECT_EQ(w.idNota(), id);

    s.messages->answers = { MsgResult::Yes };
    w.cmdBorrar_Click();
    EXPECT_EQ(cuenta(), 3);
    EXPECT_EQ(filas(w), (QStringList { "revisar bebederos", "pedir sal mineral" }));
    EXPECT_TRUE(texto(w).isEmpty());
    // Zero means that no note is taken. If the old key stayed, a later step could act on a row
    // that is gone.
    EXPECT_EQ(w.idNota(), 0);
    EXPECT_EQ(w.botones(), Botones::Navegar);
    // The detail was cleared by Cancelar too: a double-click takes the row again.
    elegir(w, 0);
    w.CmdModificar_Click();
    w.CmdCancelar_Click();
    // Cancelling emptied the detail but row 0 is still the current one. The double-click must load
    // it again and not take it for already loaded.
    w.ListNote_DblClick();
    EXPECT_EQ(texto(w), QStringLiteral("revisar bebederos"));
}

TEST_F(NotasScreen, SortingByFechaIsByTheDateBothWays)
{
    // The added dates tell a sort by date from a sort by text: as text, "31/12/2023" would come
    // out above "10/03/2024".
    nota(QDate(2024, 1, 9), QStringLiteral("enero"));
    nota(QDate(2023, 12, 31), QStringLiteral("fin de año"));
    FrmNotas w(c());
    QHeaderView* h = lista(w)->header();
    // The header's signal is sent directly in place of a mouse click. The first one sorts from the
    // newest and the second turns the order round.
    emit h->sectionClicked(0);
    EXPECT_EQ(filas(w, 0), (QStringList { "10/03/2024", "03/02/2024", "09/01/2024", "31/12/2023", "15/12/2023" }));
    emit h->sectionClicked(0);
    EXPECT_EQ(filas(w, 0), (QStringList { "15/12/2023", "31/12/2023", "09/01/2024", "03/02/2024", "10/03/2024" }));
}

// The print must follow what the list shows at that moment, both its filter and its order, so both
// are changed from what the window opens with.
TEST_F(NotasScreen, PrintsTheListAsShownWithItsHeadingAndFooter)
{
    FrmNotas w(c());
    // "ar" is in "vacunar" and in "revisar" but not in "pedir sal mineral", so one listed note has
    // to stay off the paper.
    QTest::keyClicks(get<QLineEdit>(w, "TxtFil"), QStringLiteral("ar"));
    emit lista(w)->header()->sectionClicked(0); // descending, as loaded
    emit lista(w)->header()->sectionClicked(0); // ascending
    // This is fatal because the order on paper is compared with this one below.
    ASSERT_EQ(filas(w), (QStringList { "vacunar corral 4", "revisar bebederos" }));

    std::vector<Op> ops;
    int pedidos = 0;
    // The handler stands in for the printer dialog: the first request returns no job, as when the
    // user cancels, and the second returns a recording one. It refers to locals of this test, so
    // the previous handler is put back as soon as the printing is done.
    auto previous
        = ui::print::setPrinterDialogHandler([&](QWidget*, const QString&) -> std::unique_ptr<ui::print::PrintJob> {
              ++pedidos;
              if (pedidos == 1)
                  return nullptr; // cancelled
              return std::make_unique<RecordingJob>(&ops);
          });
    w.CmdImprimir_Click();
    // A cancelled dialog is no error: nothing is drawn and no message appears.
    EXPECT_TRUE(ops.empty());
    EXPECT_TRUE(s.messages->shown.empty());
    w.CmdImprimir_Click();
    ui::print::setPrinterDialogHandler(std::move(previous));

    QStringList textos;
    for (const Op& o : ops)
        if (o.kind == print::RecordingBackend::Kind::Text)
            textos << o.text;
    const QString todo = textos.join(QLatin1Char('|'));
    // The whole text is compared, including the blanks that push the heading to the right.
    EXPECT_TRUE(textos.contains(QString(21, QLatin1Char(' ')) + QStringLiteral("Notas Registradas")))
        << todo.toStdString();
    EXPECT_TRUE(textos.contains(QString(22, QLatin1Char(' '))
        + QStringLiteral("Impreso el dia viernes 15 de marzo de 2024 por el usuario: Gómez, Ana")))
        << todo.toStdString();
    const auto pos = [&](const char* t) { return textos.indexOf(QString::fromUtf8(t)); };
    // indexOf gives -1 for a text that is absent. Without this check a missing first note would
    // pass the comparison of order below, since -1 is less than any position.
    EXPECT_GE(pos("vacunar corral 4"), 0);
    EXPECT_LT(pos("vacunar corral 4"), pos("revisar bebederos")) << "in the list's order";
    EXPECT_EQ(pos("pedir sal mineral"), -1) << "filtered out";
    EXPECT_EQ(pos("id"), -1) << "the key is not printed";
    EXPECT_TRUE(s.messages->shown.empty());
}

// The window keeps a reference to the connection, and reopen changes the file under it. A key read
// from the first file may belong to another note in the second, so the window has to drop its note
// and load the list again.
TEST_F(NotasScreen, AReopenedConnectionOnAnotherFileIsFollowed)
{
    std::unique_ptr<test::TempDb> copia = test::currentSchemaDb();
    admin::Grabar_Nota(copia->conn(), { 0, QDate(2024, 3, 1), QStringLiteral("nota del archivo") }).value();
    const QString copiaPath = copia->path();
    // The copy's own connection is closed first, leaving the file to the one that is reopened on
    // it. The path was taken before that.
    copia->connection.reset();
    const QString original = c().path();

    FrmNotas w(c());
    elegir(w, 0);
    w.CmdModificar_Click(); // a note of the working file, being modified
    c().reopen(copiaPath); // an archived copy opened
    QEvent activa(QEvent::WindowActivate);
    // The window is not on screen, so the activation it would get when the user comes back to it
    // is delivered by hand. It is the point where the change of file is noticed.
    QCoreApplication::sendEvent(&w, &activa);
    EXPECT_EQ(filas(w), (QStringList { "nota del archivo" }));
    EXPECT_EQ(w.modoNota(), QString()) << "the other file's note is no longer edited";
    EXPECT_EQ(w.idNota(), 0);

    w.cmdAgregar_Click();
    get<QPlainTextEdit>(w, "TxtNota")->setPlainText(QStringLiteral("en la copia"));
    s.messages->answers = { MsgResult::Yes, MsgResult::Ok };
    w.CmdGrabar_Click();
    // The copy had one note and now has two, so the save went to the file that is open now.
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from notas")).toInt(), 2);

    w.CmdCancelar_Click();
    c().reopen(original); // and left
    // This time no activation is sent: Cargar alone must find that the file has changed back.
    w.CmdVer_Click();
    EXPECT_EQ(filas(w).size(), 3);
    EXPECT_FALSE(filas(w).contains(QStringLiteral("en la copia")));
    // Following the file must raise no error message at any point, in either direction.
    for (const auto& m : s.messages->shown)
        EXPECT_NE(m.icon, MsgIcon::Critical) << m.text.toStdString();
}

// The widths are compared as fractions of the list and not in pixels, through one window made
// wider, narrower and wider again.
TEST_F(NotasScreen, TheColumnsKeepTheirSharesOnResize)
{
    FrmNotas w(c());
    w.resize(700, 560);
    w.show();
    QCoreApplication::processEvents();
    auto* l = lista(w);
    const auto partes = [&] {
        const double ancho = l->width();
        return std::pair { l->header()->sectionSize(0) / ancho, l->header()->sectionSize(1) / ancho };
    };
    l->header()->resizeSection(0, 150); // the user's own widths
    // The shares are taken after the user's change, so the resizing must keep that choice and not
    // go back to the opening widths.
    const auto antes = partes();
    for (const QSize tam : { QSize(1100, 700), QSize(520, 500), QSize(900, 600) }) {
        SCOPED_TRACE(tam.width());
        w.resize(tam);
        // Lets the layout and the list handle their resize events; measured earlier, the widths
        // could still be the old ones.
        QCoreApplication::processEvents();
        // The sections have whole pixels, so the shares cannot be exact. On a list 800 pixels wide
        // the tolerance is 8 pixels, and because each size is compared with the first shares,
        // small errors must not add up.
        EXPECT_NEAR(partes().first, antes.first, 0.01);
        EXPECT_NEAR(partes().second, antes.second, 0.01);
    }
}

} // namespace
