/*
 * Searches, adds, modifies, deletes and prints persons, each with tax data, a locality and up to
 * three roles. m_estado holds the mode (browsing, adding or modifying) and is given the buttons
 * and fields that depend on it. A number typed or a row picked leads to CmdBuscar_Click, which
 * fills the fields and sets m_nroActual, the person that a later save or delete acts on.
 * cmdgrabar_Click builds a Persona from the fields, validates it, asks, and stores it. m_idIva and
 * m_localidadBorrada keep what the combo texts alone cannot tell.
 */
#include "commercial/ui/FrmProveedores.h"

#include "commercial/Proveedores.h"
#include "commercial/VerificarCuit.h"

#include "core/print/PrintListView.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/text/ProperCase.h"
#include "core/ui/AutoCombo.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/QuietStep.h"
#include "core/ui/RecordState.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/print/PrintJobs.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vf::commercial::ui {

using vf::ui::dialogButton;
using vf::ui::lineEdit;

namespace {

const QString kWindow = QStringLiteral("FrmProveedores");
const QString kCaption = QStringLiteral("Gestion de Personas");
// The screen the localities button stands for: the persons' own command.
const QString kClave = QStringLiteral("prov");

ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kWindow, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

// For exceptions caught in a handler; results that arrive as an Outcome are shown through
// showOutcome with lugar instead.
void reportar(const std::exception& e)
{
    errors::reportNumero(e, errors::titleWindowError(kCaption));
}

// A grey field that shows what comes with the chosen locality.
QLineEdit* campoGris(const QString& name, QWidget* parent)
{
    QLineEdit* e = lineEdit(name, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    vf::ui::markFlatEdit(e); // cleared with the rest, never unlocked
    return e;
}

QLabel* etiqueta(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

FrmProveedores::FrmProveedores(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(kCaption);
    buildUi();
    // A failed load of the lists is reported and the window still opens, so persons can be looked
    // up even then.
    try {
        Cargar_Combos();
    } catch (const std::exception& e) {
        reportar(e);
    }
    m_estado->browse();
    resize(900, 680);
    vf::ui::tabOrderFromLayout(this);
    // The fields show the person browsed too: only what is typed in an open edit counts.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return m_estado->editing(); });
    // The rows of the list are search results, not input, so they do not count as something to
    // save.
    guard->ignore({ ListCli });
    vf::ui::placeWindow(this);
}

FrmProveedores::~FrmProveedores() = default;

QString FrmProveedores::modo() const
{
    return m_estado->modo();
}

void FrmProveedores::buildUi()
{
    auto* top = new QVBoxLayout(this);

    auto* busqueda = new QGridLayout;
    TxtNroCli = vf::ui::numberEdit(QStringLiteral("TxtNroCli"), this, fmt::NumberKind::Whole);
    TxtNroCli->setMaximumWidth(120);
    CmdBuscar = dialogButton(QStringLiteral("CmdBuscar"), QStringLiteral("Buscar"), this);
    TxtRazon = lineEdit(QStringLiteral("TxtRazon"), this);
    busqueda->addWidget(etiqueta(QStringLiteral("Nro."), this), 0, 0);
    busqueda->addWidget(TxtNroCli, 0, 1);
    busqueda->addWidget(CmdBuscar, 0, 2, Qt::AlignLeft);
    busqueda->addWidget(etiqueta(QStringLiteral("Razon Social"), this), 1, 0);
    busqueda->addWidget(TxtRazon, 1, 1, 1, 3);
    busqueda->setColumnStretch(3, 1);
    top->addLayout(busqueda);

    FrDatos = new QGroupBox(QStringLiteral("Datos"), this);
    FrDatos->setObjectName(QStringLiteral("FrDatos"));
    auto* datos = new QGridLayout(FrDatos);
    txtcuit = lineEdit(QStringLiteral("txtcuit"), FrDatos);
    // Room for the full form: two digits, a hyphen, eight digits, a hyphen and the check digit
    // make 13 characters. cuitEntra lowers the limit to the 11 bare digits while the field is
    // edited, and cuitSale raises it again.
    txtcuit->setMaxLength(13);
    // QLineEdit has no signal for gaining the focus, so eventFilter watches the field and calls
    // cuitEntra and cuitSale.
    txtcuit->installEventFilter(this);
    Cmbiva = new vf::ui::AutoCombo(FrDatos);
    Cmbiva->setObjectName(QStringLiteral("Cmbiva"));
    TxtDir = lineEdit(QStringLiteral("TxtDir"), FrDatos);
    CmbLoc = new vf::ui::AutoCombo(FrDatos);
    CmbLoc->setObjectName(QStringLiteral("CmbLoc"));
    CmdLocalidad = new QToolButton(FrDatos);
    CmdLocalidad->setObjectName(QStringLiteral("CmdLocalidad"));
    CmdLocalidad->setIcon(QIcon(vf::ui::icons::resourcePath(QStringLiteral("internet-web-browser"), 16)));
    CmdLocalidad->setToolTip(QStringLiteral("Localidades"));
    TxtProv = campoGris(QStringLiteral("TxtProv"), FrDatos);
    txtCod = campoGris(QStringLiteral("txtCod"), FrDatos);
    TxtCar = campoGris(QStringLiteral("TxtCar"), FrDatos);
    TxtMail = lineEdit(QStringLiteral("TxtMail"), FrDatos);
    TxtTel = lineEdit(QStringLiteral("TxtTel"), FrDatos);
    TxtObservacion = new QPlainTextEdit(FrDatos);
    TxtObservacion->setObjectName(QStringLiteral("TxtObservacion"));
    TxtObservacion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of being written into the text.
    TxtObservacion->setTabChangesFocus(true);
    TxtObservacion->setMaximumHeight(70);
    OptProv = new QCheckBox(QStringLiteral("Proveedor"), FrDatos);
    OptProv->setObjectName(QStringLiteral("OptProv"));
    OPTComp = new QCheckBox(QStringLiteral("Comprador / Consignatario"), FrDatos);
    OPTComp->setObjectName(QStringLiteral("OPTComp"));
    OptHot = new QCheckBox(QStringLiteral("Hotelero"), FrDatos);
    OptHot->setObjectName(QStringLiteral("OptHot"));

    datos->addWidget(etiqueta(QStringLiteral("C.U.I.T."), FrDatos), 0, 0);
    datos->addWidget(txtcuit, 0, 1);
    datos->addWidget(etiqueta(QStringLiteral("Cond. de I.V.A "), FrDatos), 0, 2);
    datos->addWidget(Cmbiva, 0, 3, 1, 2);
    datos->addWidget(etiqueta(QStringLiteral("Dirección"), FrDatos), 1, 0);
    datos->addWidget(TxtDir, 1, 1, 1, 4);
    datos->addWidget(etiqueta(QStringLiteral("Localidad"), FrDatos), 2, 0);
    auto* loc = new QHBoxLayout;
    loc->addWidget(CmbLoc, 1);
    loc->addWidget(CmdLocalidad);
    datos->addLayout(loc, 2, 1);
    datos->addWidget(etiqueta(QStringLiteral("Provincia"), FrDatos), 2, 2);
    datos->addWidget(TxtProv, 2, 3, 1, 2);
    datos->addWidget(etiqueta(QStringLiteral("Codigo Postal"), FrDatos), 3, 0);
    datos->addWidget(txtCod, 3, 1);
    datos->addWidget(etiqueta(QStringLiteral("Caracteristica"), FrDatos), 3, 2);
    datos->addWidget(TxtCar, 3, 3, 1, 2);
    datos->addWidget(etiqueta(QStringLiteral("E-Mail"), FrDatos), 4, 0);
    datos->addWidget(TxtMail, 4, 1);
    datos->addWidget(etiqueta(QStringLiteral("Telefono"), FrDatos), 4, 2);
    datos->addWidget(TxtTel, 4, 3, 1, 2);
    datos->addWidget(etiqueta(QStringLiteral("Observaciones"), FrDatos), 5, 0, Qt::AlignTop);
    datos->addWidget(TxtObservacion, 5, 1, 1, 4);
    auto* roles = new QHBoxLayout;
    roles->addWidget(OptProv);
    roles->addWidget(OPTComp);
    roles->addWidget(OptHot);
    roles->addStretch(1);
    datos->addLayout(roles, 6, 1, 1, 4);
    datos->setColumnStretch(1, 1);
    datos->setColumnStretch(3, 1);
    top->addWidget(FrDatos);

    ListCli = new vf::ui::ListView(this);
    ListCli->setObjectName(QStringLiteral("ListCli"));
    ListCli->addColumn(QStringLiteral("Nro"), 70);
    ListCli->addColumn(QStringLiteral("Razon Social"), 420);
    ListCli->addColumn(QStringLiteral("CUIT"), 150);
    top->addWidget(ListCli, 1);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));

    // Creates the five record buttons and stores them in the members passed, so it has to come
    // before setControls and the connects below.
    QHBoxLayout* pie = vf::ui::recordButtons(this, cmdagregar, CmdModificar, cmdborrar, cmdgrabar, cmdcancelar);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver Todos"), this);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    pie->addStretch(1);
    for (QPushButton* b : { CmdVer, CmdImprimir, cmdsalir })
        pie->addWidget(b);
    top->addLayout(pie);

    m_estado = new vf::ui::RecordState(this);
    m_estado->setControls(
        { cmdagregar, CmdModificar, cmdborrar, cmdgrabar, cmdcancelar, { TxtNroCli, CmdBuscar }, { FrDatos }, {} });
    // The localities' button inside the record's frame also needs the right to that screen.
    m_estado->onChange([this] {
        CmdLocalidad->setEnabled(m_estado->editing() && screens().canOpen(QStringLiteral("FrmLocalidades"), kClave));
    });
    m_estado->setSearch(TxtNroCli, CmdBuscar, [this] { CmdBuscar_Click(); });
    // The apostrophe is replaced before the name lists.
    connect(TxtRazon, &QLineEdit::textEdited, this, &FrmProveedores::TxtRazon_Edited);
    m_estado->setNameSearch(TxtRazon, ListCli, [this](const QString& texto) { listarPorNombre(texto); });
    // Upper case is applied on leaving, not while typing. The comparison avoids a needless
    // setText, which would move the cursor to the end and drop the undo history.
    connect(TxtRazon, &QLineEdit::editingFinished, this, [this] {
        const QString upper = TxtRazon->text().toUpper();
        if (upper != TxtRazon->text())
            TxtRazon->setText(upper);
    });
    connect(TxtDir, &QLineEdit::editingFinished, this, [this] {
        const QString propio = text::properCase(TxtDir->text());
        if (propio != TxtDir->text())
            TxtDir->setText(propio);
    });
    // Choosing a locality cancels an earlier emptying of the text, then fills province, postal
    // code and area code from the chosen key.
    connect(CmbLoc, &vf::ui::AutoCombo::chosen, this, [this](int i) {
        m_localidadBorrada = false;
        Mostrar_Localidad(CmbLoc->keyAt(i));
    });
    // The text also changes when code shows or clears a locality. The focus test lets through just
    // the emptying done by the user, which means "no locality" for the save and blanks the three
    // grey fields.
    connect(CmbLoc, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.isEmpty() && CmbLoc->hasFocus()) {
            m_localidadBorrada = true;
            TxtProv->clear();
            txtCod->clear();
            TxtCar->clear();
        }
    });
    // m_idIva is what gets saved, not the text of the combo. It changes when an entry is chosen or
    // the user empties the text; other typing leaves it as it was.
    connect(Cmbiva, &vf::ui::AutoCombo::chosen, this, [this](int i) { m_idIva = Cmbiva->keyAt(i); });
    connect(Cmbiva, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.isEmpty() && Cmbiva->hasFocus())
            m_idIva = 0;
    });
    connect(CmdLocalidad, &QToolButton::clicked, this, &FrmProveedores::CmdLocalidad_Click);
    // A double click or Enter on a row.
    connect(ListCli, &QTreeWidget::itemActivated, this, [this] { elegirFila(); });
    connect(CmdVer, &QPushButton::clicked, this, &FrmProveedores::Cargar_Lista);
    connect(cmdagregar, &QPushButton::clicked, this, &FrmProveedores::cmdagregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmProveedores::CmdModificar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmProveedores::cmdgrabar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmProveedores::cmdborrar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmProveedores::cmdcancelar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmProveedores::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::close);
}

