/*
 * Shows the tree of stored reports and an editor for one of them as two pages of a single dialog.
 * Click loads the selected report into the editor's widgets while the list is still in front;
 * "Modificar" and "Sub- Reporte" then bring up the page as it stands, and editor() gathers the
 * widgets back into one value for cmdgrabar_Click. m_estado keeps the mode and the loaded, copied
 * and destination ids between these steps. The options' SQL texts have no field: they live in the
 * "Tag" property of their edit buttons and must be set and read along with the fields.
 */
#include "report_designer/ui/FrmCreacion.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/startup/Wiring.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"
#include "report_designer/CargarReportes.h"
#include "report_designer/DefinicionReporteTxt.h"
#include "report_designer/EliminarReporte.h"
#include "report_designer/MoverFiltros.h"
#include "report_designer/PegarReporte.h"
#include "report_designer/ReemplazoFiltro.h"
#include "report_designer/SetearGrillaFiltros.h"
#include "report_designer/ui/FrmSQL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::report_designer::ui {

namespace {

// Serves both as the dialog's object name and as the place named when an outcome is shown.
const QString kVentana = QStringLiteral("FrmCreacion");
const QString kFiltroTxt = QStringLiteral("Archivos de Texto (*.txt)|*.txt");
constexpr int kTwip = 15; // twips a pixel

// Whole-number division: 120 gives 8, 465 gives 31, and a remainder is dropped.
int px(int twips)
{
    return twips / kTwip;
}

// The chart and totals grid's items.
enum ItemY : int { kYSeleccion = 0, kYCampo = 1, kYCalculo = 2 };

QIcon reportIcon(int n)
{
    using namespace vf::ui::icons;
    // This number has no picture of its own: it is the upload icon drawn in its disabled look.
    if (n == kIconoSubirNoDisponible)
        return QIcon(icon(Set::Report, kIconoSubir).pixmap(32, QIcon::Disabled));
    return icon(Set::Report, n);
}

// The buttons' serif face, as the ribbon toolkit's buttons had.
QFont serifFont(const QFont& base)
{
    QFont f = base;
    f.setFamilies({ QStringLiteral("P052"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif") });
    f.setStyleHint(QFont::Serif);
    return f;
}

// All grids of the dialog get the same icon provider, so a button number set on a cell, such as
// kIconoSqlCarga, is looked up in the report icons.
grid::GridView* reportGrid(const QString& name, QWidget* parent)
{
    auto* g = new grid::GridView(parent);
    g->setObjectName(name);
    g->setIconProvider(&reportIcon);
    g->setGroupBoxVisible(false);
    return g;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    QPushButton* b = vf::ui::dialogButton(name, caption, parent);
    b->setFont(serifFont(b->font()));
    return b;
}

QLineEdit* flatEdit(const QString& name, QWidget* parent)
{
    QLineEdit* e = vf::ui::lineEdit(name, parent);
    vf::ui::markFlatEdit(e);
    return e;
}

// The caller decides on the underscore: "CmdUp" with 0 gives "CmdUp0", "Op1_" with 0 gives
// "Op1_0".
QString indexed(const char* name, int i)
{
    return QString::fromLatin1(name) + QString::number(i);
}

} // namespace

FrmCreacion::FrmCreacion(db::Connection& conn, QWidget* parent)
    : QDialog(parent)
    , m_conn(conn)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Crear Reportes"));
    // Held as a function so that the way a query is edited can be exchanged. The default runs the
    // SQL window modally and takes its text whatever way it was closed, so what the window reports
    // in texto() decides.
    editarSql = [this](const QString& sql) {
        FrmSQL w(m_conn, sql, this);
        w.exec();
        return w.texto();
    };
    setSizeGripEnabled(true);
    buildUi();
    // Comes to 1037 by 699 pixels.
    resize(px(15555), px(10485));
    // Form_Load: the editor hidden, the tree loaded.
    mostrarEditor(false);
    actualizarBotones();
    Cargar_Reportes();
    // The editor's fields also show the definition selected in the tree: only an open edit counts.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->onlyWhile([this] { return m_caras->currentIndex() == 1; });
    // The icon and the SQL texts are compared with the snapshot edicionLimpia took, because they
    // are kept outside the text fields.
    guard->addCheck([this] { return fueraDeCampos() != m_fueraLimpio; });
}

void FrmCreacion::buildUi()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(px(120), px(60), px(120), px(60));
    m_caras = new QStackedWidget(this);
    // The order of these two calls gives the pages their numbers, 0 for the list and 1 for the
    // editor, which mostrarEditor and the unsaved-changes guard use.
    m_caras->addWidget(buildListFace());
    m_caras->addWidget(buildEditorFace());
    v->addWidget(m_caras);

    // The frame belongs to the dialog and not to a layout, so it floats over the editor at a fixed
    // place and has to be raised when shown.
    FrReemp = new QFrame(this);
    FrReemp->setObjectName(QStringLiteral("FrReemp"));
    FrReemp->setFrameShape(QFrame::StyledPanel);
    FrReemp->setAutoFillBackground(true);
    auto* rv = new QVBoxLayout(FrReemp);
    auto* rh = new QHBoxLayout;
    rh->addWidget(new QLabel(QStringLiteral("Seleccione el texto a reemplazar por este filtro"), FrReemp), 1);
    auto* cerrar = vf::ui::iconButton(
        QStringLiteral("PushButton2"), QStringLiteral("process-stop"), QStringLiteral("Cerrar"), FrReemp);
    // Closing just hides the frame. "Seleccionar" sits inside it, so nothing can be applied until
    // a row's button opens it again and sets the row anew.
    connect(cerrar, &QPushButton::clicked, FrReemp, &QWidget::hide);
    rh->addWidget(cerrar);
    rv->addLayout(rh);
    TxtSql = new QPlainTextEdit(FrReemp);
    TxtSql->setObjectName(QStringLiteral("TxtSql"));
    TxtSql->setReadOnly(true);
    // Set after setReadOnly, since that call resets these flags; the keyboard flag lets the
    // fragment be selected without a mouse.
    TxtSql->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rv->addWidget(TxtSql, 1);
    CmdSel = button(QStringLiteral("CmdSel"), QStringLiteral("Seleccionar"), FrReemp);
    connect(CmdSel, &QPushButton::clicked, this, &FrmCreacion::CmdSel_Click);
    rv->addWidget(CmdSel, 0, Qt::AlignRight);
    FrReemp->setGeometry(px(1290), px(3690), px(5415), px(4215));
    FrReemp->hide();

    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->setText(QStringLiteral("Cargando... Espere!!!"));
    // Runs once both pages and the frame exist, so their widgets are there to be ordered.
    vf::ui::tabOrderFromLayout(this);
}

QWidget* FrmCreacion::buildListFace()
{
    auto* face = new QWidget;
    auto* v = new QVBoxLayout(face);
    v->setContentsMargins(0, 0, 0, 0);
    FrTodos = new QGroupBox(QStringLiteral("Listado de reportes creados"), face);
    FrTodos->setObjectName(QStringLiteral("FrTodos"));
    auto* tv = new QVBoxLayout(FrTodos);
    Report = reportGrid(QStringLiteral("Report"), FrTodos);
    tv->addWidget(Report, 1);
    auto* bottom = new QHBoxLayout;
    auto* grupo = new QGroupBox(FrTodos);
    auto* gh = new QHBoxLayout(grupo);
    cmdagregar = button(QStringLiteral("cmdagregar"), QStringLiteral("Nuevo"), grupo);
    cmdborrar = button(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), grupo);
    CmdModificar = button(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), grupo);
    CmdSub = button(QStringLiteral("CmdSub"), QStringLiteral("Sub- Reporte"), grupo);
    for (QPushButton* b : { cmdagregar, cmdborrar, CmdModificar, CmdSub })
        gh->addWidget(b);
    grupo->setFixedWidth(px(6225));
    bottom->addWidget(grupo);
    bottom->addStretch(1);
    CmdEnviar = button(QStringLiteral("CmdEnviar"), QStringLiteral("Servidor"), FrTodos);
    CmdImpo = button(QStringLiteral("CmdImpo"), QStringLiteral("Importar"), FrTodos);
    CmdExpor = button(QStringLiteral("CmdExpor"), QStringLiteral("Exportar"), FrTodos);
    connect(CmdImpo, &QPushButton::clicked, this, &FrmCreacion::CmdImpo_Click);
    connect(CmdExpor, &QPushButton::clicked, this, &FrmCreacion::CmdExpor_Click);
    // The cloud library is report sharing's: without it, "Servidor" is unavailable.
    CmdEnviar->setEnabled(bool(subsystemCalls().mostrarReportesServidor));
    for (QPushButton* b : { CmdEnviar, CmdImpo, CmdExpor })
        bottom->addWidget(b, 0, Qt::AlignBottom);
    tv->addLayout(bottom);
    v->addWidget(FrTodos, 1);
    auto* salirRow = new QHBoxLayout;
    salirRow->addStretch(1);
    cmdsalir = button(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), face);
    salirRow->addWidget(cmdsalir);
    v->addLayout(salirRow);

    connect(cmdagregar, &QPushButton::clicked, this, &FrmCreacion::cmdagregar_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmCreacion::cmdborrar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmCreacion::CmdModificar_Click);
    connect(CmdSub, &QPushButton::clicked, this, &FrmCreacion::CmdSub_Click);
    connect(CmdEnviar, &QPushButton::clicked, this, &FrmCreacion::CmdEnviar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::accept);

    Mnu = new QMenu(QStringLiteral("Cortar y Pegar"), this);
    Mnu->setObjectName(QStringLiteral("Mnu"));
    mnuCopiar = Mnu->addAction(QStringLiteral("Copiar"));
    mnuCopiar->setObjectName(QStringLiteral("mnuCopiar"));
    MnuPegar = Mnu->addAction(QStringLiteral("Pegar"));
    MnuPegar->setObjectName(QStringLiteral("MnuPegar"));
    MnuPegarN = Mnu->addAction(QStringLiteral("Pegar como nuevo reporte"));
    MnuPegarN->setObjectName(QStringLiteral("MnuPegarN"));
    // The three actions look at the tree's selection when they are triggered, not when the menu
    // opens.
    connect(mnuCopiar, &QAction::triggered, this, &FrmCreacion::mnuCopiar_Click);
    connect(MnuPegar, &QAction::triggered, this, &FrmCreacion::MnuPegar_Click);
    connect(MnuPegarN, &QAction::triggered, this, &FrmCreacion::MnuPegarN_Click);

    connect(
        Report, &grid::GridView::mousePressed, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint&) {
            // popup returns at once instead of waiting for a choice.
            if (b == Qt::RightButton)
                Mnu->popup(QCursor::pos());
        });
    // A release of either kind loads the selected report, so moving with the arrow keys works like
    // clicking.
    connect(Report, &grid::GridView::mouseReleased, this, [this] { Click(); });
    connect(Report, &grid::GridView::keyReleased, this, [this] { Click(); });
    connect(Report, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { Report_ItemButtonClick(row, item); });
    return face;
}

