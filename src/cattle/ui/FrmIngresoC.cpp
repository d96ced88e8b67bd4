/*
 * Enters a purchase note line by line, or corrects a stored one when the session's modoRemito asks
 * for it. The entry fields are gathered by campos, checked by Ingresar and kept as LineaIngreso
 * objects behind the list, from which saving takes its rows. Kilos and heads are held as numbers
 * beside their texts, and the chosen category and owner as ids beside their combos, so code that
 * changes one must keep the other in step. The session's mode carries the result of a correction
 * back to Modificar_Remito, so it has to be set before the window is constructed.
 */
#include "cattle/ui/FrmIngresoC.h"

#include "cattle/GrabarIngreso.h"
#include "cattle/ModificarRemito.h"
#include "cattle/NumeroRemito.h"
#include "cattle/StockCorral.h"
#include "cattle/ui/BloqueContraparte.h"
#include "cattle/ui/CampoRemito.h"

#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vf::cattle::ui {

using vf::ui::dialogButton;
using vf::ui::lineEdit;

namespace {

const QString kWindow = QStringLiteral("FrmIngresoC");

// Runs `f` when the field loses the focus to another control of the window.
class AlSalir : public QObject {
public:
    // The filter is a child of the field and is deleted with it, which is why the caller can
    // create it without keeping the pointer.
    AlSalir(QWidget* field, std::function<void()> f)
        : QObject(field)
        , m_f(std::move(f))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Opening a popup such as the context menu, or switching to another window, also takes
            // the focus but does not mean the user has finished with the field. The visibility
            // test keeps the callback quiet when the focus is lost because the window is closing.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
                && static_cast<QWidget*>(watched)->window()->isVisible())
                m_f();
        }
        // The event is only observed; returning true would keep the field from handling its own
        // loss of focus.
        return false;
    }

private:
    std::function<void()> m_f;
};

QComboBox* lista(const QString& name, QWidget* parent, const QStringList& items = {})
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    return b;
}

void reportarLista(const std::exception& e, const QWidget* w)
{
    errors::reportNumero(e, errors::titleWindowError(w->windowTitle()));
}

} // namespace

// An id of 0 stands for a new note.
FrmIngresoC::FrmIngresoC(db::Connection& c, QWidget* parent)
    : FrmIngresoC(c, 0, parent)
{ }

FrmIngresoC::FrmIngresoC(db::Connection& c, qint64 idRemModif, QWidget* parent)
    : VentanaRemito(c, kWindow, QStringLiteral("Remito Compra"), parent)
    , m_idRemModif(idRemModif)
{
    // m_idRemModif is initialised before this call, since opening the window leads to Form_Load,
    // which may load that note.
    abrir();
}

FrmIngresoC::~FrmIngresoC() = default;

