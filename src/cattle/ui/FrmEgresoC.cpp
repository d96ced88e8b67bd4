#include "cattle/ui/FrmEgresoC.h"

#include "cattle/GrabarEgreso.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/NumeroRemito.h"
#include "cattle/ui/BloqueContraparte.h"
#include "cattle/ui/BloqueStockCorral.h"
#include "cattle/ui/CampoRemito.h"
#include "cattle/ui/PieRemito.h"

#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vf::cattle::ui {

namespace {

const QString kWindow = QStringLiteral("FrmEgresoC");

QRadioButton* opcion(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Neither option of an exclusive pair chosen.
void desmarcar(QRadioButton* a, QRadioButton* b)
{
    for (QRadioButton* x : { a, b }) {
        x->setAutoExclusive(false);
        x->setChecked(false);
        x->setAutoExclusive(true);
    }
}

} // namespace

FrmEgresoC::FrmEgresoC(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Remito Ventas"));
    buildUi();
    vf::ui::tabOrderFromLayout(this);
    Form_Load();
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

FrmEgresoC::~FrmEgresoC() = default;

void FrmEgresoC::buildUi()
{
    auto* top = new QVBoxLayout(this);

    auto* cab = new QGroupBox(QStringLiteral("Datos del Remito"), this);
    cab->setObjectName(QStringLiteral("FrRemito"));
    auto* cabGrid = new QGridLayout(cab);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), cab);
    Txtrem = new CampoRemito(m_conn, TipoRemito::Venta, kWindow, cab);
    Contraparte = new BloqueContraparte(m_conn, VarianteContraparte::Egreso, kWindow, cab);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(QStringLiteral("Fecha Egreso:"), cab));
    fechas->addWidget(DT);
    fechas->addSpacing(16);
    fechas->addWidget(new QLabel(QStringLiteral("N° de Remito:"), cab));
    fechas->addWidget(Txtrem);
    fechas->addStretch(1);
    cabGrid->addLayout(fechas, 0, 0, 1, 2);
    cabGrid->addWidget(Contraparte, 1, 0, 2, 1);

    auto* docs = new QGridLayout;
    TxtDta = vf::ui::lineEdit(QStringLiteral("TxtDta"), cab);
    FecDTA = vf::ui::dateEdit(QStringLiteral("FecDTA"), cab);
    TxtNGuia = vf::ui::lineEdit(QStringLiteral("TxtNGuia"), cab);
    docs->addWidget(new QLabel(QStringLiteral("DTA:"), cab), 0, 0);
    docs->addWidget(TxtDta, 0, 1);
    docs->addWidget(new QLabel(QStringLiteral("Fecha DTA:"), cab), 1, 0);
    docs->addWidget(FecDTA, 1, 1);
    docs->addWidget(new QLabel(QStringLiteral("N° de Guia:"), cab), 2, 0);
    docs->addWidget(TxtNGuia, 2, 1);
    cabGrid->addLayout(docs, 1, 1);

    Frame3 = new QGroupBox(QStringLiteral("Destino"), cab);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* dest = new QGridLayout(Frame3);
    CmbDest = new QComboBox(Frame3);
    CmbDest->setObjectName(QStringLiteral("CmbDest"));
    CmbDest->addItems(
        { QStringLiteral("Campo"), QStringLiteral("Mercado"), QStringLiteral("Feria"), QStringLiteral("Directa") });
    OptConsu = opcion(QStringLiteral("OptConsu"), QStringLiteral("Consumo"), Frame3);
    OptExp = opcion(QStringLiteral("OptExp"), QStringLiteral("Exportación"), Frame3);
    auto* tipo = new QButtonGroup(Frame3);
    tipo->addButton(OptConsu);
    tipo->addButton(OptExp);
    FrDir = new QGroupBox(Frame3);
    FrDir->setObjectName(QStringLiteral("FrDir"));
    auto* dir = new QHBoxLayout(FrDir);
    OptFrig = opcion(QStringLiteral("OptFrig"), QStringLiteral("Frigorifico"), FrDir);
    OptSup = opcion(QStringLiteral("OptSup"), QStringLiteral("Supermercado"), FrDir);
    dir->addWidget(OptFrig);
    dir->addWidget(OptSup);
    dest->addWidget(new QLabel(QStringLiteral("Destino de la Venta"), Frame3), 0, 0);
    dest->addWidget(CmbDest, 0, 1);
    dest->addWidget(OptConsu, 1, 0);
    dest->addWidget(OptExp, 1, 1);
    dest->addWidget(FrDir, 2, 0, 1, 2);
    cabGrid->addWidget(Frame3, 2, 1);
    cabGrid->setColumnStretch(0, 3);
    cabGrid->setColumnStretch(1, 2);
    top->addWidget(cab);

    BloqueStockCorral::Config cfg;
    cfg.ventana = kWindow;
    cfg.motivo = QStringLiteral("Venta");
    m_stock = new BloqueStockCorral(m_conn, std::move(cfg), this);
    top->addWidget(m_stock, 1);

    const PieRemito pie = pieRemito(this, top);
    Bar = pie.Bar;
    cmdgrabar = pie.cmdgrabar;
    cmdcancelar = pie.cmdcancelar;
    cmdsalir = pie.cmdsalir;

    // A destination chosen with the mouse or the keyboard.
    connect(CmbDest, &QComboBox::currentIndexChanged, this, &FrmEgresoC::CmbDest_Click);
    connect(Contraparte, &BloqueContraparte::tipoCambiado, this,
        [this](bool actividad) { Frame3->setVisible(!actividad); });
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmEgresoC::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmEgresoC::cmdcancelar_Click);
    resize(1100, 820);
}