QWidget* FrmCreacion::buildEditorFace()
{
    FrAdd = new QGroupBox(QStringLiteral("Nuevo Reporte"));
    FrAdd->setObjectName(QStringLiteral("FrAdd"));
    auto* v = new QVBoxLayout(FrAdd);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Nombre del Reporte:"), FrAdd));
    TxtNombre = flatEdit(QStringLiteral("TxtNombre"), FrAdd);
    TxtNombre->setFixedWidth(px(3705));
    top->addWidget(TxtNombre);
    top->addSpacing(px(285));
    auto* fr2 = new QGroupBox(QStringLiteral("Icono del Reporte"), FrAdd);
    fr2->setObjectName(QStringLiteral("Fr2"));
    // Its caption whole, however the font sets it.
    fr2->setFixedSize(std::max(px(1515), fr2->fontMetrics().horizontalAdvance(fr2->title()) + 24), px(1185));
    auto* fv = new QVBoxLayout(fr2);
    PicIco = new QLabel(fr2);
    PicIco->setObjectName(QStringLiteral("PicIco"));
    PicIco->setFixedSize(32, 32);
    fv->addWidget(PicIco, 0, Qt::AlignHCenter);
    Scrol = new QScrollBar(Qt::Horizontal, fr2);
    Scrol->setObjectName(QStringLiteral("Scrol"));
    // The bar may run past the last picture; Scrol_Change brings such a value back into range.
    Scrol->setRange(0, kScrolMaximo);
    Scrol->setSingleStep(1);
    Scrol->setPageStep(10);
    fv->addWidget(Scrol);
    connect(Scrol, &QScrollBar::valueChanged, this, &FrmCreacion::Scrol_Change);
    top->addWidget(fr2);
    top->addStretch(1);
    v->addLayout(top);

    TabControl1 = new QTabWidget(FrAdd);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // buildOption(i) fills entry i of the widget arrays, so the loop has to cover every option
    // before any method walks those arrays. Captions count from 1.
    for (int i = 0; i < kOptions; ++i)
        TabControl1->addTab(buildOption(i), QStringLiteral("Opcion %1").arg(i + 1));
    v->addWidget(TabControl1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdcancelar = button(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), FrAdd);
    CmdGrabar = button(QStringLiteral("CmdGrabar"), QStringLiteral("Guardar Reporte"), FrAdd);
    connect(CmdGrabar, &QPushButton::clicked, this, &FrmCreacion::cmdgrabar_Click);
    bottom->addWidget(cmdcancelar);
    bottom->addWidget(CmdGrabar);
    v->addLayout(bottom);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmCreacion::cmdcancelar_Click);
    return FrAdd;
}

