/*
 * Exercises the helpers shared by the screens: key filters, clearing of fields, opening documents,
 * message boxes, file filters, the busy window and the waiting panel. Where a helper may show a
 * message, a ScriptedServicesScope records it so that no box waits for an answer. The busy window
 * is a single shared instance, so a test must unload it or leave its scope before the next one
 * begins. Long work reports through a vf::Progress, whose false answer asks it to stop; its
 * variants differ in which events they let run during the report.
 */
#include "core/ui/BusyWindow.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/WidgetServices.h"
#include "support/ScriptedServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::ui;

namespace {

// A filter takes a character code and returns the code to use, or 0 to refuse it. This one also
// shows a message for each refusal.
TEST(KitKeyFilters, SoloNumerosAcceptsDigitsAndMarksElseWarns)
{
    test::ScriptedServicesScope s;
    const QString accepted = QStringLiteral("0123456789-/,.");
    for (QChar c : accepted)
        EXPECT_EQ(Solo_Numeros(c.unicode()), c.unicode()) << c.toLatin1();
    // Enter (13) and Backspace (8) arrive as character codes too. If they were refused, the user
    // could neither confirm nor correct an entry.
    EXPECT_EQ(Solo_Numeros(13), 13);
    EXPECT_EQ(Solo_Numeros(8), 8);
    EXPECT_TRUE(s.messages->shown.empty());

    // Tab (9), the plus sign and the "e" of an exponent are refused like any letter, and so is
    // 0x00F1, the ñ. The list is emptied on each pass, so each code must give exactly one message.
    for (int code : { int('a'), int(' '), 9, int('+'), int('e'), 0x00F1 }) {
        SCOPED_TRACE(code);
        s.messages->shown.clear();
        EXPECT_EQ(Solo_Numeros(code), 0);
        ASSERT_EQ(s.messages->shown.size(), 1u);
        EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
        EXPECT_EQ(s.messages->last().title, QStringLiteral("IMPORTANTE"));
        EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);
        EXPECT_EQ(s.messages->last().buttons, MsgButtons::Ok);
    }
}

TEST(KitKeyFilters, SoloLetrasDropsSilently)
{
    test::ScriptedServicesScope s;
    // Besides letters, the comma, the space, Enter and Backspace pass, and so do ñ and Ñ (0x00F1,
    // 0x00D1). The accented é (0x00E9) is refused, without a message.
    for (int code : { int('a'), int('Z'), 0x00F1, 0x00D1, int(','), 13, 8, 32 })
        EXPECT_EQ(Solo_Letras(code), code) << code;
    for (int code : { 0x00E9, int('3'), int('.'), int('-') })
        EXPECT_EQ(Solo_Letras(code), 0) << code;
    EXPECT_TRUE(s.messages->shown.empty());
}

