/*
 * Shows the reminder notes of a date range in a list, with a detail area below it where one note
 * is read, added or modified. Two values steer the window: Id_Nota, the note in the detail or 0,
 * and Modo_Nota, empty while browsing and "agregar" or "modificar" while editing; ponerBotones and
 * editable make the controls follow. Browsing copies the selected row into the detail, and a save
 * reloads the list from the database. The handlers that load, edit, save or delete call
 * seguirConexion first, so that an id read from one database file is not used on another after the
 * shared connection was reopened.
 */
#include "admin/ui/FrmNotas.h"

#include "admin/Notas.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/print/ListViewPrint.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vf::admin::ui {

namespace {

const QString kVentana = QStringLiteral("FrmNotas");
// The note's id rides on its row, not in a column of zero width that a print would show.
constexpr int kRolId = Qt::UserRole;
// The design widths in twips: "Fecha" 1440 and "Nota" 4800 of a list 6600 wide.
constexpr double kAnchoLista = 6600;
// Fifteen twips make one pixel at 96 dots per inch, so the division by 15 in buildUi gives 96
// pixels here and 320 for the note column.
constexpr double kAnchoFecha = 1440;
// Both columns take 6240 of the 6600 twips, which leaves 360, or 24 pixels, free at the right.
constexpr double kAnchoNota = 4800;
// A load of more rows than these paints the waiting panel; a shorter one is over before it shows.
constexpr int kFilasConPanel = 2000;

ErrorPlace lugar(const QString& procedure)
{
    return ErrorPlace(procedure, kVentana, ErrorWording::ErrorEn);
}

} // namespace

// The order counts: the range boxes must exist and hold their dates before Cargar_Notas reads
// them.
FrmNotas::FrmNotas(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Notas Recordatorias"));
    buildUi();
    // Load.
    const QDate hoy = vf::today();
    const RangoNotas rango = rangoInicialNotas(hoy);
    DT->setDate(hoy);
    DtDesde->setDate(rango.desde);
    DtHasta->setDate(rango.hasta);
    ponerBotones(Botones::Navegar);
    editable(false);
    // Remembers which opening of the connection the list is read on; seguirConexion compares
    // against it later.
    m_aperturas = m_conn.openings();
    Cargar_Notas({});
    // The detail shows the note browsed too: only an open edit counts.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return !Modo_Nota.isEmpty(); });
    // The boxes in FrHac choose what is listed and hold no note data, so a change there is nothing
    // to save.
    guard->ignore({ FrHac });
}