void FrmIngresoC::buildUi()
{
    auto* top = new QVBoxLayout(this);

    QGridLayout* cabGrid
        = cabeceraRemito(top, TipoRemito::Compra, VarianteContraparte::Ingreso, QStringLiteral("Fecha Ingreso:"));
    QWidget* cab = cabGrid->parentWidget();
    cabGrid->addWidget(Contraparte, 1, 0);

    auto* docs = new QGridLayout;
    TxtOrig = lineEdit(QStringLiteral("TxtOrig"), cab);
    TxtDta = lineEdit(QStringLiteral("TxtDta"), cab);
    FecDTA = vf::ui::dateEdit(QStringLiteral("FecDTA"), cab);
    TxtNGuia = lineEdit(QStringLiteral("TxtNGuia"), cab);
    TxtTrans = lineEdit(QStringLiteral("TxtTrans"), cab);
    TxtCam = lineEdit(QStringLiteral("TxtCam"), cab);
    TxtPat = lineEdit(QStringLiteral("TxtPat"), cab);
    int row = 0;
    // Each call takes the next row, so the order of the calls is the order on screen.
    const auto addDoc = [&](const char* label, QWidget* w) {
        docs->addWidget(new QLabel(QString::fromUtf8(label), cab), row, 0);
        docs->addWidget(w, row++, 1);
    };
    addDoc("Origen:", TxtOrig);
    addDoc("DTA:", TxtDta);
    addDoc("Fecha DTA:", FecDTA);
    addDoc("N° de Guia:", TxtNGuia);
    addDoc("Transporte:", TxtTrans);
    addDoc("Camionero:", TxtCam);
    addDoc("Patente:", TxtPat);
    // Here row is one past the last field, so the empty row below takes the spare height and the
    // fields stay together at the top.
    docs->setRowStretch(row, 1);
    cabGrid->addLayout(docs, 1, 1);

    auto* tropa = new QGroupBox(QStringLiteral("Datos de la Tropa"), this);
    tropa->setObjectName(QStringLiteral("FrTropa"));
    auto* g = new QGridLayout(tropa);
    TxtTrop = lineEdit(QStringLiteral("TxtTrop"), tropa);
    CmbSex = lista(QStringLiteral("CmbSex"), tropa,
        { QStringLiteral("Machos"), QStringLiteral("Hembras"), QStringLiteral("Mixto") });
    CmbCat = lista(QStringLiteral("CmbCat"), tropa);
    CmdCat
        = vf::ui::iconButton(QStringLiteral("CmdCat"), QStringLiteral("list-add"), QStringLiteral("Categorias"), tropa);
    txtEng = vf::ui::numberEdit(QStringLiteral("txtEng"), tropa, fmt::NumberKind::Decimal, QStringLiteral("#,##0.00"));
    TxtRaza = lineEdit(QStringLiteral("TxtRaza"), tropa);
    CmbEstado = lista(QStringLiteral("CmbEstado"), tropa,
        { QStringLiteral("Malo"), QStringLiteral("Regular"), QStringLiteral("Bueno"), QStringLiteral("Muy Bueno") });
    Cmbhot = lista(QStringLiteral("Cmbhot"), tropa);
    CmbCorral = lista(QStringLiteral("CmbCorral"), tropa);
    CmdHac
        = vf::ui::iconButton(QStringLiteral("CmdHac"), QStringLiteral("list-add"), QStringLiteral("Corrales"), tropa);
    // Heads are whole numbers; kilos keep what was typed, or the arithmetic's whole kilos.
    TxtCcab = vf::ui::numberEdit(QStringLiteral("TxtCcab"), tropa, fmt::NumberKind::Whole);
    TxtKCab = vf::ui::numberEdit(QStringLiteral("TxtKCab"), tropa, fmt::NumberKind::Amount);
    TxtKTot = vf::ui::numberEdit(QStringLiteral("TxtKTot"), tropa, fmt::NumberKind::Amount);
    CmdAdd = dialogButton(QStringLiteral("CmdAdd"), QStringLiteral("Ingresar"), tropa);
    const auto withButton = [tropa](QWidget* w, QPushButton* b) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        h->addWidget(b);
        auto* holder = new QWidget(tropa);
        holder->setLayout(h);
        return holder;
    };
    // A logical column takes two grid columns, label then field: cell(1, 3) puts its label in
    // column 6 and its field in column 7. CmdAdd therefore sits under the pen field, and the
    // stretch loop over the odd columns widens only the fields.
    const auto cell = [&](int r, int c, const char* label, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(label), tropa), r, 2 * c);
        g->addWidget(w, r, 2 * c + 1);
    };
    cell(0, 0, "Tropa:", TxtTrop);
    cell(0, 1, "Sexo:", CmbSex);
    cell(0, 2, "Categoria:", withButton(CmbCat, CmdCat));
    cell(0, 3, "Engorde x Dia:", txtEng);
    cell(1, 0, "Raza:", TxtRaza);
    cell(1, 1, "Estado:", CmbEstado);
    cell(1, 2, "Hotelero:", Cmbhot);
    cell(1, 3, "Corral:", withButton(CmbCorral, CmdHac));
    cell(2, 0, "Cant./ Cabezas:", TxtCcab);
    cell(2, 1, "Kg/ Cabezas:", TxtKCab);
    cell(2, 2, "Kg/ Totales:", TxtKTot);
    g->addWidget(CmdAdd, 2, 7);
    for (int c = 1; c < 8; c += 2)
        g->setColumnStretch(c, 1);

    List = new vf::ui::ListView(tropa);
    List->setObjectName(QStringLiteral("List"));
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    // The line store wraps this widget and must exist before anything dereferences m_lineas, as
    // loading a note and clearing the window do.
    m_lineas.emplace(List);
    // The order of the columns must match the Col indices and the array of texts in mostrarLinea;
    // a column added here has to be added in both.
    List->addColumn(QStringLiteral("Sexo"), 70);
    List->addColumn(QStringLiteral("Corral"), 120);
    List->addColumn(QStringLiteral("Categoria"), 110);
    List->addColumn(QStringLiteral("Raza"), 90);
    List->addColumn(QStringLiteral("Cabezas"), 70, Qt::AlignRight, vf::ui::ListView::Kind::Numero);
    List->addColumn(QStringLiteral("Kg. / Cab."), 80, Qt::AlignRight, vf::ui::ListView::Kind::Numero);
    List->addColumn(QStringLiteral("Kg. / totales"), 90, Qt::AlignRight, vf::ui::ListView::Kind::Numero);
    List->addColumn(QStringLiteral("cat"), 0);
    List->addColumn(QStringLiteral("corral"), 0);
    List->addColumn(QStringLiteral("N Tropa"), 80);
    List->addColumn(QStringLiteral("Estado"), 80);
    List->addColumn(QStringLiteral("Hotelero"), 110);
    List->addColumn(QStringLiteral("id_hot"), 0);
    List->addColumn(QStringLiteral("Engorde X Dia"), 90, Qt::AlignRight, vf::ui::ListView::Kind::Numero);
    for (int col : { int(ColIdCat), int(ColIdCorral), int(ColIdHot) })
        List->setColumnHidden(col, true);
    g->addWidget(List, 3, 0, 1, 8);
    CmdEliminar = dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Seleccion"), tropa);
    g->addWidget(CmdEliminar, 4, 7);
    g->setRowStretch(3, 1);
    top->addWidget(tropa, 1);

    pie(top);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so code
    // that selects an entry must also set m_idCatActual or m_idHotActual itself.
    connect(CmbCat, &QComboBox::activated, this, &FrmIngresoC::CmbCat_Click);
    connect(Cmbhot, &QComboBox::activated, this, &FrmIngresoC::Cmbhot_Click);
    // Typing drops the held number so that the typed text counts again. The textEdited signal is
    // not emitted by setText, so Calcular can write the other field without setting off another
    // calculation.
    connect(TxtCcab, &QLineEdit::textEdited, this, [this] {
        m_cabezas.reset();
        Calcular(CampoKilos::Cabezas);
    });
    connect(TxtKCab, &QLineEdit::textEdited, this, [this] {
        m_kgCab.reset();
        Calcular(CampoKilos::KgCab);
    });
    connect(TxtKTot, &QLineEdit::textEdited, this, [this] {
        m_kgTot.reset();
        Calcular(CampoKilos::KgTot);
    });
    new AlSalir(TxtTrop, [this] { TxtTrop_LostFocus(); });
    connect(CmdAdd, &QPushButton::clicked, this, &FrmIngresoC::CmdAdd_Click);
    connect(List, &QTreeWidget::itemDoubleClicked, this, &FrmIngresoC::List_DblClick);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmIngresoC::CmdEliminar_Click);
    connect(CmdCat, &QPushButton::clicked, this, &FrmIngresoC::CmdCat_Click);
    connect(CmdHac, &QPushButton::clicked, this, &FrmIngresoC::CmdHac_Click);
    connect(Contraparte, &BloqueContraparte::personasRecargadas, this, &FrmIngresoC::Cargar_Hoteleros);

    // Loading runs inside the constructor, before exec, where a reject would not keep the dialog
    // from being shown. The timer delays the closing until the dialog's event loop is running.
    cerrar = new QTimer(this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setInterval(300);
    cerrar->setSingleShot(true);
    connect(cerrar, &QTimer::timeout, this, &FrmIngresoC::cerrar_Timer);

    // Each button is enabled only if the screen it opens can be opened under the same key that its
    // handler requests.
    CmdCat->setEnabled(screens().canOpen(QStringLiteral("FrmCategorias"), QStringLiteral("categorias")));
    CmdHac->setEnabled(screens().canOpen(QStringLiteral("FrmRodeos"), QStringLiteral("hac")));
    resize(1100, 760);
}

