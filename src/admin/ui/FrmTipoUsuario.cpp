/*
 * Edits the user profiles and the menu entries each one is barred from. Picking an initial menu
 * fills the detail list, and the move buttons copy entries from there into m_restricciones, an
 * in-memory set that the restricted list mirrors. A search or "Agregar" sets m_numero and that
 * set, and nothing reaches the database until "Grabar" hands number, description and set to
 * Grabar_Perfil. ponerModo ties the buttons to the current mode, so handlers update m_buscado
 * before calling it.
 */
#include "admin/ui/FrmTipoUsuario.h"

#include "admin/ui/ConfirmarSalida.h"
#include "admin/ui/PanelLista.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::admin::ui {

namespace {

const QString kVentana = QStringLiteral("frmTipoUsuario");
const QString kCaption = QStringLiteral("Perfiles de Usuarios");

// Gives showOutcome the place to name with an error: the procedure varies per handler, while
// window and title stay those of this dialog.
ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kVentana, ErrorWording::Numero, errors::titleWindowError(kCaption));
}

// A tab's caption as shown: without the ampersand of its access key.
QString sinAcceso(QString caption)
{
    // The parameter is a copy, so the stored caption keeps its ampersand: "&Ventas" is shown as
    // "Ventas".
    return caption.remove(QLatin1Char('&'));
}

// Adding the list to the group's layout makes the group box its parent, replacing the one it was
// created with, so the list is shown, disabled and destroyed along with its frame.
QGroupBox* marco(const QString& caption, QWidget* lista, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    auto* v = new QVBoxLayout(g);
    v->addWidget(lista);
    return g;
}

} // namespace

// The order matters: cargarMenus fills a list that buildUi creates, and ponerModo touches nearly
// every widget, so it has to come last.
FrmTipoUsuario::FrmTipoUsuario(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kCaption);
    buildUi();
    cargarMenus();
    ponerModo(Modo::Inicio);
}

