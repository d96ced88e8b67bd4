/*
 * Makes and equips the entry fields of a screen and acts on its text boxes in bulk. Typed keys
 * pass a KeyFilterObject, which asks a filter such as Solo_Numeros about each character; number
 * fields are checked again as a whole when the user leaves them. What a field is gets stored in
 * dynamic properties on the widget itself, so later calls need only the field. The rest clears or
 * unlocks text boxes, keeps a window on top and opens documents.
 */
#include "core/ui/EntryHelpers.h"

#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/ui/DateTyping.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>

namespace vf::ui {

namespace {

const char* const kFlatEdit = "vfFlatEdit";
const char* const kNumberKind = "vfNumberKind";
const char* const kTextOnEntry = "vfTextOnEntry";

// Keeps the text a field had on entry in a property, where installNumberEntry's handler finds it.
// It only watches and lets each event through.
class FocusInRecorder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Coming back from a message box is no new entry.
        if (event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                e->setProperty(kTextOnEntry, e->text());
        return false;
    }
};

// Turns key presses into character codes for a filter: Enter is 13, Backspace 8, a printable
// character its Unicode value. A result of 0 drops the key, the same code lets it through, and
// another code is typed in its place.
class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QObject* parent, KeyFilter f)
        : QObject(parent)
        , m_filter(std::move(f))
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QLineEdit emits editingFinished on losing the focus, which would check and reformat a
        // number still being typed.
        if (event->type() == QEvent::FocusOut && watched == refusing_)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = 0;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            code = 13;
        else if (ke->key() == Qt::Key_Backspace)
            code = 8;
        else if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && ke->text().size() == 1 && ke->text().at(0).isPrint())
            code = ke->text().at(0).unicode();
        // Arrows, Tab, Delete and Ctrl, Alt or Meta shortcuts end here, so pasted text never meets
        // the filter.
        if (code == 0)
            return false;
        // A refused key's message takes the focus: the field is not left ("5" of "5x" taken) for it.
        refusing_ = watched;
        const int kept = m_filter(code);
        refusing_ = nullptr;
        if (kept == 0)
            return true;
        if (kept == code)
            return false;
        // The filter replaced the key: deliver the new character instead.
        QKeyEvent replaced(QEvent::KeyPress, 0, ke->modifiers(), QString(QChar(kept)));
        // The new key runs through this filter again, so a filter must return its own printable
        // replacements unchanged: one that turns 97 ("a") into 65 ("A") must answer 65 with 65.
        QCoreApplication::sendEvent(watched, &replaced);
        return true;
    }

private:
    KeyFilter m_filter;
    QObject* refusing_ = nullptr;
};

// Plain text boxes: line edits of their own (not the editor inside a combo box,
// spin box or date picker) and multi-line text boxes.
template <class F> void forEachTextBox(QWidget* window, bool includeFlat, F f)
{
    if (!window)
        return;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        const bool flat = e->property(kFlatEdit).toBool();
        if (flat && !includeFlat)
            continue;
        // The callback gets three pointers, of which just one is set, and must test each.
        f(e, nullptr, nullptr);
    }
    for (QPlainTextEdit* e : window->findChildren<QPlainTextEdit*>())
        f(nullptr, e, nullptr);
    for (QTextEdit* e : window->findChildren<QTextEdit*>())
        f(nullptr, nullptr, e);
}

} // namespace

int Solo_Numeros(int keyAscii)
{
    static const QString accepted = QStringLiteral("0123456789-/,.") + QChar(13) + QChar(8);
    // The range is checked before the conversion because a QChar holds 16 bits: a larger code
    // could be cut down to an accepted character.
    if (keyAscii > 0 && keyAscii <= 0xFFFF && accepted.contains(QChar(keyAscii)))
        return keyAscii;
    showSoloNumeros();
    return 0;
}

void showSoloNumeros()
{
    msgBox(QStringLiteral("Solo Puede Ingresar Numeros"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("IMPORTANTE"));
}

// Nothing comes back for a cancelled box, a blank text or an unreadable one; only the last shows a
// message.
std::optional<double> askNumber(const QString& prompt, const QString& title, fmt::NumberKind kind)
{
    const std::optional<QString> typed = inputBox(prompt, title);
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> v = fmt::readTypedNumber(*typed, kind);
    if (!v)
        showSoloNumeros();
    return v;
}

// Unlike Solo_Numeros it refuses without a message: "ñ" (241) comes back as it is, "5" (53) gives
// 0.
int Solo_Letras(int keyAscii)
{
    static const QString accepted
        = QStringLiteral("abcdefghijklmnñopqrstuvwxyz,ABCDEFGHIJKLMNÑOPQRSTUVWXYZ") + QChar(13) + QChar(8) + QChar(32);
    if (keyAscii > 0 && keyAscii <= 0xFFFF && accepted.contains(QChar(keyAscii)))
        return keyAscii;
    return 0;
}

void installKeyFilter(QWidget* field, KeyFilter filter)
{
    // An editable combo box takes the keys and hands them to its editor directly, past the
    // editor's filters: the box is filtered too.
    if (auto* box = qobject_cast<QComboBox*>(field->parentWidget()); box && box->lineEdit() == field)
        box->installEventFilter(new KeyFilterObject(box, filter));
    // Moved only here, after the box has taken its copy. Each filter object is a child of the
    // widget it watches and goes away with it.
    field->installEventFilter(new KeyFilterObject(field, std::move(filter)));
}

void installSoloNumeros(QWidget* field)
{
    installKeyFilter(field, &Solo_Numeros);
}

void installSoloLetras(QWidget* field)
{
    installKeyFilter(field, &Solo_Letras);
}

void installNumberEntry(QLineEdit* field, fmt::NumberKind kind, const QString& pattern)
{
    installSoloNumeros(field);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setProperty(kNumberKind, int(kind));
    // What the field held when the user entered it: a text that reads as no number ("1-2", a
    // pasted word) is refused on leaving and this comes back.
    field->installEventFilter(new FocusInRecorder(field));
    // Runs on Enter as well as on leaving the field. The field is also the connection's context,
    // so the handler ends with it.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, pattern] {
        const QString text = field->text();
        // A blank field is allowed and stays blank, not turned into a zero.
        if (text.trimmed().isEmpty())
            return;
        const std::optional<double> v = typedNumber(field);
        if (!v) {
            // The old text goes back before the message opens: the message takes the focus, and a
            // further editingFinished must not find the refused text.
            field->setText(field->property(kTextOnEntry).toString());
            showSoloNumeros();
            return;
        }
        if (!pattern.isEmpty())
            field->setText(fmt::Format(*v, pattern));
    });
}