// Builds the list with its filter, the record buttons and the detail, from top to bottom.
// ListNote, its viewport and TxtFil get this window as event filter, because eventFilter works
// from key and mouse releases and from the list's resizes.
void FrmNotas::buildUi()
{
    auto* v = new QVBoxLayout(this);

    FrHac = new QGroupBox(this);
    FrHac->setObjectName(QStringLiteral("FrHac"));
    auto* hv = new QVBoxLayout(FrHac);
    ListNote = new vf::ui::ListView(FrHac);
    ListNote->setObjectName(QStringLiteral("ListNote"));
    ListNote->setSelectionMode(QAbstractItemView::SingleSelection);
    ListNote->addColumn(QStringLiteral("Fecha"), int(kAnchoFecha / 15), Qt::AlignLeft, vf::ui::ListView::Kind::Fecha);
    ListNote->addColumn(QStringLiteral("Nota"), int(kAnchoNota / 15));
    // repartirColumnas sets both widths itself; a stretched last section would override its share
    // for the note column.
    ListNote->header()->setStretchLastSection(false);
    ListNote->setMinimumHeight(200);
    ListNote->installEventFilter(this);
    ListNote->viewport()->installEventFilter(this);
    hv->addWidget(ListNote, 1);
    auto* filtro = new QHBoxLayout;
    auto* lblFil = new QLabel(QStringLiteral("Ingrese la frase a filtrar en el campo nota:"), FrHac);
    TxtFil = vf::ui::lineEdit(QStringLiteral("TxtFil"), FrHac);
    lblFil->setBuddy(TxtFil);
    filtro->addWidget(lblFil);
    filtro->addWidget(TxtFil, 1);
    hv->addLayout(filtro);
    auto* rango = new QHBoxLayout;
    DtDesde = vf::ui::dateEdit(QStringLiteral("DtDesde"), FrHac);
    DtHasta = vf::ui::dateEdit(QStringLiteral("DtHasta"), FrHac);
    CmdVer = vf::ui::dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), FrHac);
    auto* lblDesde = new QLabel(QStringLiteral("Fecha desde:"), FrHac);
    auto* lblHasta = new QLabel(QStringLiteral("Fecha hasta:"), FrHac);
    lblDesde->setBuddy(DtDesde);
    lblHasta->setBuddy(DtHasta);
    rango->addWidget(lblDesde);
    rango->addWidget(DtDesde);
    rango->addWidget(lblHasta);
    rango->addWidget(DtHasta);
    rango->addWidget(CmdVer);
    rango->addStretch();
    hv->addLayout(rango);
    v->addWidget(FrHac, 1);

    auto* Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    QPushButton* modificar = nullptr;
    auto* botones = vf::ui::recordButtons(Frame4, cmdAgregar, modificar, cmdBorrar, CmdGrabar, CmdCancelar);
    CmdModificar = modificar;
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch();
    Frame4->setLayout(botones);
    v->addWidget(Frame4);

    fr = new QGroupBox(QStringLiteral("Detalle Nota"), this);
    fr->setObjectName(QStringLiteral("fr"));
    auto* fv = new QVBoxLayout(fr);
    auto* fecha = new QHBoxLayout;
    fecha->addStretch();
    auto* lblFecha = new QLabel(QStringLiteral("Fecha:"), fr);
    DT = vf::ui::dateEdit(QStringLiteral("DT"), fr);
    lblFecha->setBuddy(DT);
    fecha->addWidget(lblFecha);
    fecha->addWidget(DT);
    fv->addLayout(fecha);
    TxtNota = new QPlainTextEdit(fr);
    TxtNota->setObjectName(QStringLiteral("TxtNota"));
    // Tab moves on to the next control instead of writing a tab character into the note.
    TxtNota->setTabChangesFocus(true);
    // About six lines: the list keeps the room the window gains.
    TxtNota->setFixedHeight(TxtNota->fontMetrics().lineSpacing() * 6 + 12);
    fv->addWidget(TxtNota);
    lblley = new QLabel(QStringLiteral("Para salir del modo agregar presione el boton cancelar"), fr);
    lblley->setObjectName(QStringLiteral("lblley"));
    lblley->hide();
    fv->addWidget(lblley);
    v->addWidget(fr);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    CmdImprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    CmdSalir = vf::ui::dialogButton(QStringLiteral("CmdSalir"), QStringLiteral("Salir"), this);
    pie->addWidget(CmdImprimir);
    pie->addWidget(CmdSalir);
    v->addLayout(pie);

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setText(QStringLiteral("Cargando notas... ESPERE"));

    connect(CmdVer, &QPushButton::clicked, this, &FrmNotas::CmdVer_Click);
    connect(cmdAgregar, &QPushButton::clicked, this, &FrmNotas::cmdAgregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmNotas::CmdModificar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmNotas::CmdCancelar_Click);
    connect(CmdGrabar, &QPushButton::clicked, this, &FrmNotas::CmdGrabar_Click);
    connect(cmdBorrar, &QPushButton::clicked, this, &FrmNotas::cmdBorrar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmNotas::CmdImprimir_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(ListNote, &QTreeWidget::itemDoubleClicked, this, [this] { ListNote_DblClick(); });
    TxtFil->installEventFilter(this);

    resize(640, 560);
    vf::ui::tabOrderFromLayout(this);
    vf::ui::placeWindow(this);
}