// Builds one option's page and stores its widgets at index i. The same i goes into the object
// names and the signal handlers, which is how one handler serves three pages: a click on page
// "Opcion 2" arrives as index 1.
QWidget* FrmCreacion::buildOption(int i)
{
    const size_t k = size_t(i);
    auto* page = new QWidget;
    auto* pv = new QVBoxLayout(page);
    auto* op = new QGroupBox(QStringLiteral("Opcion %1").arg(i + 1), page);
    op->setObjectName(indexed("Op1_", i));
    pv->addWidget(op);
    auto* g = new QGridLayout(op);

    // Left: name, SQL and filters.
    auto* left = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Nombre de Opcion:"), op));
    TxtNomOp[k] = flatEdit(indexed("TxtNomOp", i), op);
    TxtNomOp[k]->setFixedWidth(px(2805));
    nameRow->addWidget(TxtNomOp[k]);
    nameRow->addStretch(1);
    left->addLayout(nameRow);
    auto* sqlRow = new QHBoxLayout;
    sqlRow->addWidget(new QLabel(QStringLiteral("Conulta SQL de la Opcion"), op));
    CmdProbar1[k] = vf::ui::iconButton(
        indexed("CmdProbar1_", i), QStringLiteral("accessories-text-editor"), QStringLiteral("Consulta SQL"), op);
    CmdProbar1[k]->setFixedSize(px(465), px(465));
    // i is captured by value because the handler outlives this call.
    connect(CmdProbar1[k], &QPushButton::clicked, this, [this, i] { CmdProbar1_Click(i); });
    sqlRow->addWidget(CmdProbar1[k]);
    sqlRow->addStretch(1);
    left->addLayout(sqlRow);
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), op);
    filtros->setObjectName(indexed("GroupBox2_", i));
    auto* fh = new QHBoxLayout(filtros);
    ReportF1[k] = reportGrid(indexed("ReportF1_", i), filtros);
    fh->addWidget(ReportF1[k], 1);
    auto* updown = new QVBoxLayout;
    CmdUp[k]
        = vf::ui::iconButton(indexed("CmdUp", i), QStringLiteral("go-up"), QStringLiteral("Subir filtro"), filtros);
    CmdDown[k]
        = vf::ui::iconButton(indexed("CmdDown", i), QStringLiteral("go-down"), QStringLiteral("Bajar filtro"), filtros);
    for (QPushButton* b : { CmdUp[k], CmdDown[k] }) {
        b->setFixedSize(px(285), px(555));
        updown->addWidget(b);
    }
    connect(CmdUp[k], &QPushButton::clicked, this, [this, i] { CmdUp_Click(i); });
    connect(CmdDown[k], &QPushButton::clicked, this, [this, i] { CmdDown_Click(i); });
    connect(ReportF1[k], &grid::GridView::buttonClicked, this,
        [this, i](grid::Row* row, int item, int) { ReportF1_ItemButtonClick(i, row, item); });
    updown->addStretch(1);
    fh->addLayout(updown);
    left->addWidget(filtros, 1);
    // The left part spans both rows, beside the grouping box above and the totals and sub-query
    // boxes below.
    g->addLayout(left, 0, 0, 2, 1);
    // The stretch figures are shares, not pixels: the three columns divide spare width as 4845 to
    // 5595 to 3705.
    g->setColumnStretch(0, 4845);

    // Right, top: grouping.
    auto* agrupa = new QGroupBox(QStringLiteral("Agrupar filas cuando se repitan las siguientes columnas:"), op);
    agrupa->setObjectName(indexed("GroupBox1_", i));
    agrupa->setFixedHeight(px(1785));
    auto* av = new QVBoxLayout(agrupa);
    CHAgru[k] = new QCheckBox(agrupa);
    CHAgru[k]->setObjectName(indexed("CHAgru", i));
    av->addWidget(CHAgru[k]);
    ReportA[k] = reportGrid(indexed("ReportA_", i), agrupa);
    av->addWidget(ReportA[k], 1);
    // The callback sits on the model, which stays when mostrarColumnas replaces its columns and
    // records, so it is set once.
    ReportA[k]->model().onItemChecked = [this, i](const grid::ItemChecked&) { ReportA_ItemCheck(i); };
    g->addWidget(agrupa, 0, 1, 1, 2);
    g->setColumnStretch(1, 5595);
    g->setColumnStretch(2, 3705);

    // Right, below: chart and totals, and the sub-query.
    auto* tot = new QGroupBox(QStringLiteral("Totalizar Automaticamente:"), op);
    tot->setObjectName(indexed("GroupBox4_", i));
    auto* tg = new QGridLayout(tot);
    tg->addWidget(new QLabel(QStringLiteral("Columna X:"), tot), 0, 0);
    CmbOrd[k] = new QComboBox(tot);
    CmbOrd[k]->setObjectName(indexed("CmbOrd", i));
    CmbOrd[k]->setEditable(true);
    tg->addWidget(CmbOrd[k], 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Columna Y:"), tot), 1, 0, 1, 2);
    ReportY[k] = reportGrid(indexed("ReportY_", i), tot);
    tg->addWidget(ReportY[k], 2, 0, 1, 2);
    // Needs ReportY[k] to exist already; it gives the grid its three columns before any report is
    // loaded.
    vaciarGraficoTotales(i);
    auto* graf = new QGroupBox(QStringLiteral("Graficar por las columnas seleccionadas"), tot);
    graf->setObjectName(indexed("GroupBox3_", i));
    auto* gl = new QHBoxLayout(graf);
    gl->addWidget(new QLabel(QStringLiteral("Tipo de Grafico:"), graf));
    CmbTipo[k] = new QComboBox(graf);
    CmbTipo[k]->setObjectName(indexed("CmbTipo", i));
    CmbTipo[k]->addItems({ QStringLiteral("Lineas"), QStringLiteral("Barras"), QStringLiteral("Torta") });
    // Starts with no chart type chosen, which editor() reads as an empty text.
    CmbTipo[k]->setCurrentIndex(-1);
    gl->addWidget(CmbTipo[k], 1);
    tg->addWidget(graf, 3, 0, 1, 2);
    g->addWidget(tot, 1, 1);

    auto* subq = new QGroupBox(QStringLiteral("Sub Consulta"), op);
    // The number continues from 5, giving GroupBox5, GroupBox6 and GroupBox7 for the three
    // options.
    subq->setObjectName(indexed("GroupBox", 5 + i));
    auto* sv = new QVBoxLayout(subq);
    auto* texto = new QLabel(QStringLiteral("Al hacer doble clic sobre un ítem de la grilla, se mostrarán registros "
                                            "anidados a esta a través de la siguiente consulta SQL a proporcionar"),
        subq);
    texto->setWordWrap(true);
    sv->addWidget(texto);
    auto* subRow = new QHBoxLayout;
    subRow->addWidget(new QLabel(QStringLiteral("Conulta SQL de la Opcion"), subq));
    CmdProbar2[k] = vf::ui::iconButton(
        indexed("CmdProbar2_", i), QStringLiteral("accessories-text-editor"), QStringLiteral("Sub consulta SQL"), subq);
    CmdProbar2[k]->setFixedSize(px(465), px(465));
    connect(CmdProbar2[k], &QPushButton::clicked, this, [this, i] { CmdProbar2_Click(i); });
    subRow->addWidget(CmdProbar2[k]);
    subRow->addStretch(1);
    sv->addLayout(subRow);
    sv->addStretch(1);
    g->addWidget(subq, 1, 2);
    return page;
}