void FrmEgresoC::Form_Load()
{
    m_stock->Cargar_Corrales();
    Contraparte->cargar();
    DT->setDate(today());
    FecDTA->setDate(today());
    CmbDest->setCurrentIndex(0);
    CmbDest_Click();
    Txtrem->proponer();
    Frame3->setVisible(!Contraparte->esActividad());
}

void FrmEgresoC::CmbDest_Click()
{
    FrDir->setVisible(CmbDest->currentText() == QStringLiteral("Directa"));
    desmarcar(OptFrig, OptSup);
}

void FrmEgresoC::CmdGrabar_Click()
{
    const ErrorPlace donde(QStringLiteral("CmdGrabar_Click"), kWindow);
    Txtrem->setText(normalizarNumeroRemito(Txtrem->numero()));
    const Outcome checks = comprobarGrabarEgreso(
        { Txtrem->numero(), Contraparte->esActividad(), Contraparte->hayContraparte(), m_stock->pendientes().size() });
    if (!showOutcome(checks, donde)) {
        if (faltaNumero(Txtrem->numero()))
            Txtrem->setFocus();
        return;
    }
    try {
        avisarRemitoExistente(m_conn, TipoRemito::Venta, Txtrem->numero());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), donde);
        return;
    }
    if (!askYesNo(QStringLiteral("Desea Agregar el Egreso actual"), QStringLiteral("Agregar")))
        return;

    RemitoCarne r;
    r.fecIng = DT->date();
    r.idProv = Contraparte->idContraparte();
    r.desProv = Contraparte->nombreContraparte();
    r.cuit = Contraparte->cuit();
    r.prov = Contraparte->idProvincia();
    r.loc = Contraparte->idLocalidad();
    r.dta = TxtDta->text();
    r.fecDta = FecDTA->date();
    r.nGuia = TxtNGuia->text();
    r.remito = Txtrem->numero();
    const DestinoVenta d { CmbDest->currentText(), OptConsu->isChecked(), OptExp->isChecked(), !FrDir->isHidden(),
        OptFrig->isChecked(), OptSup->isChecked() };
    ponerDestino(r, Contraparte->esActividad(), d);
    const Result<qint64> grabado = [&] {
        const BarraEspera espera(Bar);
        return grabarEgreso(m_conn, TipoRemito::Venta, r, m_stock->pendientes());
    }();
    if (!showOutcome(grabado.outcome(), donde))
        return;

    if (screens().canOpen(QStringLiteral("FrmLiqVta"), QStringLiteral("liqv"))
        && msgBox(QStringLiteral("El Egreso se Guardo Correctamente, ¿desea generar la liquidación ahora?"),
               MsgIcon::Information, MsgButtons::YesNo, QStringLiteral("Egreso registrado"))
            == MsgResult::Yes) {
        ScreenRequest q;
        q.owner = this;
        q.key = QStringLiteral("liqv");
        q.connection = &m_conn;
        screens().open(QStringLiteral("FrmLiqVta"), q);
    }
    cmdcancelar_Click();
}

void FrmEgresoC::cmdcancelar_Click()
{
    vf::ui::Limpiar(this);
    m_stock->limpiar();
    Contraparte->cancelar();
    Txtrem->proponer();
    vf::ui::markClean(this);
}

} // namespace vf::cattle::ui
