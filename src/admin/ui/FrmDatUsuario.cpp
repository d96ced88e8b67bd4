/*
 * Shows the signed-in user's own row in six boxes and makes closing the dialog the moment of
 * saving. Construction creates the boxes, reads the row and keeps its id in m_id; typing
 * afterwards raises m_cambiado. reject() starts from that flag: it asks, checks the data, requests
 * the password and writes. After a successful save it also refreshes the session's copy of the
 * user and the main window's status bar. Position and colours wait for showEvent.
 */
#include "admin/ui/FrmDatUsuario.h"

#include "admin/DatosUsuario.h"
#include "admin/Usuarios.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/settings/Seteos.h"
#include "core/startup/Wiring.h"
#include "core/ui/ColorScheme.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vf::admin::ui {

namespace {

const QString kVentana = QStringLiteral("FrmDatUsuario");
const QString kCaption = QStringLiteral("Datos de Usuario Logueado");
// 90 and 5,730 twips.
constexpr int kIzquierda = 6;
// At 15 twips to the pixel, 90 twips are 6 pixels and 5,730 are 382.
constexpr int kDesdeAbajo = 382;

ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kVentana, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

} // namespace

FrmDatUsuario::FrmDatUsuario(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kCaption);
    buildUi();
    // Set before the read, so the DNI is visible even when no row is found or the read throws; in
    // both cases m_id stays 0.
    TxtDni->setText(session().usuario.dni);
    try {
        const std::optional<DatosPropios> p = Leer_Datos_Usuario(m_conn, session().usuario);
        if (!p) {
            inform(QStringLiteral("El Usuario no existe"), QStringLiteral("Buscar Usuario"));
            return;
        }
        m_id = p->id;
        txtApellido->setText(p->datos.apellido);
        TxtNombre->setText(p->datos.nombre);
        TxtDni->setText(p->datos.dni);
        txtCalle->setText(p->datos.calle);
        Tel->setText(telefonoGuardado(p->datos.tel));
        TxtNick->setText(p->datos.nick);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), lugar(QStringLiteral("Form_Load")));
    }
}

void FrmDatUsuario::buildUi()
{
    auto* f = new QFormLayout(this);
    // Holds a reference to the pointer member, so assigning c.edit in the loop sets txtApellido
    // and the others themselves.
    struct Campo {
        QLineEdit*& edit;
        const char* nombre;
        const char* etiqueta;
        const char* ayuda;
    };
    const Campo campos[] = {
        { txtApellido, "txtApellido", "* Apellido ", "Apellido usuario" },
        { TxtNombre, "TxtNombre", "*  Nombre ", "Nombre usuario" },
        { TxtDni, "TxtDni", "* DNI", "D.N.I usuario" },
        { txtCalle, "txtCalle", "* Dirección", "Dirección usuario" },
        { Tel, "Tel", "Telefono", "Teléfono usuario" },
        { TxtNick, "TxtNick", "Nick", "Nick usuario" },
    };
    for (const Campo& c : campos) {
        c.edit = vf::ui::lineEdit(QString::fromLatin1(c.nombre), this);
        c.edit->setToolTip(QString::fromUtf8(c.ayuda));
        c.edit->installEventFilter(this);
        f->addRow(new QLabel(QString::fromUtf8(c.etiqueta), this), c.edit);
    }
    // With a mask, text() drops the blanks but keeps the punctuation: an empty box reads "() - ",
    // not an empty string.
    Tel->setInputMask(QStringLiteral("(00000) - 00000000;_"));
    // Pasting or editing by mouse counts as typing too.
    for (QLineEdit* e : { txtApellido, TxtNombre, TxtDni, txtCalle, Tel, TxtNick })
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // textEdited ignores setText, so filling the boxes in the constructor doesn't count as
            // a change.
            m_cambiado = true;
            m_dniCambiado = m_dniCambiado || e == TxtDni;
        });
    resize(420, 230);
    vf::ui::tabOrderFromLayout(this);
}

bool FrmDatUsuario::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Arrows and Tab carry no printable text and are not counted. Backspace and Delete are,
        // even in an empty box where nothing alters.
        const bool letra = k->text().size() == 1 && k->text().at(0).isPrint();
        if (letra || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
            m_cambiado = true;
            m_dniCambiado = m_dniCambiado || o == TxtDni;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Places the dialog at its first show only; later shows keep the position the user gave it.
void FrmDatUsuario::colocar()
{
    const QWidget* p = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_colocada || !p)
        return;
    m_colocada = true;
    const QRect g = p->frameGeometry();
    // A parent 800 high puts the dialog 418 below its top; one 300 high would give -82, so the
    // parent's top is used.
    move(g.left() + kIzquierda, std::max(g.top(), g.top() + g.height() - kDesdeAbajo));
}

void FrmDatUsuario::colores()
{
    if (settings::asegurarCodigoColor() == settings::kColorOscuro)
        vf::ui::aplicarColores(this, settings::kColorOscuro);
}

void FrmDatUsuario::showEvent(QShowEvent* e)
{
    colocar();
    colores();
    QDialog::showEvent(e);
}

void FrmDatUsuario::resizeEvent(QResizeEvent* e)
{
    // A resize that arrives while hidden is left to showEvent, which colours the dialog anyway.
    QDialog::resizeEvent(e);
    if (isVisible())
        colores();
}

// Calls the base class directly, so closing doesn't ask again.
void FrmDatUsuario::cerrar()
{
    QDialog::reject();
}

// Escape and the window's close button arrive here. Only data that fails the check keeps the
// dialog open; answering no, cancelling the password or a failed save all close it.
void FrmDatUsuario::reject()
{
    if (!m_cambiado
        || !askYesNo(
            QStringLiteral("Desea Modificar el Usuario"), QStringLiteral("Modificar Usuario"), MsgIcon::Information)) {
        cerrar();
        return;
    }
    const DatosUsuario d { txtApellido->text(), TxtNombre->text(), TxtDni->text(), txtCalle->text(), Tel->text(),
        TxtNick->text() };
    try {
        if (const Outcome o = comprobarDatosUsuario(m_conn, m_id, d); !o) {
            showOutcome(o, lugar(QStringLiteral("Form_Unload")));
            TxtDni->setFocus();
            return; // the window stays open with what was typed
        }
        const std::optional<QString> clave = inputBox(
            QStringLiteral("Ingrese su password de acceso"), QStringLiteral("Control de Password"), QString(), true);
        if (!clave) {
            cerrar();
            return;
        }
        if (showOutcome(Grabar_Datos_Usuario(m_conn, m_id, d, *clave), lugar(QStringLiteral("Form_Unload")))) {
            SignedInUser& u = session().usuario;
            // The session gets the parsed number in plain digits, not the text as typed.
            u.dni = QString::number(*dniTecleado(d.dni));
            u.nombre = nombreUsuario(d);
            u.nick = d.nick;
            if (mainWindowCalls().actualizarBarraEstado)
                mainWindowCalls().actualizarBarraEstado();
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), lugar(QStringLiteral("Form_Unload")));
    }
    cerrar();
}

} // namespace vf::admin::ui
