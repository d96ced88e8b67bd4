/*
 * Builds and runs the block that chooses a note's counterparty, a person or an activity, with its
 * province and locality. Text typed or chosen in a box goes to a search, which stores the id
 * found, shows the stored name and, for a person, fills CUIT, address and locality. The ids live
 * in members apart from the boxes, since a box may show text that matches no entry. The
 * constructor only builds the widgets, so cargar has to be called to fill the lists. mostrarRemito
 * puts a stored note on show through the same search.
 */
#include "cattle/ui/BloqueContraparte.h"

#include "cattle/RemitoCarne.h"

#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace vf::cattle::ui {

namespace {

// Shown as plain text in the activity box, never as an entry, so nombreContraparte has to
// recognise it by its text.
const QString kSeleccione = QStringLiteral("Seleccione...");
const QString kLocalidadesCargadas = QStringLiteral("Localidades Cargadas");
const QString kProvinciasCargados = QStringLiteral("Provincias Cargados");

QComboBox* combo(const QString& name, QWidget* parent, bool typing)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    // Completion is the block's own, from the table as typed.
    b->setCompleter(nullptr);
    // Boxes without typing show any text but only the list chooses.
    b->lineEdit()->setReadOnly(!typing);
    b->setMinimumContentsLength(18);
    b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return b;
}

// Fills a box with its entries after an optional heading of datum 0.
void llenar(QComboBox* box, const ComboList& l, const QString& encabezado)
{
    box->clear();
    if (!encabezado.isEmpty())
        box->addItem(encabezado, qint64(0));
    for (const ComboEntry& e : l.entries)
        box->addItem(e.text, e.key);
}

// Shows a text and, when an entry has that datum, chooses it.
void mostrar(QComboBox* box, qint64 dato, const QString& texto)
{
    // An entry is chosen only when its text matches too: if datum 5 is listed as Sur and the text
    // is Norte, the index becomes -1 and the box shows Norte with nothing chosen. A datum of 0 may
    // find the heading, which the same test rejects. The text is set last because
    // setCurrentIndex(-1) empties the editor.
    const int i = box->findData(dato);
    box->setCurrentIndex(i >= 0 && box->itemText(i) == texto ? i : -1);
    box->setEditText(texto);
}

// Picks the keys that clear the person's details and may complete the name: Enter, Backspace and
// printable characters. Arrows, Tab, Delete and Ctrl shortcuts are left out, so moving the cursor
// does not wipe the CUIT.
bool esTecla(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace
        || (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && k->text().size() == 1
            && k->text().at(0).isPrint());
}

bool esEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The command of the window holding the block: the localities window opens under it.
QString claveVentana(VarianteContraparte v)
{
    return v == VarianteContraparte::Ingreso ? QStringLiteral("rc") : QStringLiteral("rv");
}

} // namespace

BloqueContraparte::BloqueContraparte(db::Connection& c, VarianteContraparte v, const QString& ventana, QWidget* parent)
    : QWidget(parent)
    , m_conn(c)
    , m_variante(v)
    , m_ventana(ventana)
{
    setObjectName(QStringLiteral("Contraparte"));
    build();
}

