/*
 * Window to search, add, change, delete and list users, and to replace the mixer operators with
 * those of the cloud. ponerEstado drives it: the state decides which frames and buttons are
 * enabled, and the enabled save button in turn makes closing ask for confirmation. m_id,
 * m_dniMostrado and m_perfil hold what the record on screen is, apart from the texts in the boxes.
 * Searching, saving and double-clicking the list all end in mostrarUsuario, which reads the record
 * from the database again. Database exceptions are caught in the handlers and shown as messages.
 */
#include "admin/ui/FrmCrearUsuario.h"

#include "admin/ImportarOperarios.h"
#include "admin/RealizarBackup.h"
#include "admin/Usuarios.h"
#include "admin/ui/ConfirmarSalida.h"
#include "admin/ui/PanelLista.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/FillCombo.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::admin::ui {

namespace {

const QString kVentana = QStringLiteral("frmCrearUsuario");
const QString kCaption = QStringLiteral("A.B.M Usuario");
// Written in the phone box when adding or when a user is not found; the other text, with blanks,
// follows a cancel or a deletion.
const QString kTelVacio = QStringLiteral("()-");
const QString kTelCancelado = QStringLiteral("() - ");

// Gives the messages of this window the same wording and title; only the procedure name changes.
ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kVentana, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

} // namespace

// The widgets must exist before the profiles are loaded into the combo and before the state
// enables or disables them. The connection is kept by reference, so it must outlive the window. A
// failed profile query is reported inside cargarPerfiles, and the window still opens, with no user
// shown.
FrmCrearUsuario::FrmCrearUsuario(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kCaption);
    buildUi();
    cargarPerfiles();
    ponerEstado(Estado::Vacio);
}

