/*
 * Edits the remote account through text boxes generated from tables of Campo rows. The constructor
 * fills the boxes from m_cargada, and cuenta() finds them again by object name and copies their
 * texts into a new CuentaRemota. On accept, leerCuentaRemota checks that copy against m_ajustes,
 * which is replaced only when the whole entry is valid. A rejected entry keeps the dialog open
 * with the cursor in the box at fault.
 */
#include "admin/ui/CuentaRemotaDialog.h"

#include "core/services/Outcome.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::admin::ui {

namespace {

// One row serves both directions: the pointer to member names the field that the constructor shows
// and cuenta() writes. name becomes the box's object name and must match what leerCuentaRemota
// reports as the wrong field, or the focus cannot be moved there.
struct Campo {
    const char* name;
    const char* caption;
    QString CuentaRemota::*texto;
    bool clave;
};

const Campo kOdbc[] = {
    { "Base_Nube_Principal", "Base principal:", &CuentaRemota::Base_Nube_Principal, false },
    { "Base_Nube_Compartida", "Base de reportes:", &CuentaRemota::Base_Nube_Compartida, false },
    { "Base_Lecturas", "Base de lecturas de comederos:", &CuentaRemota::Base_Lecturas, false },
    { "Usuario_Base_Nube", "Usuario de la base:", &CuentaRemota::Usuario_Base_Nube, false },
    { "Clave_Base_Nube", "Password de la base:", &CuentaRemota::Clave_Base_Nube, true },
    { "Driver_Odbc_Nube", "Driver ODBC:", &CuentaRemota::Driver_Odbc_Nube, false },
    { "Puerto_Nube", "Puerto:", &CuentaRemota::Puerto_Nube, false },
};
const Campo kWeb[] = {
    { "Usuario_Http_Nube", "Usuario HTTP:", &CuentaRemota::Usuario_Http_Nube, false },
    { "Clave_Http_Nube", "Password HTTP:", &CuentaRemota::Clave_Http_Nube, true },
    { "Servidor_Lecturas", "Servidor de lecturas:", &CuentaRemota::Servidor_Lecturas, false },
};
const Campo kEsperas[] = {
    { "Segundos_Conexion_Nube", "Conexión:", &CuentaRemota::Segundos_Conexion_Nube, false },
    { "Segundos_Respuesta_Nube", "Respuesta:", &CuentaRemota::Segundos_Respuesta_Nube, false },
};
const Campo kLimites[] = {
    { "Limite_Respuesta_MB", "Respuesta máxima (MB):", &CuentaRemota::Limite_Respuesta_MB, false },
};

} // namespace

CuentaRemotaDialog::CuentaRemotaDialog(const cloud::Ajustes_Nube& actual, QWidget* parent)
    : QDialog(parent)
    , m_ajustes(actual)
    , m_cargada(cargarCuentaRemota(actual))
{
    setObjectName(QStringLiteral("CuentaRemota"));
    setWindowTitle(QStringLiteral("Cuenta remota"));
    auto* v = new QVBoxLayout(this);
    QList<QWidget*> etiquetas;
    // Takes the table as auto because each array has its own length and so its own type; the range
    // loop needs that length.
    auto grupo = [this, v, &etiquetas](const QString& title, const auto& campos) {
        auto* g = new QGroupBox(title, this);
        auto* f = new QFormLayout(g);
        for (const Campo& c : campos) {
            QLineEdit* e = vf::ui::lineEdit(QString::fromLatin1(c.name), g);
            if (c.clave) {
                e->setEchoMode(QLineEdit::Password);
                // Every password row other than Clave_Base_Nube uses the HTTP flag, so another
                // password would need its own case here.
                const bool guardada = c.texto == &CuentaRemota::Clave_Base_Nube ? m_cargada.claveBaseGuardada
                                                                                : m_cargada.claveHttpGuardada;
                if (guardada) {
                    e->setPlaceholderText(QStringLiteral("(sin cambios)"));
                    e->setToolTip(QStringLiteral("Vacío conserva la contraseña guardada"));
                }
            } else {
                e->setText(m_cargada.*c.texto);
            }
            // Captions hold accented letters and are read as UTF-8, while the object names are
            // plain ASCII.
            f->addRow(QString::fromUtf8(c.caption), e);
            etiquetas << f->labelForField(e);
        }
        v->addWidget(g);
    };
    grupo(QStringLiteral("Modo ODBC"), kOdbc);
    grupo(QStringLiteral("Web Service"), kWeb);
    grupo(QStringLiteral("Esperas (segundos)"), kEsperas);
    grupo(QStringLiteral("Límites"), kLimites);
    // The groups' boxes in one column.
    int ancho = 0;
    // The labels sit in separate form layouts that do not align with each other, so each gets the
    // widest hint as its minimum: with 120 and 180, both become 180.
    for (QWidget* l : std::as_const(etiquetas))
        ancho = std::max(ancho, l->sizeHint().width());
    for (QWidget* l : std::as_const(etiquetas))
        l->setMinimumWidth(ancho);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    QPushButton* aceptar = vf::ui::dialogButton(QStringLiteral("cmdAceptar"), QStringLiteral("Aceptar"), this);
    QPushButton* cancelar = vf::ui::dialogButton(QStringLiteral("cmdCancelar"), QStringLiteral("Cancelar"), this);
    pie->addWidget(aceptar);
    pie->addWidget(cancelar);
    v->addLayout(pie);
    connect(aceptar, &QPushButton::clicked, this, &CuentaRemotaDialog::cmdAceptar_Click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
    vf::ui::tabOrderFromLayout(this);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

QLineEdit* CuentaRemotaDialog::caja(const QString& name)
{
    return findChild<QLineEdit*>(name);
}

CuentaRemota CuentaRemotaDialog::cuenta() const
{
    // Starting from the loaded copy keeps whatever has no box, such as the flags that tell whether
    // a password is stored. An untouched password box is copied as an empty text.
    CuentaRemota c = m_cargada;
    auto leer = [this, &c](const auto& campos) {
        for (const Campo& k : campos)
            if (const auto* e = findChild<QLineEdit*>(QString::fromLatin1(k.name)))
                c.*k.texto = e->text();
    };
    leer(kOdbc);
    leer(kWeb);
    leer(kEsperas);
    leer(kLimites);
    return c;
}

void CuentaRemotaDialog::cmdAceptar_Click()
{
    QString campo;
    Result<cloud::Ajustes_Nube> r = leerCuentaRemota(cuenta(), m_ajustes, &campo);
    if (!r) {
        showOutcome(r.outcome(), ErrorPlace(QStringLiteral("cmdAceptar_Click"), objectName()));
        // Null when no box has the reported name; the message has then been shown and only the
        // focus stays where it was.
        if (QLineEdit* e = caja(campo)) {
            e->setFocus();
            e->selectAll();
        }
        return;
    }
    // Stored before accept(), so a caller that reads ajustes() once the dialog closes gets the new
    // values.
    m_ajustes = r.value();
    accept();
}

} // namespace vf::admin::ui
