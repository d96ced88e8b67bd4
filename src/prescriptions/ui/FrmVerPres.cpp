/*
 * Shows the prescription of one trip and lets the user type the id of another. The caller sets the
 * id and runs exec, which loads the tree and then enters the dialog's loop; closing goes through
 * done, where Form_Unload settles the answer. The id and m_cambiada carry the result, so they can
 * be read once exec returns. While the dialog is open m_cambiada only means that the text changed;
 * after closing it means that a new id was confirmed.
 */
#include "prescriptions/ui/FrmVerPres.h"

#include "prescriptions/CargarPrescripciones.h"
#include "prescriptions/ui/ArbolPrescripciones.h"

#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vf::prescriptions::ui {

namespace {

const QString kVentana = QStringLiteral("FrmVerPres");
const QString kTitulo = QStringLiteral("Prescripcion del Viaje Seleccionado");

} // namespace

FrmVerPres::FrmVerPres(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kTitulo);

    Report = arbolPrescripciones(this);

    auto* marco = new QGroupBox(kTitulo, this);
    marco->setObjectName(QStringLiteral("Frame1"));
    auto* m = new QHBoxLayout(marco);
    TxtPres = vf::ui::lineEdit(QStringLiteral("TxtPres"), marco);
    // Digits only, so the id returned is always a whole number that fits a 64-bit id.
    TxtPres->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), TxtPres));
    m->addWidget(TxtPres);
    m->addWidget(new QLabel(QStringLiteral("PUEDE MODIFICAR EL ID DE PRESCRIPCION EDITANDO ESTE CAMPO"), marco), 1);

    PushButton3 = vf::ui::dialogButton(QStringLiteral("PushButton3"), QStringLiteral("Prescripciones"), this);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(marco, 1);
    abajo->addWidget(PushButton3);
    abajo->addWidget(cmdsalir);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Report, 1);
    v->addLayout(abajo);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    // Fires for text set by code as well as for typing, so Form_Load has to clear the flag after
    // filling the box.
    connect(TxtPres, &QLineEdit::textChanged, this, [this] { m_cambiada = 1; });
    connect(PushButton3, &QPushButton::clicked, this, [this] {
        ScreenRequest req;
        req.owner = this;
        req.key = QStringLiteral("prescripciones");
        req.connection = &m_conn;
        screens().open(QStringLiteral("FrmPrescripciones"), req);
    });
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::reject);
    vf::ui::tabOrderFromLayout(this);
    resize(900, 600);
}

FrmVerPres::~FrmVerPres() = default;

int FrmVerPres::exec()
{
    // The window is made visible first, so the waiting panel and the messages of the load appear
    // over it; QDialog::exec then starts the modal loop.
    show();
    Form_Load();
    return QDialog::exec();
}

void FrmVerPres::Form_Load()
{
    // Asks with the same screen name and key that the button's click opens with, so the two must
    // be changed together.
    PushButton3->setEnabled(screens().canOpen(QStringLiteral("FrmPrescripciones"), QStringLiteral("prescripciones")));
    TxtPres->setText(QString::number(m_idPrescripcion));
    const Outcome o = Cargar_Prescripcion(m_conn, Report->model(), m_idPrescripcion, progresoCarga(*FrEspere));
    FrEspere->hide();
    // The prescription opens on its trips; each trip opens on a click.
    for (const auto& r : Report->model().records())
        r->setExpanded(true);
    // Rebuilds the shown rows after the expanded flags were set on the records.
    Report->model().populate();
    Report->refresh();
    // Must follow the setText above, which may have set the flag; otherwise closing without typing
    // would ask for confirmation.
    m_cambiada = 0;
    // A failed load has already shown its own error, so an empty tree is not also reported as a
    // prescription that was not found.
    if (!showOutcome(o, ErrorPlace(QStringLiteral("Cargar"), kVentana)))
        return;
    if (Report->model().recordCount() == 0)
        msgBox(QStringLiteral("No se encontro la prescripcion del viaje seleccionado, puede cambiar el id por uno "
                              "existente, para saber las prescripciones existente presione el boton "
                              "PRESCRIPCIONES"),
            MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Prescripcion no Encontrada"));
}

void FrmVerPres::Form_Unload()
{
    const QString typed = TxtPres->text().trimmed();
    // Opened with 120 and 135 typed, a yes leaves 135 with the flag at 1, and a no leaves 120 with
    // the flag at 0. The validator lets an empty box through, and that counts as no change.
    if (m_cambiada == 1 && !typed.isEmpty()) {
        bool ok = false;
        const qint64 id = typed.toLongLong(&ok);
        if (ok
            && askYesNo(QStringLiteral("Desea modificar realmente la prescripcion del viaje seleccionado?"),
                QStringLiteral("Modificar Prescripcion"))) {
            m_idPrescripcion = id;
            return;
        }
    }
    m_cambiada = 0;
}

void FrmVerPres::done(int r)
{
    // Runs before the base class ends the loop, so the id and flag are final when exec returns. A
    // no to the question does not keep the dialog open.
    Form_Unload();
    QDialog::done(r);
}

} // namespace vf::prescriptions::ui
