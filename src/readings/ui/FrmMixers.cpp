/*
 * Shows the mixers in one grid whose model is shared by the actions here: local load, cell edits,
 * deletion, cloud download, upload and print. Cell edits, additions and deletions go to the
 * database as they happen. A download instead fills the grid alone and raises the FrDesFin strip,
 * where CmdGua_Click stores the rows and CmdCan_Click goes back to the local list. Database and
 * cloud work is done by functions outside the class that return an Outcome; the handlers hand it
 * to showOutcome and go on according to its answer.
 */
#include "readings/ui/FrmMixers.h"

#include "readings/Mixers.h"

#include "core/cloud/ConsultaNube.h"
#include "core/grid/GridModel.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::readings::ui {

namespace {

const QString kVentana = QStringLiteral("FrmMixers");

using vf::ui::dialogButton;

} // namespace

FrmMixers::FrmMixers(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Mixers Pertenecientes a su Empresa"));
    buildUi();
    Cargar_DATOS();
    // Only a mixer typed into the open add panel counts; the grid stores its edits at once.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->ignore({ Report });
    // isVisibleTo asks whether the panel would show inside this dialog, so the answer does not
    // depend on the dialog itself being on screen.
    guard->onlyWhile([this] { return FrAg->isVisibleTo(this); });
    vf::ui::placeWindow(this, Report);
}

// Builds the widgets from top to bottom and connects the handlers once the widgets they use exist.
// The add panel, the download strip and the wait panel start hidden. The tab order is taken last,
// when the layout is complete.
void FrmMixers::buildUi()
{
    auto* lay = new QVBoxLayout(this);
    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::GridButtons, n); });
    lay->addWidget(Report, 1);

    FrAg = new QFrame(this);
    FrAg->setObjectName(QStringLiteral("FrAg"));
    FrAg->setFrameShape(QFrame::StyledPanel);
    auto* ag = new QGridLayout(FrAg);
    TxtNom = vf::ui::lineEdit(QStringLiteral("TxtNom"), FrAg);
    TxtDir = vf::ui::lineEdit(QStringLiteral("TxtDir"), FrAg);
    txtcal = vf::ui::lineEdit(QStringLiteral("txtcal"), FrAg);
    txtpeso = vf::ui::lineEdit(QStringLiteral("txtpeso"), FrAg);
    txttara = vf::ui::lineEdit(QStringLiteral("txttara"), FrAg);
    const std::pair<const char*, QLineEdit*> campos[]
        = { { "Nombre del Mixer:", TxtNom }, { "Direccion Bluetooth:", TxtDir }, { "Calibracion:", txtcal },
              { "Peso Conocido:", txtpeso }, { "Tara:", txttara } };
    // The label uses fila, then the field uses it and moves it on. After the five fields it stands
    // at 5, the row that the two buttons take across both columns.
    int fila = 0;
    for (const auto& [caption, field] : campos) {
        ag->addWidget(new QLabel(QString::fromUtf8(caption), FrAg), fila, 0);
        ag->addWidget(field, fila++, 1);
    }
    for (QLineEdit* n : { txtcal, txtpeso, txttara })
        n->setAlignment(Qt::AlignRight);
    // The calibration takes a decimal point for the comma; the whole numbers take neither.
    vf::ui::installKeyFilter(txtcal, [](int k) {
        k = vf::ui::Solo_Numeros(k);
        return k == ',' ? int('.') : k;
    });
    const auto entero = [](int k) {
        k = vf::ui::Solo_Numeros(k);
        return k == '.' || k == ',' ? 0 : k;
    };
    vf::ui::installKeyFilter(txtpeso, entero);
    vf::ui::installKeyFilter(txttara, entero);
    ag->addLayout(vf::ui::grabarCancelar(FrAg, cmdgrabar, cmdcancelar), fila, 0, 1, 2);
    cmdgrabar->setObjectName(QStringLiteral("cmdgrabar"));
    cmdgrabar->setText(QStringLiteral("Guardar"));
    cmdcancelar->setObjectName(QStringLiteral("cmdcancelar"));
    FrAg->hide();
    lay->addWidget(FrAg);

    FrDesFin = new QFrame(this);
    FrDesFin->setObjectName(QStringLiteral("FrDesFin"));
    FrDesFin->setFrameShape(QFrame::StyledPanel);
    auto* des = new QHBoxLayout(FrDesFin);
    des->addWidget(new QLabel(QStringLiteral("¿Desea guardar estos datos en su base de datos local?"), FrDesFin), 1);
    CmdGua = dialogButton(QStringLiteral("CmdGua"), QStringLiteral("Guardar"), FrDesFin);
    CmdCan = dialogButton(QStringLiteral("CmdCan"), QStringLiteral("Cancelar"), FrDesFin);
    des->addWidget(CmdGua);
    des->addWidget(CmdCan);
    FrDesFin->hide();
    lay->addWidget(FrDesFin);

    auto* botones = new QHBoxLayout;
    cmdagregar = dialogButton(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), this);
    CmdDescargar = dialogButton(QStringLiteral("CmdDescargar"), QStringLiteral("Descargar"), this);
    CmdEnviar = dialogButton(QStringLiteral("CmdEnviar"), QStringLiteral("Subir"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { cmdagregar, CmdDescargar, CmdEnviar, CmdImprimir })
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(cmdsalir);
    lay->addLayout(botones);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    // The event comes before the change is final, so the outcome is shown while the edit is still
    // being decided.
    Report->model().onValueChanging = [this](grid::ValueChanging& ev) {
        showOutcome(Cambiar_Celda_Mixer(m_conn, ev),
            { QStringLiteral("report_ValueChanging"), kVentana, ErrorWording::InProcedure });
    };
    connect(Report, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int) {
        if (item == ItMixEliminar)
            Report_ItemButtonClick(row);
    });
    connect(cmdagregar, &QPushButton::clicked, this, &FrmMixers::cmdagregar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmMixers::cmdgrabar_Click);
    // Cancelling hides the panel and leaves its text in place; cmdagregar_Click clears it at the
    // next opening, and text in a hidden panel does not count as unsaved.
    connect(cmdcancelar, &QPushButton::clicked, FrAg, &QWidget::hide);
    connect(CmdDescargar, &QPushButton::clicked, this, &FrmMixers::CmdDescargar_Click);
    connect(CmdGua, &QPushButton::clicked, this, &FrmMixers::CmdGua_Click);
    connect(CmdCan, &QPushButton::clicked, this, &FrmMixers::CmdCan_Click);
    connect(CmdEnviar, &QPushButton::clicked, this, &FrmMixers::CmdEnviar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmMixers::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::close);
    resize(760, 460);
    vf::ui::tabOrderFromLayout(this);
}