void BloqueContraparte::build()
{
    const TextosContraparte& t = textosContraparte(m_variante);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* tipos = new QHBoxLayout;
    OptProv = new QRadioButton(QStringLiteral("Proveedor"), this);
    OptProv->setObjectName(QStringLiteral("OptProv"));
    OptAct = new QRadioButton(QStringLiteral("Actividad"), this);
    OptAct->setObjectName(QStringLiteral("OptAct"));
    OptProv->setChecked(true);
    CmdProv = vf::ui::dialogButton(QStringLiteral("CmdProv"), QStringLiteral("+ Personas"), this);
    tipos->addWidget(OptProv);
    tipos->addWidget(OptAct);
    tipos->addStretch(1);
    tipos->addWidget(CmdProv);
    grid->addLayout(tipos, 0, 0, 1, 2);

    frCli = new QGroupBox(QStringLiteral("Seleccione el Proveedor"), this);
    frCli->setObjectName(QStringLiteral("frCli"));
    auto* cli = new QGridLayout(frCli);
    CmbCli = combo(QStringLiteral("CmbCli"), frCli, true);
    CmdBuscar = vf::ui::iconButton(QStringLiteral("CmdBuscar"), QStringLiteral("edit-find"), t.titulo, frCli);
    txtcuit = vf::ui::lineEdit(QStringLiteral("txtcuit"), frCli);
    TxtDir = vf::ui::lineEdit(QStringLiteral("TxtDir"), frCli);
    cli->addWidget(new QLabel(QStringLiteral("Razon Social:"), frCli), 0, 0);
    cli->addWidget(CmbCli, 0, 1);
    cli->addWidget(CmdBuscar, 0, 2);
    cli->addWidget(new QLabel(QStringLiteral("C.U.I.T.:"), frCli), 1, 0);
    cli->addWidget(txtcuit, 1, 1, 1, 2);
    cli->addWidget(new QLabel(QStringLiteral("Dirección:"), frCli), 2, 0);
    cli->addWidget(TxtDir, 2, 1, 1, 2);
    cli->setColumnStretch(1, 1);

    FrAct = new QGroupBox(QStringLiteral("Seleccione la Actividad"), this);
    FrAct->setObjectName(QStringLiteral("FrAct"));
    auto* act = new QGridLayout(FrAct);
    CmbAct = combo(QStringLiteral("CmbAct"), FrAct, true);
    CmdBuscar1 = vf::ui::iconButton(
        QStringLiteral("CmdBuscar1"), QStringLiteral("edit-find"), QString::fromUtf8(kTituloBuscarActividad), FrAct);
    act->addWidget(new QLabel(QStringLiteral("Nombre:"), FrAct), 0, 0);
    act->addWidget(CmbAct, 0, 1);
    act->addWidget(CmdBuscar1, 0, 2);
    act->setColumnStretch(1, 1);
    act->setRowStretch(1, 1);
    // Both frames stand in one place, as tall as the taller; the kind of party shows one of them.
    m_marcos = new QStackedWidget(this);
    m_marcos->addWidget(frCli);
    m_marcos->addWidget(FrAct);
    grid->addWidget(m_marcos, 1, 0, 1, 2);

    auto* lugar = new QGridLayout;
    CmbProv = combo(QStringLiteral("CmbProv"), this, false);
    CmbLoc = combo(QStringLiteral("CmbLoc"), this, false);
    CmdLocalidad = vf::ui::iconButton(
        QStringLiteral("CmdLocalidad"), QStringLiteral("list-add"), QStringLiteral("Localidades"), this);
    lugar->addWidget(new QLabel(QStringLiteral("Provincia:"), this), 0, 0);
    lugar->addWidget(CmbProv, 0, 1, 1, 2);
    lugar->addWidget(new QLabel(QStringLiteral("Localidad:"), this), 1, 0);
    lugar->addWidget(CmbLoc, 1, 1);
    lugar->addWidget(CmdLocalidad, 1, 2);
    lugar->setColumnStretch(1, 1);
    grid->addLayout(lugar, 2, 0, 1, 2);

    for (QComboBox* b : { CmbCli, CmbAct, CmbProv, CmbLoc })
        b->lineEdit()->installEventFilter(this);
    // Typed keys reach the box, which hands them to its editor without the editor's filters.
    for (QComboBox* b : { CmbCli, CmbAct })
        b->installEventFilter(this);

    // clicked is emitted for the user's click but not for setChecked, so elegirTipo can set the
    // buttons without calling itself again.
    connect(OptProv, &QRadioButton::clicked, this, [this] { elegirTipo(false); });
    connect(OptAct, &QRadioButton::clicked, this, [this] { elegirTipo(true); });
    connect(CmdBuscar, &QPushButton::clicked, this, &BloqueContraparte::CmdBuscar_Click);
    connect(CmdBuscar1, &QPushButton::clicked, this, &BloqueContraparte::CmdBuscar1_Click);
    connect(CmdProv, &QPushButton::clicked, this, &BloqueContraparte::abrirAlta);
    connect(CmdLocalidad, &QPushButton::clicked, this, &BloqueContraparte::abrirLocalidades);

    // A typed change forgets the party found and the entry chosen.
    connect(CmbCli->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // textEdited is emitted for typing but not for setEditText, so a completion or a search
        // result shown by code leaves these members alone.
        m_idPersona = 0;
        m_personaEncontrada = false;
        m_elegidaPersona.reset();
    });
    connect(CmbAct->lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_idActividad = 0;
        m_elegidaActividad.reset();
    });
    connect(CmbCli, &QComboBox::activated, this, [this](int i) {
        // The key is stored before the search because CmdBuscar_Click passes it on: where two
        // persons share a name, the text alone cannot tell which entry was chosen.
        m_elegidaPersona = CmbCli->itemData(i).toLongLong();
        CmdBuscar_Click();
    });
    connect(CmbAct, &QComboBox::activated, this, [this](int i) {
        m_elegidaActividad = CmbAct->itemData(i).toLongLong();
        CmdBuscar1_Click();
    });
    connect(CmbProv, &QComboBox::activated, this, [this](int i) {
        m_idProvincia = CmbProv->itemData(i).toLongLong();
        Cargar_Localidades();
        // A locality of the province chosen before does not stay with the new one.
        m_idLocalidad = 0;
    });
    connect(CmbLoc, &QComboBox::activated, this, [this](int i) { m_idLocalidad = CmbLoc->itemData(i).toLongLong(); });
    // The tipoCambiado emitted here reaches no outside listener, because none can connect before
    // the constructor returns. An owner learns the first state from esActividad.
    elegirTipo(false);
}