void FrmIngresoC::Form_Load()
{
    // The lists are filled first, the defaults come next, and a stored note is loaded last so that
    // its values replace both.
    Cargar_Corrales();
    Cargar_Categorias();
    Contraparte->cargar();
    Cargar_Hoteleros();
    DT->setDate(today());
    FecDTA->setDate(today());
    // Index 2 is "Bueno" here and "Mixto" in the sex list below.
    CmbEstado->setCurrentIndex(2);
    txtEng->setText(QStringLiteral("0"));
    CmbSex->setCurrentIndex(2);
    TxtRaza->setText(QStringLiteral("Default"));
    Txtrem->proponer();
    Contraparte->setModificacion(session().modoRemito != 0);
    if (session().modoRemito == kModificar)
        Cargar_Detalle_Modif();
}

void FrmIngresoC::Cargar_Detalle_Modif()
{
    vf::ui::Limpiar(this);
    m_lineas->clear();
    m_editando.reset();
    try {
        const NotaAModificar nota = cattle::Cargar_Detalle_Modif(m_conn, m_idRemModif);
        if (const auto& r = nota.cabecera) {
            Contraparte->mostrarRemito(*r);
            TxtTrop->setText(QString::number(r->idLiq));
            DT->setDate(r->fecIng);
            TxtOrig->setText(r->origen);
            TxtDta->setText(r->dta);
            // A note stored without a valid DTA date leaves the field's date as it is.
            if (r->fecDta.isValid())
                FecDTA->setDate(r->fecDta);
            TxtNGuia->setText(r->nGuia);
            TxtTrans->setText(r->transporte);
            TxtCam->setText(r->camionero);
            TxtPat->setText(r->patente);
            Txtrem->setText(numeroMostrado(r->remito));
        }
        for (const LineaRemito& l : nota.lineas) {
            // Shown as stored, without the formats of a line typed in.
            LineaIngreso li;
            li.linea = l;
            // The copy drops its movement id, so a loaded line that is saved unedited carries 0
            // there and not the stored id.
            li.linea.idMov = 0;
            // The stored line holds only the ids of pen and category, so their names are looked up
            // for display, line by line.
            li.corral = Nombre_Corral(m_conn, l.idCor);
            li.categoria = Nombre_Categoria(m_conn, l.idCat);
            li.cabezas = QString::number(l.cabezas);
            li.kgCab = fmt::CStr(l.kgCab);
            li.kgTot = fmt::CStr(l.kgTot);
            li.engorde = fmt::CStr(l.engordeD);
            QTreeWidgetItem* item = m_lineas->add(li);
            for (int col : { int(ColCabezas), int(ColKgCab), int(ColKgTot), int(ColEngorde) })
                item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            mostrarLinea(item, li);
        }
        if (!nota.intacta)
            cerrar->start();
    } catch (const std::exception& e) {
        // A note loaded in part is never saved over the stored one: the correction is refused.
        const errors::ErrorInfo info = errors::infoOf(e);
        errors::showCritical(info.description + QStringLiteral(" en Procedimiento Cargar_Detalle_Modif"),
            errors::titleErrorNumero(info.number));
        // Tells cerrar_Timer that the user has already seen an error, so that it does not add the
        // message about a note that cannot be modified.
        m_errorCarga = true;
        cerrar->start();
    }
}