// Switches between the stored list and a downloaded one that waits to be kept or dropped. It does
// not reload the grid: CmdCan_Click and a failed download do that themselves, while after a save
// the rows on show stay.
void FrmMixers::vistaDescarga(bool on)
{
    FrDesFin->setVisible(on);
    // An add reloads the local view: not while a download waits for its answer.
    cmdagregar->setEnabled(!on);
    if (on)
        FrAg->hide();
}

// Fills the grid's model from the local database. The refresh runs on failure too, so the view
// matches whatever the model then holds.
void FrmMixers::Cargar_DATOS()
{
    showOutcome(Cargar_Mixers(m_conn, Report->model()), { QStringLiteral("Cargar_DATOS"), kVentana });
    Report->refresh();
}

// Opens the add panel with starting values. The order matters: Limpiar would wipe the values if it
// ran after them, and markClean follows them so that 1, 1 and 8000 are not taken for something the
// user typed.
void FrmMixers::cmdagregar_Click()
{
    vf::ui::Limpiar(this);
    txtcal->setText(QStringLiteral("1"));
    txtpeso->setText(QStringLiteral("1"));
    txttara->setText(QStringLiteral("8000"));
    FrAg->show();
    FrAg->raise();
    vf::ui::markClean(this);
    TxtNom->setFocus();
}

// Checks the five texts, asks, then inserts, stopping at the first step that fails or is declined.
// After such a stop the panel stays open with its text, so the user can correct it and try again.
// m.value() is read after the outcome has been checked, because a refused result has no mixer to
// give.
void FrmMixers::cmdgrabar_Click()
{
    const Result<Mixer> m
        = Comprobar_Mixer({ TxtNom->text(), TxtDir->text(), txtcal->text(), txtpeso->text(), txttara->text() });
    const ErrorPlace donde(QStringLiteral("cmdgrabar_Click"), kVentana);
    if (!showOutcome(m.outcome(), donde))
        return;
    if (!askYesNo(QStringLiteral("Desea Agregar el Mixer actual"), QStringLiteral("Agregar")))
        return;
    if (!showOutcome(Agregar_Mixer(m_conn, m.value()).outcome(), donde))
        return;
    Cargar_DATOS();
    FrAg->hide();
}