bool BloqueContraparte::eventFilter(QObject* watched, QEvent* event)
{
    // The province and locality boxes take no typing; a click on their text opens the list.
    for (QComboBox* b : { CmbProv, CmbLoc })
        if (watched == b->lineEdit()) {
            if (event->type() == QEvent::MouseButtonPress && b->isEnabled()) {
                b->showPopup();
                return true;
            }
            return QWidget::eventFilter(watched, event);
        }
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (!press && !release)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool persona = watched == CmbCli || watched == CmbCli->lineEdit();
    if (!persona && watched != CmbAct && watched != CmbAct->lineEdit())
        return QWidget::eventFilter(watched, event);
    QComboBox* box = persona ? CmbCli : CmbAct;
    if (!esTecla(k))
        return false;
    if (press) {
        // The details go at the key press, so the CUIT and address of the former person do not
        // stand beside a new name. With Enter, the search that follows fills them again if it
        // finds the person.
        if (persona)
            Limpiar_Persona();
        if (esEnter(k)) {
            persona ? CmdBuscar_Click() : CmdBuscar1_Click();
            return true;
        }
        if (k->text() == QStringLiteral("'")) {
            // The substitute key comes back through this filter, is no apostrophe and so reaches
            // the editor: typing D'A leaves D´A in the box. Returning true drops the original key.
            QKeyEvent acento(QEvent::KeyPress, 0, k->modifiers(), QStringLiteral("´"));
            QCoreApplication::sendEvent(watched, &acento);
            return true;
        }
        return false;
    }
    // Completion waits for the release because at the press the editor does not hold the new
    // character yet. Backspace is left out, or the part just deleted would come straight back.
    // Repeats are left out so that a held key causes one lookup, at its real release.
    if (k->key() != Qt::Key_Backspace && !k->isAutoRepeat())
        completar(box, persona, esEnter(k));
    return false;
}

void BloqueContraparte::completar(QComboBox* box, bool persona, bool enter)
{
    const QString typed = box->currentText();
    const int n = int(typed.size());
    if (n == 0)
        return;
    std::optional<QString> nombre;
    try {
        nombre = persona ? completarPersona(m_conn, m_variante, typed) : completarActividad(m_conn, typed);
    } catch (const std::exception& e) {
        reportar(e);
        return;
    }
    if (!nombre)
        return;
    // With Nor typed and Norte found, n is 3: the whole name is shown and its last 5 - 3 = 2
    // letters are selected, so the next key replaces them. After Enter nothing is selected and the
    // cursor stands behind the typed part. The name is taken to begin with the typed text; a
    // shorter one would make the length negative.
    box->setEditText(*nombre);
    if (enter)
        box->lineEdit()->setCursorPosition(n);
    else
        box->lineEdit()->setSelection(n, int(nombre->size()) - n);
}

