/*
 * Lists the recorded changes of one record in a grid and prints that list. The table and id held
 * by the dialog feed the load, and the table also picks the print's header, so both must be set
 * before showing. Showing runs the load and then sizes the window to what was listed.
 */
#include "audit/ui/FrmHistorialModif.h"

#include "audit/HistorialModif.h"

#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/ui/DialogButton.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vf::audit::ui {

namespace {

const QString kVentana = QStringLiteral("FrmHistorialModif");

} // namespace

FrmHistorialModif::FrmHistorialModif(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Historial de Modificaciones"));
    auto* v = new QVBoxLayout(this);
    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    v->addWidget(Report, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    CmdImprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    abajo->addWidget(CmdImprimir);
    abajo->addWidget(cmdsalir);
    v->addLayout(abajo);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmHistorialModif::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::accept);
    vf::ui::tabOrderFromLayout(this);
    resize(640, 360);
}

FrmHistorialModif::~FrmHistorialModif() = default;

// Spontaneous show events come from the window system, such as a restore after minimising, and
// skip both the load and the placing. The load goes before placeWindow because the width depends
// on the listed values.
void FrmHistorialModif::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        Cargar_Historial();
        // Wide enough for every caption and value of what it lists (first showing only).
        vf::ui::placeWindow(this, Report);
    }
    QDialog::showEvent(e);
}

void FrmHistorialModif::Cargar_Historial()
{
    // The audit:: prefix is needed: inside this class the bare name finds the member itself, not
    // the free function that fills the model.
    const Result<int> r = audit::Cargar_Historial(m_conn, Report->model(), m_tabla, m_id);
    Report->refresh();
    showOutcome(r.outcome(), { QStringLiteral("Cargar_Historial"), kVentana });
}

grid::PrintOptions FrmHistorialModif::opcionesImpresion() const
{
    grid::PrintOptions o;
    // Read from m_tabla at print time, so the table must not change between load and print.
    o.header = tituloHistorial(m_tabla);
    o.footer = vf::ui::companyFooter();
    return o;
}

void FrmHistorialModif::CmdImprimir_Click()
{
    // Exceptions must not leave a slot, since Qt does not carry them through its event loop.
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

} // namespace vf::audit::ui
