/*
 * Builds a dialog whose filter widgets are read into a FiltroEvolucion, has planillaEvolucion turn
 * that into a sheet, and shows the sheet as a tree in the grid. A change the user makes to a
 * filter takes the same path as the "Consultar" button: CmdListar_Click reads filtro(), keeps the
 * result in m_planilla and calls mostrar(), which rebuilds the rows from m_planilla alone. The
 * grid has no rows until the first query. The print takes its rows from the grid and its heading
 * from the widgets.
 */
#include "weighing/ui/FrmEvo.h"

#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::weighing::ui {

namespace {

const QString kWindow = QStringLiteral("FrmEvo");
// Row colours of mostrar(): red for an eliminated pen, yellow for a line of type SinPeso and for
// the Existencia totals, grey for the totals' heading, and white to hide a category's id.
constexpr grid::Color kRojo = grid::Color::rgb(255, 192, 192);
constexpr grid::Color kAmarillo = grid::Color::rgb(255, 255, 192);
constexpr grid::Color kGris = grid::Color::rgb(224, 224, 224);
constexpr grid::Color kBlanco = grid::Color::rgb(255, 255, 255);

// With options, index 0 is the "all" entry, without data, and the real ones start at 1, which is
// what filtro() relies on when it tests for an index above 0. Without options the only entry is
// the "none" text.
void llenar(QComboBox* box, const QString& todos, const QString& ninguno, const std::vector<OpcionEvo>& v)
{
    box->clear();
    if (v.empty()) {
        box->addItem(ninguno);
        // Qt selects the first item added to an empty box by itself, so the selection has to be
        // taken back here.
        box->setCurrentIndex(-1);
        return;
    }
    box->addItem(todos);
    for (const OpcionEvo& o : v)
        box->addItem(o.texto, o.clave);
    box->setCurrentIndex(0);
}

// A shorter brace list leaves the rest of the array as empty strings: { corral.nombre } fills
// column 0 and blanks columns 1 to 7.
void celdas(grid::Record& r, const std::array<QString, 8>& c)
{
    for (int i = 0; i < 8; ++i)
        r.set(i, c[size_t(i)]);
}

} // namespace