void FrmCreacion::mostrarEditor(bool on)
{
    m_caras->setCurrentIndex(on ? 1 : 0);
}

// What the editor holds outside its fields: the icon and the options' SQL texts.
QString FrmCreacion::fueraDeCampos() const
{
    QStringList out { QString::number(Scrol->value()) };
    for (int i = 0; i < kOptions; ++i)
        out << CmdProbar1[size_t(i)]->property("Tag").toString() << CmdProbar2[size_t(i)]->property("Tag").toString();
    // The separator is a control character that query texts do not normally hold, so text moved
    // from one query to the next still changes the result: "ab" and "" differ from "a" and "b".
    return out.join(QChar(0x1f));
}

// Takes the current content as the unchanged state, in two halves: the snapshot for the icon and
// SQL texts, markClean for the fields. It has to run after the editor is filled, or the filling
// itself would count as a change.
void FrmCreacion::edicionLimpia()
{
    m_fueraLimpio = fueraDeCampos();
    vf::ui::markClean(this);
}

// The buttons do not follow m_estado by themselves: the methods that load, unload or copy a report
// call this afterwards.
void FrmCreacion::actualizarBotones()
{
    const bool cargado = m_estado.hayCargado();
    CmdModificar->setEnabled(cargado);
    CmdSub->setEnabled(cargado);
    cmdborrar->setEnabled(cargado);
    MnuPegar->setEnabled(m_estado.puedePegar());
    MnuPegarN->setEnabled(m_estado.puedePegar());
}

void FrmCreacion::Scrol_Change(int value)
{
    // The free function of the same name is qualified because this member hides it.
    const int v = report_designer::Scrol_Change(value, vf::ui::icons::kReportIcons);
    if (v != value) {
        // Setting the corrected value makes the bar signal again and run this method with v, so
        // that second call draws the picture and this one stops.
        Scrol->setValue(v);
        return;
    }
    PicIco->setPixmap(vf::ui::icons::icon(vf::ui::icons::Set::Report, v).pixmap(32, 32));
}

// Leaves the grid without rows but with its columns, so it serves both to build the grid and to
// clear it before a refill.
void FrmCreacion::vaciarGraficoTotales(int i)
{
    grid::GridModel& y = ReportY[size_t(i)]->model();
    y.removeAllRecords();
    y.removeAllColumns();
    y.addColumn(kYSeleccion, QStringLiteral("Seleccion"), 10).setEditable(true);
    y.addColumn(kYCampo, QStringLiteral("Campo"), 50).setEditable(false);
    y.addColumn(kYCalculo, QStringLiteral("Calculo"), 50).setEditable(true);
    y.setAllowEdit(true);
    y.populate();
}

// The filter grid as wide as its captions: the other boxes of the option give the room.
void FrmCreacion::filtrosEnteros(int i)
{
    grid::GridView* g = ReportF1[size_t(i)];
    // Refreshed first so that the width is measured on the columns just laid out.
    g->refresh();
    g->setMinimumWidth(g->contentWidth());
}

// Takes no account of which cell was ticked or how: whatever the grid reports switches the
// option's grouping on, since ticks without it would have no effect on the box that is saved.
void FrmCreacion::ReportA_ItemCheck(int i)
{
    CHAgru[size_t(i)]->setChecked(true);
}

void FrmCreacion::Cargar_Reportes()
{
    FrEspere->setValue(0);
    FrEspere->showOver();
    const auto rows = leerArbolReportes(m_conn, FrEspere->progressWithoutEvents());
    // Hidden before the result is examined, so the panel is gone when an error message comes up.
    FrEspere->hide();
    if (!rows) {
        showOutcome(rows.outcome(), { QStringLiteral("Cargar_Reportes"), kVentana });
        // The tree keeps the rows it had when the reading fails.
        return;
    }
    // The flag says whether an upload function is installed, the same one Report_ItemButtonClick
    // calls.
    llenarArbol(Report->model(), rows.value(), bool(subsystemCalls().subirReporte));
}

