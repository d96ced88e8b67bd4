/*
 * Runs the dialog that lists one feed's dated prices and lets the user correct, delete, mark as
 * current or print them. Choosing a feed stores its id in m_alimento and goes to CmdListar_Click,
 * which queries the prices and rebuilds the list. The actions take their target from the id text
 * in column 0 of the selected rows, so the list itself is the link between screen and database.
 * Deleting and marking as current query the list again afterwards, while a correction made in the
 * FRMod panel is written straight into the shown row.
 */
#include "feeds/ui/FrmHistorialAlim.h"

#include "feeds/ListaAlimentos.h"
#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/print/PrintListView.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FillCombo.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/print/ListViewPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::feeds::ui {

using vf::ui::dateEdit;
using vf::ui::dialogButton;

namespace {

const QString kVentana = QStringLiteral("FrmHistorialAlim");

} // namespace

// The order matters: buildUi creates the widgets the later calls use, and Cargar_Ali must fill the
// combo before elegirAlimento can look an id up in it. The date filter starts at the last month,
// so opening on 15 March proposes 15 February to 15 March, but it has no effect until chFec is
// ticked. An Id_Alimento_Historial of 0 means no feed was chosen beforehand, and the dialog then
// opens with an empty list.
FrmHistorialAlim::FrmHistorialAlim(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Historial de Precios X Alimentos"));
    buildUi();
    Cargar_Ali();
    DTdesde->setDate(fmt::DateAdd(QStringLiteral("m"), -1, today()));
    DThasta->setDate(today());
    if (Id_Alimento_Historial() != 0)
        elegirAlimento(Id_Alimento_Historial());
    vf::ui::placeWindow(this);
}

FrmHistorialAlim::~FrmHistorialAlim() = default;

db::Connection& FrmHistorialAlim::conn() const
{
    return m_conn;
}