void FrmCrearUsuario::buildUi()
{
    using vf::ui::dialogButton;
    using vf::ui::lineEdit;
    auto* v = new QVBoxLayout(this);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("* DNI Nº"), this));
    TxtDni = lineEdit(QStringLiteral("TxtDni"), this);
    TxtDni->setMaxLength(8);
    vf::ui::installSoloNumeros(TxtDni);
    fila->addWidget(TxtDni);
    CmdBuscar = dialogButton(QStringLiteral("CmdBuscar"), QStringLiteral("Buscar"), this);
    fila->addWidget(CmdBuscar);
    fila->addStretch();
    v->addLayout(fila);

    Frame1 = new QGroupBox(QStringLiteral("Datos de Usuario"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QFormLayout(Frame1);
    txtApellido = lineEdit(QStringLiteral("txtApellido"), Frame1);
    TxtNombre = lineEdit(QStringLiteral("TxtNombre"), Frame1);
    txtCalle = lineEdit(QStringLiteral("txtCalle"), Frame1);
    Tel = lineEdit(QStringLiteral("Tel"), Frame1);
    f1->addRow(QStringLiteral("* Apellido "), txtApellido);
    f1->addRow(QStringLiteral("*  Nombre "), TxtNombre);
    f1->addRow(QStringLiteral("* Dirección"), txtCalle);
    f1->addRow(QStringLiteral("Telefono"), Tel);
    v->addWidget(Frame1);

    Frame3 = new QGroupBox(QStringLiteral("* Perfiles de Usuario"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QFormLayout(Frame3);
    CmbTipo = new QComboBox(Frame3);
    CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
    TxtNick = lineEdit(QStringLiteral("TxtNick"), Frame3);
    TxtNick->setMaxLength(30);
    TxtClave = lineEdit(QStringLiteral("TxtClave"), Frame3);
    Txtclave2 = lineEdit(QStringLiteral("Txtclave2"), Frame3);
    for (QLineEdit* e : { TxtClave, Txtclave2 }) {
        e->setMaxLength(10);
        e->setEchoMode(QLineEdit::Password);
    }
    ChDef = new QCheckBox(QStringLiteral("Por Defecto"), Frame3);
    ChDef->setObjectName(QStringLiteral("ChDef"));
    ChOp = new QCheckBox(QStringLiteral("Operario Mixer"), Frame3);
    ChOp->setObjectName(QStringLiteral("ChOp"));
    f3->addRow(QStringLiteral("Tipos de Usuario"), CmbTipo);
    f3->addRow(QStringLiteral("Nick"), TxtNick);
    f3->addRow(QStringLiteral("Password"), TxtClave);
    f3->addRow(QStringLiteral("Repetir Password"), Txtclave2);
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(ChDef);
    marcas->addWidget(ChOp);
    marcas->addStretch();
    f3->addRow(marcas);
    v->addWidget(Frame3);

    auto* Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(Frame4);
    f4->setContentsMargins(0, 0, 0, 0);
    CmdAp = dialogButton(QStringLiteral("CmdAp"), QStringLiteral("Agregar"), Frame4);
    CmdMp = dialogButton(QStringLiteral("CmdMp"), QStringLiteral("Modificar"), Frame4);
    CmdEp = dialogButton(QStringLiteral("CmdEp"), QStringLiteral("Eliminar"), Frame4);
    cmdGP = dialogButton(QStringLiteral("cmdGP"), QStringLiteral("Grabar"), Frame4);
    CmdCp = dialogButton(QStringLiteral("CmdCp"), QStringLiteral("Cancelar"), Frame4);
    for (QPushButton* b : { CmdAp, CmdMp, CmdEp, cmdGP, CmdCp })
        f4->addWidget(b);
    v->addWidget(Frame4);

    auto* pie = new QHBoxLayout;
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver Todos"), this);
    cmdweb = dialogButton(QStringLiteral("cmdweb"), QStringLiteral("Descargar"), this);
    cmdweb->setToolTip(QStringLiteral("Reemplaza los operarios mixer por los de la nube"));
    CmdSp = dialogButton(QStringLiteral("CmdSp"), QStringLiteral("Salir"), this);
    pie->addWidget(CmdVer);
    pie->addWidget(cmdweb);
    pie->addStretch();
    pie->addWidget(new QLabel(QStringLiteral("* : Requerido"), this));
    pie->addStretch();
    pie->addWidget(CmdSp);
    v->addLayout(pie);

    frtod = new PanelLista(QStringLiteral("Usuarios Cargados"), this);
    vf::ui::ListView* l = frtod->lista();
    // The DNI must stay the first column: ListCli_DblClick reads its text, and cargarLista hangs
    // the user's id on it.
    l->addColumn(QStringLiteral("DNI"), 90);
    l->addColumn(QStringLiteral("Apellido y N."), 200);
    l->addColumn(QStringLiteral("Tipo Usuario"), 120);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    connect(CmdBuscar, &QPushButton::clicked, this, &FrmCrearUsuario::CmdBuscar_Click);
    connect(CmdAp, &QPushButton::clicked, this, &FrmCrearUsuario::CmdAp_Click);
    connect(CmdMp, &QPushButton::clicked, this, &FrmCrearUsuario::CmdMp_Click);
    connect(CmdEp, &QPushButton::clicked, this, &FrmCrearUsuario::CmdEp_Click);
    connect(cmdGP, &QPushButton::clicked, this, &FrmCrearUsuario::cmdGP_Click);
    connect(CmdCp, &QPushButton::clicked, this, &FrmCrearUsuario::CmdCp_Click);
    connect(CmdVer, &QPushButton::clicked, this, &FrmCrearUsuario::CmdVer_Click);
    connect(cmdweb, &QPushButton::clicked, this, &FrmCrearUsuario::cmdweb_Click);
    connect(CmdSp, &QPushButton::clicked, this, &QWidget::close);
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) { ListCli_DblClick(it); });
    // activated fires only when the user picks a line, not on setCurrentIndex. Code that selects a
    // line must therefore set m_perfil itself, as cargarPerfiles and mostrarUsuario do.
    connect(CmbTipo, &QComboBox::activated, this, [this](int i) { m_perfil = vf::ui::comboKey(CmbTipo, i); });

    // The search button is disabled only while a user is being added. The DNI is then part of the
    // new record, so Enter moves on to the surname instead of searching.
    vf::ui::onEnter(TxtDni, [this] {
        if (CmdBuscar->isEnabled())
            CmdBuscar_Click();
        else
            vf::ui::focusIfEnabled(txtApellido);
    });
    vf::ui::installSoloLetras(txtApellido);
    for (QLineEdit* e : { txtApellido, TxtNombre, txtCalle })
        vf::ui::properCaseOnLeave(e);
    vf::ui::enterMovesFocus(txtApellido, TxtNombre);
    vf::ui::enterMovesFocus(TxtNombre, txtCalle);
    vf::ui::enterMovesFocus(txtCalle, Tel);
    vf::ui::enterMovesFocus(Tel, CmbTipo);
    vf::ui::enterMovesFocus(CmbTipo, TxtNick);
    vf::ui::enterMovesFocus(TxtNick, TxtClave);
    vf::ui::enterMovesFocus(TxtClave, Txtclave2);
    // Enter walks from the surname to the save button without stopping at the two check boxes.
    vf::ui::enterMovesFocus(Txtclave2, cmdGP);
    resize(560, 520);
    vf::ui::tabOrderFromLayout(this);
    // Needs cmdGP to exist already, since its enabled state is what the closing question looks at.
    confirmarSalida(this, cmdGP);
    vf::ui::placeWindow(this);
}

// Meant for catch blocks: it turns the exception into a failed outcome and shows it under the name
// of the given procedure.
void FrmCrearUsuario::report(const std::exception& e, const QString& procedure)
{
    showOutcome(Outcome::failed(e), lugar(procedure));
}

void FrmCrearUsuario::cargarPerfiles()
{
    try {
        const ComboList l = perfilesUsuario(m_conn);
        CmbTipo->clear();
        // The key travels as item data, which mostrarUsuario searches with findData to select a
        // profile.
        for (const ComboEntry& e : l.entries)
            CmbTipo->addItem(e.text, e.key);
        CmbTipo->setCurrentIndex(l.entries.empty() ? -1 : 0);
        // Set by hand because selecting a line from code does not fire activated. Without profiles
        // the box shows no line and m_perfil is 0.
        m_perfil = l.entries.empty() ? 0 : l.entries.front().key;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("Form_Load"));
    }
}

