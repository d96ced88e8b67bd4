/*
 * Signs a user in against the session's database and, at start-up, also gets that database open,
 * chosen, created or restored first. open() fills the dialog; at start-up that goes through
 * abrirBase(), which runs again after any step that may have changed the database. The commands
 * that change the file first ask typedUserMay() about the nick and password typed in the same
 * fields. A successful sign-in leaves the connection in the session for the main window.
 */
#include "main_window/ui/LoginDialog.h"

#include "main_window/Login.h"
#include "main_window/MainStart.h"
#include "main_window/ui/FirstAdminDialog.h"

#include "core/db/Connection.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/Rights.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::mw {

namespace {
// Shown as edit text and never added to the list; eventFilter() compares with it to know that no
// nick has been typed yet.
const QString kSeleccione = QStringLiteral("Seleccione...");
}

// Builds the widgets and connections without touching the database; open() does that. The mode
// decides which buttons can be seen.
LoginDialog::LoginDialog(Mode mode, const QString& databasePassword, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_dbPassword(databasePassword)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(
        QStringLiteral(" Control de Acceso - ") + programTitle() + QStringLiteral(" - Versión ") + programVersion());
    auto* v = new QVBoxLayout(this);
    m_empresa = new QLabel(this);
    m_empresa->setObjectName(QStringLiteral("LblEmpresa"));
    QFont f = m_empresa->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    m_empresa->setFont(f);
    v->addWidget(m_empresa);

    auto* form = new QFormLayout;
    m_nick = new QComboBox(this);
    m_nick->setObjectName(QStringLiteral("CmbNick"));
    m_nick->setEditable(true);
    // A nick typed by hand must not join the list when it is entered, as the list holds stored
    // users.
    m_nick->setInsertPolicy(QComboBox::NoInsert);
    m_nick->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_nick->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Filtered on both the box and its inner line edit, because eventFilter() treats a key press
    // on either of them the same way.
    m_nick->installEventFilter(this);
    m_nick->lineEdit()->installEventFilter(this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(QStringLiteral("Password de Usuario"));
    form->addRow(QStringLiteral("Usuario (Nick):"), m_nick);
    form->addRow(QStringLiteral("Password:"), m_password);
    v->addLayout(form);

    m_actu = new QCheckBox(QStringLiteral(" Comprobar si hay Actualizaciones"), this);
    m_actu->setObjectName(QStringLiteral("ChActu"));
    v->addWidget(m_actu);

    auto* buttons = new QHBoxLayout;
    m_conectar = new QPushButton(QStringLiteral("Conectar"), this);
    m_conectar->setObjectName(QStringLiteral("CmdConectar"));
    m_recuperar = new QPushButton(QStringLiteral("Recuperar BKP"), this);
    m_recuperar->setObjectName(QStringLiteral("Recuperar"));
    m_aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_aceptar->setDefault(true);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cmdcancelar"));
    buttons->addWidget(m_conectar);
    buttons->addWidget(m_recuperar);
    buttons->addStretch(1);
    buttons->addWidget(m_aceptar);
    buttons->addWidget(m_cancelar);
    v->addLayout(buttons);

    m_base = new QLabel(this);
    m_base->setObjectName(QStringLiteral("LblBase"));
    m_com = new QLabel(this);
    m_com->setObjectName(QStringLiteral("LblCom"));
    v->addWidget(m_base);
    v->addWidget(m_com);
    m_base->hide(); // both only take room once they say something
    m_com->hide();

    // Changing user keeps the main window's connection, so the two commands that replace the
    // database are offered at start-up alone.
    m_conectar->setVisible(mode == Mode::Startup);
    m_recuperar->setVisible(mode == Mode::Startup);
    m_recuperar->setEnabled(screens().canOpen(QStringLiteral("frmMantenimiento"), QStringLiteral("recback")));

    connect(m_aceptar, &QPushButton::clicked, this, [this] { aceptar(); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_conectar, &QPushButton::clicked, this, [this] { conectar(); });
    connect(m_recuperar, &QPushButton::clicked, this, [this] { recuperar(); });
    // Called after the layouts are filled, since the tab order is taken from them.
    ui::tabOrderFromLayout(this);
    // Enter in the password reaches "Aceptar", the default button, by itself: a second handler
    // of the same key would sign in again (and show a refusal twice).
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::open()
{
    // In this mode the nicks come from the connection already open. If they can't be read the list
    // stays empty, but the box is editable and a nick can still be typed.
    if (m_mode == Mode::ChangeUser) {
        QStringList nicks;
        try {
            nicks = storedNicks(session().db());
        } catch (const db::DbError&) { }
        fillNicks(nicks);
        m_actu->setChecked(sharedSettings().Comprobar_Actualizaciones);
        return;
    }
    abrirBase();
    // No value means nothing was read, and the check box then keeps its state.
    const std::optional<bool> actu = startup::readSeteosAcceso(session().dataFile(startup::kSeteosAccesoFile));
    if (actu)
        m_actu->setChecked(*actu);
}

// Opens the session's database and refreshes company and nicks from the result. A base without
// users leads to the first administrator, a missing base to the choice of a file. That choice can
// lead back here through conectar(), but each round needs a new answer from the user.
void LoginDialog::abrirBase()
{
    const AbrirBaseResult r = Abrir_Base(session(), m_dbPassword);
    m_base->clear();
    if (!r.empresa.isEmpty())
        m_empresa->setText(r.empresa);
    fillNicks(r.nicks);
    if (r.connected && r.sinUsuarios)
        offerFirstAdministrator();
    else if (r.sinBase)
        offerDatabaseChoice();
}

// Two questions in turn: pick an existing file, or else create an empty one. Saying no to both
// leaves the dialog open without a database.
void LoginDialog::offerDatabaseChoice()
{
    if (askYesNo(QStringLiteral("¿Desea seleccionar el archivo de la base de datos?"), programTitle())) {
        conectar();
        return;
    }
    if (!askYesNo(QStringLiteral("¿Desea crear una base de datos nueva? Se creará vacía, sin los datos de ninguna otra "
                                 "base."),
            programTitle()))
        return;
    const QString path = services().files->saveFile(QStringLiteral("Nueva base de datos"),
        startup::newDatabasePath(session().dataFolder), QStringLiteral("Archivos de base de datos (*.db)"));
    if (path.isEmpty())
        return; // cancelled: "conexion.txt" stays as it is
    // The error text doubles as the result: empty means the base was created, and abrirBase() then
    // opens it and finds whether it has users.
    const QString error = crearBaseNueva(session(), path, m_dbPassword);
    if (!error.isEmpty()) {
        msgBox(error, MsgIcon::Critical, MsgButtons::Ok, programTitle());
        return;
    }
    abrirBase();
}

// The prompt is set after addItems(), because filling an empty box makes its first nick the
// current one and would show it as if chosen.
void LoginDialog::fillNicks(const QStringList& nicks)
{
    m_nick->clear();
    m_nick->addItems(nicks);
    m_nick->setEditText(kSeleccione);
    m_nick->lineEdit()->selectAll(); // typing replaces the prompt
}

// Repeats until an administrator is created or the user cancels. Refused input and database errors
// both end up as text in the same variable, so both show a warning and return to the dialog.
void LoginDialog::offerFirstAdministrator()
{
    if (!askYesNo(QStringLiteral("La base de datos no tiene usuarios. ¿Desea crear el primer administrador?"),
            programTitle()))
        return;
    FirstAdminDialog d(this); // one dialog: after a warning it shows what was typed
    for (;;) {
        if (d.exec() != QDialog::Accepted)
            return;
        QString error;
        try {
            error = createFirstAdministrator(session().db(), d.nick(), d.password(), d.repeated());
        } catch (const db::DbError& e) {
            error = e.description();
        }
        if (error.isEmpty()) {
            // The list is replaced by the new user alone and the nick is filled in trimmed, so
            // just the password remains to be typed.
            fillNicks({ d.nick().trimmed() });
            m_nick->setEditText(d.nick().trimmed());
            m_password->setFocus();
            return;
        }
        msgBox(error, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    }
}

bool LoginDialog::updateCheck() const
{
    return m_actu->isChecked();
}

// Used after a wrong sign-in: clears both fields and puts the cursor back on the nick.
void LoginDialog::resetFields()
{
    m_nick->setEditText(kSeleccione);
    m_password->clear();
    m_nick->setFocus();
    m_nick->lineEdit()->selectAll();
}

// Turns the result of signIn() into the state of the fields. Wrong data clears nick and password,
// a missing profile clears the password and keeps the nick, and other failures leave what was
// typed. The dialog is accepted just on SignedIn.
bool LoginDialog::aceptar()
{
    const SignInOutcome out = signIn(session(), m_nick->currentText(), m_password->text());
    if (out == SignInOutcome::Wrong) {
        resetFields();
        return false;
    }
    if (out == SignInOutcome::NoProfile) {
        m_password->clear();
        return false;
    }
    if (out != SignInOutcome::SignedIn)
        return false;
    m_password->clear();
    m_com->setText(QStringLiteral("Usuario: ") + session().usuario.nombre);
    m_com->show();
    // The choice goes to the shared settings here for this run; accept() then reaches done(),
    // which also writes it to the file.
    sharedSettings().Comprobar_Actualizaciones = m_actu->isChecked();
    accept(); // the open connection stays the session's: the main window works on it
    return true;
}

// Checks in order: an open database, stored users, valid credentials, a profile that may enter,
// and the right itself. The first failure tells the user why and returns false. The command is
// given by number or by key: conectar() passes 508 with an empty key, recuperar() passes 0 with
// "recback".
bool LoginDialog::typedUserMay(int id, const QString& key)
{
    db::Connection* conn = session().conexionBase();
    if (!conn)
        return true; // no database to guard yet
    try {
        // Without stored users nobody could pass the check, so the command stays open to let a
        // database be chosen or restored.
        if (!hasUsers(*conn))
            return true;
        const std::optional<SignedInUser> u = checkCredentials(*conn, m_nick->currentText(), m_password->text());
        if (!u) {
            msgBox(QStringLiteral("Ingrese el nick y el password de un usuario autorizado."), MsgIcon::Exclamation,
                MsgButtons::Ok, QStringLiteral("Acceso al Sistema"));
            return false;
        }
        if (!puedeIngresar(*conn, u->perfil, u->operador)) {
            msgBox(textoSinPerfil(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Acceso al Sistema"));
            return false;
        }
        if (!Rights::load(*conn, u->perfil).allows(id, key)) {
            msgBox(QStringLiteral("No tiene permiso para usar esta opción."), MsgIcon::Exclamation, MsgButtons::Ok,
                programTitle());
            return false;
        }
        return true;
    } catch (const db::DbError& e) {
        // A database error counts as a refusal, so the command doesn't run when the right can't be
        // read.
        msgBox(e.description(), MsgIcon::Critical, MsgButtons::Ok,
            QStringLiteral("Error N º ") + QString::number(e.number()));
        return false;
    }
}

void LoginDialog::conectar()
{
    if (!typedUserMay(508, QString()))
        return;
    const QString path = services().files->openFile(QStringLiteral("Seleccione el archivo de base de datos"),
        session().dataFolder, QStringLiteral("Archivos de base de datos (*.db *.mdb *.MDB)"));
    if (path.isEmpty())
        return; // cancelled: "conexion.txt" and the connection stay as they are
    // Points the session at the chosen file; abrirBase() then opens it and replaces company and
    // nicks.
    conectarA(session(), path);
    abrirBase();
}

void LoginDialog::recuperar()
{
    if (!typedUserMay(0, QStringLiteral("recback")))
        return;
    ScreenRequest req;
    req.owner = this;
    req.key = QStringLiteral("recback");
    req.option = QStringLiteral("chkRecuperar");
    sharedSettings().Modo_Mantenimiento = 1;
    if (screens().open(QStringLiteral("frmMantenimiento"), req))
        abrirBase(); // a restored database brings its own company and users
}

// Accepting and rejecting both end here, so the update check box is saved even when the login is
// cancelled.
void LoginDialog::done(int r)
{
    startup::writeSeteosAcceso(session().dataFile(startup::kSeteosAccesoFile), m_actu->isChecked());
    QDialog::done(r);
}

bool LoginDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_nick->lineEdit() && e->type() == QEvent::FocusIn && m_nick->currentText() == kSeleccione)
        QTimer::singleShot(0, m_nick->lineEdit(), &QLineEdit::selectAll); // after the click places the cursor
    if ((o == m_nick || o == m_nick->lineEdit()) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_password->setFocus();
            // Consumes the key. Passed on, Enter could reach the dialog's default button and try
            // to sign in before a password is typed.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace vf::mw