void FrmIngresoC::cerrar_Timer()
{
    cerrar->stop();
    // The mode is set before closing because Modificar_Remito reads it once exec returns.
    session().modoRemito = kModificacionRechazada;
    if (!m_errorCarga)
        msgBox(QString::fromLatin1(kMsgRemitoNoModificable), MsgIcon::Exclamation, MsgButtons::Ok, QString());
    reject();
}

int Modificar_Remito(db::Connection& c, QWidget* owner, qint64 idRemito)
{
    // Must precede the construction, because Form_Load tests the mode to decide whether to load
    // the note. Cancelling leaves it unchanged, so the caller then gets kModificar back; a
    // completed save or a refused note puts another value there.
    session().modoRemito = kModificar;
    {
        FrmIngresoC w(c, idRemito, owner);
        w.exec();
    }
    // Read after the window is destroyed and before the mode is reset, so that the next purchase
    // window opens for a new note.
    const int final = session().modoRemito;
    session().modoRemito = kSinModificar;
    return final;
}

void FrmIngresoC::Cargar_Corrales()
{
    CmbCorral->clear();
    try {
        for (const CorralEntrada& r : Lista_Corrales(m_conn))
            CmbCorral->addItem(r.descripcion, r.id);
        CmbCorral->setCurrentIndex(0);
    } catch (const std::exception& e) {
        reportarLista(e, this);
    }
}