// Builds the widgets, then the connections, then the guard. Each widget has a Qt parent that
// deletes it, so the member pointers are not owned here.
void FrmHistorialAlim::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* seleccion = new QGroupBox(QStringLiteral("Parametros de Seleccion"), this);
    auto* sel = new QGridLayout(seleccion);
    main->addWidget(seleccion);
    CmbAlim = new QComboBox(this);
    CmbAlim->setObjectName(QStringLiteral("CmbAlim"));
    CmbAlim->setEditable(true);
    chFec = new QCheckBox(QStringLiteral("Por Fechas"), this);
    chFec->setObjectName(QStringLiteral("chFec"));
    DTdesde = dateEdit(QStringLiteral("DTdesde"), this);
    DThasta = dateEdit(QStringLiteral("DThasta"), this);
    // Disabled by hand because toggled fires only on a change, and chFec starts unticked. DtD and
    // DtH follow ChMod in the same way.
    DTdesde->setEnabled(false);
    DThasta->setEnabled(false);
    sel->addWidget(new QLabel(QStringLiteral("Seleccione el Alimento:"), this), 0, 0);
    sel->addWidget(CmbAlim, 0, 1, 1, 3);
    sel->addWidget(chFec, 1, 0);
    sel->addWidget(new QLabel(QStringLiteral("Fecha desde:"), this), 1, 1);
    sel->addWidget(DTdesde, 1, 2);
    sel->addWidget(new QLabel(QStringLiteral("Fecha hasta:"), this), 1, 3);
    sel->addWidget(DThasta, 1, 4);

    ListPre = new vf::ui::ListView(this);
    ListPre->setObjectName(QStringLiteral("ListPre"));
    using Kind = vf::ui::ListView::Kind;
    // Other methods read these columns by number: 0 is the id, 1 the date and 3 the price. Moving
    // a column means changing CmdListar_Click, idSeleccionado, cmdModificar_Click and
    // CmdGrabar_Click too.
    ListPre->addColumn(QStringLiteral("Id"), 40, Qt::AlignRight, Kind::Numero);
    ListPre->addColumn(QStringLiteral("Fecha"), 90, Qt::AlignLeft, Kind::Fecha);
    ListPre->addColumn(QStringLiteral("Medida"), 90, Qt::AlignLeft, Kind::Texto);
    ListPre->addColumn(QStringLiteral("Precio"), 90, Qt::AlignRight, Kind::Moneda, QStringLiteral("###,##0.000"));
    ListPre->addColumn(QStringLiteral("Vigente"), 160, Qt::AlignLeft, Kind::Texto);
    main->addWidget(ListPre, 1);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    cmdlistar = dialogButton(QStringLiteral("cmdlistar"), QStringLiteral("Consultar"), this);
    cmdcancelar = dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    cmdmodificar = dialogButton(QStringLiteral("cmdmodificar"), QStringLiteral("Modificar"), this);
    cmdeliminar = dialogButton(QStringLiteral("cmdeliminar"), QStringLiteral("Eliminar"), this);
    CmdVigente = dialogButton(QStringLiteral("CmdVigente"), QStringLiteral("Vigente"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { cmdlistar, cmdcancelar, cmdmodificar, cmdeliminar, CmdVigente, CmdImprimir, cmdsalir })
        buttons->addWidget(b);

    // The correction panel stays hidden until cmdModificar_Click shows it, and its visibility also
    // tells the guard below whether there is an edit to protect.
    FRMod = new QFrame(this);
    FRMod->setObjectName(QStringLiteral("FRMod"));
    FRMod->setFrameShape(QFrame::StyledPanel);
    auto* m = new QGridLayout(FRMod);
    TxtFec = dateEdit(QStringLiteral("TxtFec"), FRMod);
    txtpre = vf::ui::lineEdit(QStringLiteral("txtpre"), FRMod);
    ChMod = new QCheckBox(QStringLiteral("Modificar en Planillas"), FRMod);
    ChMod->setObjectName(QStringLiteral("ChMod"));
    DtD = dateEdit(QStringLiteral("DtD"), FRMod);
    DtH = dateEdit(QStringLiteral("DtH"), FRMod);
    DtD->setEnabled(false);
    DtH->setEnabled(false);
    m->addWidget(new QLabel(QStringLiteral("Fecha:"), FRMod), 0, 0);
    m->addWidget(TxtFec, 0, 1);
    m->addWidget(new QLabel(QStringLiteral("Precio:"), FRMod), 0, 2);
    m->addWidget(txtpre, 0, 3);
    m->addWidget(ChMod, 1, 0);
    m->addWidget(new QLabel(QStringLiteral("Fecha desde:"), FRMod), 1, 1);
    m->addWidget(DtD, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("Fecha hasta:"), FRMod), 1, 3);
    m->addWidget(DtH, 1, 4);
    m->addWidget(new QLabel(QStringLiteral("Nota: este proceso no modifica los precios de concentrados que contengan "
                                           "este alimento en las planillas generadas"),
                     FRMod),
        2, 0, 1, 5);
    cmdGrabar = dialogButton(QStringLiteral("cmdGrabar"), QStringLiteral("Grabar"), FRMod);
    CmdCerr = dialogButton(QStringLiteral("CmdCerr"), QStringLiteral("Cerrar"), FRMod);
    m->addWidget(cmdGrabar, 3, 3);
    m->addWidget(CmdCerr, 3, 4);
    FRMod->hide();
    main->addWidget(FRMod);

    // Not added to any layout, so showing it during a query does not push the other widgets
    // around.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();

    vf::ui::installNumberEntry(txtpre, fmt::NumberKind::Amount, QStringLiteral("0.000"));
    // activated fires only when the user picks an entry, not when code sets the index. A key of 0
    // is ignored, so the feed listed before stays the current one.
    connect(CmbAlim, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (const qint64 id = vf::ui::comboKey(CmbAlim, i)) {
            m_alimento = id;
            CmdListar_Click();
        }
    });
    connect(chFec, &QCheckBox::toggled, this, [this](bool on) {
        DTdesde->setEnabled(on);
        DThasta->setEnabled(on);
    });
    connect(ChMod, &QCheckBox::toggled, this, [this](bool on) {
        DtD->setEnabled(on);
        DtH->setEnabled(on);
    });
    connect(cmdlistar, &QPushButton::clicked, this, &FrmHistorialAlim::CmdListar_Click);
    // Empties the list and the price text but keeps m_alimento, so Consultar brings the same
    // feed's prices back.
    connect(cmdcancelar, &QPushButton::clicked, this, [this] {
        txtpre->clear();
        ListPre->clear();
    });
    connect(cmdmodificar, &QPushButton::clicked, this, &FrmHistorialAlim::cmdModificar_Click);
    connect(cmdGrabar, &QPushButton::clicked, this, &FrmHistorialAlim::CmdGrabar_Click);
    // Closing only hides the panel: nothing is written, and whatever was typed stops counting as
    // an unsaved change.
    connect(CmdCerr, &QPushButton::clicked, FRMod, &QWidget::hide);
    connect(cmdeliminar, &QPushButton::clicked, this, &FrmHistorialAlim::CmdEliminar_Click);
    connect(CmdVigente, &QPushButton::clicked, this, &FrmHistorialAlim::CmdVigente_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmHistorialAlim::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::close);
    resize(700, 500);
    // Only a correction typed into the open panel counts; the list and its filter are browsed.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->ignore({ CmbAlim, chFec, DTdesde, DThasta, ListPre });
    // isVisibleTo(this) is true when the panel has not been hidden within the dialog, whether or
    // not the dialog itself is on screen at that moment.
    guard->onlyWhile([this] { return FRMod->isVisibleTo(this); });
    vf::ui::tabOrderFromLayout(this);
}