// A row without a record is ignored. The row is not used again after the deletion, since its
// record may be gone by then.
void FrmMixers::Report_ItemButtonClick(grid::Row* row)
{
    if (!row || !row->record())
        return;
    showOutcome(
        Eliminar_Mixer(m_conn, Report->model(), row->record()), { QStringLiteral("Report_ItemButtonClick"), kVentana });
    Report->refresh();
}

// Brings the account's mixers into the grid without writing them locally; the download is given
// the model but not the connection. Whether it works decides which view follows.
void FrmMixers::CmdDescargar_Click()
{
    cloud::Consulta_Nube nube;
    const bool odbc = nube.Es_Odbc();
    const vf::Progress panel = FrEspere->progressWithoutEvents();
    const auto avance = [&](int hechos, int total, const QString& texto) {
        // A report with 0 done puts the wait panel up with its text; later reports go straight to
        // the bar.
        if (hechos == 0) {
            FrEspere->setText(texto);
            FrEspere->showOver();
        }
        // The web mode counts 1 to 100 and starts again.
        if (odbc)
            return panel(hechos, total, texto);
        // Folds the running count into 1 to 100: 100 gives 99 % 100 + 1 = 100, 101 gives 1 and 250
        // gives 50. Taking 1 off first keeps 100 from turning into 0.
        return panel(hechos == 0 ? 0 : (hechos - 1) % 100 + 1, 100, texto);
    };
    FrAg->hide();
    const Outcome r = Descargar_Mixers(nube, Report->model(), avance);
    // Hidden before the outcome is shown, so a message does not appear with the wait panel still
    // up.
    FrEspere->hide();
    Report->refresh();
    if (!showOutcome(r, { QStringLiteral("CmdDescargar_Click"), kVentana })) {
        // Nothing came down: the local list again, as it is stored.
        Cargar_DATOS();
        vistaDescarga(false);
        return;
    }
    vistaDescarga(true);
}

// If the save fails the strip stays, so the user can try again or cancel.
void FrmMixers::CmdGua_Click()
{
    if (showOutcome(Guardar_Descarga_Mixers(m_conn, Report->model()), { QStringLiteral("CmdGua_Click"), kVentana }))
        vistaDescarga(false);
    Report->refresh();
}

// The downloaded rows were in the grid alone, so dropping them takes no more than reading the
// local list back.
void FrmMixers::CmdCan_Click()
{
    vistaDescarga(false);
    Cargar_DATOS();
}

// Sends the rows the grid holds at this moment; they are not read again from the database. The
// bar's maximum is the row count and is set before the work reports its progress.
void FrmMixers::CmdEnviar_Click()
{
    if (!askYesNo(QStringLiteral("va a proceder a reemplazar los mixer registrados en la nube de Korvex por los que "
                                 "tiene registrados en la base de Velmor FeedLot, ¿desea continuar?"),
            QStringLiteral("Agregar")))
        return;
    cloud::Consulta_Nube nube;
    FrEspere->setText(QStringLiteral("Iniciando conexion con el servidor"));
    FrEspere->setMaximum(int(Report->model().records().size()));
    FrEspere->setValue(0);
    FrEspere->showOver();
    const Outcome r = Subir_Mixers(nube, Report->model(), FrEspere->progressWithoutEvents());
    FrEspere->hide();
    if (showOutcome(r, { QStringLiteral("CmdEnviar_Click"), kVentana }))
        msgBox(QStringLiteral("Los datos fueron enviados exitosamente"), MsgIcon::Information);
}

grid::PrintOptions FrmMixers::opcionesImpresion()
{
    grid::PrintOptions o;
    o.header = QStringLiteral("Mixers");
    o.footer = { vf::ui::companyLine(),
        programTitle() + QStringLiteral(" - ") + today().toString(QStringLiteral("dd/MM/yyyy")) };
    return o;
}

// Trouble in the preview arrives as an exception and not as an Outcome, so it is turned into a box
// here, with the error number in the title. It must not leave the slot, because Qt's event loop
// does not handle exceptions.
void FrmMixers::CmdImprimir_Click()
{
    try {
        Report->printPreview(opcionesImpresion());
    } catch (const std::exception& e) {
        const errors::ErrorInfo i = errors::infoOf(e);
        msgBox(i.description + QStringLiteral(" en procedimiento CmdImprimir_Click "), MsgIcon::Critical,
            MsgButtons::Ok, QStringLiteral("Error ") + QString::number(i.number));
    }
}

} // namespace vf::readings::ui