// Redraws what depends on the query's columns: the X list, the series grid and the grouping grid.
// It replaces whatever was ticked or typed there, so a caller that wants to keep it passes it back
// in `o`.
void FrmCreacion::mostrarColumnas(int i, const OpcionEditor& o)
{
    const size_t k = size_t(i);
    CmbOrd[k]->clear();
    // The column's position travels as the item's data beside its name.
    for (const ColumnaResultado& c : o.itemsOrd)
        CmbOrd[k]->addItem(c.nombre, c.posicion);
    // Comes after the items, because adding the first item to an empty combo box selects it and
    // would put its name in the edit field.
    CmbOrd[k]->setEditText(o.ord);
    vaciarGraficoTotales(i);
    grid::GridModel& y = ReportY[k]->model();
    for (const SerieY& s : o.series) {
        grid::Record& r = y.addRecord();
        // One cell holds two things, the column position as its value and the choice as its tick;
        // editor() reads both back from it.
        r.set(kYSeleccion, s.posicion).setCheckbox(true).setChecked(s.seleccion);
        r.set(kYCampo, s.campo);
        r.set(kYCalculo, s.calculo);
    }
    y.populate();
    grid::GridModel& a = ReportA[k]->model();
    a.removeAllRecords();
    a.removeAllColumns();
    for (size_t p = 0; p < o.agrupa.size(); ++p) {
        const ColumnaA& c = o.agrupa[p];
        // The item number equals the index in o.agrupa, which lets the loop below address cells by
        // p.
        grid::Column& col = a.addColumn(int(p), c.nombre, 50);
        col.setEditable(true);
        col.addEntry(QStringLiteral("Suma"), 1);
        col.addEntry(QStringLiteral("Promedia"), 2);
        // Typed text is accepted beside the two entries, since an operation may also be a formula.
        col.setAcceptsTypedText(true);
        if (c.derecha)
            col.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A hidden column is still added, so item numbers and positions in o.agrupa stay equal.
        col.setVisible(!c.oculta);
    }
    a.setAllowEdit(true);
    if (o.agrupa.empty()) { // an option without a query has no grouping rows
        a.populate();
        return;
    }
    // The order of these two rows is fixed: record 0 carries the ticks and record 1 the
    // operations, and editor() reads them by those numbers.
    grid::Record& ticks = a.addRecord();
    grid::Record& ops = a.addRecord();
    for (size_t p = 0; p < o.agrupa.size(); ++p) {
        ticks.cell(int(p)).setCheckbox(true).setChecked(o.agrupa[p].agrupa);
        ops.set(int(p), o.agrupa[p].operacion);
    }
    a.populate();
}

void FrmCreacion::mostrarOpcion(int i, const OpcionEditor& o)
{
    const size_t k = size_t(i);
    TxtNomOp[k]->setText(o.nombre);
    CmdProbar1[k]->setProperty("Tag", o.sql);
    CmdProbar2[k]->setProperty("Tag", o.subSql);
    grid::GridModel& f = ReportF1[k]->model();
    FrReemp->hide(); // its row goes with the grid rebuilt
    // Forgotten before the rebuild because CmdSel_Click compares addresses: a new row could be
    // created where the old one was and be taken for it.
    m_registroFiltro = nullptr;
    Setear_Grilla_Filtros(f, kFilasFiltro);
    filtrosEnteros(i);
    // Expects a row for each slot, so kFilasFiltro must not be less than kFilterSlots; both are
    // 10.
    for (int r = 0; r < kFilterSlots; ++r) {
        const FilterSlot& s = o.filtros[size_t(r)];
        grid::Record* rec = f.record(r);
        // The four texts are filled in by slot, while "orden" keeps the 1 to 10 it was given by
        // the layout.
        rec->set(kFiltroNombre, s.nombre);
        rec->set(kFiltroTipo, s.tipo);
        rec->set(kFiltroReemplazo, s.reemplazo);
        rec->set(kFiltroSql, s.sql);
    }
    f.populate();
    mostrarColumnas(i, o);
    // A type that is not in the list gives -1, which leaves the box without a choice.
    CmbTipo[k]->setCurrentIndex(CmbTipo[k]->findText(o.tipo));
    if (CmbTipo[k]->currentIndex() < 0 && CmbTipo[k]->isEditable())
        CmbTipo[k]->setEditText(o.tipo);
    // Set after mostrarColumnas has put the ticks in place, so the stored value has the last word
    // over ReportA_ItemCheck.
    CHAgru[k]->setChecked(o.agrupar);
}

// The reverse of mostrarOpcion: it reads the widgets as they stand and changes nothing. Saving
// uses the whole result, and CmdProbar1_Click uses one option of it to carry typed values over a
// new column listing.
EditorReporte FrmCreacion::editor() const
{
    EditorReporte e;
    e.nombre = TxtNombre->text();
    e.icono = Scrol->value();
    for (int i = 0; i < kOptions; ++i) {
        const size_t k = size_t(i);
        OpcionEditor& o = e.opciones[k];
        o.nombre = TxtNomOp[k]->text();
        o.sql = CmdProbar1[k]->property("Tag").toString();
        o.subSql = CmdProbar2[k]->property("Tag").toString();
        // The filter rows in the order the grid shows them.
        const grid::GridModel& f = ReportF1[k]->model();
        // Slots are handed out by position, so gaps close: with the second row removed, the former
        // third filter is stored as filter 2. Slots past the last row stay empty, and rows past
        // the tenth are left out.
        int slot = 0;
        for (grid::Row* row : f.allRows()) {
            if (slot >= kFilterSlots || !row->record())
                break;
            grid::Record* r = row->record();
            o.filtros[size_t(slot++)] = { r->cell(kFiltroNombre).text(), r->cell(kFiltroTipo).text(),
                r->cell(kFiltroReemplazo).text(), r->cell(kFiltroSql).text() };
        }
        // The text counts, not the chosen index, so a typed column name is taken too.
        o.ord = CmbOrd[k]->currentText();
        o.tipo = CmbTipo[k]->currentText();
        // Series and grouping columns in the order they were added.
        for (const auto& r : ReportY[k]->model().records())
            o.series.push_back({ int(r->cell(kYSeleccion).value().toInt()), r->cell(kYCampo).text(),
                r->cell(kYSeleccion).isChecked(), r->cell(kYCalculo).text() });
        o.agrupar = CHAgru[k]->isChecked();
        const grid::GridModel& a = ReportA[k]->model();
        for (int p = 0; p < a.columnCount(); ++p) {
            const grid::Column* col = a.columnByIndex(p);
            if (!col)
                continue;
            // Name, tick and operation are read back; `derecha` and `oculta` keep their defaults
            // here.
            ColumnaA c;
            c.nombre = col->caption();
            // The row counts are tested because mostrarColumnas and cmdagregar_Click can leave
            // this grid without records.
            if (a.recordCount() > 0)
                c.agrupa = a.record(0)->cell(col->item()).isChecked();
            if (a.recordCount() > 1)
                c.operacion = a.record(1)->cell(col->item()).text();
            o.agrupa.push_back(c);
        }
    }
    return e;
}