bool FrmProveedores::eventFilter(QObject* o, QEvent* e)
{
    // The window losing or getting back the activation (a message box, another program) is
    // no leaving or entering of the field.
    if (o == txtcuit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // A context menu over the field takes the focus with the popup reason; without this test,
        // opening it to paste would reformat a half-typed number and might bring up the warning.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            if (e->type() == QEvent::FocusIn)
                cuitEntra();
            else
                cuitSale();
        }
    }
    // The event is only observed here; passing it on lets the line edit still do its own focus
    // handling.
    return QDialog::eventFilter(o, e);
}

// Entering the CUIT: its digits only, all selected for typing over.
void FrmProveedores::cuitEntra()
{
    // The text is reduced before the limit is lowered, because setMaxLength cuts a text that is
    // too long. In the other order 12-34567890-1 would become 12-34567890 and lose its last digit.
    txtcuit->setText(Cuit_Para_Editar(txtcuit->text()));
    txtcuit->setMaxLength(11);
    // After the click that brought the focus, which would place the cursor.
    QTimer::singleShot(0, txtcuit, [e = txtcuit] {
        // By the time the timer fires the focus may have moved on; selecting then would mark text
        // in a field the user has already left.
        if (e->hasFocus())
            e->selectAll();
    });
}

// Leaving it: the full form, and a warning when its check digit is wrong (the save goes on).
void FrmProveedores::cuitSale()
{
    // The limit goes up before the text is set, otherwise the 13 characters of the full form would
    // be cut to 11.
    txtcuit->setMaxLength(13);
    txtcuit->setText(Formatear_Cuit(txtcuit->text()));
    // Checks the formatted text. An empty answer means there is nothing to warn about.
    const QString aviso = Verificar_Cuit(txtcuit->text());
    if (!aviso.isEmpty())
        msgBox(aviso, MsgIcon::Exclamation, MsgButtons::Ok, kTituloCuit);
}