void FrmIngresoC::Cargar_Categorias()
{
    CmbCat->clear();
    m_categorias.clear();
    try {
        m_categorias = cattle::Cargar_Categorias(m_conn);
        if (m_categorias.empty()) {
            // The first entry has id 0 with or without categories, so index 0 means that none is
            // chosen, and elegirCategoria falls back on it.
            CmbCat->addItem(QStringLiteral("No Existen Categorias"), qint64(0));
        } else {
            CmbCat->addItem(QStringLiteral("Categorias Cargadas"), qint64(0));
            for (const CategoriaEntrada& cat : m_categorias)
                CmbCat->addItem(cat.nombre, cat.id);
        }
        CmbCat->setCurrentIndex(0);
    } catch (const std::exception& e) {
        reportarLista(e, this);
    }
}

void FrmIngresoC::Cargar_Hoteleros()
{
    // The key is read before the list is cleared; an empty list gives 0.
    const qint64 elegido = Cmbhot->currentIndex() >= 0 ? Cmbhot->currentData().toLongLong() : 0;
    Cmbhot->clear();
    try {
        for (const ComboEntry& e : cattle::Cargar_Hoteleros(m_conn).entries)
            Cmbhot->addItem(e.text, e.key);
    } catch (const std::exception& e) {
        reportarLista(e, this);
    }
    // The list keeps the owner chosen; Id_Hot_Actual is not changed by the load.
    const int i = Cmbhot->findData(elegido);
    Cmbhot->setCurrentIndex(i >= 0 ? i : 0);
}

void FrmIngresoC::CmbCat_Click(int index)
{
    // The notice at the top carries id 0, so choosing it clears the category. With no matching
    // category, the daily gain stays as it is.
    m_idCatActual = CmbCat->itemData(index).toLongLong();
    for (const CategoriaEntrada& cat : m_categorias)
        if (cat.id == m_idCatActual) {
            txtEng->setText(fmt::Format(cat.engorde, QStringLiteral("#,##0.00")));
            return;
        }
}

void FrmIngresoC::Cmbhot_Click(int index)
{
    m_idHotActual = Cmbhot->itemData(index).toLongLong();
}

double FrmIngresoC::cantidad(const QLineEdit* campo, const std::optional<double>& derivado) const
{
    // A held number takes precedence over the text, because the text may be rounded for display
    // and reading it back could lose decimals. Blank, unreadable and negative entries all count as
    // 0.
    const double v = derivado ? *derivado : vf::ui::typedNumber(campo).value_or(0);
    return v > 0 ? v : 0;
}

void FrmIngresoC::ponerCantidad(QLineEdit* campo, std::optional<double>& derivado, double valor, const QString& texto)
{
    // The text goes in by setText, which does not emit textEdited, so the number stored next is
    // not reset by the handlers.
    campo->setText(texto);
    derivado = valor;
}

void FrmIngresoC::Calcular(CampoKilos cambiado)
{
    const double cabezas = cantidad(TxtCcab, m_cabezas);
    const double kgCab = cantidad(TxtKCab, m_kgCab);
    const double kgTot = cantidad(TxtKTot, m_kgTot);
    const auto v = cattle::Calcular(cambiado, cabezas, kgCab, kgTot);
    if (!v)
        return;
    const QString texto = fmt::Format(*v, QStringLiteral("#,##0"));
    // Typing the total rewrites the kilos per head, while typing heads or kilos per head rewrites
    // the total; the heads are not rewritten. With 10 heads entered, typing a total of 3,500
    // changes TxtKCab and leaves the 10 alone. When the calculation yields nothing, the fields
    // stay as they are.
    if (cambiado == CampoKilos::KgTot)
        ponerCantidad(TxtKCab, m_kgCab, *v, texto);
    else
        ponerCantidad(TxtKTot, m_kgTot, *v, texto);
}

void FrmIngresoC::TxtTrop_LostFocus()
{
    // Only informs the user; the batch number stays in the field and nothing prevents the line
    // from being entered.
    try {
        if (const auto t = Comprobar_Tropa(m_conn, TxtTrop->text()))
            msgBox(t->texto, MsgIcon::Exclamation, MsgButtons::Ok, QString::fromUtf8(kTituloTropaExistente));
    } catch (const std::exception& e) {
        errors::reportDescripcion(e, QStringLiteral("TxtTrop_LostFocus"), kWindow);
    }
}