// Loads the report selected in the tree into the editor's widgets without showing the editor. The
// order matters: the definition is read first, then the form is cleared, then filled.
void FrmCreacion::Click()
{
    grid::GridModel& tree = Report->model();
    // An empty tree has nothing to load, so the form is cleared and the state unloaded, which
    // disables the buttons that need a report.
    if (tree.rowCount() == 0) {
        vf::ui::Limpiar(this);
        m_estado.descargado();
        actualizarBotones();
        return;
    }
    grid::Row* row = tree.firstSelectedRecordRow();
    // Only the stored definition shows: nothing of the one loaded before stays.
    EditorReporte e;
    QStringList avisos;
    if (row) {
        const qint64 id = idDeFila(row);
        const Result<CargaReporte> c = cargarEditor(m_conn, id);
        if (!c) {
            showOutcome(c.outcome(), { QStringLiteral("Click"), kVentana });
        } else {
            e = c->editor;
            avisos = c->avisos;
        }
        // Name and icon are taken from the tree's own cells, in place of those in `e`.
        e.nombre = row->record()->cell(kArbolNombre).text();
        e.icono = int(row->record()->cell(kArbolIco).value().toInt());
        m_estado.cargado(id, esRaiz(row));
    }
    // Has to come before the fields are filled, as it would wipe them afterwards.
    vf::ui::Limpiar(this);
    TxtNombre->setText(e.nombre);
    if (row)
        Scrol->setValue(e.icono);
    for (int i = 0; i < kOptions; ++i)
        mostrarOpcion(i, e.opciones[size_t(i)]);
    actualizarBotones();
    // Notices wait until the form is complete and come in one box, one to a line.
    if (!avisos.isEmpty())
        msgBox(avisos.join(QLatin1Char('\n')), MsgIcon::Exclamation);
}

// Edits the option's main query and, unless it is blank, lists its columns anew. The result goes
// to the grids of this option alone.
void FrmCreacion::CmdProbar1_Click(int index)
{
    const size_t k = size_t(index);
    m_sqlPrueba = CmdProbar1[k]->property("Tag").toString();
    // Without an editor function the text is kept as it is.
    m_sqlPrueba = editarSql ? editarSql(m_sqlPrueba) : m_sqlPrueba;
    // Stored before the columns are listed, so a query that fails to list is not lost and can be
    // opened again for correction.
    CmdProbar1[k]->setProperty("Tag", m_sqlPrueba);
    // A blank query ends here, with the columns shown before left in place.
    if (m_sqlPrueba.trimmed().isEmpty())
        return;
    const Result<ListadoColumnas> l = Listar_Columnas(m_conn, m_sqlPrueba);
    if (!showOutcome(l.outcome(), { QStringLiteral("CmdProbar1_Click"), kVentana }))
        return;
    // Starts from what the widgets hold, so that listar works on the option as currently edited.
    OpcionEditor o = editor().opciones[k];
    o.listar(l.value());
    // The X column begins empty after a listing and has to be chosen again.
    o.ord.clear();
    mostrarColumnas(index, o);
    // No grouping column is ticked after a listing; a ticked box with none would merge every row.
    CHAgru[k]->setChecked(false);
}

// The sub-query is edited and stored without listing its columns, as no grid here shows them.
void FrmCreacion::CmdProbar2_Click(int index)
{
    const size_t k = size_t(index);
    m_sqlPrueba = CmdProbar2[k]->property("Tag").toString();
    m_sqlPrueba = editarSql ? editarSql(m_sqlPrueba) : m_sqlPrueba;
    CmdProbar2[k]->setProperty("Tag", m_sqlPrueba);
}

// Collects the editor, asks for confirmation and stores. Leaving early at any point keeps the
// editor open and the state unchanged, so the user can go on from there.
void FrmCreacion::cmdgrabar_Click()
{
    const EditorReporte e = editor();
    if (e.nombre.isEmpty()) {
        msgBox(kNombreNulo, MsgIcon::Information, MsgButtons::Ok, kGuardarTitulo);
        TxtNombre->setFocus();
        return;
    }
    // The mode decides the question, its title and the meaning of the id passed on below.
    const QString modo = m_estado.Modo_Reporte;
    const bool modificar = modo == QLatin1String("modificar");
    if (msgBox(modificar ? QStringLiteral("Desea modificar el reporte")
                         : QStringLiteral("Desea Agregar el Reporte actual"),
            MsgIcon::Question, MsgButtons::YesNo, modificar ? QStringLiteral("Modificar") : QStringLiteral("Agregar"))
        != MsgResult::Yes)
        return;
    // One id, two meanings: the report to overwrite when modifying, otherwise the parent the new
    // one goes under.
    const qint64 sel = modificar ? m_estado.idCargado() : m_estado.Id_Padre;
    const Result<qint64> r = guardarReporte(m_conn, e, modo, sel);
    if (!showOutcome(r.outcome(), { QStringLiteral("cmdgrabar_Click"), kVentana }))
        return; // the editor stays open with what was typed
    // The mode is given up once the report is stored, and before the tree is read again.
    m_estado.cancelar();
    m_estado.Id_Reporte = r.value();
    Cargar_Reportes();
    mostrarEditor(false);
}