// Errors are left to the caller. If the localities fail, the I.V.A. list is not filled either.
void FrmProveedores::Cargar_Combos()
{
    Cargar_Localidades();
    Cmbiva->fill(Lista_Iva(m_conn));
}

// Kept apart from Cargar_Combos so that CmdLocalidad_Click can refresh this list alone, without
// disturbing the I.V.A. choice.
void FrmProveedores::Cargar_Localidades()
{
    CmbLoc->fill(Lista_Localidades(m_conn));
}

// Empties the fields together with the ids behind them. A leftover m_nroActual or m_idIva would
// otherwise pass from one person to the next. Callers write the number or "Nuevo" after this call,
// not before it.
void FrmProveedores::Limpiar_Datos()
{
    vf::ui::Limpiar(this);
    CmbLoc->setShownText(QString());
    Cmbiva->setShownText(QString());
    m_nroActual = 0;
    m_idIva = 0;
    // Reset after the combos are emptied, since emptying CmbLoc while it has the focus can raise
    // this flag.
    m_localidadBorrada = false;
}

void FrmProveedores::Mostrar_Localidad(qint64 nroLoc)
{
    // The namespace is spelled out because the member of the same name hides the free function.
    // When the locality is not found, the fields stay as they are; CmdBuscar_Click has emptied
    // them just before.
    const auto l = commercial::Mostrar_Localidad(m_conn, nroLoc);
    if (!l)
        return;
    TxtProv->setText(l->provincia);
    txtCod->setText(l->cp);
    TxtCar->setText(l->caracteristica);
    CmbLoc->setShownText(l->nombre);
}