CamposLinea FrmIngresoC::campos() const
{
    CamposLinea f;
    f.engorde = txtEng->text();
    f.engordeValor = vf::ui::typedNumber(txtEng).value_or(0);
    f.tropa = TxtTrop->text();
    f.sexo = CmbSex->currentText();
    f.idCat = m_idCatActual;
    f.categoria = CmbCat->currentText();
    // The name is taken from the loaded category where the id is known, since the combo may be
    // showing its notice in place of a category.
    for (const CategoriaEntrada& cat : m_categorias)
        if (cat.id == m_idCatActual)
            f.categoria = cat.nombre;
    f.corral = CmbCorral->currentText();
    // The pen's id is the entry's data, and an empty string stands for no pen selected.
    f.idCorral = CmbCorral->currentIndex() >= 0 ? CmbCorral->currentData().toString() : QString();
    f.raza = TxtRaza->text();
    f.cabezasTexto = TxtCcab->text();
    f.kgCabTexto = TxtKCab->text();
    f.kgTotTexto = TxtKTot->text();
    f.cabezas = cantidad(TxtCcab, m_cabezas);
    f.kgCab = cantidad(TxtKCab, m_kgCab);
    f.kgTot = cantidad(TxtKTot, m_kgTot);
    f.estado = CmbEstado->currentText();
    f.hotelero = Cmbhot->currentText();
    f.idHot = m_idHotActual;
    return f;
}

void FrmIngresoC::mostrarLinea(QTreeWidgetItem* item, const LineaIngreso& l)
{
    const LineaRemito& r = l.linea;
    const QString textos[ColCount] = { r.sexo, l.corral, l.categoria, r.raza, l.cabezas, l.kgCab, l.kgTot,
        QString::number(r.idCat), r.idCor, r.nTropa, r.estado, r.hotelero, QString::number(r.idHot), l.engorde };
    for (int col = 0; col < ColCount; ++col)
        item->setText(col, textos[col]);
}

void FrmIngresoC::CmdAdd_Click()
{
    // The owner's id changes only through a user's choice or a line brought back for editing, and
    // a reload of the list can move the combo without it. Own cattle is therefore set to 0 here,
    // before campos reads the id.
    if (Cmbhot->currentText() == QStringLiteral("Propio"))
        m_idHotActual = 0;
    const ErrorPlace donde(QStringLiteral("CmdAdd_Click"), kWindow, ErrorWording::Descripcion);
    // Declared outside the try so that it outlives it; the catch returns, so the value is present
    // when it is dereferenced below.
    std::optional<Result<LineaIngreso>> leida;
    try {
        leida = Ingresar(m_conn, campos(), session().limites);
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), donde);
        return;
    }
    const Result<LineaIngreso>& r = *leida;
    if (!showOutcome(r.outcome(), donde))
        return;
    // A line being edited is replaced in place and keeps its position. With no key, or a key whose
    // item is not found, the line is added as a new one.
    QTreeWidgetItem* item = m_editando ? m_lineas->itemOf(*m_editando) : nullptr;
    if (item) {
        *m_lineas->lineOf(*m_editando) = r.value();
    } else {
        item = m_lineas->add(r.value());
        for (int col : { int(ColCabezas), int(ColKgCab), int(ColKgTot), int(ColEngorde) })
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    mostrarLinea(item, r.value());
    // The batch, category, pen, owner, condition and daily gain stay for the next line.
    ponerCantidad(TxtCcab, m_cabezas, 0, QStringLiteral("0"));
    // Text and number are cleared together; with only the text at "0", cantidad would go on
    // returning the figure of the line just entered.
    ponerCantidad(TxtKCab, m_kgCab, 0, QStringLiteral("0"));
    ponerCantidad(TxtKTot, m_kgTot, 0, QStringLiteral("0"));
    TxtRaza->setText(QStringLiteral("Default"));
    CmbSex->setCurrentIndex(2);
    m_editando.reset();
    // Undoes the disabling done by List_DblClick, now that the edited line is back in the list.
    List->setEnabled(true);
}