TEST(KitKeyFilters, FieldKeepsTextWhenKeyRefused)
{
    test::ScriptedServicesScope s;
    QLineEdit edit;
    installSoloNumeros(&edit);
    // Only the "a" is held back, with one message; the keys around it still arrive in order.
    QTest::keyClicks(&edit, QStringLiteral("1a2,5"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    EXPECT_EQ(s.messages->texts(), QStringList { QStringLiteral("Solo Puede Ingresar Numeros") });
    // Backspace goes through the filter as code 8 and deletes the 5. The message count must not
    // rise for either key.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left); // navigation is not filtered
    EXPECT_EQ(edit.text(), QStringLiteral("12,"));
    EXPECT_EQ(s.messages->shown.size(), 1u);

    QLineEdit upper;
    // A filter may replace a key and not just refuse it: the code it returns is what gets typed.
    installKeyFilter(&upper, [](int k) { return QChar(k).toUpper().unicode(); });
    QTest::keyClicks(&upper, QStringLiteral("ab"));
    EXPECT_EQ(upper.text(), QStringLiteral("AB"));
}

// Three helpers run on the same window, each reaching a different set of fields: Limpiar_Textos
// and Desbloquear_Textos pass over edits marked flat, while Limpiar clears those too.
TEST(KitFields, LimpiarClearsTextBoxesInsideFramesOnly)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* plain = new QLineEdit(QStringLiteral("a"));
    auto* frame = new QGroupBox;
    // Its parent is the group box and not the window, so it is cleared only if the helper looks
    // below the direct children.
    auto* inner = new QLineEdit(QStringLiteral("b"), frame);
    auto* flat = new QLineEdit(QStringLiteral("c"));
    markFlatEdit(flat);
    auto* memo = new QPlainTextEdit(QStringLiteral("d"));
    auto* combo = new QComboBox;
    // An editable combo box, a spin box and a date edit each hold a QLineEdit of their own.
    // Clearing every QLineEdit under the window would wipe these too, so their values are checked
    // at the end.
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("e"));
    auto* spin = new QSpinBox;
    spin->setValue(5);
    auto* date = new QDateEdit(QDate(2024, 3, 1));
    // The casts give the list a single element type. The inner edit is left out because it already
    // sits in its frame.
    for (QWidget* x : { static_cast<QWidget*>(plain), static_cast<QWidget*>(frame), static_cast<QWidget*>(flat),
             static_cast<QWidget*>(memo), static_cast<QWidget*>(combo), static_cast<QWidget*>(spin),
             static_cast<QWidget*>(date) })
        l->addWidget(x);

    Limpiar_Textos(&w);
    EXPECT_TRUE(plain->text().isEmpty());
    EXPECT_TRUE(inner->text().isEmpty());
    EXPECT_EQ(flat->text(), QStringLiteral("c")); // flat edit boxes are not plain text boxes
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    plain->setReadOnly(true);
    flat->setReadOnly(true);
    Desbloquear_Textos(&w);
    EXPECT_FALSE(plain->isReadOnly());
    EXPECT_TRUE(flat->isReadOnly());

    Limpiar(&w);
    EXPECT_TRUE(flat->text().isEmpty());
    EXPECT_EQ(combo->currentText(), QStringLiteral("e"));
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(date->date(), QDate(2024, 3, 1));
}

TEST(KitFields, SiempreVisibleKeepsHiddenWindowHidden)
{
    QWidget hidden;
    Siempre_Visible(&hidden);
    EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(hidden.isVisible());
    QWidget shown;
    shown.show();
    // Qt hides a visible widget when its window flags change, so the helper has to show it again.
    // Doing that without looking first would open the window that was hidden.
    Siempre_Visible(&shown);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A desktop that opens nothing, used to reach the error for a document that exists but cannot be
// opened.
class RefusingDesktop : public DesktopService {
public:
    bool open(const QString&) override { return false; }
};

TEST(KitDocuments, AbrirDocumentoReportsShellErrors)
{
    test::ScriptedServicesScope s;
    // The running test program is a file certain to exist, so no sample document is needed.
    const QString here = QCoreApplication::applicationFilePath();
    Abrir_Documento(nullptr, here, QStringLiteral("Open"));
    EXPECT_EQ(s.desktop->opened, QStringList { here });
    EXPECT_TRUE(s.messages->shown.empty());
    Abrir_Documento(nullptr, QStringLiteral("/tmp/no-such-file.chm"), QStringLiteral("Open"));
    EXPECT_EQ(s.desktop->opened.size(), 1) << "a missing document is not handed to the desktop";

    // Replaces just the desktop and keeps the other services of the scope, so new messages join
    // those already recorded.
    installServices(ServiceSet { s.messages, s.files, std::make_shared<RefusingDesktop>(), s.clock, s.inputs });
    Abrir_Documento(nullptr, here, QStringLiteral("Open"));
    // Here the folder is missing too, which gives "Path not found"; a missing file in an existing
    // folder gives "File not found".
    Abrir_Documento(nullptr, QStringLiteral("/no/such/folder/ayuda.chm"), QStringLiteral("Open"));
    EXPECT_EQ(
        s.messages->texts(), (QStringList { "File not found", "No association for this file", "Path not found" }));
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Critical);
    EXPECT_EQ(s.messages->last().title, programTitle());

    // Codes 4 and 32 have no text of their own and fall to the general one.
    const std::pair<int, const char*> codes[] = { { 0, "Memory Error" }, { 5, "Access Denied" },
        { 11, "Bad Executeable Format" }, { 28, "DEE time out" }, { 30, "DDE Busy error" },
        { 4, "Unknown Error!, Please try again..." }, { 32, "Unknown Error!, Please try again..." } };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(errorShellText(code), QString::fromLatin1(text)) << code;
    Cerrar_Programa(QStringLiteral("vbalCmdBar")); // does nothing
}

