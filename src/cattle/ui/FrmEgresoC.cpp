/*
 * Records an exit of cattle: the inherited header supplies number, date and counterpart, this
 * window adds the documents and the destination, and the stock block supplies the batches. The
 * destination applies to a sale only, so its frame follows the counterpart's type. Saving runs in
 * a fixed order of header check, duplicate warning, confirmation, storing, settlement offer and
 * clearing, and a failure or a refusal before the note is stored leaves the entered data in place.
 */
#include "cattle/ui/FrmEgresoC.h"

#include "cattle/GrabarEgreso.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/ui/BloqueContraparte.h"
#include "cattle/ui/BloqueStockCorral.h"
#include "cattle/ui/CampoRemito.h"

#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    // Qt does not let the checked button of an auto-exclusive set be unchecked, so the property is
    // switched off around the change. This works for siblings outside a QButtonGroup, as the
    // buttons of FrDir are; on grouped buttons the property has no effect.
    for (QRadioButton* x : { a, b }) {
        x->setAutoExclusive(false);
        x->setChecked(false);
        x->setAutoExclusive(true);
    }
}

} // namespace

FrmEgresoC::FrmEgresoC(db::Connection& c, QWidget* parent)
    : VentanaRemito(c, kWindow, QStringLiteral("Remito Ventas"), parent)
{
    abrir();
}

FrmEgresoC::~FrmEgresoC() = default;

void FrmEgresoC::buildUi()
{
    auto* top = new QVBoxLayout(this);

    QGridLayout* cabGrid
        = cabeceraRemito(top, TipoRemito::Venta, VarianteContraparte::Egreso, QStringLiteral("Fecha Egreso:"));
    QWidget* cab = cabGrid->parentWidget();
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
    // These two form one exclusive pair, while the buttons in FrDir have another parent and form
    // their own, so a choice in one pair leaves the other alone.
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

    BloqueStockCorral::Config cfg;
    cfg.ventana = kWindow;
    cfg.motivo = QStringLiteral("Venta");
    m_stock = new BloqueStockCorral(m_conn, std::move(cfg), this);
    top->addWidget(m_stock, 1);

    pie(top);

    // A destination chosen with the mouse or the keyboard.
    connect(CmbDest, &QComboBox::currentIndexChanged, this, &FrmEgresoC::CmbDest_Click);
    // An activity has no sale destination, so the whole frame is hidden for it.
    connect(Contraparte, &BloqueContraparte::tipoCambiado, this,
        [this](bool actividad) { Frame3->setVisible(!actividad); });
    resize(1100, 820);
}

void FrmEgresoC::Form_Load()
{
    m_stock->Cargar_Corrales();
    Contraparte->cargar();
    DT->setDate(today());
    FecDTA->setDate(today());
    CmbDest->setCurrentIndex(0);
    // The first item is already current after addItems, so setting index 0 emits no change and the
    // handler has to be called by hand to hide FrDir.
    CmbDest_Click();
    Txtrem->proponer();
    Frame3->setVisible(!Contraparte->esActividad());
}

void FrmEgresoC::CmbDest_Click()
{
    // Compared with the visible caption, so this text and the one given to addItems must change
    // together.
    FrDir->setVisible(CmbDest->currentText() == QStringLiteral("Directa"));
    // Drops a choice made under "Directa", so that it does not follow the user to another
    // destination.
    desmarcar(OptFrig, OptSup);
}

void FrmEgresoC::CmdGrabar_Click()
{
    const ErrorPlace donde(QStringLiteral("CmdGrabar_Click"), kWindow);
    if (!comprobarCabecera(&comprobarGrabarEgreso, m_stock->pendientes().size(), donde))
        return;
    try {
        // This only warns: a number already in use does not stop the save, whereas a failed query
        // does.
        avisarRemitoExistente(m_conn, TipoRemito::Venta, Txtrem->numero());
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), donde);
        return;
    }
    if (!askYesNo(QStringLiteral("Desea Agregar el Egreso actual"), QStringLiteral("Agregar")))
        return;

    RemitoCarne r = remitoDeCabecera();
    r.dta = TxtDta->text();
    r.fecDta = FecDTA->date();
    r.nGuia = TxtNGuia->text();
    // FrDir is tested with isHidden because isVisible would also be false whenever a parent is
    // hidden; this way the flag reflects only what CmbDest_Click set.
    const DestinoVenta d { CmbDest->currentText(), OptConsu->isChecked(), OptExp->isChecked(), !FrDir->isHidden(),
        OptFrig->isChecked(), OptSup->isChecked() };
    // The type is passed along because the controls keep their values while the frame is hidden
    // for an activity.
    ponerDestino(r, Contraparte->esActividad(), d);
    const Result<qint64> grabado = [&] {
        const BarraEspera espera(m_pie.Bar);
        return grabarEgreso(m_conn, TipoRemito::Venta, r, m_stock->pendientes());
    }();
    if (!showOutcome(grabado.outcome(), donde))
        return;
    // Offered while the stored note's data is still on screen; the clearing follows.
    ofrecerLiquidacion(QStringLiteral("FrmLiqVta"), QStringLiteral("liqv"),
        QStringLiteral("El Egreso se Guardo Correctamente, ¿desea generar la liquidación ahora?"),
        QStringLiteral("Egreso registrado"));
    cmdcancelar_Click();
}

void FrmEgresoC::cmdcancelar_Click()
{
    vf::ui::Limpiar(this);
    m_stock->limpiar();
    Contraparte->cancelar();
    // The number is proposed after the general clearing, which would otherwise come after it and
    // could wipe it.
    Txtrem->proponer();
    vf::ui::markClean(this);
}

} // namespace vf::cattle::ui
