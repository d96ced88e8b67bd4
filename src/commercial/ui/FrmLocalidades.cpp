/*
 * Searches, lists, adds, changes and deletes localities. m_estado holds the mode of the screen and
 * is told of each step by the button handlers, while CmdBuscar_Click loads one record into the
 * fields. That search also sets m_nroMostrado and m_provinciaMostrada, on which a later save or
 * deletion relies. The list is filled apart from the record, through llenarLista, and choosing a
 * row runs the same search as typing its code.
 */
#include "commercial/ui/FrmLocalidades.h"

#include "commercial/Localidades.h"

#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/text/ProperCase.h"
#include "core/ui/AutoCombo.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/RecordState.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::commercial::ui {

using vf::ui::dialogButton;
using vf::ui::lineEdit;

namespace {

const QString kWindow = QStringLiteral("FrmLocalidades");
const QString kCaption = QStringLiteral("Localidades");
// Fills of fewer rows go by without the waiting panel (a search as you type).
constexpr int kFilasSinPanel = 300;

// Where a refused outcome is reported; reportar does the same for exceptions, under the same
// title, so both kinds of message look alike.
ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kWindow, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

void reportar(const std::exception& e)
{
    errors::reportNumero(e, errors::titleWindowError(kCaption));
}

} // namespace

FrmLocalidades::FrmLocalidades(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(kCaption);
    // buildUi creates m_estado, so it must run before browse() and before the guard's function
    // that reads it.
    buildUi();
    m_estado->browse();
    resize(820, 600);
    vf::ui::tabOrderFromLayout(this);
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->setQuestion(QStringLiteral("Esta seguro de salir sin guardar los cambios???"), QStringLiteral("Salir???"),
        MsgIcon::Information);
    // The question depends on the mode, not on whether a field changed: text typed to search does
    // not ask, while an addition or a change under way does.
    guard->askWhile([this] { return m_estado->editing(); });
    vf::ui::placeWindow(this);
}

FrmLocalidades::~FrmLocalidades() = default;

QString FrmLocalidades::modo() const
{
    return m_estado->modo();
}