// Opens the editor blank. Each option's grids, lists and SQL properties are reset by hand, because
// Click may have filled them from the report last selected.
void FrmCreacion::cmdagregar_Click()
{
    vf::ui::Limpiar(this);
    FrReemp->hide();
    // Cleared before the filter grids are rebuilt, since its row is about to be removed.
    m_registroFiltro = nullptr;
    mostrarEditor(true);
    for (int i = 0; i < kOptions; ++i) {
        const size_t k = size_t(i);
        Setear_Grilla_Filtros(ReportF1[k]->model(), kFilasFiltro);
        filtrosEnteros(i);
        CmdProbar1[k]->setProperty("Tag", QString());
        CmdProbar2[k]->setProperty("Tag", QString());
        // A new definition starts without the chart, totals and grouping of the one loaded last.
        CmbOrd[k]->clear();
        CmbOrd[k]->setEditText(QString());
        CmbTipo[k]->setCurrentIndex(-1);
        vaciarGraficoTotales(i);
        ReportA[k]->model().removeAllRecords();
        ReportA[k]->model().removeAllColumns();
        ReportA[k]->model().populate();
        CHAgru[k]->setChecked(false);
    }
    m_estado.nuevo();
    // Taken after all resets, so the blank form counts as unchanged.
    edicionLimpia();
    TxtNombre->setFocus();
}

// Loads nothing: Click has already filled the widgets, so this switches the mode and the page.
void FrmCreacion::CmdModificar_Click()
{
    if (!showOutcome(m_estado.modificar(), { QStringLiteral("CmdModificar_Click"), kVentana }))
        return;
    mostrarEditor(true);
    edicionLimpia();
}

// The widgets are not cleared, so the sub-report starts out with the loaded report's values.
void FrmCreacion::CmdSub_Click()
{
    if (!showOutcome(m_estado.sub(), { QStringLiteral("CmdSub_Click"), kVentana }))
        return;
    mostrarEditor(true);
    edicionLimpia();
}

// Nothing is stored or read again; the list comes back and the mode is given up.
void FrmCreacion::cmdcancelar_Click()
{
    mostrarEditor(false);
    m_estado.cancelar();
}

void FrmCreacion::cmdborrar_Click()
{
    // Works on the row selected now. An id of 0 stands for no usable row, here and in the copy,
    // paste and export methods.
    const qint64 id = idDeFila(Report->model().firstSelectedRecordRow());
    if (id == 0) {
        showOutcome(Outcome::refused(QStringLiteral("Seleccione el reporte a eliminar.")),
            { QStringLiteral("cmdborrar_Click"), kVentana });
        return;
    }
    if (msgBox(QStringLiteral("Desea eliminar el registro actual"), MsgIcon::Question, MsgButtons::YesNo,
            QStringLiteral("Eliminar"))
        != MsgResult::Yes)
        return;
    if (!showOutcome(Eliminar_Reporte(m_conn, id), { QStringLiteral("cmdborrar_Click"), kVentana }))
        return;
    // Unloaded before the tree is read again, so "Modificar" and "Sub- Reporte" are disabled even
    // if that reading fails.
    m_estado.descargado();
    actualizarBotones();
    Cargar_Reportes();
}

// Remembers the id and no content. The definition is read when it is pasted, so changes saved in
// between are part of the copy.
void FrmCreacion::mnuCopiar_Click()
{
    const qint64 id = idDeFila(Report->model().firstSelectedRecordRow());
    if (id == 0)
        return;
    m_estado.copiar(id);
    actualizarBotones();
}

void FrmCreacion::MnuPegar_Click()
{
    // A selected row becomes the destination; with none selected, the one remembered from before
    // is used.
    if (const qint64 id = idDeFila(Report->model().firstSelectedRecordRow()); id != 0)
        m_estado.Reporte_Destino = id;
    Pegar(m_estado.Reporte_Destino);
}

void FrmCreacion::MnuPegarN_Click()
{
    // Destination 0 makes the copy a root, whatever row is selected.
    Pegar(0);
}

void FrmCreacion::Pegar(qint64 destino)
{
    // Qualified because this member has the same name as the function that does the work.
    const Result<qint64> r = report_designer::Pegar(m_conn, m_estado.Reporte_Copiado, destino);
    if (!showOutcome(r.outcome(), { QStringLiteral("Pegar"), kVentana }))
        return;
    msgBox(mensajePegado(), MsgIcon::Information);
    Cargar_Reportes();
}

void FrmCreacion::Report_ItemButtonClick(grid::Row* row, int item)
{
    const qint64 id = idDeFila(row);
    if (id == 0)
        return;
    if (item == kArbolId) {
        // The steps that follow work on the selection and the loaded report, not on `row`, so the
        // clicked row is made the sole selection and loaded before the editor opens.
        Report->model().selectOnly(row);
        Click();
        CmdModificar_Click();
    } else if (item == kArbolSubir) {
        const auto& subir = subsystemCalls().subirReporte;
        if (!subir)
            return;
        // The state records the id before the upload function takes over.
        m_estado.subir(id);
        subir(this, m_conn, id);
    }
}

void FrmCreacion::CmdEnviar_Click()
{
    // The tree is reloaded through the callback, whenever the called function chooses to run it.
    // It captures this dialog, so it must not be run once the dialog is gone.
    if (const auto& servidor = subsystemCalls().mostrarReportesServidor)
        servidor(this, m_conn, [this] { Cargar_Reportes(); });
}

void FrmCreacion::CmdUp_Click(int index)
{
    // The new order needs no separate saving: editor() reads the rows as the grid shows them, so
    // it decides the filter numbers.
    report_designer::CmdUp(ReportF1[size_t(index)]->model());
}

void FrmCreacion::CmdDown_Click(int index)
{
    report_designer::CmdDown(ReportF1[size_t(index)]->model());
}