QLineEdit* numberEdit(const QString& name, QWidget* parent, fmt::NumberKind kind, const QString& pattern)
{
    QLineEdit* e = lineEdit(name, parent);
    installNumberEntry(e, kind, pattern);
    return e;
}

// A field never set up by installNumberEntry is read as a Decimal.
std::optional<double> typedNumber(const QLineEdit* field)
{
    const QVariant kind = field->property(kNumberKind);
    return fmt::readTypedNumber(
        field->text(), kind.isValid() ? fmt::NumberKind(kind.toInt()) : fmt::NumberKind::Decimal);
}

// Tests that the property exists, not its value, since a kind may be stored as 0.
bool isNumberField(const QLineEdit* field)
{
    return field->property(kNumberKind).isValid();
}

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    installDateTyping(d);
    return d;
}

// The format also decides what can be typed: DateTyping accepts ":" and a blank only where it
// shows a time beside the date.
QDateTimeEdit* dateTimeEdit(const QString& name, QWidget* parent, const QString& format)
{
    auto* d = new QDateTimeEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    installDateTyping(d);
    return d;
}

QTimeEdit* timeEdit(const QString& name, QWidget* parent)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    // With no date section shown, DateTyping reads the text as a time and keeps the picker's date.
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    installDateTyping(t);
    return t;
}

// Limpiar still clears a marked field, while Limpiar_Textos and Desbloquear_Textos pass it by.
void markFlatEdit(QLineEdit* edit)
{
    edit->setProperty(kFlatEdit, true);
}

namespace {

void clearTextBoxes(QWidget* window, bool includeFlat)
{
    forEachTextBox(window, includeFlat, [](QLineEdit* l, QPlainTextEdit* p, QTextEdit* t) {
        if (l)
            l->clear();
        if (p)
            p->clear();
        if (t)
            t->clear();
    });
}

} // namespace

void Limpiar(QWidget* window)
{
    clearTextBoxes(window, true);
}

void Limpiar_Textos(QWidget* window)
{
    clearTextBoxes(window, false);
}

void Desbloquear_Textos(QWidget* window)
{
    forEachTextBox(window, false, [](QLineEdit* l, QPlainTextEdit* p, QTextEdit* t) {
        if (l)
            l->setReadOnly(false);
        if (p)
            p->setReadOnly(false);
        if (t)
            t->setReadOnly(false);
    });
}

void Siempre_Visible(QWidget* window)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Must be read before the flag is set, as afterwards the window counts as hidden and would not
    // be shown again.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true); // hides a shown window
    if (shown)
        window->show();
}

// The codes match those Windows' ShellExecute returns on failure. A code without a case, such as
// 1, gets the general text.
QString errorShellText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Memory Error");
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Path not found");
    case 5:
        return QStringLiteral("Access Denied");
    case 8:
        return QStringLiteral("Out of Memory");
    case 11:
        return QStringLiteral("Bad Executeable Format");
    case 26:
        return QStringLiteral("Sharing violation");
    case 27:
        return QStringLiteral("Association incomplete");
    case 28:
        return QStringLiteral("DEE time out");
    case 29:
        return QStringLiteral("DDE failed");
    case 30:
        return QStringLiteral("DDE Busy error");
    case 31:
        return QStringLiteral("No association for this file");
    default:
        return QStringLiteral("Unknown Error!, Please try again...");
    }
}

void Error_Shell(int code)
{
    msgBox(errorShellText(code), MsgIcon::Critical, MsgButtons::Ok, programTitle());
}

void Abrir_Documento(QWidget*, const QString& path, const QString&)
{
    // A document that is not there is told as such, not handed to the desktop.
    const QFileInfo fi(path);
    // A path with "://" is an address and skips the file check. For a missing file, 2 means its
    // folder exists and 3 that the folder is missing too.
    if (!path.contains(QStringLiteral("://")) && !fi.exists()) {
        Error_Shell(fi.absoluteDir().exists() ? 2 : 3);
        return;
    }
    if (!services().desktop->open(path))
        Error_Shell(31); // opened nothing: no program for the file
}

void Cerrar_Programa(const QString&)
{
    // Killing other processes by window title is unsafe and means nothing here: a no-op.
}

} // namespace vf::ui
