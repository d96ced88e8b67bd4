/*
 * Backs up the database or recovers files from an earlier back up, showing one tab according to
 * the shared mode. Each job takes its paths from the boxes, runs in a function outside the dialog
 * and reports back through reportProgress. Changes in the path boxes run aplicarReglas, which
 * decides which buttons are available. Estado_Conexion notes whether the session's connection was
 * open after a job, and done() relies on it to reopen the database before closing. The three paths
 * are loaded at opening and stored at closing.
 */
#include "admin/ui/FrmMantenimiento.h"

#include "admin/Mantenimiento.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vf::admin::ui {

namespace {

const QString kVentana = QStringLiteral("frmMantenimiento");
const QString kCaption = QStringLiteral("Mantenimiento");
const QString kTituloCarpeta = QStringLiteral("Seleccione la carpeta a donde guardar el Back Up");

ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kVentana, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

// Qt stacks override cursors, so each set needs exactly one restore. The destructor supplies it on
// every way out, early returns included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Loading and saving both take the path from here, so they work on the same file.
QString iniPath()
{
    return session().dataFile(kSeteosMantenimiento);
}

} // namespace

FrmMantenimiento::FrmMantenimiento(db::Connection&, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(kVentana);
    setWindowTitle(kCaption);
    // Any value but 1 counts as 0, so the mode can serve as a tab index. Mode 1 hides tab 0 and
    // shows tab 1, "Recuperar"; mode 0 does the opposite.
    Modo_Mantenimiento = sharedSettings().Modo_Mantenimiento == 1 ? 1 : 0;
    buildUi();
    // One tab, the mode's.
    stbMantenimineto->setTabVisible(1 - Modo_Mantenimiento, false);
    stbMantenimineto->setCurrentIndex(Modo_Mantenimiento);
    // The order matters: Setear_Controles switches the buttons off, Abrir_Seteos fills the boxes,
    // and aplicarReglas then settles the buttons. The explicit call is needed because setText
    // emits no textChanged when the text stays the same, as with empty settings.
    Setear_Controles();
    Abrir_Seteos();
    aplicarReglas();
    vf::ui::tabOrderFromLayout(this);
    adjustSize();
    // Centred after adjustSize, since rect() must already have the final size.
    if (const QScreen* sc = screen())
        move(sc->availableGeometry().center() - rect().center());
}