// The ids and texts of the party left behind are kept, so switching back finds them as they were.
// tipoCambiado is emitted on each call, even when the kind stays the same.
void BloqueContraparte::elegirTipo(bool actividad)
{
    // The buttons exclude each other: a checked one ignores setChecked(false), and it is checking
    // the other that clears it. Making both calls covers either direction.
    OptAct->setChecked(actividad);
    OptProv->setChecked(!actividad);
    m_marcos->setCurrentWidget(actividad ? FrAct : frCli);
    CmdProv->setText(actividad ? QStringLiteral("+ Actividad") : QStringLiteral("+ Personas"));
    CmdProv->setEnabled(actividad ? screens().canOpen(QStringLiteral("FrmAgregar"), QStringLiteral("actividades"))
                                  : screens().canOpen(QStringLiteral("FrmProveedores"), QStringLiteral("prov")));
    CmdLocalidad->setEnabled(screens().canOpen(QStringLiteral("FrmLocalidades"), claveVentana(m_variante)));
    Q_EMIT tipoCambiado(actividad);
}

bool BloqueContraparte::esActividad() const
{
    return OptAct->isChecked();
}

QString BloqueContraparte::nombreContraparte() const
{
    const TextosContraparte& t = textosContraparte(m_variante);
    const QString s = esActividad() ? CmbAct->currentText() : CmbCli->currentText();
    // Headings, prompts and no-rows texts can stand in a box like a name, so they are turned into
    // an empty one. Otherwise a caller would take them for a party.
    if (s == t.encabezado || s == t.sinFilas || s == kSeleccione || s == QString::fromUtf8(kSinActividades))
        return {};
    return s;
}

QString BloqueContraparte::cuit() const
{
    // txtcuit keeps the person's number while an activity is shown, so the field must not be read
    // for an activity.
    return esActividad() ? QString() : txtcuit->text();
}

void BloqueContraparte::cancelar()
{
    m_idPersona = 0;
    m_personaEncontrada = false;
    m_idActividad = 0;
    m_elegidaPersona.reset();
    m_elegidaActividad.reset();
    CmbCli->setCurrentIndex(-1);
    CmbCli->setEditText(QString());
    // Without activities the box holds one entry with the no-rows text, which is left showing
    // instead of the prompt.
    if (CmbAct->count() > 0 && CmbAct->itemText(0) != QString::fromUtf8(kSinActividades)) {
        CmbAct->setCurrentIndex(-1);
        CmbAct->setEditText(kSeleccione);
    }
}

void BloqueContraparte::reportar(const std::exception& e)
{
    errors::reportNumero(e, errors::titleWindowError(window()->windowTitle()));
}

// Each loader reports its own errors, so one that fails does not stop the next. The localities are
// not loaded here because they depend on a province, which comes from the user's choice or from
// the person or note shown.
void BloqueContraparte::cargar()
{
    Cargar_Proveedores();
    Cargar_Actividad();
    Cargar_Provincias();
}