void FrmLocalidades::buildUi()
{
    auto* top = new QVBoxLayout(this);

    auto* busqueda = new QGridLayout;
    txtCod = vf::ui::numberEdit(QStringLiteral("txtCod"), this, fmt::NumberKind::Whole);
    txtCod->setMaximumWidth(120);
    CmdBuscar = dialogButton(QStringLiteral("CmdBuscar"), QStringLiteral("Buscar"), this);
    TxtLoc = lineEdit(QStringLiteral("TxtLoc"), this);
    busqueda->addWidget(new QLabel(QStringLiteral("Codigo"), this), 0, 0);
    busqueda->addWidget(txtCod, 0, 1);
    busqueda->addWidget(CmdBuscar, 0, 2, Qt::AlignLeft);
    busqueda->addWidget(new QLabel(QStringLiteral("Localidad"), this), 1, 0);
    busqueda->addWidget(TxtLoc, 1, 1, 1, 3);
    busqueda->setColumnStretch(3, 1);
    top->addLayout(busqueda);

    FrDatos = new QGroupBox(QStringLiteral("Datos del Registro"), this);
    FrDatos->setObjectName(QStringLiteral("FrDatos"));
    auto* datos = new QGridLayout(FrDatos);
    CmbProv = new vf::ui::AutoCombo(FrDatos);
    CmbProv->setObjectName(QStringLiteral("CmbProv"));
    TxtPostal = lineEdit(QStringLiteral("TxtPostal"), FrDatos);
    TxtTel = lineEdit(QStringLiteral("TxtTel"), FrDatos);
    datos->addWidget(new QLabel(QStringLiteral("Provincia"), FrDatos), 0, 0);
    datos->addWidget(CmbProv, 0, 1, 1, 3);
    datos->addWidget(new QLabel(QStringLiteral("Cod. Postal"), FrDatos), 1, 0);
    datos->addWidget(TxtPostal, 1, 1);
    datos->addWidget(new QLabel(QStringLiteral("Caracteristica"), FrDatos), 1, 2);
    datos->addWidget(TxtTel, 1, 3);
    datos->setColumnStretch(1, 1);
    datos->setColumnStretch(3, 1);
    top->addWidget(FrDatos);

    FrLista = new QGroupBox(this);
    FrLista->setObjectName(QStringLiteral("FrLista"));
    auto* lista = new QVBoxLayout(FrLista);
    ListLoc = new vf::ui::ListView(FrLista);
    ListLoc->setObjectName(QStringLiteral("ListLoc"));
    using Kind = vf::ui::ListView::Kind;
    ListLoc->addColumn(QStringLiteral("Codigo"), 70, Qt::AlignLeft, Kind::Numero, QStringLiteral("000"));
    ListLoc->addColumn(QStringLiteral("Localidad"), 250, Qt::AlignLeft, Kind::Texto);
    ListLoc->addColumn(QStringLiteral("Cod. Postal"), 90, Qt::AlignLeft, Kind::Texto);
    ListLoc->addColumn(QStringLiteral("Caracteristica"), 100, Qt::AlignLeft, Kind::Numero, QStringLiteral("000"));
    ListLoc->addColumn(QStringLiteral("Provincia"), 200, Qt::AlignLeft, Kind::Texto);
    lista->addWidget(ListLoc);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver Todos"), FrLista);
    auto* pieLista = new QHBoxLayout;
    pieLista->addStretch(1);
    pieLista->addWidget(CmdVer);
    lista->addLayout(pieLista);
    top->addWidget(FrLista, 1);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));

    // recordButtons fills in the five button pointers it is given, so it must run before
    // setControls and the connections below use them.
    QHBoxLayout* pie = vf::ui::recordButtons(this, cmdagregar, CmdModificar, cmdborrar, cmdgrabar, cmdcancelar);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    pie->addStretch(1);
    pie->addWidget(cmdsalir);
    top->addLayout(pie);

    m_estado = new vf::ui::RecordState(this);
    // Hands over the buttons and the groups of controls, so that m_estado can switch them with the
    // mode and the handlers need not do it themselves.
    m_estado->setControls({ cmdagregar, CmdModificar, cmdborrar, cmdgrabar, cmdcancelar, { txtCod, CmdBuscar },
        { FrDatos }, { FrLista } });
    m_estado->setSearch(txtCod, CmdBuscar, [this] { CmdBuscar_Click(); });
    // Typing in TxtLoc calls TxtLoc_Edited with the text, which lists the localities for that
    // prefix.
    m_estado->setNameSearch(TxtLoc, ListLoc, [this](const QString& texto) { TxtLoc_Edited(texto); });
    // Runs on Enter or when the field is left, not at each key, so the capitals do not change
    // under the user's typing. Text already in proper case is left alone, because setText would
    // move the cursor and drop the undo history.
    connect(TxtLoc, &QLineEdit::editingFinished, this, [this] {
        const QString propio = text::properCase(TxtLoc->text());
        if (propio != TxtLoc->text())
            TxtLoc->setText(propio);
    });
    connect(CmdVer, &QPushButton::clicked, this, &FrmLocalidades::CmdVer_Click);
    // A double click or Enter on a row.
    connect(ListLoc, &QTreeWidget::itemActivated, this, [this] { elegirFila(); });
    connect(cmdagregar, &QPushButton::clicked, this, &FrmLocalidades::cmdagregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmLocalidades::CmdModificar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmLocalidades::cmdgrabar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmLocalidades::cmdborrar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmLocalidades::cmdcancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::close);
}

void FrmLocalidades::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The opening work runs once: showing the window again keeps an edit under way.
    if (m_abierta)
        return;
    // Set before the work starts, so a second show event during the loading, or while an error
    // message is up, does not begin it again.
    m_abierta = true;
    Apertura();
}