void FrmTipoUsuario::buildUi()
{
    using vf::ui::dialogButton;
    auto* v = new QVBoxLayout(this);

    auto* datos = new QGridLayout;
    txtTipo = vf::ui::lineEdit(QStringLiteral("txtTipo"), this);
    txtTipo->setMaximumWidth(100);
    vf::ui::installSoloNumeros(txtTipo);
    CmdBuscardoc = dialogButton(QStringLiteral("CmdBuscardoc"), QString(), this);
    QIcon buscar(vf::ui::icons::resourcePath(QStringLiteral("edit-find"), 16));
    buscar.addFile(vf::ui::icons::resourcePath(QStringLiteral("edit-find"), 32));
    CmdBuscardoc->setIcon(buscar);
    CmdBuscardoc->setToolTip(QStringLiteral("Buscar"));
    txtDescripcion = vf::ui::lineEdit(QStringLiteral("txtDescripcion"), this);
    CmdVer = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver Todos"), this);
    datos->addWidget(new QLabel(QStringLiteral("Tipo de Usuario"), this), 0, 0);
    datos->addWidget(txtTipo, 0, 1);
    datos->addWidget(CmdBuscardoc, 0, 2);
    datos->addWidget(CmdVer, 0, 3);
    datos->addWidget(new QLabel(QStringLiteral("Descripción"), this), 1, 0);
    datos->addWidget(txtDescripcion, 1, 1, 1, 3);
    datos->setColumnStretch(4, 1);
    v->addLayout(datos);

    // Both source lists, the move buttons and the restricted list live in this one container, so
    // ponerModo can lock the whole rights area with a single setEnabled.
    m_derechos = new QWidget(this);
    m_derechos->setObjectName(QStringLiteral("Derechos"));
    auto* area = new QHBoxLayout(m_derechos);
    area->setContentsMargins(0, 0, 0, 0);
    lstInicial = new QListWidget(m_derechos);
    lstInicial->setObjectName(QStringLiteral("lstInicial"));
    area->addWidget(marco(QStringLiteral("Menu Inicial"), lstInicial, m_derechos), 2);

    lstDetalle = new vf::ui::ListView(m_derechos);
    lstDetalle->setObjectName(QStringLiteral("lstDetalle"));
    lstDetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDetalle->addColumn(QStringLiteral("cod"), 60);
    lstDetalle->addColumn(QStringLiteral("sub"), 0);
    lstDetalle->addColumn(QString(), 190);
    // The sub code still occupies column 1, so the texts passed to addItem must include it to keep
    // the name in the visible third column.
    lstDetalle->setColumnHidden(1, true);
    area->addWidget(marco(QStringLiteral("Detalle de Menu"), lstDetalle, m_derechos), 3);

    auto* mover = new QVBoxLayout;
    mover->addStretch();
    Agregaruno = dialogButton(QStringLiteral("Agregaruno"), QStringLiteral("Restringir Seleccion"), m_derechos);
    AgregarTodos = dialogButton(QStringLiteral("AgregarTodos"), QStringLiteral("Restringir Todos"), m_derechos);
    QuitarUno = dialogButton(QStringLiteral("QuitarUno"), QStringLiteral("Habilitar Seleccion"), m_derechos);
    QuitarTodos = dialogButton(QStringLiteral("QuitarTodos"), QStringLiteral("Habilitar Todos"), m_derechos);
    for (QPushButton* b : { Agregaruno, AgregarTodos, QuitarUno, QuitarTodos })
        mover->addWidget(b);
    mover->addStretch();
    area->addLayout(mover);

    lisMenu = new vf::ui::ListView(m_derechos);
    lisMenu->setObjectName(QStringLiteral("lisMenu"));
    lisMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    lisMenu->addColumn(QStringLiteral("Cod"), 60);
    lisMenu->addColumn(QStringLiteral("idsub"), 0);
    lisMenu->addColumn(QStringLiteral("Menú Inicial"), 150);
    lisMenu->addColumn(QStringLiteral("Detalle Menú"), 190);
    lisMenu->setColumnHidden(1, true);
    area->addWidget(marco(QStringLiteral("Menú Restringidos"), lisMenu, m_derechos), 4);
    v->addWidget(m_derechos, 1);

    auto* pie = new QHBoxLayout;
    CmdAp = dialogButton(QStringLiteral("CmdAp"), QStringLiteral("Agregar"), this);
    CmdMp = dialogButton(QStringLiteral("CmdMp"), QStringLiteral("Modificar"), this);
    cmdGP = dialogButton(QStringLiteral("cmdGP"), QStringLiteral("Grabar"), this);
    CmdCp = dialogButton(QStringLiteral("CmdCp"), QStringLiteral("Cancelar"), this);
    CmdSp = dialogButton(QStringLiteral("CmdSp"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { CmdAp, CmdMp, cmdGP, CmdCp })
        pie->addWidget(b);
    pie->addStretch();
    pie->addWidget(CmdSp);
    v->addLayout(pie);

    // This panel belongs to the dialog but sits in no layout; CmdVer_Click shows it on demand, and
    // it is hidden after a pick or when an edit begins.
    frtod = new PanelLista(QString(), this);
    frtod->lista()->addColumn(QStringLiteral("Id"), 60);
    frtod->lista()->addColumn(QStringLiteral("Descripción"), 220);

    connect(CmdBuscardoc, &QPushButton::clicked, this, &FrmTipoUsuario::CmdBuscardoc_Click);
    connect(CmdVer, &QPushButton::clicked, this, &FrmTipoUsuario::CmdVer_Click);
    connect(CmdAp, &QPushButton::clicked, this, &FrmTipoUsuario::CmdAp_Click);
    connect(CmdMp, &QPushButton::clicked, this, &FrmTipoUsuario::CmdMp_Click);
    connect(cmdGP, &QPushButton::clicked, this, &FrmTipoUsuario::cmdGP_Click);
    connect(CmdCp, &QPushButton::clicked, this, &FrmTipoUsuario::CmdCp_Click);
    connect(CmdSp, &QPushButton::clicked, this, &QWidget::close);
    connect(Agregaruno, &QPushButton::clicked, this, &FrmTipoUsuario::Agregaruno_Click);
    connect(AgregarTodos, &QPushButton::clicked, this, &FrmTipoUsuario::AgregarTodos_Click);
    connect(QuitarUno, &QPushButton::clicked, this, &FrmTipoUsuario::QuitarUno_Click);
    connect(QuitarTodos, &QPushButton::clicked, this, &FrmTipoUsuario::QuitarTodos_Click);
    // The row number doubles as the index into m_menus, because cargarMenus adds one row per menu
    // in the same order. Sorting or filtering this list would break that match.
    connect(lstInicial, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* it) { lstInicial_Click(lstInicial->row(it)); });
    connect(lstDetalle, &QTreeWidget::itemDoubleClicked, this, [this] { Agregaruno_Click(); });
    connect(lisMenu, &QTreeWidget::itemSelectionChanged, this, &FrmTipoUsuario::habilitarBotones);
    // A double click on a profile acts as if its number had been typed and searched. During an
    // edit it is ignored, since loading another profile would overwrite the restrictions being
    // changed.
    connect(frtod->lista(), &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        if (editando())
            return;
        txtTipo->setText(it->text(0));
        CmdBuscardoc_Click();
        frtod->hide();
    });
    // Enter does not pass through the button, so its enabled state is checked here to keep the
    // search blocked whenever the button is.
    vf::ui::onEnter(txtTipo, [this] {
        if (CmdBuscardoc->isEnabled())
            CmdBuscardoc_Click();
    });
    resize(980, 520);
    vf::ui::tabOrderFromLayout(this);
    confirmarSalida(this, cmdGP);
    vf::ui::placeWindow(this);
}