void FrmProveedores::Mostrar_Iva(qint64 id)
{
    // Shows the text alone; the id is set by the caller in m_idIva. An unknown id leaves the combo
    // as it was.
    if (const auto d = commercial::Mostrar_Iva(m_conn, id))
        Cmbiva->setShownText(*d);
}

void FrmProveedores::CmdBuscar_Click()
{
    try {
        // Returns before anything is cleared, so the person on screen stays when no number was
        // typed.
        if (!m_estado->keyTyped(kTituloBuscarProveedores))
            return;
        // A text that is not a whole number finds nobody.
        const std::optional<qint64> nro = m_estado->typedKey();
        const auto p = nro ? Buscar_Proveedor(m_conn, *nro) : std::nullopt;
        // Clearing waits until the query has returned. If the query throws, the fields and
        // m_nroActual still belong to the same person.
        Limpiar_Datos();
        if (!p) {
            msgBox(kProveedorNoExiste, MsgIcon::Information, MsgButtons::Ok, kTituloBuscarProveedores);
            // Tells the state that no record is on screen, in step with m_nroActual, which
            // Limpiar_Datos has set to 0.
            m_estado->shown(false);
            return;
        }
        m_nroActual = p->nro;
        TxtNroCli->setText(QString::number(p->nro));
        TxtRazon->setText(p->razon);
        txtcuit->setText(p->cuit);
        TxtDir->setText(p->direccion);
        TxtMail->setText(p->email);
        TxtTel->setText(p->telefono);
        TxtObservacion->setPlainText(p->observacion);
        m_idIva = p->iva;
        Mostrar_Iva(p->iva);
        Mostrar_Localidad(p->localidad);
        OptProv->setChecked(p->proveedor);
        OPTComp->setChecked(p->comprador);
        OptHot->setChecked(p->hotelero);
        // Comes last, so a failure while the fields are being filled does not announce a complete
        // record.
        m_estado->shown(true);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void FrmProveedores::TxtRazon_Edited(const QString& text)
{
    // An apostrophe is stored as the acute accent; it becomes one as it is typed.
    if (text.contains(QLatin1Char('\''))) {
        // setText sends the cursor to the end, so its place is kept and restored. An apostrophe
        // typed between the letters of "da" leaves the cursor at 2; setText moves it to 3 and it
        // goes back to 2. One character replaces one, so the position stays valid, and setText
        // sends no textEdited that would call this slot again.
        const int pos = TxtRazon->cursorPosition();
        TxtRazon->setText(QString(text).replace(QLatin1Char('\''), QChar(0x00B4)));
        TxtRazon->setCursorPosition(pos);
    }
}

void FrmProveedores::listarPorNombre(const QString& texto)
{
    try {
        mostrarFilas(texto);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// The query runs before the list is cleared, so a failure leaves the old rows in place. Painting
// is off while the rows go in, to avoid redrawing for each one. Errors go to the caller, and an
// empty prefix is how Cargar_Lista asks for everybody.
void FrmProveedores::mostrarFilas(const QString& prefijo)
{
    const auto filas = Buscar_Por_Razon(m_conn, prefijo);
    ListCli->setUpdatesEnabled(false);
    ListCli->clear();
    for (const FilaPersona& f : filas)
        ListCli->addItem(f.nro, { f.razon, f.cuit });
    ListCli->setUpdatesEnabled(true);
}

void FrmProveedores::Cargar_Lista()
{
    try {
        mostrarFilas({});
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Works while browsing only: during an edit, a double click on a row would load another person
// over the typed data. The number in the first column goes through the ordinary search, so both
// ways of finding a person fill the fields alike.
void FrmProveedores::elegirFila()
{
    if (!m_estado->browsing() || ListCli->count() == 0 || ListCli->selectedItems().isEmpty())
        return;
    TxtNroCli->setText(ListCli->selectedItems().first()->text(0));
    CmdBuscar_Click();
}

// Opens an empty record. Also called after a new person is saved, so that several can be entered
// in a row.
void FrmProveedores::cmdagregar_Click()
{
    try {
        vf::ui::Desbloquear_Textos(this);
        m_estado->add();
        Limpiar_Datos();
        TxtNroCli->setText(QStringLiteral("Nuevo"));
        // Marked clean after the clearing and the "Nuevo" text, so that these do not count as
        // typed changes; what the user enters from here on does.
        vf::ui::markClean(this);
        TxtRazon->setFocus();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// The fields keep the person shown, and marking them clean makes those values the starting point
// for detecting changes.
void FrmProveedores::CmdModificar_Click()
{
    vf::ui::Desbloquear_Textos(this);
    m_estado->modify();
    vf::ui::markClean(this);
}

void FrmProveedores::cmdgrabar_Click()
{
    if (m_estado->browsing())
        return;
    const bool agregando = m_estado->adding();
    Persona p;
    // A new person goes in with number 0, and the real one comes back from Guardar_Proveedor. When
    // modifying, the number is that of the person loaded, whatever the search box says.
    p.nro = agregando ? 0 : m_nroActual;
    p.razon = TxtRazon->text();
    p.cuit = txtcuit->text();
    p.iva = m_idIva;
    p.direccion = TxtDir->text();
    // The locality chosen, or none when its text was emptied; otherwise the stored one stays.
    p.localidad = CmbLoc->chosenKey();
    // The flag alone is not enough. If the user empties the locality and then types part of a name
    // without choosing an entry, the flag is still true but the text is not empty, so conLocalidad
    // is false and the stored locality stays.
    const bool conLocalidad = CmbLoc->chosenIndex() >= 0 || (m_localidadBorrada && CmbLoc->shownText().isEmpty());
    p.email = TxtMail->text();
    p.telefono = TxtTel->text();
    p.observacion = TxtObservacion->toPlainText();
    p.proveedor = OptProv->isChecked();
    p.comprador = OPTComp->isChecked();
    p.hotelero = OptHot->isChecked();
    // Validation comes before the question, so the user is not asked to confirm data that would be
    // refused. On a refusal the edit stays open with its values.
    if (!showOutcome(Validar_Proveedor(p), lugar(QStringLiteral("cmdgrabar_Click"))))
        return;
    if (!m_estado->confirmSave())
        return;
    // Both the normal path and the catch assign r, so it holds a result when it is read below.
    std::optional<Result<qint64>> r;
    try {
        r = Guardar_Proveedor(m_conn, p, conLocalidad);
    } catch (const std::exception& e) {
        r = Result<qint64>(Outcome::failed(e));
    }
    if (!showOutcome(r->outcome(), lugar(QStringLiteral("cmdgrabar_Click")))) {
        // Back to browsing with the typed values shown; no save runs from there.
        m_estado->saveFailed();
        return;
    }
    // For a new person this is the number just given; for a modified one it confirms the number in
    // use.
    m_nroActual = r->value();
    if (agregando) {
        // The row is built from p before the fields are cleared and is added to the list as it
        // stands, without reading the list again. Razon_Guardada gives the name in its stored
        // form.
        const FilaPersona f = Fila_Persona(m_nroActual, Razon_Guardada(p.razon), p.cuit);
        ListCli->addItem(f.nro, { f.razon, f.cuit });
        Limpiar_Datos();
        msgBox(QStringLiteral("El Proveedor se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Nuevo proveedor"));
        cmdagregar_Click();
        return;
    }
    // The fields take the stored form of the name and address, which may differ from what was
    // typed.
    TxtRazon->setText(Razon_Guardada(p.razon));
    TxtDir->setText(text::properCase(p.direccion));
    m_estado->browse();
    m_estado->shown(true);
    // The name or CUIT in an existing row may have changed, so the list is read again. It then
    // shows everybody, even if it was narrowed by name before.
    Cargar_Lista();
    TxtNroCli->setText(QString::number(m_nroActual));
    msgBox(QStringLiteral("Proveedor Modificado correctamente"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Modificación de Personas"));
}

void FrmProveedores::cmdborrar_Click()
{
    if (!vf::ui::RecordState::confirmDelete())
        return;
    try {
        // Deletes the person loaded, not the number that may since have been typed in the search
        // box. If the delete is refused, the reason is shown and the person stays on screen.
        if (!showOutcome(Eliminar_Proveedor(m_conn, m_nroActual), lugar(QStringLiteral("cmdborrar_Click"))))
            return;
        Cargar_Lista();
        // Reuses the cancel step to go back to browsing with empty fields and no current person.
        cmdcancelar_Click();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Drops what was typed and leaves the form empty; a person who was being modified has to be
// searched again to be seen.
void FrmProveedores::cmdcancelar_Click()
{
    m_estado->browse();
    Limpiar_Datos();
}

void FrmProveedores::CmdLocalidad_Click()
{
    // Taken before the list is refilled, since afterwards the old choice and text could no longer
    // be read from the combo.
    const qint64 elegida = CmbLoc->chosenKey();
    const QString mostrada = CmbLoc->shownText();
    ScreenRequest q;
    q.owner = this;
    q.key = kClave;
    q.connection = &m_conn;
    screens().open(QStringLiteral("FrmLocalidades"), q);
    try {
        // New localities appear; the one chosen stays chosen (under its name of now).
        Cargar_Localidades();
        // Looked up by key and not by name: a chosen locality that was renamed is found again and
        // shows its new name. With key 0 nothing had been chosen, and -1 also results when the key
        // is no longer in the list; both put the earlier text back.
        const int i = elegida != 0 ? CmbLoc->findData(elegida) : -1;
        if (i >= 0) {
            CmbLoc->choose(i);
        } else {
            CmbLoc->setShownText(mostrada);
        }
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void FrmProveedores::CmdImprimir_Click()
{
    try {
        // The panel covers the preparation of the rows, which reports its progress to it, and
        // stays up until the preview call is over.
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        const std::vector<FilaListado> filas = Preparar_Listado(m_conn, FrEspere->progressWithoutEvents());
        print::ListViewSource src;
        const struct {
            const char* titulo;
            double ancho;
        } columnas[] = { { "Nro", 700 }, { "Razon Social", 3600 }, { "CUIT", 1700 }, { "Cond. IVA", 2400 },
            { "Domicilio", 4300 }, { "Telefono", 1700 } };
        // Positions run from 1 to 6 in the order of the table above. That order has to match the
        // rows below: the number is the item itself, and the five texts after it fill columns 2 to
        // 6.
        int pos = 0;
        for (const auto& col : columnas)
            src.columns.push_back({ QString::fromUtf8(col.titulo), col.ancho, 0, ++pos });
        src.items.reserve(filas.size());
        for (const FilaListado& f : filas)
            src.items.push_back({ f.nro, { f.razon, f.cuit, f.iva, f.domicilio, f.telefono }, {} });
        print::PrintListView listado;
        listado.AjustarColumnas = true;
        listado.TextEncabezado1 = Titulo_Listado(sharedSettings().Empresa_Denominacion.toString());
        listado.SizeEncabezado1 = 12;
        listado.TextPiePagina = Pie_Listado(today(), session().usuario.nombre);
        listado.Logo = vf::ui::icons::logoPicture();
        // Across the page: six columns, the address the widest, fit on one line each.
        vf::ui::print::printPreview(
            this, listado.TextEncabezado1, [&](print::PrintCanvas& canvas) { listado.ImprimirListView(canvas, src); },
            QPageLayout::Landscape);
    } catch (const std::exception& e) {
        reportar(e);
    }
    // Outside the try, so the panel goes away after an error as well as after a normal preview.
    FrEspere->hide();
}

} // namespace vf::commercial::ui