TEST(KitServices, WidgetMessageBoxHasSpanishButtonsAndProgramTitle)
{
    WidgetMessageService svc;
    QString title, text;
    QStringList captions;
    // Queued before show() because that call blocks until the box is answered. The timer fires
    // inside the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        // A second pass, so that every caption has been read before the click closes the box.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Sí"))
                b->click();
    });
    // The empty title makes the service use programTitle().
    EXPECT_EQ(
        svc.show(QStringLiteral("¿Desea salir?"), MsgIcon::Question, MsgButtons::YesNo, QString()), MsgResult::Yes);
    EXPECT_EQ(title, programTitle());
    EXPECT_EQ(text, QStringLiteral("¿Desea salir?"));
    // The order of the buttons depends on the platform's style, so they are compared sorted.
    captions.sort();
    EXPECT_EQ(captions, (QStringList { "No", "Sí" }));

    // Closing the box without choosing counts as No, so dismissing a question about deleting
    // deletes nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_EQ(
        svc.show(QStringLiteral("x"), MsgIcon::Critical, MsgButtons::YesNo, QStringLiteral("Eliminar")), MsgResult::No);
}

// Qt's own dialogs (file and print dialogs, standard buttons) speak Spanish.
TEST(KitServices, QtsOwnTextsAreSpanish)
{
    ASSERT_TRUE(installQtTranslations()) << "Qt's translations for es are not installed";
    EXPECT_TRUE(installQtTranslations()) << "a second call keeps the one installed";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The mnemonic mark can stand before any letter of the caption, so it is taken out before
    // comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Guardar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").remove(QLatin1Char('&')),
        QStringLiteral("Nombre de fichero:"));
}

TEST(KitServices, FileFiltersInBothNotations)
{
    // Captions and patterns alternate between the bars. A caption that already shows its pattern
    // is kept as it is; one without it gets the pattern added in parentheses.
    EXPECT_EQ(qtFileFilter(QStringLiteral("Excel (*.xls)|*.xls|Todos los archivos|*.*")),
        QStringLiteral("Excel (*.xls);;Todos los archivos (*.*)"));
    // Patterns joined by semicolons become separated by spaces, as Qt expects. Text without a bar
    // is already in Qt's notation and comes back unchanged.
    EXPECT_EQ(qtFileFilter(QStringLiteral("Imagenes|*.bmp;*.jpg")), QStringLiteral("Imagenes (*.bmp *.jpg)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Textos (*.txt)")), QStringLiteral("Textos (*.txt)"));
}

