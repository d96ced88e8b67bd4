/*
 * Creates several pens in one run from a name, a count, a category and an activity, which grabar
 * hands to Alta_Corrales once the count has passed its check. Both combos are filled when the
 * window opens, after the matching editor closes and after a successful save. The chosen keys live
 * in m_idCat and m_idAct, which are set when the user picks an entry, so a refill or the clearing
 * after a save leaves them as they were.
 */
#include "pens/ui/FrmAsiRod.h"

#include "pens/AltaCorrales.h"
#include "pens/RodeoData.h"
#include "pens/ui/FrmAgregar.h"

#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FillCombo.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::pens::ui {

using vf::ui::dialogButton;
using vf::ui::fillCombo;

namespace {

const QString kWindow = QStringLiteral("FrmAsiRod");

} // namespace

FrmAsiRod::FrmAsiRod(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Alta de Corrales"));
    setMinimumWidth(440);
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Ingrese los datos para el conjunto de corrales"), this);
    auto* form = new QFormLayout(frame);

    m_cmbAct = new QComboBox(frame);
    m_cmbAct->setObjectName(QStringLiteral("CmbAct"));
    auto* cmdAct = dialogButton(QStringLiteral("CmdAct"), QStringLiteral("..."), frame);
    auto* actRow = new QHBoxLayout;
    actRow->addWidget(m_cmbAct, 1);
    actRow->addWidget(cmdAct);
    form->addRow(QStringLiteral("Actividad:"), actRow);

    m_txtDes = new QLineEdit(frame);
    m_txtDes->setObjectName(QStringLiteral("TxtDes"));
    const QString hint = QStringLiteral("a este nombre se le agregara el numero de corral");
    m_txtDes->setToolTip(hint);
    form->addRow(QStringLiteral("Nombre:"), m_txtDes);
    // The hint in full under the field (a placeholder would be cut and vanish while typing).
    auto* hintLabel = new QLabel(hint, frame);
    hintLabel->setObjectName(QStringLiteral("LblNombre"));
    hintLabel->setWordWrap(true);
    form->addRow(QString(), hintLabel);

    m_txtId = new QLineEdit(frame);
    m_txtId->setObjectName(QStringLiteral("TxtId"));
    vf::ui::installNumberEntry(m_txtId, fmt::NumberKind::Whole);
    form->addRow(QStringLiteral("Cantidad de Corrales:"), m_txtId);

    m_cmbCat = new QComboBox(frame);
    m_cmbCat->setObjectName(QStringLiteral("CmbCat"));
    auto* cmdCat = dialogButton(QStringLiteral("CmdCat"), QStringLiteral("..."), frame);
    auto* catRow = new QHBoxLayout;
    catRow->addWidget(m_cmbCat, 1);
    catRow->addWidget(cmdCat);
    form->addRow(QStringLiteral("Categoria:"), catRow);
    lay->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* grabar = dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    auto* salir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    buttons->addWidget(grabar);
    buttons->addWidget(salir);
    lay->addLayout(buttons);

    // QComboBox emits activated for a choice made by the user, not when code refills the box or
    // changes its index. That is why the stored keys outlive the reloads in Cargar_Categorias and
    // Cargar_Actividad.
    connect(m_cmbCat, qOverload<int>(&QComboBox::activated), this,
        [this](int i) { m_idCat = vf::ui::comboKey(m_cmbCat, i); });
    connect(m_cmbAct, qOverload<int>(&QComboBox::activated), this,
        [this](int i) { m_idAct = vf::ui::comboKey(m_cmbAct, i); });
    // exec() blocks until the editor closes. Its result is not looked at: the combo is read again
    // after a save and after a cancel alike.
    connect(cmdAct, &QPushButton::clicked, this, [this] {
        session().tablaAgregar = QStringLiteral("actividad");
        FrmAgregar dlg(m_conn, session().tablaAgregar, this);
        dlg.exec();
        Cargar_Actividad();
    });
    connect(cmdCat, &QPushButton::clicked, this, [this] {
        session().tablaAgregar = QStringLiteral("categorias_Hacienda");
        FrmCategorias dlg(m_conn, this);
        dlg.exec();
        Cargar_Categorias();
    });
    connect(grabar, &QPushButton::clicked, this, &FrmAsiRod::grabar);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);

    // These steps come last because they need the finished form: the fields must exist before the
    // tab order is derived from the layout and the guard is attached.
    Cargar_Categorias();
    Cargar_Actividad();
    vf::ui::tabOrderFromLayout(this);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

void FrmAsiRod::Cargar_Categorias()
{
    try {
        fillCombo(m_cmbCat, pens::Cargar_Categorias(m_conn));
    } catch (const std::exception& e) {
        // The error's own description becomes the message and its number goes into the title,
        // unlike the activity load below, which passes the procedure and window names to
        // errors::report.
        const errors::ErrorInfo info = errors::infoOf(e);
        msgBox(info.description, MsgIcon::Critical, MsgButtons::Ok, errors::titleError(info.number));
    }
}

void FrmAsiRod::Cargar_Actividad()
{
    try {
        fillCombo(m_cmbAct, pens::Cargar_Actividad(m_conn));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Actividad"), kWindow);
    }
}

void FrmAsiRod::grabar()
{
    // An empty text means the count is acceptable; otherwise the text is the message to show, and
    // the focus returns to the count.
    const QString refusal = validarCantidadCorrales(m_txtId->text());
    if (!refusal.isEmpty()) {
        msgBox(refusal, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Guardar Corral"));
        m_txtId->setFocus();
        return;
    }
    try {
        // The optional count is dereferenced without a test, so this call depends on the check
        // above having accepted the same text. A key of 0 means that nothing has been picked yet
        // and is passed on as it is.
        Alta_Corrales(m_conn, m_txtDes->text(), *cantidadCorrales(m_txtId->text()), m_idCat, m_idAct);
    } catch (const std::exception& e) {
        // Leaving here keeps the typed values in the form, so the user can correct them and press
        // "Grabar" again.
        errors::reportInProcedure(e, QStringLiteral("cmdgrabar_Click"), kWindow);
        return;
    }
    msgBox(QStringLiteral("Corrales agregados correctamente"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Proceso Finalizado Correctamente"));
    // The order matters: the combos are refilled, then the fields are emptied, and markClean comes
    // last so that the emptied form is the state taken as having no unsaved changes.
    Cargar_Categorias();
    Cargar_Actividad();
    vf::ui::Limpiar(this);
    vf::ui::markClean(this);
}

} // namespace vf::pens::ui