// Handles the three buttons of a filter row: remove it, edit its loading query, or open the frame
// to pick its replacement text.
void FrmCreacion::ReportF1_ItemButtonClick(int index, grid::Row* row, int item)
{
    const size_t k = size_t(index);
    grid::GridModel& g = ReportF1[k]->model();
    grid::Record* rec = row ? row->record() : nullptr;
    if (!rec)
        return;
    if (item == kFiltroElim) {
        // Forgotten before the row is removed, so that an open frame cannot write into a later row
        // created at the same address.
        if (rec == m_registroFiltro)
            m_registroFiltro = nullptr;
        g.removeRow(row);
        g.redraw();
    } else if (item == kFiltroSql) {
        m_sqlPrueba = rec->cell(kFiltroSql).text();
        m_sqlPrueba = editarSql ? editarSql(m_sqlPrueba) : m_sqlPrueba;
        rec->set(kFiltroSql, m_sqlPrueba);
        g.redraw();
    } else if (item == kFiltroReemplazo) {
        // The search runs in the option's main query, not in the row's own loading query.
        const std::optional<FrameReemplazo> fr
            = abrirReemplazo(CmdProbar1[k]->property("Tag").toString(), rec->cell(kFiltroReemplazo).text());
        if (!fr) {
            msgBox(kSinWhere, MsgIcon::Exclamation);
            return;
        }
        // Kept with its original line ends, because the box shows each of them as one character
        // and positions in the two differ.
        m_textoReemplazo = fr->texto;
        const TextoEnCaja caja(m_textoReemplazo);
        TxtSql->setPlainText(caja.visto);
        FrReemp->show();
        FrReemp->raise();
        m_opcionFiltro = index;
        m_registroFiltro = rec;
        TxtSql->setFocus();
        QTextCursor c(TxtSql->document());
        if (fr->encontrado) {
            // In "a = 1\r\nand b = 2" the fragment "b = 2" runs from 11 to 16, but in the box from
            // 10 to 15, since the CR LF before it counts as one.
            c.setPosition(int(caja.enCaja(fr->inicio)));
            // Keeping the anchor turns the move into a selection from start to end.
            c.setPosition(int(caja.enCaja(fr->inicio + fr->largo)), QTextCursor::KeepAnchor);
        }
        TxtSql->setTextCursor(c);
        // The frame is already open behind the message, so the user can go on to select the right
        // fragment.
        if (!fr->encontrado)
            msgBox(kReemplazoNoEncontrado, MsgIcon::Exclamation, MsgButtons::Ok, kTituloReemplazo);
    }
}

// Writes the selected fragment and its type into the filter row the frame was opened for. Without
// a selection or without that row it changes nothing and just closes the frame.
void FrmCreacion::CmdSel_Click()
{
    grid::GridModel& g = ReportF1[size_t(m_opcionFiltro)]->model();
    const QTextCursor c = TxtSql->textCursor();
    // The row the frame was opened for, wherever the arrows have moved it; none once removed.
    grid::Record* rec = nullptr;
    // Addresses are compared and m_registroFiltro is not followed, since its row may be gone.
    for (const auto& r : g.records())
        if (r.get() == m_registroFiltro)
            rec = r.get();
    if (c.hasSelection() && rec) {
        // Cut out of the query itself, so its own line ends stay in the fragment.
        const TextoEnCaja caja(m_textoReemplazo);
        // Selection positions count in the box and are turned back into text positions: with the
        // query above, 10 to 15 becomes 5 characters from 11. A selection up to the very end is
        // covered by the extra last entry of origen.
        const qsizetype a = caja.origen[size_t(c.selectionStart())];
        const QString s = m_textoReemplazo.mid(a, caja.origen[size_t(c.selectionEnd())] - a);
        // The type follows from the fragment: 'ABC' with its apostrophes gives "Texto", a plain 15
        // gives "Numerico".
        rec->set(kFiltroTipo, tipoDeReemplazo(s));
        rec->set(kFiltroReemplazo, s);
    }
    FrReemp->hide();
    g.redraw();
}

void FrmCreacion::CmdExpor_Click()
{
    std::vector<qint64> ids;
    // Several rows may be selected; those without an id are passed over.
    for (grid::Row* r : Report->model().selectedRows())
        if (const qint64 id = idDeFila(r); id != 0)
            ids.push_back(id);
    const QString ruta = services().files->saveFile({}, {}, kFiltroTxt);
    if (ruta.isEmpty()) {
        msgBox(QStringLiteral("No se selecciono el destino del archivo"), MsgIcon::Exclamation);
        return;
    }
    Outcome o;
    {
        // The braces end the wait cursor before any message box appears.
        vf::ui::WaitCursor espera;
        o = exportarDefiniciones(m_conn, ids, ruta);
    }
    if (showOutcome(o, { QStringLiteral("CmdExpor_Click"), kVentana }))
        msgBox(QStringLiteral("El archivo se exportó correctamente"), MsgIcon::Information);
}

void FrmCreacion::CmdImpo_Click()
{
    const QString ruta = services().files->openFile({}, {}, kFiltroTxt);
    if (ruta.isEmpty())
        return;
    // A name already stored: replace that definition, import this one under another name, or not.
    const DecidirRepetido repetido = [this](const QString& nombre, const QString& sugerido) {
        const MsgResult q = msgBox(QStringLiteral("Ya existe un reporte llamado \"%1\".\r\n¿Desea reemplazarlo por el "
                                                  "del archivo?\r\n\r\nSí: reemplazarlo. No: importarlo con otro "
                                                  "nombre. Cancelar: no importar este reporte.")
                                       .arg(nombre),
            MsgIcon::Question, MsgButtons::YesNoCancel, QStringLiteral("Importar"));
        if (q == MsgResult::Yes)
            return Repetido { Repetido::Accion::Reemplazar, {} };
        // Any answer but "No", such as Cancel, leaves this report out.
        if (q != MsgResult::No)
            return Repetido { Repetido::Accion::Omitir, {} };
        const std::optional<QString> otro = inputBox(
            QStringLiteral("Nombre con el que se importa \"%1\":").arg(nombre), QStringLiteral("Importar"), sugerido);
        // Giving up at the name box also leaves the report out, so no import happens under a name
        // the user did not confirm.
        return otro ? Repetido { Repetido::Accion::Renombrar, *otro } : Repetido { Repetido::Accion::Omitir, {} };
    };
    const Importacion r = importarDefiniciones(m_conn, ruta, repetido);
    // Those stored before an error stay: the tree shows them either way.
    Cargar_Reportes();
    showOutcome(r.outcome, { QStringLiteral("CmdImpo_Click"), kVentana, ErrorWording::ErrorEn });
}

} // namespace vf::report_designer::ui