bool FrmNotas::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        seguirConexion();
    return QDialog::event(e);
}

// Key releases arrive after the key has taken effect, so TxtFil already holds the new text and the
// list its new current row. Mouse releases go to the viewport and not to the list, hence the
// separate test. The events are watched, not consumed: they go on to the base class.
bool FrmNotas::eventFilter(QObject* o, QEvent* e)
{
    if (o == TxtFil && e->type() == QEvent::KeyRelease)
        TxtFil_KeyUp();
    else if (o == ListNote && e->type() == QEvent::KeyRelease)
        ListNote_Click();
    else if (o == ListNote->viewport() && e->type() == QEvent::MouseButtonRelease)
        ListNote_Click();
    else if (o == ListNote && e->type() == QEvent::Resize) {
        const auto* r = static_cast<QResizeEvent*>(e);
        // On the first resize the old size is invalid and its width is -1, which repartirColumnas
        // takes as "no earlier layout".
        repartirColumnas(r->oldSize().width(), r->size().width());
    }
    return QDialog::eventFilter(o, e);
}

// Keeps each column's share of the list when its width changes, including a share the user set by
// dragging. A 96 pixel column in a list of 440 becomes 144 when the list grows to 660.
void FrmNotas::repartirColumnas(int anchoAnterior, int anchoNuevo)
{
    if (anchoNuevo <= 0)
        return;
    QHeaderView* h = ListNote->header();
    for (int col : { 0, 1 }) {
        // Before the first layout the design shares hold.
        const double parte = anchoAnterior > 0 ? double(h->sectionSize(col)) / anchoAnterior
                                               : (col == 0 ? kAnchoFecha : kAnchoNota) / kAnchoLista;
        // Adding 0.5 rounds to the nearest pixel, and the minimum of 1 keeps a column from
        // vanishing in a very narrow list.
        h->resizeSection(col, std::max(1, int(parte * anchoNuevo + 0.5)));
    }
}

// Detects a reopened connection by its count of openings. While the connection is closed nothing
// is recorded, so the change is still noticed on a later call.
void FrmNotas::seguirConexion()
{
    if (m_aperturas == m_conn.openings() || !m_conn.isOpen())
        return;
    m_aperturas = m_conn.openings();
    // The notes shown were another file's: a note being modified is dropped, a new one kept.
    if (Modo_Nota != QLatin1String("agregar"))
        CmdCancelar_Click();
    Cargar_Notas({});
}

// Reads the notes before touching the list: if the query throws, the error is shown and the old
// rows stay.
void FrmNotas::Cargar_Notas(const QString& frase)
{
    std::vector<Nota> notas;
    try {
        notas = admin::Cargar_Notas(m_conn, DtDesde->date(), DtHasta->date(), frase);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), lugar(QStringLiteral("Cargar_Notas")));
        return;
    }
    ListNote->clear();
    // The maximum is kept at 1 or more, so an empty result does not give the panel a range of
    // zero.
    FrEspere->setMaximum(std::max<int>(1, int(notas.size())));
    FrEspere->setValue(0);
    FrEspere->showOver();
    // The loop below does not return to the event loop, so without this direct repaint the panel
    // would not be drawn during a long load.
    if (int(notas.size()) > kFilasConPanel)
        FrEspere->repaint();
    // One insertion, so the list lays itself out once.
    QList<QTreeWidgetItem*> filas;
    filas.reserve(qsizetype(notas.size()));
    for (const Nota& n : notas) {
        auto* it = new QTreeWidgetItem(QStringList { n.fecha.toString(QStringLiteral("dd/MM/yyyy")), n.nota });
        it->setData(0, kRolId, n.id);
        filas.push_back(it);
        FrEspere->setValue(FrEspere->value() + 1);
    }
    ListNote->addTopLevelItems(filas);
    // The rows are new objects, so the note in the detail is found again by its id and made
    // current.
    if (QTreeWidgetItem* actual = filaDeNota(Id_Nota))
        ListNote->setCurrentItem(actual);
    FrEspere->hide();
}