TEST(KitBusy, ProtocolTimerAndClickOnPicture)
{
    frmBack::instance().setText(QStringLiteral("Realizando Backup... Por Favor Espere"));
    frmBack::instance().show();
    frmBack::pumpEvents();
    frmBack& w = frmBack::instance();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.Bar->maximum(), 100);
    EXPECT_EQ(w.barValue(), 0);
    // The timer's handler is called directly, so the test does not wait for real ticks. Each call
    // adds 10, so ten of them fill the bar.
    for (int i = 0; i < 10; ++i)
        w.Timer1_Timer();
    EXPECT_EQ(w.barValue(), 100);
    w.Timer1_Timer();
    EXPECT_EQ(w.barValue(), 10); // after 100 comes 10, not 0 or 110

    // A click on the picture unloads the window. From here on w must not be used, as the window it
    // refers to is on its way to being deleted.
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    EXPECT_FALSE(frmBack::loaded());
    frmBack::Unload(); // the caller's later unload is harmless
    // Runs the pending deletion now instead of at the next event loop, so the old window is gone
    // before instance() makes another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmBack::instance().barValue(), 0); // a new window starts from 0
    // instance() has just created a window, which would otherwise stay loaded for the tests that
    // follow.
    frmBack::Unload();
}

// Work that measures itself: the bar shows its done of total from the first total on, and
// keeps its text until another comes.
TEST(KitBusy, MeasuredProgressMovesTheBarInsteadOfTheTimer)
{
    BusyScope busy(QStringLiteral("Realizando Backup... Por Favor Espere"));
    frmBack& w = frmBack::instance();
    const vf::Progress p = frmBack::measuredProgress();
    // A total of 0 means nothing is measured yet, so the timer goes on moving the bar.
    EXPECT_TRUE(p(0, 0, {}));
    EXPECT_TRUE(w.Timer1->isActive());
    // 30 of 60 is 50 percent. From the first total on the timer must stop, or its steps of 10
    // would overwrite the measured value.
    EXPECT_TRUE(p(30, 60, QStringLiteral("Compactando Base de Datos... Por Favor Espere")));
    EXPECT_EQ(w.barValue(), 50);
    EXPECT_FALSE(w.Timer1->isActive());
    // More done than the total stays at 100, and an empty text leaves the last one in place.
    EXPECT_TRUE(p(90, 60, {}));
    EXPECT_EQ(w.barValue(), 100);
    EXPECT_EQ(w.text(), QStringLiteral("Compactando Base de Datos... Por Favor Espere"));
}

TEST(KitBusy, NestedScopesShareOneWindowAndGuardReentry)
{
    // Holds only if the tests before this one left no scope open.
    EXPECT_FALSE(BusyScope::active());
    {
        BusyScope outer(QStringLiteral("Actualizando Base de Datos... Por Favor Espere"));
        EXPECT_TRUE(BusyScope::active());
        frmBack* first = &frmBack::instance();
        {
            // An inner scope borrows the window and changes its text. When it ends the outer text
            // returns and the window stays, since only the end of the last scope unloads it.
            BusyScope inner(QStringLiteral("Comprobando si hay actualizaciones... Por Favor Espere"));
            EXPECT_EQ(&frmBack::instance(), first);
            EXPECT_EQ(first->text(), QStringLiteral("Comprobando si hay actualizaciones... Por Favor Espere"));
        }
        EXPECT_TRUE(frmBack::loaded());
        EXPECT_EQ(first->text(), QStringLiteral("Actualizando Base de Datos... Por Favor Espere"));
        const vf::Progress p = frmBack::progress();
        EXPECT_TRUE(p(3, 29, QStringLiteral("Paso 3")));
        EXPECT_EQ(first->text(), QStringLiteral("Paso 3"));
    }
    EXPECT_FALSE(frmBack::loaded());
    EXPECT_FALSE(BusyScope::active());

    // A timer that fires while events are pumped and pumps again does not nest.
    int depth = 0, maxDepth = 0, fired = 0;
    // With an interval of 0 the timer is due at every pump, and its handler pumps again. If that
    // inner pump ran events, the handler would enter itself and maxDepth would reach 2.
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        ++fired;
        maxDepth = std::max(maxDepth, ++depth);
        EXPECT_TRUE(EventPump::pumping());
        EventPump::pump();
        --depth;
    });
    t.start();
    for (int i = 0; i < 5; ++i)
        EventPump::pump();
    t.stop();
    EXPECT_GT(fired, 0);
    EXPECT_EQ(maxDepth, 1);

    bool running = false;
    {
        // The second guard finds the flag already set and reports that it did not enter, which
        // tells a caller to turn back. The flag is false again once both are gone.
        ReentryGuard g(running);
        EXPECT_TRUE(g.entered());
        ReentryGuard again(running);
        EXPECT_FALSE(again.entered());
    }
    EXPECT_FALSE(running);
}