FrmEvo::FrmEvo(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Evolucion de Peso"));
    auto* top = new QVBoxLayout(this);
    auto* marco = new QGroupBox(QStringLiteral("Parametros de seleccion"), this);
    auto* g = new QGridLayout(marco);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), marco);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), marco);
    const auto combo = [&](const char* name) {
        auto* b = new QComboBox(marco);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumContentsLength(18);
        return b;
    };
    CmbCorral = combo("CmbCorral");
    CmbCat = combo("CmbCat");
    CmbSex = combo("CmbSex");
    CmbRaza = combo("CmbRaza");
    // These texts are also filter values: filtro() passes the chosen one on as it reads here, so a
    // changed caption changes what is searched. "AMBOS" has to stay first, as index 0 means no
    // filter.
    CmbSex->addItems({ QStringLiteral("AMBOS"), QStringLiteral("Machos"), QStringLiteral("Hembras") });
    ChEst = new QCheckBox(QStringLiteral("Incluir peso estimado a la fecha actual"), marco);
    ChEst->setObjectName(QStringLiteral("ChEst"));
    g->addWidget(new QLabel(QStringLiteral("Fecha desde:"), marco), 0, 0);
    g->addWidget(DTdesde, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Fecha hasta:"), marco), 0, 2);
    g->addWidget(DThasta, 0, 3);
    g->addWidget(ChEst, 0, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Corral:"), marco), 1, 0);
    g->addWidget(CmbCorral, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Categoria:"), marco), 1, 2);
    g->addWidget(CmbCat, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Sexo:"), marco), 1, 4);
    g->addWidget(CmbSex, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Raza:"), marco), 1, 6);
    g->addWidget(CmbRaza, 1, 7);
    auto* cmdlistar = vf::ui::dialogButton(QStringLiteral("cmdlistar"), QStringLiteral("Consultar"), marco);
    g->addWidget(cmdlistar, 1, 8);
    top->addWidget(marco);

    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    // Grouping and header sorting are off because the order of the rows carries meaning: lines
    // follow one another under their category, and the totals come after the pens.
    Report->setGroupBoxVisible(false);
    Report->setSortOnHeaderClick(false);
    top->addWidget(Report, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* CmdImprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    // Kept as the window had it; it does nothing.
    auto* cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    auto* cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    for (QPushButton* b : { CmdImprimir, cmdcancelar, cmdsalir })
        botones->addWidget(b);
    top->addLayout(botones);

    CmbSex->setCurrentIndex(0);
    llenarListas();
    // The dates are set before the signals are connected, because setDate emits dateChanged and
    // would run a query while the dialog is still being built. addMonths falls back to the last
    // day of a shorter month: 31/03/2024 gives 29/02/2024.
    DTdesde->setDate(today().addMonths(-1));
    DThasta->setDate(today());
    grid::GridModel& m = Report->model();
    // The position in this table is the column's index in the grid and also the position in the
    // eight-cell arrays that celdas() writes, so a reordering has to be made in all of them.
    const struct {
        const char* caption;
        Qt::Alignment align;
    } cols[] = { { "Descripcion", Qt::AlignLeft }, { "Fecha", Qt::AlignLeft }, { "Peso por Cabeza", Qt::AlignRight },
        { "Cabezas", Qt::AlignRight }, { "Total", Qt::AlignRight }, { "Engorde D.", Qt::AlignRight },
        { "Peso Total", Qt::AlignRight }, { "Peso Acumulado", Qt::AlignRight } };
    for (int i = 0; i < 8; ++i)
        m.addColumn(i, QString::fromUtf8(cols[i].caption), i == 0 ? 100 : 60)
            .setAlignment(cols[i].align | Qt::AlignVCenter)
            .setSortable(false)
            .setGroupable(false);

    connect(cmdlistar, &QPushButton::clicked, this, &FrmEvo::CmdListar_Click);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmEvo::CmdImprimir_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes only from the user's choice, so setting an index from code does not start a
    // query.
    for (QComboBox* b : { CmbCorral, CmbCat, CmbSex, CmbRaza })
        connect(b, &QComboBox::activated, this, &FrmEvo::CmdListar_Click);
    connect(ChEst, &QCheckBox::clicked, this, &FrmEvo::CmdListar_Click);
    connect(DTdesde, &QDateEdit::dateChanged, this, &FrmEvo::CmdListar_Click);
    connect(DThasta, &QDateEdit::dateChanged, this, &FrmEvo::CmdListar_Click);
    resize(900, 620);
    vf::ui::tabOrderFromLayout(this);
    vf::ui::placeWindow(this);
}

// The three lists share one try, so a failure skips the ones after it: if the breeds cannot be
// read, CmbRaza and CmbCat stay empty with index -1. filtro() takes that as no filter, and the
// dialog still opens.
void FrmEvo::llenarListas()
{
    try {
        llenar(CmbCorral, QStringLiteral("Todos los Corrales"), QStringLiteral("No Existen Corrales"),
            corralesEvo(m_conn));
        llenar(CmbRaza, QStringLiteral("Todas las Razas"), QStringLiteral("No Existen Razas"), razasEvo(m_conn));
        llenar(CmbCat, QStringLiteral("Todas las Categorias"), QStringLiteral("No Existen Categorias"),
            categoriasEvo(m_conn));
    } catch (const std::exception& e) {
        msgBox(errors::numero(errors::infoOf(e)), MsgIcon::Critical, MsgButtons::Ok,
            errors::titleWindowError(windowTitle()));
    }
}

// Pen and category travel by the key stored in their entry, sex and breed by the text shown. A
// field whose box gives no choice keeps the default of FiltroEvolucion.
FiltroEvolucion FrmEvo::filtro() const
{
    FiltroEvolucion f;
    f.desde = DTdesde->date();
    f.hasta = DThasta->date();
    // An entry of its own applies; the "all" entry and the "none" text do not.
    if (CmbCorral->currentIndex() > 0)
        f.corral = CmbCorral->currentData().toString();
    if (CmbCat->currentIndex() > 0)
        f.categoria = CmbCat->currentData().toLongLong();
    // "Hembras" is index 2 and is passed as that text; "AMBOS" is index 0 and leaves the field
    // alone.
    if (CmbSex->currentIndex() > 0)
        f.sexo = CmbSex->currentText();
    if (CmbRaza->currentIndex() > 0)
        f.raza = CmbRaza->currentText();
    f.estimado = ChEst->isChecked();
    return f;
}

void FrmEvo::CmdListar_Click()
{
    try {
        m_planilla = planillaEvolucion(m_conn, filtro(), today());
    } catch (const std::exception& e) {
        // Emptied so that a failed query leaves no figures of the previous filter, either in
        // planilla() or in the grid, which mostrar() redraws in both cases.
        m_planilla = {};
        const errors::ErrorInfo info = errors::infoOf(e);
        msgBox(info.description + errors::enProcedimiento(QStringLiteral("CmdListar_Click")), MsgIcon::Critical,
            MsgButtons::Ok, errors::titleError(info.number));
    }
    mostrar();
}

// Pens are top-level records, categories their children and lines the children of those. The
// totals are added afterwards as further top-level records.
void FrmEvo::mostrar()
{
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    for (const CorralEvo& corral : m_planilla.corrales) {
        grid::Record& rc = m.addRecord();
        celdas(rc, { corral.nombre });
        if (corral.eliminado)
            rc.setBackground(kRojo);
        for (const CategoriaEvo& cat : corral.categorias) {
            grid::Record& rk = rc.addChild();
            celdas(rk, { cat.nombre, QString::number(cat.id) });
            // The category's id sits in the "Fecha" column, white on white, so the cell holds it
            // without showing it.
            rk.cell(1).setTextColor(kBlanco).setBackground(kBlanco);
            for (const LineaEvo& l : cat.lineas) {
                grid::Record& rl = rk.addChild();
                celdas(rl, l.celdas());
                if (l.tipo == TipoLineaEvo::Estimado)
                    rl.setBold(true);
                else if (l.tipo == TipoLineaEvo::SinPeso)
                    rl.setBackground(kAmarillo);
            }
        }
    }
    for (const FilaTotalEvo& t : m_planilla.filasTotales) {
        grid::Record& r = m.addRecord();
        celdas(r, t.celdas);
        // A spacer row skips the bold type and the alignment below.
        if (t.estilo == FilaTotalEvo::Estilo::Vacia)
            continue;
        r.setBold(true);
        // Column 1 is left-aligned for the dates of the lines; the totals put other content there
        // and override it cell by cell.
        r.cell(1).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (t.estilo == FilaTotalEvo::Estilo::Encabezado)
            r.setBackground(kGris);
        else if (t.estilo == FilaTotalEvo::Estilo::Existencia)
            r.setBackground(kAmarillo);
    }
    m.expandAll();
    m.populate();
}

grid::PrintOptions FrmEvo::opcionesImpresion() const
{
    grid::PrintOptions o;
    o.header = encabezadoEvolucion(DTdesde->date(), DThasta->date(), CmbCorral->currentText(), CmbCat->currentText(),
        CmbSex->currentText(), CmbRaza->currentText());
    o.footer = { QStringLiteral("Velmor Más - Gestión de Alimentos"), vf::ui::companyLine() };
    return o;
}

void FrmEvo::CmdImprimir_Click()
{
    // Prints the grid as it stands, without a new query.
    Report->printPreview(opcionesImpresion());
}

} // namespace vf::weighing::ui