// Finds a row by the id stored on it. Zero means no note, and the result is null too when the note
// is not among the loaded rows.
QTreeWidgetItem* FrmNotas::filaDeNota(qint64 id) const
{
    if (id == 0)
        return nullptr;
    for (int i = 0; i < ListNote->count(); ++i)
        if (ListNote->item(i)->data(0, kRolId).toLongLong() == id)
            return ListNote->item(i);
    return nullptr;
}

// Sets the six record buttons for one of three states. Cancel is also enabled while a note is
// merely shown, where it empties the detail.
void FrmNotas::ponerBotones(Botones b)
{
    m_botones = b;
    const bool editando = b == Botones::Editar;
    const bool conNota = b == Botones::NavegarConNota;
    cmdAgregar->setEnabled(!editando);
    CmdImprimir->setEnabled(!editando);
    CmdGrabar->setEnabled(editando);
    CmdCancelar->setEnabled(editando || conNota);
    CmdModificar->setEnabled(conNota);
    cmdBorrar->setEnabled(conNota);
}

void FrmNotas::editable(bool si)
{
    // Outside the edit modes the detail is read, not changed.
    TxtNota->setReadOnly(!si);
    DT->setReadOnly(!si);
    fr->setProperty("editable", si);
}

// Fills the detail from the row's own texts without asking the database, so the date format must
// match the one Cargar_Notas writes.
void FrmNotas::mostrarNota(QTreeWidgetItem* item)
{
    Id_Nota = item->data(0, kRolId).toLongLong();
    TxtNota->setPlainText(item->text(1));
    DT->setDate(QDate::fromString(item->text(0), QStringLiteral("dd/MM/yyyy")));
}

void FrmNotas::CmdVer_Click()
{
    seguirConexion();
    Cargar_Notas({});
}

// Queries again on each key release, with the whole text typed so far as the phrase.
void FrmNotas::TxtFil_KeyUp()
{
    seguirConexion();
    Cargar_Notas(TxtFil->text());
}

void FrmNotas::ListNote_Click()
{
    // The release that ends a double click can arrive after editing has begun; showing the row
    // again would undo that state.
    if (!Modo_Nota.isEmpty())
        return;
    QTreeWidgetItem* item = ListNote->currentItem();
    if (ListNote->count() > 0 && item && item->isSelected()) {
        mostrarNota(item);
        ponerBotones(Botones::NavegarConNota);
        return;
    }
    vf::ui::Limpiar(this);
    Id_Nota = 0;
    ponerBotones(Botones::Navegar);
}

void FrmNotas::ListNote_DblClick()
{
    if (ListNote->count() > 0)
        CmdModificar_Click();
}

// Starts an empty note, and CmdGrabar_Click calls it again after each one added. Id_Nota is left
// as it is, because the save passes 0 for a new note.
void FrmNotas::cmdAgregar_Click()
{
    seguirConexion();
    Modo_Nota = QStringLiteral("agregar");
    vf::ui::Limpiar(this);
    ponerBotones(Botones::Editar);
    FrHac->setEnabled(false);
    editable(true);
    DT->setDate(vf::today());
    DT->setFocus();
    // Comes last, so the preset date and the emptied boxes count as the starting point and not as
    // unsaved changes.
    vf::ui::markClean(this);
}

void FrmNotas::CmdModificar_Click()
{
    seguirConexion();
    QTreeWidgetItem* item = ListNote->currentItem();
    // The current row may differ from the note in the detail; the selected row wins and is shown
    // before editing starts.
    if (item && item->isSelected() && item->data(0, kRolId).toLongLong() != Id_Nota)
        mostrarNota(item);
    if (Id_Nota == 0)
        return; // nothing shown to modify
    Modo_Nota = QStringLiteral("modificar");
    ponerBotones(Botones::Editar);
    FrHac->setEnabled(false);
    editable(true);
    TxtNota->setFocus();
    vf::ui::markClean(this);
}