// A failure is reported here and does not leave the constructor: the dialog still opens, and
// elegirAlimento then simply finds no entry to select.
void FrmHistorialAlim::Cargar_Ali()
{
    try {
        vf::ui::fillCombo(CmbAlim, Lista_Alimentos(conn(), QueAlimentos::Todos));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Ali"), kVentana);
    }
}

// Selects a feed from code. setCurrentIndex does not emit activated, so m_alimento and the listing
// have to be handled here as well. An id that is not in the combo changes nothing, and the
// previous feed and its rows stay.
void FrmHistorialAlim::elegirAlimento(qint64 id)
{
    const int i = CmbAlim->findData(id);
    if (i < 0)
        return;
    CmbAlim->setCurrentIndex(i);
    m_alimento = id;
    CmdListar_Click();
}

void FrmHistorialAlim::CmdListar_Click()
{
    try {
        // Stays empty while chFec is unticked, which is how the query is told that no dates were
        // given.
        std::optional<RangoFechas> rango;
        if (chFec->isChecked())
            rango = RangoFechas { DTdesde->date(), DThasta->date() };
        // The query comes before the clear, so if it throws, the rows already on screen stay
        // there.
        const auto filas = Listar_Precios(conn(), m_alimento, rango);
        ListPre->clear();
        vf::ui::WaitingScope espera(*FrEspere, QStringLiteral("Consultando Datos... Espere"), int(filas.size()));
        for (const FilaPrecio& f : filas) {
            // The date is written as dd/MM/yyyy because cmdModificar_Click parses this text back
            // with the same pattern. Changing one without the other would break the date offered
            // for correction.
            QTreeWidgetItem* it = ListPre->addItem(QString::number(f.idPre),
                { f.fecha.toString(QStringLiteral("dd/MM/yyyy")), f.medida,
                    fmt::Format(f.precio, QStringLiteral("##,###,##0.000")),
                    f.vigente ? QStringLiteral("Vigente Actualmente") : QStringLiteral("No") });
            if (f.vigente)
                vf::ui::ListView::setItemColor(it, QColor(255, 0, 0));
            FrEspere->setValue(FrEspere->value() + 1);
        }
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdListar_Click"), kVentana);
    }
}

// Prefers the current row, then the first selected one, and gives 0 when there is neither. The id
// is parsed from the text of column 0, so that column has to hold the bare number.
qint64 FrmHistorialAlim::idSeleccionado() const
{
    const QTreeWidgetItem* it = ListPre->currentItem();
    if (!it && !ListPre->selectedItems().isEmpty())
        it = ListPre->selectedItems().first();
    return it ? it->text(0).toLongLong() : 0;
}

// Opens the panel filled from the current row, or from the first row when none is current. An
// empty list has nothing to correct, so the panel stays closed. The range for the planillas is
// reset to the last month each time, whatever was entered before.
void FrmHistorialAlim::cmdModificar_Click()
{
    if (ListPre->count() == 0)
        return;
    DtD->setDate(fmt::DateAdd(QStringLiteral("m"), -1, today()));
    DtH->setDate(today());
    FRMod->show();
    if (const QTreeWidgetItem* it = ListPre->currentItem() ? ListPre->currentItem() : ListPre->item(0)) {
        TxtFec->setDate(QDate::fromString(it->text(1), QStringLiteral("dd/MM/yyyy")));
        txtpre->setText(it->text(3));
    }
    // Must come after the fields are filled: the values just loaded become the starting point, and
    // only what the user types from here on counts as a change.
    vf::ui::markClean(this);
    txtpre->setFocus();
}

