/*
 * Puts the program's services for messages, file choice, text input and the desktop on Qt widgets.
 * installWidgetServices() ties them together: it loads Qt's Spanish texts, sets the network wait
 * and replaces four members of the current service set. The dialogs block their caller until
 * answered and ask dialogParent() for their parent at each call, since the active window changes
 * as windows open and close. The application object must exist before the services are installed,
 * because the translator is owned by it.
 */
#include "core/ui/WidgetServices.h"

#include "core/services/NetworkWait.h"
#include "core/ui/BusyWindow.h"
#include "core/ui/EventPump.h"
#include "core/ui/WaitingPanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

namespace vf::ui {

QWidget* dialogParent()
{
    // The modal widget goes first, so a box raised from inside an open modal dialog gets that
    // dialog as its parent and stays above it.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

MsgResult WidgetMessageService::show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Spanish captions, whatever the Qt translation installed.
    struct B {
        QMessageBox::StandardButton b;
        const char* caption;
        MsgResult result;
    };
    std::vector<B> list;
    switch (buttons) {
    case MsgButtons::Ok:
        list = { { QMessageBox::Ok, "Aceptar", MsgResult::Ok } };
        break;
    case MsgButtons::OkCancel:
        list
            = { { QMessageBox::Ok, "Aceptar", MsgResult::Ok }, { QMessageBox::Cancel, "Cancelar", MsgResult::Cancel } };
        break;
    case MsgButtons::YesNo:
        list = { { QMessageBox::Yes, "Sí", MsgResult::Yes }, { QMessageBox::No, "No", MsgResult::No } };
        break;
    case MsgButtons::YesNoCancel:
        list = { { QMessageBox::Yes, "Sí", MsgResult::Yes }, { QMessageBox::No, "No", MsgResult::No },
            { QMessageBox::Cancel, "Cancelar", MsgResult::Cancel } };
        break;
    }
    QMessageBox::StandardButtons all;
    // The flags are joined and set in one go, because button() returns null for a standard button
    // the box does not have yet; the captions can only be set afterwards.
    for (const B& b : list)
        all |= b.b;
    box.setStandardButtons(all);
    for (const B& b : list)
        box.button(b.b)->setText(QString::fromUtf8(b.caption));
    // The order of the list matters: its first entry answers the Enter key, so that is "Aceptar"
    // or "Sí".
    box.setDefaultButton(list.front().b);
    if (buttons == MsgButtons::Ok)
        box.setEscapeButton(QMessageBox::Ok);
    const int r = box.exec();
    // For standard buttons exec() returns the button's own value, so the answer is found by
    // comparing it with the list; a value outside the list falls through to the switch below.
    for (const B& b : list)
        if (r == b.b)
            return b.result;
    // Closed from the title bar: the answer that changes nothing.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes two parts at a time, and a last description without patterns is dropped: "A|*.a|B"
    // gives only "A (*.a)". For "Excel (*.xls)|*.xls;*.xlsx" the patterns become "*.xls *.xlsx"
    // and the result is "Excel (*.xls *.xlsx)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // "Excel (*.xls)" already names its patterns; Qt reads the ones in brackets.
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        // Only a bracket that closes the description is cut, and from the last "(" on: "Datos (2)
        // (*.txt)" keeps "Datos (2)".
        if (open >= 0 && desc.endsWith(QLatin1Char(')')))
            desc = desc.left(open).trimmed();
        out << desc + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString WidgetFileDialogService::openFile(const QString& caption, const QString& dir, const QString& filter)
{
    // Qt returns an empty string when the user cancels, and it is passed on as it is; saveFile()
    // and folder() do the same.
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, qtFileFilter(filter));
}

QString WidgetFileDialogService::saveFile(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, dir, qtFileFilter(filter));
}

QString WidgetFileDialogService::folder(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

std::optional<QString> WidgetInputService::text(
    const QString& prompt, const QString& title, const QString& initial, bool masked)
{
    QInputDialog d(dialogParent());
    d.setWindowTitle(title.isEmpty() ? programTitle() : title);
    d.setLabelText(prompt);
    d.setTextValue(initial);
    d.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    d.setOkButtonText(QStringLiteral("Aceptar"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling gives nullopt, which keeps it apart from an empty text that was accepted.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.textValue();
}

bool WidgetDesktopService::open(const QString& pathOrUrl)
{
    // A text with a scheme stays a URL. With AssumeLocalFile a relative name is taken as a file
    // under the current directory even when it does not exist, instead of being guessed to be a
    // web host.
    const QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool WidgetDesktopService::launch(const QString& program, const QStringList& arguments)
{
    // Launchers such as xdg-email hand over to the mail program and end; one that keeps
    // running is left to it and counts as started.
    auto* p = new QProcess;
    // The process has no parent, so it must delete itself. finished is not emitted when the start
    // fails, hence the second connection. deleteLater() waits for the event loop, so p can still
    // be read below.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    p->start(program, arguments);
    if (!p->waitForStarted(10000))
        return false;
    // waitForFinished() also returns false when the process has already ended, so the state is
    // checked: still running counts as started, and an ended one is judged by its exit code.
    if (!p->waitForFinished(15000))
        return p->state() != QProcess::NotRunning || p->exitCode() == 0;
    return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

bool installQtTranslations()
{
    static QTranslator* installed = nullptr;
    // Only a success is remembered: later calls then return at once and no second translator is
    // installed, while a failed load is tried again at the next call.
    if (installed)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

vf::Progress windowNetworkWait()
{
    return [](int, int, const QString&) {
        // Widgets may only be touched from the application's thread. An exchange on another
        // thread, or one without an application object, just goes on and cannot be stopped from
        // here.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return true;
        // The busy window's "Cancelar" first, else the stop button of the panel on show; taken
        // before the events run, since a click may hide the panel.
        const QPointer<QPushButton> cancelar = frmBack::shownCancel();
        const QPointer<WaitingPanel> panel = cancelar ? nullptr : WaitingPanel::shownWithStop();
        QWidget* boton = cancelar ? cancelar.data() : (panel ? panel->stopButton() : nullptr);
        // Clicks are handled inside this call, so the stop flags are read only after it. The
        // QPointers turn null if it destroys the button or the panel, and the exchange then goes
        // on.
        EventPump::paintOnly(boton, frmBack::loaded() ? frmBack::instance().Timer1 : nullptr);
        if (cancelar)
            return !(frmBack::loaded() && frmBack::instance().cancelRequested());
        return !(panel && panel->stopRequested());
    };
}

void installWidgetServices()
{
    installQtTranslations();
    NetworkWait::setDefault(windowNetworkWait());
    // Starts from a copy of the current set, so the members not replaced below keep their values.
    ServiceSet s = services();
    s.messages = std::make_shared<WidgetMessageService>();
    s.files = std::make_shared<WidgetFileDialogService>();
    s.desktop = std::make_shared<WidgetDesktopService>();
    s.inputs = std::make_shared<WidgetInputService>();
    installServices(s);
}

} // namespace vf::ui