// Loads the provinces, then the full list. CmdVer_Click reports its own errors, so the catch here
// serves the provinces; if they fail, the list is not loaded either.
void FrmLocalidades::Apertura()
{
    try {
        Cargar_Provincias();
        CmdVer_Click();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Without provinces the combo stays unfilled, since there is no entry 0 to choose;
// Limpiar_Localidad makes the same distinction.
void FrmLocalidades::Cargar_Provincias()
{
    const ComboList l = commercial::Cargar_Provincias(m_conn);
    if (l.entries.empty())
        return;
    CmbProv->fill(l);
    CmbProv->choose(0);
}

// Puts the row's code in the search field and searches, so the record is read from the database
// and not copied from the list, which may be older.
void FrmLocalidades::elegirFila()
{
    if (ListLoc->count() == 0)
        return;
    QTreeWidgetItem* it = ListLoc->currentItem();
    if (!it)
        return;
    txtCod->setText(it->text(0));
    CmdBuscar_Click();
}

void FrmLocalidades::llenarLista(const QString& prefijo, bool rellenos)
{
    ListLoc->clear();
    const auto filas = Listar_Localidades(
        m_conn, prefijo, rellenos ? commercial::Numeros::Rellenos : commercial::Numeros::Guardados);
    // Exactly 300 rows fill without the panel and 301 show it. The rows have already been read
    // here, so the panel covers the filling of the list, not the query.
    const bool panel = filas.size() > size_t(kFilasSinPanel);
    if (panel)
        vf::ui::showWaitingQuietly(*FrEspere, int(filas.size()));
    const Progress avance = FrEspere->progressWithoutEvents();
    int hechas = 0;
    // Painting is off while the rows go in, so the list is drawn once at the end and not after
    // each row.
    ListLoc->setUpdatesEnabled(false);
    for (const FilaLocalidad& f : filas) {
        ListLoc->addItem(f.codigo, { f.nombre, f.cp, f.caracteristica, f.provincia });
        // Reports after each 200 rows: 450 rows report at 200 and at 400. hechas is not counted
        // when there is no panel.
        if (panel && ++hechas % 200 == 0)
            avance(hechas, int(filas.size()));
    }
    ListLoc->setUpdatesEnabled(true);
    if (panel)
        FrEspere->hide();
}

void FrmLocalidades::CmdVer_Click()
{
    try {
        llenarLista({}, true);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void FrmLocalidades::TxtLoc_Edited(const QString& texto)
{
    try {
        llenarLista(texto, false);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void FrmLocalidades::Listar_Por_Nombre(const QString& texto)
{
    llenarLista(texto, true);
}

// Empties the fields and forgets the record shown: number 0 and an empty province name mean that
// none is loaded. The province goes back to the first entry, or to blank text if the combo has
// none.
void FrmLocalidades::Limpiar_Localidad()
{
    vf::ui::Limpiar(this);
    if (CmbProv->count() > 0)
        CmbProv->choose(0);
    else
        CmbProv->setShownText(QString());
    m_provinciaMostrada.clear();
    m_nroMostrado = 0;
}

// Shows the province by its name and remembers that name, so cmdgrabar_Click can tell a province
// left untouched from one typed over.
void FrmLocalidades::Mostrar_Provincia(qint64 nro)
{
    if (const auto nombre = commercial::Mostrar_Provincia(m_conn, nro)) {
        CmbProv->setShownText(*nombre);
        m_provinciaMostrada = *nombre;
    }
}

// Loads the record for the typed code. The key is read and the row fetched before the fields are
// cleared, because clearing also wipes txtCod; if the query throws, what was on screen stays.
void FrmLocalidades::CmdBuscar_Click()
{
    try {
        if (!m_estado->keyTyped(QStringLiteral("Buscar")))
            return;
        // A text that is not a whole number finds none.
        const std::optional<qint64> nro = m_estado->typedKey();
        const auto l = nro ? Buscar_Localidad(m_conn, *nro) : std::nullopt;
        Limpiar_Localidad();
        if (!l) {
            msgBox(kLocalidadNoExiste, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Buscar"));
            Limpiar_Localidad();
            // Tells m_estado that no record is on display, as shown(true) below tells it that one
            // is.
            m_estado->shown(false);
            return;
        }
        // Save and deletion use this number and not the text of txtCod, so typing another code
        // without searching does not redirect them to another record.
        m_nroMostrado = l->nro;
        txtCod->setText(QString::number(l->nro));
        TxtLoc->setText(l->nombre);
        TxtPostal->setText(l->cp);
        TxtTel->setText(l->caracteristica);
        Mostrar_Provincia(l->provincia);
        m_estado->shown(true);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Starts a new record: the mode changes first, then the list and the fields are emptied. "NUEVO"
// is just text for the user, as the save sends number 0 while adding and does not read txtCod.
void FrmLocalidades::cmdagregar_Click()
{
    try {
        m_estado->add();
        ListLoc->clear();
        Limpiar_Localidad();
        txtCod->setText(QStringLiteral("NUEVO"));
        TxtLoc->setFocus();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Keeps the loaded values and m_nroMostrado, so the save goes to the record on screen.
void FrmLocalidades::CmdModificar_Click()
{
    m_estado->modify();
    TxtLoc->setFocus();
}

void FrmLocalidades::cmdgrabar_Click()
{
    // Read at the start, before browse() ends the adding mode. Number 0 stands for a new record.
    const bool agregando = m_estado->adding();
    // Its initial provincia is left as it is when the province is untouched. If the search showed
    // "Salta" and the combo still reads "Salta" with nothing chosen, no line below sets it; if the
    // text now reads "Salt", it becomes 0; an entry chosen from the list gives its key.
    LocalidadEditada l;
    l.nro = agregando ? 0 : m_nroMostrado;
    l.nombre = TxtLoc->text();
    l.cp = TxtPostal->text();
    l.caracteristica = TxtTel->text();
    // A province chosen from the list; the one the search showed, untouched, stays.
    if (CmbProv->chosenIndex() >= 0)
        l.provincia = CmbProv->chosenKey();
    else if (agregando || m_provinciaMostrada.isEmpty() || CmbProv->shownText() != m_provinciaMostrada)
        l.provincia = 0;
    // Checked before the confirmation, so the user is not asked to confirm a record that is then
    // refused.
    if (!showOutcome(Validar_Localidad(l), lugar(QStringLiteral("cmdgrabar_Click"))))
        return;
    if (!m_estado->confirmSave())
        return;
    try {
        const Result<qint64> r = Guardar_Localidad(m_conn, l);
        if (!showOutcome(r.outcome(), lugar(QStringLiteral("cmdgrabar_Click")))) {
            // A refusal and an exception both leave the editing mode through fallaGrabar, with the
            // typed text still in the fields.
            fallaGrabar();
            return;
        }
        TxtLoc->setText(text::properCase(TxtLoc->text()));
        // The saved record becomes the one shown: a new locality takes the number that the save
        // returned, so a following change or deletion reaches that row.
        m_nroMostrado = r.value();
        txtCod->setText(QString::number(r.value()));
        // The province now on screen becomes the one later saves compare with.
        m_provinciaMostrada = CmbProv->shownText();
        // Editing ends first, then the record is marked as shown, so it can be changed or deleted
        // at once.
        m_estado->browse();
        m_estado->shown(true);
        // Lists by the first letter of the saved name, so "Rosario" appears among the localities
        // under "R".
        Listar_Por_Nombre(TxtLoc->text().left(1));
    } catch (const std::exception& e) {
        reportar(e);
        fallaGrabar();
    }
}

// A failed save goes back to searching with the typed values shown; no save runs from there.
void FrmLocalidades::fallaGrabar()
{
    m_estado->saveFailed();
}

// Deletes the record last loaded or saved. If the deletion is refused the fields stay as they
// were; if it succeeds the screen is reset as for Cancelar.
void FrmLocalidades::cmdborrar_Click()
{
    if (!vf::ui::RecordState::confirmDelete())
        return;
    try {
        if (!showOutcome(Eliminar_Localidad(m_conn, m_nroMostrado), lugar(QStringLiteral("cmdborrar_Click"))))
            return;
        cmdcancelar_Click();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void FrmLocalidades::cmdcancelar_Click()
{
    m_estado->browse();
    Limpiar_Localidad();
    ListLoc->clear();
}

} // namespace vf::commercial::ui