void BloqueContraparte::Cargar_Proveedores()
{
    const TextosContraparte& t = textosContraparte(m_variante);
    m_elegidaPersona.reset();
    try {
        // The qualified name is needed because inside the class Cargar_Proveedores alone means
        // this method. If the query throws, llenar has not run yet and the box keeps its former
        // entries.
        const ComboList l = cattle::Cargar_Proveedores(m_conn, m_variante);
        if (l.entries.empty()) {
            llenar(CmbCli, l, {});
            CmbCli->addItem(t.sinFilas, qint64(0));
            CmbCli->setCurrentIndex(-1);
            CmbCli->setEditText(QString());
            return;
        }
        llenar(CmbCli, l, t.encabezado);
        CmbCli->setCurrentIndex(0);
        // The heading is selected whole so that the first key typed replaces it.
        CmbCli->lineEdit()->selectAll();
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void BloqueContraparte::Cargar_Actividad()
{
    m_elegidaActividad.reset();
    try {
        const ComboList l = cattle::Cargar_Actividad(m_conn);
        llenar(CmbAct, l, {});
        if (l.entries.empty()) {
            CmbAct->addItem(l.emptyText, qint64(0));
            CmbAct->setCurrentIndex(0);
            return;
        }
        // This list has no heading entry, so the prompt is only text over index -1. It is set
        // second because choosing -1 empties the editor.
        CmbAct->setCurrentIndex(-1);
        CmbAct->setEditText(kSeleccione);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Actividad"), m_ventana);
    }
}

void BloqueContraparte::Cargar_Provincias()
{
    try {
        const ComboList l = cattle::Cargar_Provincias(m_conn);
        if (l.entries.empty()) {
            llenar(CmbProv, l, {});
            CmbProv->addItem(l.emptyText, qint64(0));
            CmbProv->setCurrentIndex(-1);
            CmbProv->setEditText(QString());
            return;
        }
        llenar(CmbProv, l, kProvinciasCargados);
        CmbProv->setCurrentIndex(0);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Works on m_idProvincia, which must be set before the call. It replaces the locality shown but
// leaves m_idLocalidad as it was, so the caller clears the id or shows the chosen locality again
// afterwards.
void BloqueContraparte::Cargar_Localidades()
{
    try {
        const ComboList l = cattle::Cargar_Localidades(m_conn, m_idProvincia);
        if (l.entries.empty()) {
            CmbLoc->clear();
            CmbLoc->setEditText(l.emptyText);
            return;
        }
        llenar(CmbLoc, l, QString::fromUtf8(kSinLocalidad));
        CmbLoc->setCurrentIndex(-1);
        CmbLoc->setEditText(kLocalidadesCargadas);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

void BloqueContraparte::Limpiar_Persona()
{
    txtcuit->clear();
    TxtDir->clear();
}

void BloqueContraparte::mostrarLocalidad(const Localidad& l)
{
    // The order matters: loading the localities reads m_idProvincia and leaves their box on its
    // general text, so the province is stored before it and the locality shown after it.
    m_idProvincia = l.nroProv;
    mostrar(CmbProv, l.nroProv, l.nomProv);
    m_idLocalidad = l.nroLoc;
    // The list then holds the localities of the person's province.
    Cargar_Localidades();
    mostrar(CmbLoc, l.nroLoc, l.nomLoc);
}

void BloqueContraparte::CmdBuscar_Click()
{
    const TextosContraparte& t = textosContraparte(m_variante);
    const QString texto = CmbCli->currentText();
    if (texto.isEmpty()) {
        inform(t.seleccione, t.titulo);
        return;
    }
    if (texto == t.encabezado || texto == t.sinFilas)
        return;
    try {
        const auto p = buscarPersona(m_conn, m_variante, texto, m_elegidaPersona);
        Limpiar_Persona();
        if (!p) {
            m_idPersona = 0;
            m_personaEncontrada = false;
            m_elegidaPersona.reset();
            if (m_modificacion && m_variante == VarianteContraparte::Ingreso) {
                // A stored note whose party is an activity is found as an activity.
                elegirTipo(true);
                // The text comes from the person box, so an activity picked earlier must not
                // decide this search.
                m_elegidaActividad.reset();
                CmbAct->setCurrentIndex(-1);
                CmbAct->setEditText(texto);
                CmdBuscar1_Click();
                return;
            }
            inform(t.noExiste, t.titulo);
            Cargar_Proveedores();
            return;
        }
        m_idPersona = p->nro;
        m_personaEncontrada = true;
        mostrar(CmbCli, p->nro, p->razon);
        m_elegidaPersona = p->nro;
        txtcuit->setText(cuitMostrado(p->cuit));
        TxtDir->setText(p->direccion);
        // When the person's locality is not found, the province and locality boxes and their ids
        // stay as they were.
        if (const auto l = cattle::Buscar_Localidad(m_conn, p->localidad))
            mostrarLocalidad(*l);
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// Each step overrides the one before: the search fills in the person's present details, the note's
// locality then replaces the person's, and the note's stored ids come last. If the party is an
// activity, m_modificacion has to be set before the call, because CmdBuscar_Click turns to the
// activities only then.
void BloqueContraparte::mostrarRemito(const RemitoCarne& r)
{
    elegirTipo(false);
    m_idPersona = r.idProv;
    m_personaEncontrada = false;
    m_elegidaPersona.reset();
    // The note's own party when it still bears that name: another may share it.
    if (r.idProv > 0) {
        try {
            // idProv may also be an activity's id, so number and name must both agree. With 7 and
            // Norte stored, a person 7 named Sur is not picked, and the search below goes by the
            // name alone.
            if (const auto p = buscarPersona(m_conn, m_variante, r.desProv, r.idProv); p && p->razon == r.desProv)
                m_elegidaPersona = r.idProv;
        } catch (const std::exception& e) {
            reportar(e);
        }
    }
    CmbCli->setCurrentIndex(-1);
    CmbCli->setEditText(r.desProv);
    // An empty name is skipped because the search would answer it with a message asking for a
    // choice.
    if (!r.desProv.isEmpty())
        CmdBuscar_Click();
    try {
        if (const auto l = cattle::Buscar_Localidad(m_conn, r.loc))
            mostrarLocalidad(*l);
    } catch (const std::exception& e) {
        reportar(e);
    }
    // Without that locality the boxes keep what the search showed; the note keeps its own.
    m_idProvincia = r.prov;
    m_idLocalidad = r.loc;
}

void BloqueContraparte::CmdBuscar1_Click()
{
    const QString texto = CmbAct->currentText();
    const QString titulo = QString::fromUtf8(kTituloBuscarActividad);
    if (texto.isEmpty()) {
        inform(QString::fromUtf8(kSeleccioneActividad), titulo);
        return;
    }
    if (texto == QString::fromUtf8(kSinActividades))
        return;
    try {
        // The person's CUIT and address stay: switching back keeps the person found before.
        const auto a = buscarActividad(m_conn, texto, m_elegidaActividad);
        if (!a) {
            m_idActividad = 0;
            m_elegidaActividad.reset();
            inform(QString::fromUtf8(kActividadNoExiste), titulo);
            Cargar_Actividad();
            return;
        }
        m_idActividad = a->id;
        mostrar(CmbAct, a->id, a->descripcion);
        m_elegidaActividad = a->id;
    } catch (const std::exception& e) {
        reportar(e);
    }
}

// The text in the box is saved before the screen opens because the reload afterwards replaces it.
// setEditText puts it back without touching the stored ids, but the reload has dropped the picked
// key, so a later search goes by the name alone.
void BloqueContraparte::abrirAlta()
{
    ScreenRequest r;
    r.owner = window();
    r.connection = &m_conn;
    if (esActividad()) {
        const QString texto = CmbAct->currentText();
        session().tablaAgregar = QStringLiteral("actividad");
        r.key = QStringLiteral("actividades");
        screens().open(QStringLiteral("FrmAgregar"), r);
        Cargar_Actividad();
        CmbAct->setEditText(texto);
        return;
    }
    const QString texto = CmbCli->currentText();
    r.key = QStringLiteral("prov");
    screens().open(QStringLiteral("FrmProveedores"), r);
    Cargar_Proveedores();
    Q_EMIT personasRecargadas();
    CmbCli->setEditText(texto);
}

void BloqueContraparte::abrirLocalidades()
{
    // Read first because Cargar_Localidades overwrites it. mostrar then chooses the entry again
    // only if it has both m_idLocalidad and this text. After a renaming the box shows the old text
    // with no entry chosen, while the id stays.
    const QString texto = CmbLoc->currentText();
    ScreenRequest r;
    r.owner = window();
    r.key = claveVentana(m_variante);
    r.connection = &m_conn;
    screens().open(QStringLiteral("FrmLocalidades"), r);
    // New localities of the province appear; the one chosen stays chosen.
    Cargar_Localidades();
    mostrar(CmbLoc, m_idLocalidad, texto);
}

} // namespace vf::cattle::ui