TEST(KitBusy, WaitingPanelKeepsValuesBetweenWork)
{
    QWidget window;
    window.resize(600, 400);
    // The panel is a child of its window and starts hidden, so showing the window later does not
    // bring it up.
    WaitingPanel panel(&window);
    EXPECT_EQ(panel.objectName(), QStringLiteral("FrEspere"));
    EXPECT_FALSE(panel.isVisible());
    window.show();
    {
        WaitingScope scope(panel, QStringLiteral("Descargando datos... ESPERE"), 100);
        EXPECT_TRUE(panel.isVisible());
        const vf::Progress progress = panel.progress();
        // value() keeps the real count, 130, while the bar stops at its maximum of 100.
        for (int i = 1; i <= 130; ++i)
            EXPECT_TRUE(progress(i, 100)); // more steps than the maximum
        EXPECT_EQ(panel.value(), 130);
        EXPECT_EQ(panel.bar()->value(), 100);
        progress(0, 0, QStringLiteral("Descargando Reporte ... ESPERE")); // no total: the value stays
        // A longer text while shown widens the panel to show it whole, centred over the window.
        panel.setText(QStringLiteral("Guardando viaje Dieta de terminación con silo de maíz lote 12 ... ESPERE"));
        EXPECT_GE(panel.width(), panel.label()->sizeHint().width());
        // Half of the window's 600 pixels is 300. One pixel of slack allows for the rounding of an
        // odd width.
        EXPECT_LE(std::abs(panel.x() + panel.width() / 2 - 300), 1);
        panel.setText(QStringLiteral("Descargando Reporte ... ESPERE"));
    }
    // The end of the scope only hides the panel. Text, maximum and value stay as the work left
    // them.
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.text(), QStringLiteral("Descargando Reporte ... ESPERE"));
    EXPECT_EQ(panel.maximum(), 100);
    EXPECT_EQ(panel.value(), 130);
}

// Work inside a transaction reports without letting any event run.
TEST(KitBusy, WaitingPanelProgressWithoutEventsOnlyRepaints)
{
    QWidget window;
    window.resize(600, 400);
    WaitingPanel panel(&window);
    window.show();
    int fired = 0;
    // Due at once, so any pass through the event loop would fire it. It must still be waiting
    // after three reports and fire when events are run on purpose.
    QTimer::singleShot(0, [&] { ++fired; });
    const vf::Progress progress = panel.progressWithoutEvents();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(progress(i, 3, QStringLiteral("Guardando... ESPERE")));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(panel.maximum(), 3);
    EXPECT_EQ(panel.value(), 3);
    EXPECT_EQ(panel.text(), QStringLiteral("Guardando... ESPERE"));
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
}