// Turns a caught exception into a failed Outcome, so exceptions and refused operations are
// displayed through the same showOutcome path.
void FrmTipoUsuario::report(const std::exception& e, const QString& procedure)
{
    showOutcome(Outcome::failed(e), lugar(procedure));
}

// If the query throws, m_menus and the list both stay empty and the dialog still opens with the
// error reported, because nothing is rethrown to the constructor.
void FrmTipoUsuario::cargarMenus()
{
    try {
        const MenusIniciales m = menusIniciales(m_conn);
        m_menus = m.menus;
        for (const MenuInicial& i : m_menus)
            lstInicial->addItem(sinAcceso(i.descripcion));
        if (m.sinMenues)
            msgBox(QStringLiteral("NO EXISTEN TIPOS DE MENUE"));
    } catch (const std::exception& e) {
        report(e, QStringLiteral("Form_Load"));
    }
}

// Stores the mode before asking editando(), so the answer is for the new mode. Calling it again
// with the current mode is a valid way to refresh the buttons after m_buscado changes.
void FrmTipoUsuario::ponerModo(Modo m)
{
    m_modo = m;
    const bool e = editando();
    CmdAp->setEnabled(!e);
    // Modifying needs a profile loaded by a search. Adding, saving and cancelling all reset
    // m_buscado, so a new search is required after each of them.
    CmdMp->setEnabled(!e && m_buscado);
    cmdGP->setEnabled(e);
    CmdCp->setEnabled(m != Modo::Inicio);
    txtTipo->setEnabled(!e);
    CmdBuscardoc->setEnabled(!e);
    CmdVer->setEnabled(!e);
    m_derechos->setEnabled(e);
    if (e)
        frtod->hide();
    habilitarBotones();
}

void FrmTipoUsuario::habilitarBotones()
{
    const int items = lstDetalle->count();
    const bool hay = !m_restricciones.filas().empty();
    Agregaruno->setEnabled(items >= 1);
    AgregarTodos->setEnabled(items > 1);
    QuitarUno->setEnabled(hay);
    QuitarTodos->setEnabled(hay);
}