void FrmIngresoC::elegirCorral(const QString& id)
{
    // An empty or unknown id falls back to the first pen.
    const int i = id.isEmpty() ? -1 : CmbCorral->findData(id);
    CmbCorral->setCurrentIndex(i >= 0 ? i : 0);
}

void FrmIngresoC::elegirCategoria(qint64 id)
{
    const int i = id == 0 ? -1 : CmbCat->findData(id);
    CmbCat->setCurrentIndex(i >= 0 ? i : 0);
    // Where the category is not in the list, the id drops to 0 together with the combo's return to
    // its first entry, so the two agree.
    m_idCatActual = i >= 0 ? id : 0;
}

void FrmIngresoC::List_DblClick()
{
    QTreeWidgetItem* item = m_lineas->chosen();
    if (!item)
        return;
    const qint64 clave = m_lineas->keyOf(item);
    const LineaIngreso* l = m_lineas->lineOf(clave);
    if (!l)
        return;
    // The list stays disabled while a line is in the fields, so a second line cannot be opened
    // over it. Entering the line, deleting it or clearing the window enables it again.
    List->setEnabled(false);
    m_editando = clave;
    const LineaRemito& r = l->linea;
    if (r.idCat == 0)
        return;
    CmbSex->setCurrentIndex(CmbSex->findText(r.sexo));
    elegirCorral(r.idCor);
    elegirCategoria(r.idCat);
    TxtRaza->setText(r.raza);
    // The exact number is held beside the text shown in the list, so entering the line again
    // unchanged does not round its kilos to what the text displays.
    ponerCantidad(TxtCcab, m_cabezas, double(r.cabezas), l->cabezas);
    ponerCantidad(TxtKCab, m_kgCab, r.kgCab, l->kgCab);
    ponerCantidad(TxtKTot, m_kgTot, r.kgTot, l->kgTot);
    TxtTrop->setText(r.nTropa);
    CmbEstado->setCurrentIndex(CmbEstado->findText(r.estado));
    const int hot = Cmbhot->findData(r.idHot);
    // An owner whose id is not in the list is looked up by name; the id stored in the line is kept
    // in either case.
    Cmbhot->setCurrentIndex(hot >= 0 ? hot : Cmbhot->findText(r.hotelero));
    m_idHotActual = r.idHot;
    txtEng->setText(l->engorde);
}

void FrmIngresoC::CmdEliminar_Click()
{
    QTreeWidgetItem* item = m_lineas->chosen();
    if (!item)
        return;
    // The key has to be read before remove, after which the item can no longer be asked for it.
    const qint64 clave = m_lineas->keyOf(item);
    m_lineas->remove(item);
    // Deleting another line leaves the edit untouched, and with no edit in progress the comparison
    // is false.
    if (m_editando == clave) {
        // The next "Ingresar" adds a new line.
        m_editando.reset();
        List->setEnabled(true);
    }
}

void FrmIngresoC::CmdCat_Click()
{
    // Reloading rebuilds the combo, so the id is remembered and selected again afterwards; a
    // category that has gone from the list ends as 0.
    const qint64 antes = m_idCatActual;
    session().tablaAgregar = QStringLiteral("categorias_Hacienda");
    ScreenRequest r;
    r.owner = this;
    r.key = QStringLiteral("categorias");
    r.connection = &m_conn;
    screens().open(QStringLiteral("FrmCategorias"), r);
    Cargar_Categorias();
    elegirCategoria(antes);
    // The category's daily gain may have been changed on the other screen, so the field is filled
    // from the reloaded list, but only if a category is still chosen.
    for (const CategoriaEntrada& cat : m_categorias)
        if (cat.id == m_idCatActual && m_idCatActual != 0)
            txtEng->setText(fmt::Format(cat.engorde, QStringLiteral("#,##0.00")));
}

void FrmIngresoC::CmdHac_Click()
{
    // With no pen selected this is an empty string, and elegirCorral then selects the first pen.
    const QString antes = CmbCorral->currentData().toString();
    ScreenRequest r;
    r.owner = this;
    r.key = QStringLiteral("hac");
    r.connection = &m_conn;
    screens().open(QStringLiteral("FrmRodeos"), r);
    Cargar_Corrales();
    elegirCorral(antes);
}

void FrmIngresoC::cmdcancelar_Click()
{
    // A correction is abandoned by closing the window, since clearing it would leave an empty form
    // still tied to the stored note.
    if (session().modoRemito == 1) {
        reject();
        return;
    }
    limpiarVentana();
}