// A loop over thousands of rows does not repaint at each one: each repaint waits on the display.
TEST(KitBusy, WaitingPanelProgressWithoutEventsRepaintsNowAndThen)
{
    QWidget window;
    window.resize(600, 400);
    WaitingPanel panel(&window);
    // The window has to be on show, because a hidden panel would get no paint events to count.
    window.show();
    panel.showOver();
    QCoreApplication::processEvents();
    struct Paints : QObject {
        int n = 0;
        // Counts paint events as they pass and returns false, so the panel still receives them and
        // paints.
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    panel.installEventFilter(&paints);
    const vf::Progress progress = panel.progressWithoutEvents();
    progress(0, 5000, QStringLiteral("Cargando... ESPERE"));
    EXPECT_GE(paints.n, 1) << "a new text is painted at once";
    // One repaint can bring several paint events, so the number for the first is taken as the
    // unit.
    const int first = paints.n;
    for (int i = 1; i < 5000; ++i)
        progress(i, 5000, {});
    const int during = paints.n;
    // One repaint for each row would give about 5000 * first events; the limit is a tenth of that.
    EXPECT_LT(during, 5000 * first / 10) << "not one repaint per row";
    // Done equals total, so this step is painted however short the time since the last repaint.
    // Otherwise the bar could stay just below its end.
    progress(5000, 5000, {});
    EXPECT_GT(paints.n, during) << "the end is painted";
    EXPECT_EQ(panel.value(), 5000);
}

TEST(KitBusy, WaitingPanelDropsClicksAndKeysForItsWindowWhileShown)
{
    QWidget window;
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Grabar"), &window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(field);
    WaitingPanel panel(&window);
    QWidget other; // another window keeps its input
    auto* otherButton = new QPushButton(QStringLiteral("Otro"), &other);
    window.show();
    other.show();
    int clicks = 0, otherClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    {
        WaitingScope scope(panel, QStringLiteral("Cargando... ESPERE"), 10);
        // The first button and the field belong to the covered window and lose their input. The
        // button in the other window still works.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("12"));
        QTest::mouseClick(otherButton, Qt::LeftButton);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(field->text(), QString());
        EXPECT_EQ(otherClicks, 1);
    }
    // Input that came while the panel showed was dropped and not kept for later: one click and
    // "12", not two clicks and "1212".
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("12"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
}

namespace {

// A click as the window system delivers it: queued, reaching the widget when events run.
void postClick(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    // The event queue takes ownership of what is posted and deletes it, so both events must be
    // created with new.
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // By the time of the release no button is down any more, hence NoButton for the state.
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

// The panel's stop button is the one control of its window that takes a click while it shows:
// the click disables it and the progress answers stop until the panel is shown again.
TEST(KitBusy, WaitingPanelStopButtonStopsTheWork)
{
    QWidget window;
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Grabar"), &window);
    layout->addWidget(button);
    WaitingPanel panel(&window);
    // The caller gives the caption and the object name and gets the button back. It shows and
    // hides together with the panel.
    QPushButton* cancel = panel.addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancela"));
    EXPECT_EQ(cancel->objectName(), QStringLiteral("CmdCancela"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    WaitingScope scope(panel, QStringLiteral("Descargando datos... ESPERE"), 10);
    EXPECT_TRUE(cancel->isVisible());
    const vf::Progress progress = panel.progress();
    EXPECT_TRUE(progress(1, 10));
    // The first click is dropped because the panel covers its window; the second one, on the stop
    // button, is let through.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(panel.stopRequested());
    EXPECT_FALSE(cancel->isEnabled());
    // The stop is held by the panel and not by one callable, so a progress obtained after the
    // click answers false as well.
    EXPECT_FALSE(progress(2, 10));
    EXPECT_FALSE(panel.progressWithoutEvents()(3, 10));
    panel.hide(); // the next work shows it again
    // Showing the panel again clears the stop and enables the button. The callable obtained before
    // the stop goes on working.
    panel.showOver();
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(progress(3, 10));
}

// The work of an open transaction with the panel's "Cancelar": painting and that button get
// through, every other click and every timer wait until the work has ended.
TEST(KitBusy, WaitingPanelProgressWithCancelLetsOnlyItsButtonThrough)
{
    QWidget window;
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Descargar"), &window);
    layout->addWidget(button);
    WaitingPanel panel(&window);
    QPushButton* cancel = panel.addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancela"));
    QWidget other; // another window (the main window's ribbon) waits too
    auto* otherButton = new QPushButton(QStringLiteral("Otro"), &other);
    window.show();
    other.show();
    // Waiting for the window runs events, so it comes before the timer starts and ticks begins at
    // 0.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0, otherClicks = 0, ticks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // With an interval of 0 it is always due, so a single unrestricted pass through the event loop
    // would show in ticks.
    timer.start();

    panel.showOver();
    const vf::Progress progress = panel.progressWithCancel();
    // Both clicks are in the queue before the first report. They must be neither delivered nor
    // mistaken for a click on the panel's button.
    postClick(button);
    postClick(otherButton);
    EXPECT_TRUE(progress(1, 3, QStringLiteral("Guardando viaje Engorde ... ESPERE")));
    EXPECT_EQ(panel.text(), QStringLiteral("Guardando viaje Engorde ... ESPERE"));
    postClick(cancel);
    QThread::msleep(120); // the pump runs at most every 100 ms; nothing runs meanwhile
    // The pending click on the stop button is delivered within this call, so the same report that
    // lets it in already answers false.
    EXPECT_FALSE(progress(2, 3));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(panel.stopRequested());
    EXPECT_FALSE(cancel->isEnabled());
    timer.stop();
}

// The program's wait for the network: the windows paint, and only the "Cancelar" on show (the
// busy window's, else the waiting panel's) takes a click, which answers stop; other clicks and
// timers wait.
TEST(KitBusy, NetworkWaitLetsOnlyTheCancelarOnShowThrough)
{
    // Obtained before any window with a "Cancelar" exists, and used for both below: the button is
    // looked for at each call, not when the callable is made.
    const vf::Progress wait = windowNetworkWait();
    QWidget other;
    auto* otherButton = new QPushButton(QStringLiteral("Otro"), &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int otherClicks = 0, ticks = 0;
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    EXPECT_TRUE(wait(0, 0, {})) << "nothing pressed: go on";
    {
        // The second argument asks for the window's "Cancelar". Scopes without it leave
        // shownCancel() null.
        BusyScope busy(QStringLiteral("Comprobando si hay actualizaciones... Por Favor Espere"), true);
        QPushButton* cancelar = frmBack::shownCancel();
        ASSERT_NE(cancelar, nullptr);
        ticks = 0; // the scope let the window paint once, timers and all
        // This click stays queued during the wait and must not count as a stop, which only the
        // button on show can give.
        postClick(otherButton);
        EXPECT_TRUE(wait(0, 0, {}));
        postClick(cancelar);
        EXPECT_FALSE(wait(0, 0, {}));
        EXPECT_FALSE(cancelar->isEnabled());
    }
    EXPECT_EQ(frmBack::shownCancel(), nullptr) << "a scope without it shows none";

    // The panel's "Cancelar" hides the panel as the readings screen's does: the stop still counts.
    QWidget window;
    window.resize(600, 400);
    WaitingPanel panel(&window);
    QPushButton* cancel = panel.addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancela"));
    // By the time the wait looks for an answer the panel is already hidden, so the stop has to be
    // remembered apart from whether the panel is visible.
    QObject::connect(cancel, &QPushButton::clicked, &panel, &QWidget::hide);
    window.show();
    panel.showOver();
    EXPECT_EQ(WaitingPanel::shownWithStop(), &panel);
    postClick(otherButton);
    postClick(cancel);
    EXPECT_FALSE(wait(0, 0, {}));
    EXPECT_FALSE(panel.isVisible());
    // A hidden panel no longer counts as the one on show, so a later wait does not take its
    // button.
    EXPECT_EQ(WaitingPanel::shownWithStop(), nullptr);
    // Covers both clicks posted to the other window, one under the busy window and one under the
    // panel. ticks was set to 0 at the start of the busy scope and has not moved since.
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(ticks, 0);
    timer.stop();
}

} // namespace