// Rebuilds the whole list after each change instead of patching it, because every row carries its
// position in filas(). With three rows, removing position 0 turns the old position 1 into 0, and
// an unrefreshed row would then point at the wrong entry.
void FrmTipoUsuario::mostrarRestringidos()
{
    lisMenu->clear();
    const std::vector<FilaMenu>& filas = m_restricciones.filas();
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaMenu& f = filas[i];
        QTreeWidgetItem* it = lisMenu->addItem(QString::number(f.codigo),
            { QString::number(f.sub), sinAcceso(f.menu), f.nombre }, vf::ui::icons::menuIcon(f.icono));
        it->setData(0, Qt::UserRole, qulonglong(i));
    }
    habilitarBotones();
}

// The row index selects the menu. Rows and m_items are cleared together, as each row stores an
// index into that vector.
void FrmTipoUsuario::lstInicial_Click(int fila)
{
    lstDetalle->clear();
    m_items.clear();
    if (fila < 0 || size_t(fila) >= m_menus.size())
        return;
    // Kept with its ampersand, since this text goes into the restrictions as the menu name;
    // mostrarRestringidos strips it for display.
    m_menuElegido = m_menus[size_t(fila)].descripcion;
    try {
        m_items = detalleMenu(m_conn, m_menus[size_t(fila)]);
    } catch (const std::exception& e) {
        // After a failed query the code carries on: m_items is still empty, so the loop adds
        // nothing and the buttons are refreshed for an empty list.
        const errors::ErrorInfo i = errors::infoOf(e);
        errors::showCritical(i.description, errors::titleError(i.number));
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const FilaMenu& f = m_items[i];
        QTreeWidgetItem* it = lstDetalle->addItem(
            QString::number(f.codigo), { QString::number(f.sub), f.nombre }, vf::ui::icons::menuIcon(f.icono));
        it->setData(0, Qt::UserRole, qulonglong(i));
    }
    habilitarBotones();
}

// Also reached by double click, so it does its own checks. Qt can keep a current item that is no
// longer selected, hence both tests.
void FrmTipoUsuario::Agregaruno_Click()
{
    QTreeWidgetItem* it = lstDetalle->currentItem();
    if (!it || !it->isSelected() || !m_derechos->isEnabled())
        return;
    const FilaMenu& f = m_items.at(size_t(it->data(0, Qt::UserRole).toULongLong()));
    // A refusal is shown to the user, and the list is redrawn whatever the outcome.
    showOutcome(m_restricciones.agregar(f, m_menuElegido), lugar(QStringLiteral("Agregaruno_Click")));
    mostrarRestringidos();
}

void FrmTipoUsuario::AgregarTodos_Click()
{
    showOutcome(m_restricciones.agregarTodas(m_items, m_menuElegido), lugar(QStringLiteral("AgregarTodos_Click")));
    mostrarRestringidos();
}

void FrmTipoUsuario::QuitarUno_Click()
{
    QTreeWidgetItem* it = lisMenu->currentItem();
    if (!it || !it->isSelected())
        return;
    // The stored value is the position in m_restricciones, valid only until the next change, so
    // the redraw must follow at once.
    m_restricciones.quitar(size_t(it->data(0, Qt::UserRole).toULongLong()));
    mostrarRestringidos();
}

void FrmTipoUsuario::QuitarTodos_Click()
{
    m_restricciones.vaciar();
    mostrarRestringidos();
}