void FrmIngresoC::limpiarVentana()
{
    // The general clearing comes first and the window's own defaults after it, so that they are
    // not wiped. Ids, held numbers and the line being edited live outside the widgets and are
    // reset one by one.
    vf::ui::Limpiar(this);
    CmbSex->setCurrentIndex(-1);
    CmbCorral->setCurrentIndex(0);
    CmbCat->setCurrentIndex(0);
    m_idCatActual = 0;
    TxtRaza->clear();
    ponerCantidad(TxtCcab, m_cabezas, 0, QStringLiteral("0"));
    ponerCantidad(TxtKCab, m_kgCab, 0, QStringLiteral("0"));
    ponerCantidad(TxtKTot, m_kgTot, 0, QStringLiteral("0"));
    TxtTrop->clear();
    txtEng->setText(QStringLiteral("0"));
    Contraparte->cancelar();
    m_lineas->clear();
    m_editando.reset();
    List->setEnabled(true);
    Txtrem->proponer();
    CmbSex->setCurrentIndex(2);
    TxtRaza->setText(QStringLiteral("Default"));
    // Placed after the last assignment, so that the defaults do not count as unsaved input.
    vf::ui::markClean(this);
}

std::vector<LineaIngreso> FrmIngresoC::lineas() const
{
    return m_lineas->inListOrder();
}

RemitoCarne FrmIngresoC::cabecera() const
{
    // The inherited part brings the common header fields; those added here are the documents and
    // transport of a purchase.
    RemitoCarne r = remitoDeCabecera();
    r.origen = TxtOrig->text();
    r.dta = TxtDta->text();
    r.fecDta = FecDTA->date();
    r.nGuia = TxtNGuia->text();
    r.transporte = TxtTrans->text();
    r.camionero = TxtCam->text();
    r.patente = TxtPat->text();
    return r;
}

void FrmIngresoC::CmdGrabar_Click()
{
    const ErrorPlace donde(QStringLiteral("CmdGrabar_Click"), kWindow, ErrorWording::Descripcion);
    // Taken once, so that the check, the summary shown to the user and the stored rows come from
    // the same lines.
    const std::vector<LineaIngreso> nota = lineas();
    if (!comprobarCabecera(&comprobarGrabarIngreso, nota.size(), donde))
        return;
    // Both conditions are needed: without a note id the window saves a new note even in this mode.
    const bool modificar = session().modoRemito == 1 && m_idRemModif != 0;
    try {
        if (modificar) {
            // A correction skips the duplicate warning, because its number is already in use by
            // the very note being corrected.
            if (!askYesNo(QStringLiteral("Desea Modificar el Ingreso actual"), QStringLiteral("Agregar")))
                return;
        } else {
            avisarRemitoExistente(m_conn, TipoRemito::Compra, Txtrem->numero());
            if (!askYesNo(resumenIngreso(DT->date(), nota), QStringLiteral("Agregar")))
                return;
        }
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), donde);
        return;
    }
    // Only the LineaRemito part is stored; the formatted texts and names beside it serve the list.
    std::vector<LineaRemito> filas;
    filas.reserve(nota.size());
    for (const LineaIngreso& l : nota)
        filas.push_back(l.linea);
    const Result<qint64> grabado = [&] {
        const BarraEspera espera(m_pie.Bar);
        return grabarIngreso(m_conn, cabecera(), filas, modificar ? m_idRemModif : 0);
    }();
    // On failure the window keeps its lines and fields, so the user can try again.
    if (!showOutcome(grabado.outcome(), donde))
        return;

    if (!modificar)
        ofrecerLiquidacion(QStringLiteral("FrmLiqCompra"), QStringLiteral("liqc"),
            QStringLiteral("El Ingreso se Guardo Correctamente, ¿desea generar la liquidación ahora?"),
            QStringLiteral("Ingreso registrado"));
    if (modificar) {
        // Tells Modificar_Remito that the note was saved; it must be set before the window closes,
        // as the mode is read right after exec returns.
        session().modoRemito = 3;
        accept();
        return;
    }
    // Reached only for a new note, and leaves the window ready for the next one with a newly
    // proposed number.
    limpiarVentana();
}

} // namespace vf::cattle::ui