// The single place that enables the buttons, so handlers change the state rather than the widgets.
// Vacio allows searching and adding; Mostrado also allows changing and deleting; Agregando and
// Modificando open the frames and leave saving or cancelling. Because confirmarSalida watches
// cmdGP, leaving an editing state also removes the closing question.
void FrmCrearUsuario::ponerEstado(Estado e)
{
    m_estado = e;
    const bool editando = e == Estado::Agregando || e == Estado::Modificando;
    Frame1->setEnabled(editando);
    Frame3->setEnabled(editando);
    CmdBuscar->setEnabled(e != Estado::Agregando);
    CmdAp->setEnabled(!editando);
    CmdMp->setEnabled(e == Estado::Mostrado);
    CmdEp->setEnabled(e == Estado::Mostrado);
    cmdGP->setEnabled(editando);
    CmdCp->setEnabled(editando);
}

// Empties the entry and forgets the user shown, but leaves the state alone; callers pair it with
// ponerEstado.
void FrmCrearUsuario::vaciar(const QString& telefono)
{
    vf::ui::Limpiar(this);
    // The phone is written after the general clearing so that its starting text remains.
    Tel->setText(telefono);
    ChDef->setChecked(false);
    ChOp->setChecked(false);
    // An id of 0 stands for no user, both here and in the record sent for a new one.
    m_id = 0;
    m_dniMostrado.reset();
}

// Reads the user by id and shows it, ending any edit. Without a record it says so, empties the
// window and returns to Vacio. Exceptions are left to the callers, which report them under their
// own names.
void FrmCrearUsuario::mostrarUsuario(qint64 id)
{
    const std::optional<Usuario> u = leerUsuario(m_conn, id);
    if (!u) {
        inform(QStringLiteral("El Usuario no existe"), QStringLiteral("Buscar Usuario"));
        vaciar(kTelVacio);
        ponerEstado(Estado::Vacio);
        return;
    }
    // A number no profile has shows no line, so the box never names a profile not saved.
    CmbTipo->setCurrentIndex(CmbTipo->findData(u->tipo));
    // Kept even when the combo has no line for it. With a stored type 9 and no such profile, the
    // box is blank but a save still sends 9 unless the user picks another.
    m_perfil = u->tipo;
    txtApellido->setText(u->apellido);
    TxtNombre->setText(u->nombre);
    TxtDni->setText(u->dni ? QString::number(*u->dni) : QString());
    txtCalle->setText(u->calle);
    Tel->setText(u->tel);
    // The stored password is not put on screen. Two untouched boxes are equal, so they pass the
    // comparison made when saving.
    TxtClave->clear();
    Txtclave2->clear();
    TxtNick->setText(u->nick);
    ChOp->setChecked(u->operario);
    ChDef->setChecked(u->defa);
    m_id = u->id;
    // Kept apart from the box, whose text can be retyped, so the deletion question names the user
    // actually loaded.
    m_dniMostrado = u->dni;
    ponerEstado(Estado::Mostrado);
}

void FrmCrearUsuario::CmdBuscar_Click()
{
    if (TxtDni->text().trimmed().isEmpty()) {
        inform(QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"),
            QStringLiteral("Buscar Usuario"));
        TxtDni->setFocus();
        return;
    }
    try {
        const std::optional<qint64> dni = dniTecleado(TxtDni->text());
        // A text that is no valid DNI and a DNI nobody has both lead to id 0, and mostrarUsuario
        // answers either with the same message.
        const std::optional<Usuario> u = dni ? Buscar_Usuario(m_conn, *dni) : std::nullopt;
        mostrarUsuario(u ? u->id : 0);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdBuscar_Click"));
    }
}

