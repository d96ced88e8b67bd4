/*
 * Builds the parts that the note windows share and carries out the common steps around a save.
 * abrir drives the derived window's buildUi and Form_Load; the builder methods here fill the
 * widget pointers that the later methods read without checking them. For a numbered note,
 * comprobarCabecera settles the number in its field, and remitoDeCabecera then reads the same
 * field.
 */
#include "cattle/ui/VentanaRemito.h"

#include "cattle/NumeroRemito.h"
#include "cattle/ui/BloqueContraparte.h"
#include "cattle/ui/CampoRemito.h"

#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vf::cattle::ui {

// abrir is not called here: while this constructor runs, the derived part does not exist yet and
// buildUi and Form_Load are still pure virtual. The derived constructor has to call it.
VentanaRemito::VentanaRemito(db::Connection& c, const QString& ventana, const QString& titulo, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
    , m_ventana(ventana)
{
    setObjectName(ventana);
    setWindowTitle(titulo);
}

VentanaRemito::~VentanaRemito() = default;

void VentanaRemito::abrir()
{
    buildUi();
    // The tab order is taken from the layout, so it can only follow buildUi.
    vf::ui::tabOrderFromLayout(this);
    Form_Load();
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

void VentanaRemito::filaFecha(QBoxLayout* layout, const QString& rotulo)
{
    auto* fecha = new QHBoxLayout;
    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    fecha->addWidget(new QLabel(rotulo, this));
    fecha->addWidget(DT);
    fecha->addStretch(1);
    layout->addLayout(fecha);
}

QGridLayout* VentanaRemito::cabeceraRemito(
    QBoxLayout* layout, TipoRemito tipo, VarianteContraparte v, const QString& rotulo)
{
    auto* cab = new QGroupBox(QStringLiteral("Datos del Remito"), this);
    cab->setObjectName(QStringLiteral("FrRemito"));
    auto* grid = new QGridLayout(cab);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), cab);
    Txtrem = new CampoRemito(m_conn, tipo, m_ventana, cab);
    Contraparte = new BloqueContraparte(m_conn, v, m_ventana, cab);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(rotulo, cab));
    fechas->addWidget(DT);
    fechas->addSpacing(16);
    fechas->addWidget(new QLabel(QStringLiteral("N° de Remito:"), cab));
    fechas->addWidget(Txtrem);
    fechas->addStretch(1);
    // The date row takes row 0 across both columns, so the caller's own widgets start at row 1,
    // where spare width is shared 3 to 2.
    grid->addLayout(fechas, 0, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    layout->addWidget(cab);
    return grid;
}

void VentanaRemito::pie(QBoxLayout* layout)
{
    m_pie = pieRemito(this, layout);
    // The lambdas call the virtual methods through this, so a click reaches the derived window's
    // override.
    connect(m_pie.cmdgrabar, &QPushButton::clicked, this, [this] { CmdGrabar_Click(); });
    connect(m_pie.cmdcancelar, &QPushButton::clicked, this, [this] { cmdcancelar_Click(); });
}

// Needs the widgets made by cabeceraRemito; a window that only called filaFecha has null pointers
// for the number and the counterparty. Fields not assigned here keep their defaults for the caller
// to fill.
RemitoCarne VentanaRemito::remitoDeCabecera() const
{
    RemitoCarne r;
    r.fecIng = DT->date();
    r.idProv = Contraparte->idContraparte();
    r.desProv = Contraparte->nombreContraparte();
    r.cuit = Contraparte->cuit();
    r.prov = Contraparte->idProvincia();
    r.loc = Contraparte->idLocalidad();
    r.remito = Txtrem->numero();
    return r;
}

bool VentanaRemito::comprobarCabecera(
    Outcome (*comprobar)(const RemitoAGrabar&), std::size_t lineas, const ErrorPlace& donde)
{
    // The padded number goes back into the field first, so that the number checked, the one shown
    // and the one stored later agree.
    Txtrem->setText(normalizarNumeroRemito(Txtrem->numero()));
    const Outcome checks
        = comprobar({ Txtrem->numero(), Contraparte->esActividad(), Contraparte->hayContraparte(), lineas });
    if (showOutcome(checks, donde))
        return true;
    if (faltaNumero(Txtrem->numero()))
        Txtrem->setFocus();
    return false;
}

void VentanaRemito::ofrecerLiquidacion(
    const QString& pantalla, const QString& clave, const QString& texto, const QString& titulo)
{
    // The permission is tested first, so a user whose profile cannot open the screen is not asked
    // at all.
    if (!screens().canOpen(pantalla, clave)
        || msgBox(texto, MsgIcon::Information, MsgButtons::YesNo, titulo) != MsgResult::Yes)
        return;
    ScreenRequest q;
    q.owner = this;
    q.key = clave;
    q.connection = &m_conn;
    screens().open(pantalla, q);
}

void VentanaRemito::terminarGrabacion(const Outcome& o)
{
    // On failure the method ends before the window is cleared, so what was typed stays there for
    // another attempt.
    if (!showOutcome(o, ErrorPlace(QStringLiteral("CmdGrabar_Click"), m_ventana, ErrorWording::Descripcion)))
        return;
    msgBox(QStringLiteral("Los datos se guardaron correctamente"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Egreso registrado"));
    cmdcancelar_Click();
}

} // namespace vf::cattle::ui