// Serves the button and also seguirConexion, which uses it to forget a note that belongs to the
// previous file.
void FrmNotas::CmdCancelar_Click()
{
    Modo_Nota.clear();
    vf::ui::Limpiar(this);
    // The detail is empty now: a later double-click must not modify the note with it.
    Id_Nota = 0;
    ponerBotones(Botones::Navegar);
    editable(false);
    lblley->hide();
    FrHac->setEnabled(true);
}

// Saves the note after a confirmation. A refusal or a failed save leaves the mode and the text
// untouched, so the user can go on editing. After an addition the window stays in "agregar"; after
// a modification it returns to browsing with the note still shown.
void FrmNotas::CmdGrabar_Click()
{
    seguirConexion();
    const bool agregando = Modo_Nota == QLatin1String("agregar");
    if (!agregando && Modo_Nota != QLatin1String("modificar"))
        return; // the connection changed under a modification
    if (agregando ? !askYesNo(QStringLiteral("Desea Agregar la Nota actual"), QStringLiteral("Agregar"))
                  : !askYesNo(QStringLiteral("Desea modificar la Nota actual"), QStringLiteral("Modificar")))
        return;
    if (agregando)
        lblley->show();
    // Id 0 marks the note as new.
    const Nota nota { agregando ? 0 : Id_Nota, DT->date(), TxtNota->toPlainText() };
    const Result<qint64> r = Grabar_Nota(m_conn, nota);
    if (!r) {
        showOutcome(r.outcome(), lugar(QStringLiteral("CmdGrabar_Click")));
        return;
    }
    const bool avisar = sharedSettings().Agregar_Continuo == QLatin1String("Si");
    if (agregando) {
        if (avisar)
            msgBox(QStringLiteral("La Nota se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Nueva Nota"));
        Cargar_Notas({});
        cmdAgregar_Click();
        return;
    }
    // Id_Nota is kept here, so the reload at the end can make the modified row current again.
    ponerBotones(Botones::NavegarConNota);
    Modo_Nota.clear();
    editable(false);
    FrHac->setEnabled(true);
    if (avisar)
        msgBox(QStringLiteral("Nota Modificada correctamente"), MsgIcon::Information, MsgButtons::Ok,
            QStringLiteral("Modificación de Nota"));
    Cargar_Notas({});
}

void FrmNotas::cmdBorrar_Click()
{
    seguirConexion();
    if (Id_Nota == 0)
        return;
    if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
        return;
    const Outcome o = Eliminar_Nota(m_conn, Id_Nota);
    if (!showOutcome(o, lugar(QStringLiteral("cmdBorrar_Click"))))
        return;
    // Deleting the item takes its row out of the list, so no reload is needed. This must precede
    // the reset of Id_Nota; a note that is not listed gives null, and deleting null does nothing.
    delete filaDeNota(Id_Nota);
    vf::ui::Limpiar(this);
    // The note is gone: the detail forgets it.
    Id_Nota = 0;
    ponerBotones(Botones::Navegar);
}

// Prints the rows as they are loaded now, without a new query. The header, footer and options are
// set again on each call because m_print outlives it.
void FrmNotas::CmdImprimir_Click()
{
    try {
        m_print.TextEncabezado1 = encabezadoNotas();
        m_print.TextPiePagina = piePaginaNotas(vf::today(), session().usuario.nombre);
        m_print.AjustarColumnas = true;
        m_print.PrinterIconos = true;
        vf::ui::print::printList(this, m_print, *ListNote);
    } catch (const std::exception& e) {
        errors::showCritical(errors::enFormulario(errors::infoOf(e), QStringLiteral("CmdImprimir_Click"), kVentana),
            QStringLiteral(" Error FrmNotas"));
    }
}

} // namespace vf::admin::ui