// Builds both tabs whatever the mode. "Back Up" must be added first and "Recuperar" second,
// because the constructor uses the mode as their index.
void FrmMantenimiento::buildUi()
{
    auto* root = new QVBoxLayout(this);
    stbMantenimineto = new QTabWidget(this);
    stbMantenimineto->setObjectName(QStringLiteral("stbMantenimineto"));
    root->addWidget(stbMantenimineto);

    auto* backup = new QWidget;
    auto* gb = new QGridLayout(backup);
    gb->addWidget(new QLabel(QStringLiteral("Ruta a donde quedara el Back Up de la BD:")), 0, 0, 1, 3);
    txtRutaBackUp = new QLineEdit;
    txtRutaBackUp->setObjectName(QStringLiteral("txtRutaBackUp"));
    txtRutaBackUp->setMinimumWidth(420);
    gb->addWidget(txtRutaBackUp, 1, 0, 1, 2);
    cmdExaminarBackUp = vf::ui::dialogButton(QStringLiteral("cmdExaminarBackUp"), QStringLiteral("..."), backup);
    gb->addWidget(cmdExaminarBackUp, 1, 2);
    chkRutaDefecto = new QCheckBox(QStringLiteral("Ruta de la aplicación"));
    chkRutaDefecto->setObjectName(QStringLiteral("chkRutaDefecto"));
    gb->addWidget(chkRutaDefecto, 2, 0, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Base de datos a compactar:")), 3, 0, 1, 3);
    fleBackUpBD = new QListWidget;
    fleBackUpBD->setObjectName(QStringLiteral("fleBackUpBD"));
    // Nothing to choose here: cmdBackUpBD_Click takes every file listed.
    fleBackUpBD->setSelectionMode(QAbstractItemView::NoSelection);
    gb->addWidget(fleBackUpBD, 4, 0, 1, 3);
    lblTotalACompactar = new QLabel;
    lblTotalACompactar->setObjectName(QStringLiteral("lblTotalACompactar"));
    gb->addWidget(lblTotalACompactar, 5, 0, 1, 3);
    lblTotalCompactado = new QLabel;
    lblTotalCompactado->setObjectName(QStringLiteral("lblTotalCompactado"));
    gb->addWidget(lblTotalCompactado, 6, 0, 1, 3);
    auto* bb = new QHBoxLayout;
    bb->addStretch();
    cmdBackUpBD = vf::ui::dialogButton(QStringLiteral("cmdBackUpBD"), QStringLiteral("Crear Back Up"), backup);
    CmdEnvio = vf::ui::dialogButton(QStringLiteral("CmdEnvio"), QStringLiteral("Enviar por Mail"), backup);
    bb->addWidget(cmdBackUpBD);
    bb->addWidget(CmdEnvio);
    gb->addLayout(bb, 7, 0, 1, 3);
    stbMantenimineto->addTab(backup, QStringLiteral("Back Up"));

    auto* restore = new QWidget;
    auto* gr = new QGridLayout(restore);
    gr->addWidget(new QLabel(QStringLiteral("Archivo de Back Up a recuperar:")), 0, 0, 1, 3);
    txtRutaRecuperar = new QLineEdit;
    txtRutaRecuperar->setObjectName(QStringLiteral("txtRutaRecuperar"));
    // Read-only, so a new archive comes in through the file picker, which also lists its contents.
    txtRutaRecuperar->setReadOnly(true);
    txtRutaRecuperar->setMinimumWidth(420);
    gr->addWidget(txtRutaRecuperar, 1, 0, 1, 2);
    cmdExaminarRecuperar = vf::ui::dialogButton(QStringLiteral("cmdExaminarRecuperar"), QStringLiteral("..."), restore);
    gr->addWidget(cmdExaminarRecuperar, 1, 2);
    gr->addWidget(
        new QLabel(QStringLiteral("Seleccione los archivos de Back Up realizados anteriormente:")), 2, 0, 1, 3);
    lstArchivosCab = new QListWidget;
    lstArchivosCab->setObjectName(QStringLiteral("lstArchivosCab"));
    // A plain click switches one entry on or off without touching the rest, which suits a list
    // that RecuperarCAB fills fully selected.
    lstArchivosCab->setSelectionMode(QAbstractItemView::MultiSelection);
    gr->addWidget(lstArchivosCab, 3, 0, 1, 3);
    gr->addWidget(
        new QLabel(QStringLiteral("Indique a donde se guardaran los arhivos extraidos del Back Up:")), 4, 0, 1, 3);
    txtRutaExtraerRecuperar = new QLineEdit;
    txtRutaExtraerRecuperar->setObjectName(QStringLiteral("txtRutaExtraerRecuperar"));
    txtRutaExtraerRecuperar->setReadOnly(true);
    gr->addWidget(txtRutaExtraerRecuperar, 5, 0, 1, 2);
    cmdRutaExtraerRecuperar
        = vf::ui::dialogButton(QStringLiteral("cmdRutaExtraerRecuperar"), QStringLiteral("..."), restore);
    gr->addWidget(cmdRutaExtraerRecuperar, 5, 2);
    chkRecuperar = new QCheckBox(QStringLiteral("Ruta de la aplicación"));
    chkRecuperar->setObjectName(QStringLiteral("chkRecuperar"));
    gr->addWidget(chkRecuperar, 6, 0, 1, 3);
    auto* rb = new QHBoxLayout;
    rb->addStretch();
    cmdRecupear = vf::ui::dialogButton(QStringLiteral("cmdRecupear"), QStringLiteral("Recuperar Back Up"), restore);
    rb->addWidget(cmdRecupear);
    gr->addLayout(rb, 7, 0, 1, 3);
    stbMantenimineto->addTab(restore, QStringLiteral("Recuperar"));

    auto* foot = new QHBoxLayout;
    prgBackUp = new QProgressBar;
    prgBackUp->setObjectName(QStringLiteral("prgBackUp"));
    lblPorcentaje = new QLabel;
    lblPorcentaje->setObjectName(QStringLiteral("lblPorcentaje"));
    lblPorcentaje->setMinimumWidth(110);
    CmdSp = vf::ui::dialogButton(QStringLiteral("CmdSp"), QStringLiteral("Salir"), this);
    foot->addWidget(prgBackUp, 1);
    foot->addWidget(lblPorcentaje);
    foot->addWidget(CmdSp);
    root->addLayout(foot);

    // The check boxes use clicked, which setChecked doesn't emit, so chkRecuperar_Click can untick
    // its own box without running again.
    connect(chkRutaDefecto, &QCheckBox::clicked, this, [this] { chkRutaDefecto_Click(); });
    connect(cmdExaminarBackUp, &QPushButton::clicked, this, [this] { cmdExaminarBackUp_Click(); });
    connect(cmdBackUpBD, &QPushButton::clicked, this, [this] { cmdBackUpBD_Click(); });
    connect(CmdEnvio, &QPushButton::clicked, this, [this] { CmdEnvio_Click(); });
    connect(cmdExaminarRecuperar, &QPushButton::clicked, this, [this] { cmdExaminarRecuperar_Click(); });
    connect(chkRecuperar, &QCheckBox::clicked, this, [this] { chkRecuperar_Click(); });
    connect(cmdRutaExtraerRecuperar, &QPushButton::clicked, this, [this] { cmdRutaExtraerRecuperar_Click(); });
    connect(cmdRecupear, &QPushButton::clicked, this, [this] { cmdRecupear_Click(); });
    connect(CmdSp, &QPushButton::clicked, this, &QDialog::close);
    // textChanged, unlike textEdited, also fires for setText; these boxes are filled by code, so
    // the rules depend on it.
    for (QLineEdit* box : { txtRutaBackUp, txtRutaRecuperar, txtRutaExtraerRecuperar })
        connect(box, &QLineEdit::textChanged, this, [this] { aplicarReglas(); });
}

void FrmMantenimiento::Setear_Controles()
{
    // Keeps a trailing slash so that file names can be appended directly: a base at C:/vf/base.db
    // gives C:/vf/. Without a base it is empty, which chkRecuperar_Click tests.
    Carpeta_Base = session().rutaBase.isEmpty() ? QString() : QFileInfo(session().rutaBase).absolutePath() + u'/';
    fleBackUpBD->clear();
    fleBackUpBD->addItems(archivosBase(session().rutaBase));
    prgBackUp->setRange(0, 100);
    prgBackUp->setValue(0);
    prgBackUp->hide();
    txtRutaBackUp->setReadOnly(true);
    QPalette pal = txtRutaBackUp->palette();
    // Gives the read-only box the button colour, so it doesn't look editable.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    txtRutaBackUp->setPalette(pal);
    cmdBackUpBD->setEnabled(false);
    cmdRecupear->setEnabled(false);
    // aplicarReglas never touches this button; only a successful back up enables it.
    CmdEnvio->setEnabled(false);
    lblPorcentaje->clear();
    chkRecuperar->setEnabled(false);
}

void FrmMantenimiento::Abrir_Seteos()
{
    // The admin:: prefix is needed: without it the name would find this method instead of the free
    // function. On failure the boxes keep their contents and the dialog still opens.
    const auto s = admin::Abrir_Seteos(iniPath(), vf::now());
    if (!s) {
        showOutcome(s.outcome(), ErrorPlace(QStringLiteral("Abrir_Seteos"), kVentana, ErrorWording::ErrorEn));
        return;
    }
    txtRutaRecuperar->setText(s->rutaRecuperar);
    txtRutaExtraerRecuperar->setText(s->rutaExtraerRecuperar);
    txtRutaBackUp->setText(s->rutaBackUp);
}

void FrmMantenimiento::Guardar_Seteos()
{
    // The values go in by position: archive to recover, extraction folder, back up path. Swapping
    // two would compile and store them under each other's name.
    const Outcome o = admin::Guardar_Seteos(
        iniPath(), { txtRutaRecuperar->text(), txtRutaExtraerRecuperar->text(), txtRutaBackUp->text() });
    showOutcome(o, ErrorPlace(QStringLiteral("Guardar_Seteos"), kVentana, ErrorWording::Descripcion));
}

// Derives the buttons from the current state, so it can be run at any time. A disabled fleBackUpBD
// also means that a back up is running or has been completed, which keeps cmdBackUpBD off even if
// the path changes. Recovering needs both a destination and an archive whose contents were read.
void FrmMantenimiento::aplicarReglas()
{
    cmdBackUpBD->setEnabled(!txtRutaBackUp->text().isEmpty() && fleBackUpBD->isEnabled());
    cmdRecupear->setEnabled(!txtRutaExtraerRecuperar->text().isEmpty() && m_cabLeido);
    chkRecuperar->setEnabled(!txtRutaRecuperar->text().isEmpty());
}

// Lasts until the next aplicarReglas, which sets the box again from txtRutaRecuperar.
void FrmMantenimiento::deshabilitarRecuperarEnCarpeta()
{
    chkRecuperar->setEnabled(false);
}

void FrmMantenimiento::chkRutaDefecto_Click()
{
    const bool defecto = chkRutaDefecto->isChecked();
    cmdExaminarBackUp->setEnabled(!defecto);
    // Unticking empties the path, and through textChanged that also disables the back up button.
    txtRutaBackUp->setText(defecto ? rutaRespaldoManual(Carpeta_Base, vf::now()) : QString());
}

void FrmMantenimiento::cmdExaminarBackUp_Click()
{
    // The box holds what rutaRespaldoManual made from a folder and the current time, so carpetaDe
    // supplies the picker's starting folder. Cancelling returns an empty string and leaves the
    // path alone.
    const QString folder = services().files->folder(kTituloCarpeta, carpetaDe(txtRutaBackUp->text()));
    if (!folder.isEmpty())
        txtRutaBackUp->setText(rutaRespaldoManual(folder, vf::now()));
}

void FrmMantenimiento::mostrarProgreso(int value)
{
    prgBackUp->setValue(value);
    // Reads the value back from the bar, which ignores anything outside 0 to 100: if it stands at
    // 40 and 130 arrives, both bar and label stay at 40.
    lblPorcentaje->setText(textoPorcentaje(prgBackUp->value()));
    // Paints at once, as the job holds up the normal event loop.
    lblPorcentaje->repaint();
}

// Both jobs call this through a lambda while they run; only the progress figure is used, the text
// is dropped.
bool FrmMantenimiento::reportProgress(int done, const QString&)
{
    mostrarProgreso(done);
    // The database is closed: paint, but take no clicks meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

// Locks the controls, runs the back up and reports. With no files it still calls Crear_Back_Up,
// whose outcome then decides what is shown. After success the list and chkRutaDefecto stay
// disabled; after a failure they are released for another try.
void FrmMantenimiento::cmdBackUpBD_Click()
{
    WaitCursor wait;
    QStringList paths;
    for (int i = 0; i < fleBackUpBD->count(); ++i)
        paths << Carpeta_Base + fleBackUpBD->item(i)->text();
    if (paths.isEmpty()) {
        cmdBackUpBD->setEnabled(false);
        CmdEnvio->setEnabled(false);
    } else {
        prgBackUp->setValue(0);
        prgBackUp->show();
        cmdBackUpBD->setEnabled(false);
        fleBackUpBD->setEnabled(false);
        chkRutaDefecto->setEnabled(false);
        lblTotalACompactar->setText(QStringLiteral("Total a compactar: ") + textoTamano(tamanoTotal(paths)));
        lblTotalCompactado->clear();
    }
    // Noted as closed before the job and corrected only if the connection is open afterwards. If
    // it isn't, done() finds "close" and reopens the database.
    Estado_Conexion = QStringLiteral("close");
    const BackUpManual r = Crear_Back_Up(session(), txtRutaBackUp->text(), paths,
        [this](int done, int, const QString& text) { return reportProgress(done, text); });
    if (session().conexionBase() && session().conexionBase()->isOpen())
        Estado_Conexion = QStringLiteral("open");
    // Compaction has its own outcome, shown apart from the result of the back up, which is tested
    // next and may still be a success.
    showOutcome(r.compactacion, lugar(QStringLiteral("Compactar")));
    if (!r.outcome) {
        // Shows the normal cursor while the message is up. It must be set again afterwards, or the
        // destructor of wait would restore once too often.
        QApplication::restoreOverrideCursor();
        showOutcome(r.outcome, lugar(QStringLiteral("cmdBackUpBD_Click")));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CmdEnvio->setEnabled(false);
        if (!paths.isEmpty()) {
            // The list must be enabled before aplicarReglas runs, because the rule for cmdBackUpBD
            // reads its state.
            fleBackUpBD->setEnabled(true);
            chkRutaDefecto->setEnabled(true);
            aplicarReglas();
        }
        return;
    }
    // Replaces the size worked out before the job with the total the job itself returned.
    lblTotalACompactar->setText(QStringLiteral("Total a compactar: ") + textoTamano(r.totalACompactar));
    lblTotalCompactado->setText(QStringLiteral("Total compactado: ") + textoTamano(r.totalCompactado));
    QApplication::restoreOverrideCursor();
    msgBox(QStringLiteral("El archivo de Back Up se ha realizado correctamente."), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Back Up finalizado"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CmdEnvio->setEnabled(true);
}

void FrmMantenimiento::CmdEnvio_Click()
{
    showOutcome(Enviar(txtRutaBackUp->text()), lugar(QStringLiteral("Enviar")));
}

// Reads the archive named in the box into m_entradas and the list. It appends to lstArchivosCab,
// so the caller clears that first. False means the read failed or the archive has no entries.
bool FrmMantenimiento::RecuperarCAB()
{
    m_entradas.clear();
    const auto list = admin::RecuperarCAB(txtRutaRecuperar->text());
    if (!list) {
        showOutcome(list.outcome(), lugar(QStringLiteral("RecuperarCAB")));
        return false;
    }
    m_entradas = list.value();
    for (const EntradaCab& e : m_entradas) {
        auto* item = new QListWidgetItem(e.nombre, lstArchivosCab);
        // Stores the entry's position in the archive, which is what the recovery is given, rather
        // than its row or name.
        item->setData(Qt::UserRole, e.posicion);
        // Works because the constructor has already put the item in the list; an item outside a
        // list can't be selected.
        item->setSelected(true);
    }
    return !m_entradas.isEmpty();
}

void FrmMantenimiento::cmdExaminarRecuperar_Click()
{
    const QString path
        = services().files->openFile(QStringLiteral("Seleccione el archivo a recuperar de los Back Up..."),
            txtRutaRecuperar->text(), QStringLiteral("Archivos CAB (*.cab)"));
    if (path.isEmpty())
        return;
    // RecuperarCAB reads the path from this box, so it must be set first. The aplicarReglas this
    // triggers still sees the previous m_cabLeido, hence the second call at the end.
    txtRutaRecuperar->setText(path);
    lstArchivosCab->clear();
    m_cabLeido = RecuperarCAB();
    if (!m_cabLeido)
        showOutcome(sinArchivosCab(),
            ErrorPlace(QStringLiteral("cmdExaminarRecuperar_Click"), kVentana, ErrorWording::Numero, kCaption));
    aplicarReglas();
}

void FrmMantenimiento::chkRecuperar_Click()
{
    const bool defecto = chkRecuperar->isChecked();
    // Also protects chopped(1) below, which needs at least one character.
    if (defecto && Carpeta_Base.isEmpty()) {
        msgBox(QStringLiteral("No existe ruta de la aplicacion"), MsgIcon::Critical, MsgButtons::Ok,
            QStringLiteral("Error"));
        chkRecuperar->setChecked(false);
        return;
    }
    cmdRutaExtraerRecuperar->setEnabled(!defecto);
    // Drops the trailing slash, so C:/vf/ becomes C:/vf. Unticking clears the destination, which
    // disables cmdRecupear.
    txtRutaExtraerRecuperar->setText(defecto ? Carpeta_Base.chopped(1) : QString());
}

void FrmMantenimiento::cmdRutaExtraerRecuperar_Click()
{
    const QString folder = services().files->folder(kTituloCarpeta, txtRutaExtraerRecuperar->text());
    // The folder is stored as chosen, with no file name added as for a back up; cancelling keeps
    // the previous one.
    if (!folder.isEmpty())
        txtRutaExtraerRecuperar->setText(folder);
}

// Recovers the selected entries into the destination folder. Without a destination or a selection
// it skips the question and the progress bar, but still calls Recuperar_Back_Up and shows its
// outcome.
void FrmMantenimiento::cmdRecupear_Click()
{
    QList<int> marcadas;
    for (int i = 0; i < lstArchivosCab->count(); ++i)
        if (lstArchivosCab->item(i)->isSelected())
            marcadas << lstArchivosCab->item(i)->data(Qt::UserRole).toInt();
    const QString destino = txtRutaExtraerRecuperar->text();
    if (!destino.isEmpty() && !marcadas.isEmpty()) {
        // An empty result means there is no database in use to replace, so no question is asked.
        // Answering no returns before any control or file is touched.
        const QString base = baseReemplazada(m_entradas, marcadas, destino, session().rutaBase);
        if (!base.isEmpty()
            && !askYesNo(QStringLiteral("Se reemplazará la base de datos en uso:") + QStringLiteral("\r\n") + base
                    + QStringLiteral("\r\n\r\nLa base actual se conservará como ")
                    + QFileInfo(copiaAnterior(base, vf::now())).fileName() + QStringLiteral(".\r\n¿Desea continuar?"),
                QStringLiteral("Recuperar Back Up")))
            return;
        cmdRecupear->setEnabled(false);
        prgBackUp->setValue(0);
        prgBackUp->show();
    }
    // Declared outside the block so that the result outlives the wait cursor, which ends before
    // any message is shown.
    Recuperacion r;
    {
        WaitCursor wait;
        r = Recuperar_Back_Up(session(), txtRutaRecuperar->text(), marcadas, destino,
            [this](int done, int, const QString& text) { return reportProgress(done, text); });
    }
    // Taken from the connection's real state after the job; "close" makes done() reopen the
    // database.
    Estado_Conexion = session().conexionBase() && session().conexionBase()->isOpen() ? QStringLiteral("open")
                                                                                     : QStringLiteral("close");
    // Run before the outcome is tested, so cmdRecupear, disabled above, comes back after a failure
    // too.
    aplicarReglas();
    if (!showOutcome(r.outcome, lugar(QStringLiteral("cmdRecupear_Click"))))
        return;
    msgBox(textoRecuperado(r), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Recuperación completa"));
}

// Accepting, rejecting and closing a visible dialog all end here, so the database is reopened and
// the paths stored whichever way the user leaves. A failed reopening is reported but doesn't stop
// the closing.
void FrmMantenimiento::done(int r)
{
    if (Estado_Conexion == QLatin1String("close") && session().conexionBase() && !session().conexionBase()->isOpen()) {
        // Path and key are taken from the closed connection before reabrirBase is handed the
        // session that holds it.
        const BaseCerrada base { session().conexionBase()->path(), session().conexionBase()->key() };
        showOutcome(reabrirBase(session(), base.path, base.key), lugar(QStringLiteral("Form_Unload")));
    }
    Guardar_Seteos();
    QDialog::done(r);
}

} // namespace vf::admin::ui