void FrmCrearUsuario::CmdAp_Click()
{
    vaciar(kTelVacio);
    ponerEstado(Estado::Agregando);
    TxtDni->setFocus();
}

void FrmCrearUsuario::CmdMp_Click()
{
    try {
        // The user may have been deleted elsewhere since it was shown, so the record is looked up
        // again before the edit opens.
        if (!leerUsuario(m_conn, m_id)) {
            inform(QStringLiteral("El Usuario a modificar no existe"), QStringLiteral("Modificar Usuario"));
            return;
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdMp_Click"));
        return;
    }
    ponerEstado(Estado::Modificando);
    TxtDni->setFocus();
}

// Compares the two passwords, asks for confirmation, saves, brings the session up to date and
// shows the stored record. Until Grabar_Usuario succeeds the state does not change, so after a
// mismatch, a No or a refusal the entry stays open for correction.
void FrmCrearUsuario::cmdGP_Click()
{
    if (TxtClave->text() != Txtclave2->text()) {
        msgBox(QStringLiteral("Los pasword que escribio no son iguales.Reiterelos?"), MsgIcon::Exclamation,
            MsgButtons::Ok, QStringLiteral("Password"));
        TxtClave->clear();
        Txtclave2->clear();
        TxtClave->setFocus();
        return;
    }
    const bool agregando = m_estado == Estado::Agregando;
    if (!askYesNo(agregando ? QStringLiteral("Esta seguro de agregar el Usuario")
                            : QStringLiteral("Esta seguro de Modificar el Usuario"),
            agregando ? QStringLiteral("Nuevo Usuario") : QStringLiteral("Modificar Usuario"), MsgIcon::Information))
        return;
    UsuarioEditado u;
    // The id tells an insertion from a change: 0 for a new user, otherwise the one loaded by
    // mostrarUsuario.
    u.id = agregando ? 0 : m_id;
    // Taken from m_perfil and not from the combo, which may show no line for the stored type.
    u.tipo = m_perfil;
    u.apellido = txtApellido->text();
    u.nombre = TxtNombre->text();
    u.dni = TxtDni->text();
    u.calle = txtCalle->text();
    u.tel = Tel->text();
    u.nick = TxtNick->text();
    u.clave = TxtClave->text();
    u.operario = ChOp->isChecked();
    u.defa = ChDef->isChecked();
    try {
        const Result<qint64> r = Grabar_Usuario(m_conn, u);
        if (!r) {
            showOutcome(r.outcome(), lugar(QStringLiteral("cmdGP_Click")));
            return;
        }
        // A reference into the session, so the assignments below change the signed-in user itself.
        SignedInUser& actual = session().usuario;
        // Tells whether the saved user is the signed-in one. Ids are compared when the session has
        // one; with id 0 the DNI is compared as text. The dereference of dniTecleado, here and
        // below, relies on Grabar_Usuario having refused any DNI that cannot be read.
        const bool propio
            = actual.id != 0 ? actual.id == r.value() : actual.dni == QString::number(*dniTecleado(u.dni));
        // The ribbon keeps its rights until the next sign-in or change of user.
        if (propio) {
            actual.perfil = m_perfil;
            actual.dni = QString::number(*dniTecleado(u.dni));
            actual.operador = u.operario;
        }
        // Shows what the database now holds, in place of what was typed, and closes the edit by
        // moving to Mostrado.
        mostrarUsuario(r.value());
        if (frtod->isVisible())
            cargarLista();
    } catch (const std::exception& e) {
        report(e, QStringLiteral("cmdGP_Click"));
    }
}

// Drops the entry completely: after cancelling a change, the user must be searched again to be
// seen.
void FrmCrearUsuario::CmdCp_Click()
{
    ponerEstado(Estado::Vacio);
    vaciar(kTelCancelado);
}

void FrmCrearUsuario::CmdEp_Click()
{
    // Falls back to the typed text when the record shown has no DNI.
    const QString dni = m_dniMostrado ? QString::number(*m_dniMostrado) : TxtDni->text();
    if (!askYesNo(QStringLiteral(" Desea eliminar el Usuario") + dni + QStringLiteral(" "),
            QStringLiteral("Eliminar Usuario"), MsgIcon::Information))
        return;
    try {
        // The signed-in user's id goes along with the one to delete, so Eliminar_Usuario can tell
        // when they are the same. A refusal leaves the record on screen.
        const Outcome o = Eliminar_Usuario(m_conn, m_id, session().usuario.id);
        if (!o) {
            showOutcome(o, lugar(QStringLiteral("CmdEp_Click")));
            return;
        }
    } catch (const std::exception&) {
        msgBox(QStringLiteral("Ocurrio un error al tratae de eliminar al Usuario"), MsgIcon::Critical, MsgButtons::Ok,
            QStringLiteral("Error al Borrar Usuario"));
        return;
    }
    ponerEstado(Estado::Vacio);
    vaciar(kTelCancelado);
    if (frtod->isVisible())
        cargarLista();
}

void FrmCrearUsuario::cargarLista()
{
    vf::ui::ListView* l = frtod->lista();
    // Emptied before the query, so a failed reading does not leave old rows that look current.
    l->clear();
    try {
        for (const FilaUsuario& f : Listar_Usuarios(m_conn)) {
            QTreeWidgetItem* it = l->addItem(f.dni, { f.nombre, f.perfil });
            // The double click opens the record by this id, so it works for rows whose DNI text is
            // blank or repeated.
            it->setData(0, Qt::UserRole, f.id);
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdVer_Click"));
    }
}

void FrmCrearUsuario::CmdVer_Click()
{
    frtod->mostrar();
    cargarLista();
}

void FrmCrearUsuario::ListCli_DblClick(QTreeWidgetItem* item)
{
    // While an edit is open the click is ignored, because loading another user would overwrite the
    // entry.
    if (!item || m_estado == Estado::Agregando || m_estado == Estado::Modificando)
        return;
    TxtDni->setText(item->text(0));
    try {
        mostrarUsuario(item->data(0, Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ListCli_DblClick"));
    }
    // The panel closes after a failed reading too, once the message has been shown.
    frtod->hide();
}

// Hands the import three callbacks: the connection to use, an optional backup and the progress
// display. They capture this window and the local nube by reference, so they are valid only while
// this method runs. The waiting panel is hidden on both the normal and the exception path, ahead
// of the messages.
void FrmCrearUsuario::cmdweb_Click()
{
    const QString proc = QStringLiteral("cmdweb_Click");
    try {
        cloud::Consulta_Nube nube;
        ServiciosImportacion s;
        s.conexion = [this]() -> db::Connection& { return m_conn; };
        // The backup closes and opens the shared connection again; a screen on another one skips it.
        if (&m_conn == session().conexionBase()) {
            s.respaldar = [this] {
                const RespaldoResultado r = Respaldar_Base(session(), QString(), true);
                // The failure is shown here, and the return below then answers with cancelled,
                // since a failed backup must not let the replacement go on.
                if (r.outcome.isFailed())
                    errors::showCritical(
                        errors::enVentana({ 0, r.outcome.error().description }, QStringLiteral("Bakapear"), kVentana),
                        errors::titleErrorEn(QStringLiteral("Bakapear")));
                // Without a cabinet, or without the database, the users are not replaced.
                return r.resultadoBackup == QLatin1String("ok") && m_conn.isOpen() ? Outcome::ok()
                                                                                   : Outcome::cancelled();
            };
        }
        s.avance = [this, &nube](int hechos, int total, const QString& nick) {
            const bool odbc = nube.Es_Odbc();
            // The first progress call sets up and shows the panel; later ones only change its text
            // and value. If no call comes, the panel does not appear.
            if (!FrEspere->isVisible()) {
                FrEspere->setText(QStringLiteral("Descargando datos... ESPERE"));
                // With ODBC the bar runs to the real total: for 40 operators, hechos 0 fills 1 and
                // hechos 39 fills 40. Otherwise total is not used and the bar cycles through 100
                // steps.
                FrEspere->setMaximum(odbc ? total : 100);
                FrEspere->setValue(0);
                FrEspere->showOver();
            }
            FrEspere->setText(QStringLiteral("Descargando ") + nick + QStringLiteral(" ... ESPERE"));
            FrEspere->setValue(odbc ? hechos + 1 : hechos % 100 + 1); // web: past 100 it starts again at 1
            FrEspere->repaint(); // inside the import's transaction: no events
            return true;
        };
        const Outcome o = Importar_Operarios_Nube(nube, s);
        FrEspere->hide();
        if (o.isFailed())
            errors::reportVentana(o.error(), proc, kVentana);
        else
            showOutcome(o, ErrorPlace(proc, kVentana));
        // Only a successful import refreshes the list; after a cancel or a failure the rows stay
        // as they were.
        if (o)
            cargarLista();
    } catch (const std::exception& e) {
        FrEspere->hide();
        errors::reportVentana(errors::infoOf(e), proc, kVentana);
    }
}

} // namespace vf::admin::ui