// Saves the correction after a confirmation. The panel is hidden only on success; a missing price
// or an error leaves it open with the typed values, so the user can try again.
void FrmHistorialAlim::CmdGrabar_Click()
{
    if (!askYesNo(QStringLiteral("Desea modificar el registro actual"), QStringLiteral("Modificar")))
        return;
    try {
        const std::optional<double> typed = vf::ui::typedNumber(txtpre);
        // Text that does not read as a number stops here, before anything is written to the
        // database.
        if (!typed)
            throw AppError(13, QStringLiteral("No coinciden los tipos"));
        const double precio = *typed;
        // Left empty unless ChMod is ticked, so by default only the price itself is corrected and
        // no date range is passed on for the planillas.
        std::optional<RangoFechas> planillas;
        if (ChMod->isChecked())
            planillas = RangoFechas { DtD->date(), DtH->date() };
        if (!Corregir_Precio(conn(), idSeleccionado(), TxtFec->date(), precio, planillas)) {
            msgBox(QStringLiteral("Error no se ha encontrado el precio a modificar"), MsgIcon::Critical, MsgButtons::Ok,
                QStringLiteral("Error en Grabar"));
            return;
        }
        // Only the two edited columns are refreshed, in the same formats CmdListar_Click uses, so
        // the row can be opened for correction again without a new query.
        if (QTreeWidgetItem* it = ListPre->currentItem()) {
            it->setText(1, TxtFec->date().toString(QStringLiteral("dd/MM/yyyy")));
            it->setText(3, fmt::Format(precio, QStringLiteral("##,###,##0.000")));
        }
        inform(QStringLiteral("El precio se modifico Correctamente"));
        FRMod->hide();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdGrabar_Click"), kVentana);
    }
}

// Deletes all selected rows after one confirmation. The ids are collected first and handed over in
// a single call; with no selection that list is empty.
void FrmHistorialAlim::CmdEliminar_Click()
{
    if (!askYesNo(QStringLiteral("Desea eliminar los registros Seleccionados "), QStringLiteral("Eliminar")))
        return;
    try {
        std::vector<qint64> ids;
        for (const QTreeWidgetItem* it : ListPre->selectedItems())
            ids.push_back(it->text(0).toLongLong());
        Eliminar_Precios(conn(), ids);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdEliminar_Click"), kVentana);
    }
    // Outside the try, so the list is read again even after a failed delete and shows what the
    // database really holds.
    CmdListar_Click();
}

// Makes the selected price the current one. When the id is not found, it returns without listing
// again; after a success or a reported error the list is reloaded, which moves the red "Vigente
// Actualmente" mark to the right row.
void FrmHistorialAlim::CmdVigente_Click()
{
    if (!askYesNo(QStringLiteral("Desea establecer este Precio como el vigente "), QStringLiteral("Precio Vigente")))
        return;
    try {
        if (!Establecer_Vigente(conn(), idSeleccionado())) {
            msgBox(QStringLiteral("No Existe el Precio Seleccionado"), MsgIcon::Critical, MsgButtons::Ok,
                QStringLiteral("No Se Pudo Completar la Operacion"));
            return;
        }
        // The confirmation message depends on this shared setting; with any other value the
        // reloaded list is the only sign of success.
        if (sharedSettings().Agregar_Continuo == QLatin1String("Si"))
            msgBox(QStringLiteral("Se ha modificado con exito el Precio Vigente "), MsgIcon::Information,
                MsgButtons::Ok, QStringLiteral("Transaccion Completada Correctamente"));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdVigente_Click"), kVentana);
    }
    CmdListar_Click();
}

// Prints the rows as they stand in the list, without a new query. The headings come from the combo
// and the date fields at the moment of printing, and the second heading is set only when chFec is
// ticked.
void FrmHistorialAlim::CmdImprimir_Click()
{
    try {
        print::PrintListView p;
        const QString sangria = QStringLiteral("                ");
        p.TextEncabezado1 = sangria + QStringLiteral("Historial de Precios del Alimento: ") + CmbAlim->currentText();
        if (chFec->isChecked())
            p.TextEncabezado2 = sangria + QStringLiteral("Entre las Fechas: ")
                + DTdesde->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" y ")
                + DThasta->date().toString(QStringLiteral("dd/MM/yyyy"));
        const QDate hoy = today();
        // The date is put together piece by piece to get the words between its parts: 5 March 2024
        // gives the weekday's name, "05", the month's name and "2024", the last three joined by "
        // de ".
        p.TextPiePagina = sangria + QStringLiteral("Impreso el dia ")
            + fmt::Format(QVariant(hoy), QStringLiteral("dddd")) + QStringLiteral(" ")
            + fmt::Format(QVariant(hoy), QStringLiteral("dd")) + QStringLiteral(" de ")
            + fmt::Format(QVariant(hoy), QStringLiteral("mmmm")) + QStringLiteral(" de ")
            + fmt::Format(QVariant(hoy), QStringLiteral("yyyy")) + QStringLiteral(" por el usuario: ")
            + session().usuario.nombre;
        p.AjustarColumnas = false;
        p.PrinterIconos = true;
        vf::ui::print::printList(this, p, *ListPre);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
    }
}

} // namespace vf::feeds::ui