// Loads a profile by number. Text that does not fit a 64-bit integer, such as "12a", raises error
// 13, which the catch below reports like a database failure.
void FrmTipoUsuario::CmdBuscardoc_Click()
{
    const QString texto = txtTipo->text().trimmed();
    if (texto.isEmpty()) {
        inform(QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"),
            QStringLiteral("Buscar Perfil"));
        txtTipo->setFocus();
        return;
    }
    try {
        bool ok = false;
        const qint64 numero = texto.toLongLong(&ok);
        if (!ok)
            throw AppError(13, QStringLiteral("No coinciden los tipos"));
        const std::optional<Perfil> p = Buscar_Perfil(m_conn, numero);
        if (!p) {
            inform(QStringLiteral("El Perfil no existe"), QStringLiteral("Buscar Usuario"));
            txtTipo->clear();
            txtDescripcion->clear();
            txtTipo->setFocus();
            return;
        }
        txtDescripcion->setText(p->nombre);
        // Saving uses this number, taken from the record found, and does not read the text box
        // again.
        m_numero = p->id;
        m_buscado = true;
        m_restricciones.cargar(p->restringidos);
        mostrarRestringidos();
        // Same mode as before; the call is needed so that "Modificar" picks up the new m_buscado.
        ponerModo(m_modo);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdBuscardoc_Click"));
    }
}

void FrmTipoUsuario::CmdVer_Click()
{
    frtod->mostrar();
    vf::ui::ListView* l = frtod->lista();
    l->clear();
    try {
        // The query runs once, before the first row is added, so if it throws the panel is left
        // open and empty. Column 0 must hold the id, because the double click reads it from there.
        for (const FilaPerfil& p : Listar_Perfiles(m_conn))
            l->addItem(QString::number(p.id), { p.nombre });
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdVer_Click"));
    }
}

// The number is fetched first, so a failure leaves the screen, the restrictions and the mode as
// they were.
void FrmTipoUsuario::CmdAp_Click()
{
    try {
        m_numero = numeroPropuesto(m_conn);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("CmdAp_Click"));
        return;
    }
    m_restricciones.vaciar();
    mostrarRestringidos();
    txtTipo->setText(QString::number(m_numero));
    txtDescripcion->clear();
    m_buscado = false;
    ponerModo(Modo::Agregando);
    txtDescripcion->setFocus();
}

// Keeps the number, description and restrictions from the last search as the starting point of the
// edit.
void FrmTipoUsuario::CmdMp_Click()
{
    ponerModo(Modo::Modificando);
    txtDescripcion->setFocus();
}

void FrmTipoUsuario::cmdGP_Click()
{
    // The mode decides both the wording of the question and whether Grabar_Perfil is told to add
    // or to modify. Answering no returns with the edit still open.
    const bool agregar = m_modo == Modo::Agregando;
    const QString descripcion = txtDescripcion->text();
    if (!askYesNo(agregar ? QStringLiteral("Esta seguro de agregar el Nuevo Tipo de Usuario")
                          : QStringLiteral("Esta seguro de Modificar el Tipo de Usuario: ") + descripcion,
            agregar ? QStringLiteral("Nuevo Tipo de Usuario") : QStringLiteral("Modificar Tipo de Usuario"),
            MsgIcon::Information))
        return;
    try {
        const Outcome o = Grabar_Perfil(m_conn, Perfil { m_numero, descripcion, m_restricciones.filas() }, agregar);
        if (!showOutcome(o, lugar(QStringLiteral("cmdGP_Click"))))
            return; // the edit stays open to be corrected
    } catch (const std::exception& e) {
        report(e, QStringLiteral("cmdGP_Click"));
        return;
    }
    // The saved data stays on screen, but "Modificar" is off until the profile is searched again.
    // The flag has to be cleared before ponerModo reads it.
    m_buscado = false;
    ponerModo(Modo::Reposo);
}

// Drops the unsaved edit by clearing only the texts, lists and in-memory restrictions; nothing is
// written to the database.
void FrmTipoUsuario::CmdCp_Click()
{
    lstDetalle->clear();
    m_items.clear();
    vf::ui::Limpiar_Textos(this);
    m_restricciones.vaciar();
    mostrarRestringidos();
    m_buscado = false;
    ponerModo(Modo::Reposo);
    // Focus comes after ponerModo because Qt ignores setFocus on a disabled widget, and this box
    // is disabled during an edit.
    txtTipo->setFocus();
}

} // namespace vf::admin::ui
