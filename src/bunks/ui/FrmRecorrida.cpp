/*
 * Fills a grid with the round report and keeps the user's view of it between loads. Cargar is the
 * centre: it empties the grid, reads the report through recorrida::Cargar, refills the grid and
 * then applies the saved group, hidden columns and column order, in that sequence. Those choices
 * are written to settings files and read back on the next load, so for them the files decide and
 * not the widgets. Grouping passes through grupoAgregado, which starts T1; its handler adds the
 * totals and, with "Resumido" ticked, the summary. m_cargando marks a load in progress, so moves
 * made by the load are not saved as the user's.
 */
#include "bunks/ui/FrmRecorrida.h"

#include "bunks/ExportaPdf.h"
#include "bunks/GrupoRecorrida.h"
#include "bunks/SubirRecorrida.h"

#include "core/cloud/Ajustes.h"

#include "core/export/SpreadsheetExport.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"
#include "core/ui/DialogButton.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/QuietStep.h"
#include "core/ui/ReportPanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"
#include "core/ui/print/PdfWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::bunks::ui {

namespace {

using namespace vf::bunks::recorrida;

const QString kVentana = QStringLiteral("FrmRecorrida");

// Read by both the legend grid and the PDF, in this order. The texts hold accented letters in
// plain char strings, so both readers convert them with fromUtf8; fromLatin1 would garble
// "categoría".
const char* const kReferencias[] = {
    "PESO AL INGRESO: Kgs/Cab",
    "ENGORDE DIARIO: Kgs/Cab/Dia",
    "PESO ACTUAL: Kgs/Cab",
    "KGS GANADOS: Kgs/Cab",
    "KGS TOTALES: Kilos de Carne Totales de la Tropa",
    "TC AYER: Kilos Tal Cual de Alimento Descargado en el Corral el ultimo dia que hay datos. ",
    "TC Hoy: Kilos Tal Cual de Alimento calculado en base a la lectura programada. ",
    "% PV-TC: Consumo Tal Cual como porcentaje del peso vivo (calculado sobre lectura ayer). ",
    "% PV-MS: Consumo de Materia Seca como porcentaje del peso vivo(calculado sobre lectura actual). ",
    "Consumo Esperado: Consumo de Materia Seca por Cabeza esperado por el porcentaje de consumo del peso vivo de la "
    "categoría. ",
    "Dif Cons Teórico: Nivel de consumo real en relación al consumo esperado. ",
    "Conversion: Kilos de carne necesarios por cada kilo de carne producido. ",
    "Lectura: Ultima lectura de comederos. Kilos de Materia Seca por Cabeza. ",
    "U.P.: Ultima Pesada. ",
    "Fec U.P.: Fecha Ultima Pesada. ",
};

QFrame* panel(const char* name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    // The column chooser and the legend float over the grid outside the layouts. Without a filled
    // background the grid under them would show through.
    f->setAutoFillBackground(true);
    return f;
}

// A settings file written whole, each line ended by CR LF.
void guardar(const QString& path, const QStringList& lineas, const char* procedimiento)
{
    if (!settings::writeLines(path, lineas, true))
        msgBox(QStringLiteral("No se puede escribir ") + path + QStringLiteral(") en procedimiento ")
                + QString::fromLatin1(procedimiento) + QLatin1Char(' '),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error 75"));
}

// A settings file's lines; a missing file is created empty.
QStringList abrir(const QString& path, const char* procedimiento)
{
    if (!settings::ensureFile(path, QString())) {
        msgBox(QStringLiteral("Error No se puede crear ") + path + QStringLiteral(" en procedimiento ")
                + QString::fromLatin1(procedimiento),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral(" Error 75"));
        // The caller gets the same empty list as for an empty file, so after the message the load
        // goes on as if nothing had been saved.
        return {};
    }
    // A file that exists but cannot be read also counts as empty, here without a message.
    return settings::readLines(path).value_or(QStringList());
}

} // namespace

FrmRecorrida::FrmRecorrida(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    // The order matters: widgets first, then the connections, then the data. As the signals are
    // already connected when the combos are filled, the filling methods have to block them.
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Informe Recorrida"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    FrFiltro = panel("FrFiltro", this);
    FrFiltro->setFixedWidth(260);
    auto* filtro = new QVBoxLayout(FrFiltro);
    auto* campos = new QFormLayout;
    CmbFiltro = new QComboBox(FrFiltro);
    CmbFiltro->setObjectName(QStringLiteral("CmbFiltro"));
    CmbFiltro->setMinimumContentsLength(12);
    campos->addRow(QStringLiteral("Hotelero:"), CmbFiltro);
    CmbColum = new QComboBox(FrFiltro);
    CmbColum->setObjectName(QStringLiteral("CmbColum"));
    campos->addRow(QStringLiteral("Agrupado Por:"), CmbColum);
    filtro->addLayout(campos);
    Ch = new QCheckBox(QStringLiteral("Resumido"), FrFiltro);
    Ch->setObjectName(QStringLiteral("Ch"));
    filtro->addWidget(Ch);
    CmdVer = vf::ui::dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Cargar"), FrFiltro);
    CmdDef = vf::ui::dialogButton(QStringLiteral("CmdDef"), QStringLiteral("Vista por Defecto"), FrFiltro);
    filtro->addWidget(CmdVer);
    filtro->addWidget(CmdDef);
    filtro->addStretch(1);
    cmdcer = vf::ui::dialogButton(QStringLiteral("cmdcer"), QStringLiteral("<"), this);
    cmdcer->setFixedWidth(22);
    cmdcer->setToolTip(QStringLiteral("Filtros"));

    CmdCol = vf::ui::dialogButton(QStringLiteral("CmdCol"), QStringLiteral("Columnas"), this);
    CmdPreg = vf::ui::dialogButton(QStringLiteral("CmdPreg"), QStringLiteral("?"), this);
    CmdPreg->setToolTip(QStringLiteral("Referencias"));
    CmdPreg->setFixedWidth(30);
    Report = new grid::GridView(this);
    // The report is for reading: cells cannot be edited and one row at a time is selected.
    Report->setObjectName(QStringLiteral("Report"));
    Report->model().setAllowEdit(false);
    Report->model().setMultipleSelection(false);

    FrColum = panel("FrColum", this);
    auto* colum = new QVBoxLayout(FrColum);
    List = new QListWidget(FrColum);
    List->setObjectName(QStringLiteral("List"));
    CmdCerrar = vf::ui::dialogButton(QStringLiteral("CmdCerrar"), QStringLiteral("Cerrar"), FrColum);
    colum->addWidget(List, 1);
    colum->addWidget(CmdCerrar, 0, Qt::AlignRight);
    // No layout holds this panel, so it keeps the size given here and is placed by hand each time
    // "Columnas" is pressed. The legend panel works the same way, centred by "?".
    FrColum->resize(220, 420);
    FrColum->hide();

    FrRefe = panel("FrRefe", this);
    auto* refe = new QVBoxLayout(FrRefe);
    ReportRef = new grid::GridView(FrRefe);
    ReportRef->setObjectName(QStringLiteral("ReportRef"));
    ReportRef->model().setAllowEdit(false);
    CmdImpRef = vf::ui::dialogButton(QStringLiteral("CmdImpRef"), QStringLiteral("Imprimir"), FrRefe);
    PushButton1 = vf::ui::dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Cerrar"), FrRefe);
    auto* refeBotones = new QHBoxLayout;
    refeBotones->addStretch(1);
    refeBotones->addWidget(CmdImpRef);
    refeBotones->addWidget(PushButton1);
    refe->addWidget(ReportRef, 1);
    refe->addLayout(refeBotones);
    FrRefe->resize(640, 420);
    FrRefe->hide();

    const vf::ui::ReportButtons abajo = vf::ui::reportButtons(this, vf::ui::ExitBy::Reject, vf::ui::ExportAt::Left);
    // "EXPORTAR" offers PDF and Excel.
    auto* exportar = new QMenu(QStringLiteral("Exportar"), abajo.exportar);
    exportar->setObjectName(QStringLiteral("Exportar"));
    QAction* pdf = exportar->addAction(QStringLiteral("PDF"));
    pdf->setObjectName(QStringLiteral("pdf"));
    QAction* excel = exportar->addAction(QStringLiteral("Excel"));
    excel->setObjectName(QStringLiteral("excel"));
    abajo.exportar->setMenu(exportar);
    CmdSubir = vf::ui::dialogButton(QStringLiteral("CmdSubir"), QStringLiteral("Subir"), this);
    abajo.row->insertWidget(1, CmdSubir);

    auto* arribaGrilla = new QHBoxLayout;
    arribaGrilla->addStretch(1);
    arribaGrilla->addWidget(CmdPreg);
    arribaGrilla->addWidget(CmdCol);
    auto* grilla = new QVBoxLayout;
    grilla->addLayout(arribaGrilla);
    grilla->addWidget(Report, 1);
    auto* centro = new QHBoxLayout;
    centro->addWidget(FrFiltro);
    centro->addWidget(cmdcer, 0, Qt::AlignTop);
    centro->addLayout(grilla, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(centro, 1);
    v->addLayout(abajo.row);
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->hide();
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    // Single shot: each start gives one run of T1_Timer, 300 ms later. Starting it again while it
    // waits restarts the wait, so groupings in quick succession are totalled once.
    T1->setSingleShot(true);
    T1->setInterval(300);

    connect(cmdcer, &QPushButton::clicked, this, [this] {
        // The panel closes and opens; the grid takes the freed width.
        const bool abrir = !FrFiltro->isVisible();
        FrFiltro->setVisible(abrir);
        cmdcer->setText(abrir ? QStringLiteral("<") : QStringLiteral(">"));
    });
    connect(CmdVer, &QPushButton::clicked, this, &FrmRecorrida::Cargar);
    // This signal fires on changes made by code too, not just by the user, which is why
    // Cargar_Hoteleros blocks it while it fills the combo.
    connect(CmbFiltro, &QComboBox::currentIndexChanged, this, [this](int) { Cargar(); });
    connect(CmdDef, &QPushButton::clicked, this, &FrmRecorrida::CmdDef_Click);
    connect(CmdCol, &QPushButton::clicked, this, [this] {
        // The panel hangs from the button's lower right corner, in dialog coordinates. With that
        // corner at x = 1300 and a panel 220 wide it goes to x = 1080; on a narrow window it stops
        // at 0 and does not leave the left edge.
        const QPoint esquina = CmdCol->mapTo(this, QPoint(CmdCol->width(), CmdCol->height()));
        FrColum->move(std::max(0, esquina.x() - FrColum->width()), esquina.y() + 2);
        FrColum->show();
        FrColum->raise();
    });
    connect(CmdCerrar, &QPushButton::clicked, FrColum, &QWidget::hide);
    connect(List, &QListWidget::itemChanged, this, &FrmRecorrida::columnaTildada);
    connect(Report, &grid::GridView::columnOrderChanged, this, [this](grid::Column* c, int reason) {
        // Cargar moves columns itself to restore the order. Saving during those moves would
        // overwrite the order file with a half restored layout.
        if (reason == grid::ColumnMoved && !m_cargando)
            Guardar_Seteos_Orden();
        // A column the user drags into the grouping takes the same path as one restored by Cargar,
        // so the combo, the totals and the settings file follow it.
        if (reason == grid::ColumnAddedToGroup && c)
            grupoAgregado(c);
        Report->model().redraw();
    });
    // "activated" comes from the user alone, so setting the combo's index from code does not save
    // the group and reload.
    connect(CmbColum, &QComboBox::activated, this, &FrmRecorrida::CmbColum_Click);
    connect(Ch, &QCheckBox::clicked, this, &FrmRecorrida::Ch_Click);
    connect(T1, &QTimer::timeout, this, &FrmRecorrida::T1_Timer);
    connect(CmdPreg, &QPushButton::clicked, this, [this] {
        FrRefe->move(std::max(0, (width() - FrRefe->width()) / 2), std::max(0, (height() - FrRefe->height()) / 2));
        FrRefe->show();
        FrRefe->raise();
    });
    connect(PushButton1, &QPushButton::clicked, FrRefe, &QWidget::hide);
    connect(CmdImpRef, &QPushButton::clicked, this, &FrmRecorrida::CmdImpRef_Click);
    connect(abajo.imprimir, &QPushButton::clicked, this, &FrmRecorrida::CmdImprimir_Click);
    connect(excel, &QAction::triggered, this, &FrmRecorrida::excel_Click);
    connect(pdf, &QAction::triggered, this, &FrmRecorrida::Exporta_PDF);
    connect(CmdSubir, &QPushButton::clicked, this, &FrmRecorrida::CmdSubir_Click);

    Cargar_Hoteleros();
    Cargar_Referencias();
    // Read once for the life of the window and handed to each Cargar. Recipes changed elsewhere
    // while the window is open are not picked up until it is opened again.
    m_recetas = Matriz_Dietas(m_conn);
    if (!m_recetas.avisos.isEmpty())
        msgBox(m_recetas.avisos.join(QLatin1Char('\n')), MsgIcon::Critical);
    // The window opens with a grid made from an empty report. The data is read when the user
    // presses "Cargar" or picks an owner.
    recorrida::Llenar_Grilla(Report->model(), {});
    // This sets m_grupo and the combo but does not group the grid yet; the first Cargar does that.
    Abrir_Seteos_Grupo();
    vf::ui::tabOrderFromLayout(this);
    const QScreen* s = screen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1400, 800);
    // Leaves a margin on the screen and caps the size. An area of 1920 x 1040 gives 1500 x 800,
    // and one of 1366 x 728 gives 1326 x 668.
    resize(std::min(area.width() - 40, 1500), std::min(area.height() - 60, 800));
}

FrmRecorrida::~FrmRecorrida() = default;

QString FrmRecorrida::archivoSeteos()
{
    return settings::settingsPath(QStringLiteral("Seteos_Recorrida.ini"));
}

QString FrmRecorrida::archivoOrden()
{
    return settings::settingsPath(QStringLiteral("Seteos_Recorrida_Orden.ini"));
}

QString FrmRecorrida::archivoGrupo()
{
    return settings::settingsPath(QStringLiteral("Seteos_Recorrida_Grupo.ini"));
}

QString FrmRecorrida::archivoPdf()
{
    // The name comes from the report code and settingsPath adds the folder. Exporta_PDF offers
    // this path as the default and the user may pick another.
    return settings::settingsPath(recorrida::archivoPdf());
}

void FrmRecorrida::Cargar_Hoteleros()
{
    // The first item added to an empty combo moves its index from -1 to 0. Unblocked, that would
    // run Cargar from the constructor, before m_recetas is read.
    const QSignalBlocker llenando(CmbFiltro);
    CmbFiltro->clear();
    // The empty entry is every owner.
    CmbFiltro->addItem(QString());
    for (const auto& [numero, razon] : recorrida::Cargar_Hoteleros(m_conn))
        CmbFiltro->addItem(razon, numero);
}

void FrmRecorrida::Cargar_Referencias()
{
    grid::GridModel& g = ReportRef->model();
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(0, QStringLiteral("Referencias"), 100).setEditable(false);
    for (const char* t : kReferencias)
        g.addRecord().set(0, QString::fromUtf8(t));
    g.populate();
}

void FrmRecorrida::Cargar()
{
    // Set until the saved order has been applied. Each way out of this method has to clear it, or
    // the user's later column moves would go unsaved.
    m_cargando = true;
    // Totals still waiting from an earlier grouping would otherwise be added to a grid that is
    // being rebuilt.
    T1->stop();
    grid::GridModel& g = Report->model();
    // The grid is refilled from an empty report before the read, so a failed load does not leave
    // the previous owner's rows under the new owner's name.
    recorrida::Llenar_Grilla(g, {});
    recorrida::Opciones o;
    o.hoy = today();
    o.fechaDatosReales = session().fechaDatosReales;
    // The empty first entry was added without data, so its QVariant is invalid and o.hotelero
    // stays unset, which asks for all the owners.
    const QVariant dueno = CmbFiltro->currentData();
    if (dueno.isValid())
        o.hotelero = dueno.toLongLong();
    try {
        vf::ui::showWaitingQuietly(*FrEspere, 0);
        m_informe = recorrida::Cargar(m_conn, m_recetas, o, FrEspere->progressWithoutEvents());
        FrEspere->hide();
    } catch (const std::exception& e) {
        // The panel is hidden before the message, and the flag cleared before the early return.
        // The saved group, hidden columns and order are not applied after a failure.
        FrEspere->hide();
        m_cargando = false;
        const errors::ErrorInfo i = errors::infoOf(e);
        msgBox(i.description + QStringLiteral(" en Procedimiento Cargar"), MsgIcon::Critical, MsgButtons::Ok,
            QString::number(i.number));
        return;
    }
    recorrida::Llenar_Grilla(g, m_informe);

    // The group is read again from its file, so whoever changes it must write the file before
    // calling Cargar, as CmbColum_Click and CmdDef_Click do.
    Abrir_Seteos_Grupo();
    if (m_grupo != -1) {
        g.addGroupColumn(m_grupo, true);
        // The grid's grouping is set first and the bookkeeping after it: grupoAgregado hides the
        // column, sets the combo and starts the timer for the totals. The totals therefore appear
        // after Cargar has returned.
        grupoAgregado(g.column(m_grupo));
    }

    // The chooser needs the grid's columns, so it is filled by the first successful load. Later
    // loads keep its items and ticks.
    if (List->count() == 0)
        llenarSelector();
    Abrir_Seteos();
    Abrir_Seteos_Orden();
    // Cleared after Abrir_Seteos_Orden, since the moves made there are the ones the flag has to
    // cover.
    m_cargando = false;
}

void FrmRecorrida::llenarSelector()
{
    // Setting a tick raises itemChanged, and columnaTildada would then save a half filled list as
    // the user's choice.
    const QSignalBlocker llenando(List);
    List->clear();
    for (const grid::Column* c : Report->model().columns()) {
        auto* item = new QListWidgetItem(c->caption(), List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The saved choice is applied to the grid first, because the ticks below are taken from the
    // visibility of the columns.
    Abrir_Seteos();
    for (int i = 0; i < List->count(); ++i) {
        QListWidgetItem* item = List->item(i);
        bool visible = true;
        // The grouping column is hidden by the grouping, not by the user's choice.
        for (const grid::Column* c : Report->model().columns())
            if (c->caption() == item->text())
                visible = c->isVisible() || Report->model().isGroupedBy(c->item());
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    }
}

void FrmRecorrida::columnaTildada(QListWidgetItem*)
{
    // The item that changed is not used: the whole list is applied to the grid again, matching
    // items to columns by caption. The grouped column is skipped, so ticking it does not bring it
    // back into view while the grouping hides it.
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem* item = List->item(i);
        for (grid::Column* c : Report->model().columns())
            if (c->caption() == item->text() && !Report->model().isGroupedBy(c->item()))
                c->setVisible(item->checkState() == Qt::Checked);
    }
    Guardar_Seteos();
}

void FrmRecorrida::Guardar_Seteos()
{
    // The file holds the captions of the unticked columns, one per line. An empty file thus means
    // that all are shown, and a column whose caption is later changed comes back visible.
    QStringList ocultas;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() != Qt::Checked)
            ocultas << List->item(i)->text();
    guardar(archivoSeteos(), ocultas, "Guardar_Seteos");
}

void FrmRecorrida::Abrir_Seteos()
{
    // This hides and does not show: a column missing from the file keeps the visibility it has.
    // Lines that match no caption are ignored.
    for (const QString& linea : abrir(archivoSeteos(), "Abrir_Seteos"))
        for (grid::Column* c : Report->model().columns())
            if (c->caption() == linea)
                c->setVisible(false);
}

void FrmRecorrida::Guardar_Seteos_Orden()
{
    QStringList lineas;
    grid::GridModel& g = Report->model();
    for (int i = 0; i < g.columnCount(); ++i) {
        const grid::Column* c = g.columnByIndex(i);
        // Each line is "caption:position". The caption is the key when reading back, and the first
        // colon ends it, so captions must be free of colons.
        if (c)
            lineas << c->caption() + QLatin1Char(':') + QString::number(c->position());
    }
    guardar(archivoOrden(), lineas, "Guardar_Seteos_Orden");
}

void FrmRecorrida::Abrir_Seteos_Orden()
{
    struct Lugar {
        QString caption;
        int posicion = 0;
    };
    std::vector<Lugar> lugares;
    for (const QString& linea : abrir(archivoOrden(), "Abrir_Seteos_Orden")) {
        // A line "Lectura:4" gives the caption "Lectura" and position 4. Lines with no colon, with
        // text that is not a number or with a negative position are skipped, so a damaged line
        // costs the place of one column.
        const qsizetype dos = linea.indexOf(QLatin1Char(':'));
        if (dos < 0)
            continue;
        bool ok = false;
        const int pos = linea.mid(dos + 1).trimmed().toInt(&ok);
        if (ok && pos >= 0)
            lugares.push_back({ linea.left(dos), pos });
    }
    // Placed from the first position on, each move keeps the places already set.
    std::stable_sort(
        lugares.begin(), lugares.end(), [](const Lugar& a, const Lugar& b) { return a.posicion < b.posicion; });
    // The columns are walked over a copy of the list, because moveColumn changes their order
    // during the loop. A position past the end is cut to the last one: with 10 columns, a saved 12
    // becomes 9.
    grid::GridModel& g = Report->model();
    for (const Lugar& l : lugares)
        for (grid::Column* c : std::vector<grid::Column*>(g.columns()))
            if (c->caption() == l.caption)
                g.moveColumn(c, std::min(l.posicion, g.columnCount() - 1));
}

void FrmRecorrida::CmdDef_Click()
{
    // Both files are written before either result is looked at, so a failure of the first does not
    // stop the second. The file of hidden columns is left alone: the default view resets group and
    // order, and the user's hidden columns stay hidden.
    const bool grupo = settings::writeText(archivoGrupo(), QString());
    const bool orden = settings::writeText(archivoOrden(), QString());
    if (!grupo || !orden) {
        msgBox(QStringLiteral("Error 75 (No se puede escribir la vista) in procedure CmdDef_Click of Formulario "
                              "FrmRecorrida"));
        return;
    }
    // Cargar reads the emptied files back, which is what brings the default view to the screen.
    Cargar();
}

grid::PrintOptions FrmRecorrida::opcionesImpresion(const QString& titulo) const
{
    grid::PrintOptions o;
    const QString fecha = today().toString(QStringLiteral("dd/MM/yyyy"));
    // The date is joined straight to the title, so callers pass a title that ends in its own
    // separator, such as "Informe Recorrida - ".
    o.header = titulo + fecha;
    o.footer = { vf::ui::companyLine(), programTitle() + QStringLiteral(" - ") + fecha };
    o.landscape = true;
    o.marginMm = 2;
    // Columns that go on in bands keep the owner, pen and tropa in front.
    o.headingColumns = 3;
    return o;
}

void FrmRecorrida::CmdImprimir_Click()
{
    // The legend follows as a second preview of its own, upright instead of landscape.
    Report->printPreview(opcionesImpresion(QStringLiteral("Informe Recorrida - ")));
    CmdImpRef_Click();
}

void FrmRecorrida::CmdImpRef_Click()
{
    grid::PrintOptions o = opcionesImpresion(QStringLiteral("Referencias Informe Recorrida - "));
    // The legend is a single column of text, so it overrides the landscape page set for the
    // report.
    o.landscape = false;
    ReportRef->printPreview(o);
}

void FrmRecorrida::excel_Click()
{
    spreadsheet::exportGridWithDialog(grid::toExportTable(Report->model()), QString());
}

void FrmRecorrida::Abrir_Seteos_Grupo()
{
    const QString path = archivoGrupo();
    if (!settings::ensureFile(path, QString()))
        msgBox(
            QStringLiteral("Error No se puede crear ") + path + QStringLiteral(" en procedimiento Abrir_Seteos_Grupo"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral(" Error 75"));
    // Runs even when the file could not be created. From here on m_grupo is the number of the
    // grouping column, or -1 for no grouping.
    m_grupo = recorrida::Leer_Grupo(settings::readText(path));
    const QSignalBlocker llenando(CmbColum);
    CmbColum->clear();
    CmbColum->addItem(QStringLiteral("Sin Agrupar"));
    for (const DefColumna& d : columnas())
        CmbColum->addItem(d.caption);
    // "Sin Agrupar" takes index 0, so column 2 sits at index 3. With no group the combo is left
    // with nothing selected.
    CmbColum->setCurrentIndex(m_grupo == -1 ? -1 : m_grupo + 1);
}

void FrmRecorrida::Guardar_Seteos_Grupo(int grupo)
{
    if (!settings::writeText(archivoGrupo(), QString::number(grupo)))
        msgBox(QStringLiteral("No se puede escribir ") + archivoGrupo()
                + QStringLiteral(") en procedimiento Guardar_Seteos_Grupo "),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error 75"));
}

void FrmRecorrida::CmbColum_Click(int index)
{
    // Undoes the shift of the combo: index 0 gives -1 and index 3 gives column 2. This takes a
    // column's number in the grid to be its place in columnas(), so the two must stay in step.
    m_grupo = index <= 0 ? -1 : index - 1;
    // Saved before the reload, because Cargar replaces m_grupo with what the file says; in the
    // other order the old group would come back.
    Guardar_Seteos_Grupo(m_grupo);
    Cargar();
}

void FrmRecorrida::grupoAgregado(grid::Column* c)
{
    grid::GridModel& g = Report->model();
    // Reached from the grid's grouping event and from Cargar, so m_grupo, the combo and the file
    // end up agreeing whichever way the grouping was made.
    m_grupo = c->item();
    c->setVisible(false);
    {
        const QSignalBlocker poniendo(CmbColum);
        CmbColum->setCurrentIndex(m_grupo + 1);
    }
    // Totals belong to the grouping they were worked out for, so earlier ones go before the new
    // ones are made by T1_Timer.
    recorrida::Quitar_Totales(g);
    g.populate();
    T1->start();
    Guardar_Seteos_Grupo(m_grupo);
}

void FrmRecorrida::T1_Timer()
{
    T1->stop();
    grid::GridModel& g = Report->model();
    g.populate();
    // The grouping may have been undone during the wait; there are then no groups to total.
    if (!g.isGrouped())
        return;
    try {
        vf::ui::showWaitingQuietly(*FrEspere, int(g.allRows().size()));
        recorrida::Totales_Agrupados(g, FrEspere->progressWithoutEvents());
        FrEspere->hide();
    } catch (const std::exception& e) {
        FrEspere->hide();
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("T1_Timer"), kVentana));
        return;
    }
    // Called with the box ticked, so Ch_Click goes to the summary. Its unticked branch reloads the
    // grid, and with a saved group that would start this timer again.
    if (Ch->isChecked())
        Ch_Click();
    g.redraw();
}

void FrmRecorrida::Ch_Click()
{
    grid::GridModel& g = Report->model();
    // The summary is not undone row by row: unticking loads the report again, which brings back
    // the detail, the grouping and, after the timer, the totals.
    if (!Ch->isChecked()) {
        Cargar();
        return;
    }
    // Without totals there is nothing to sum up yet: the next grouping makes the summary.
    const bool hayTotales = std::any_of(g.records().begin(), g.records().end(),
        [](const std::unique_ptr<grid::Record>& r) { return recorrida::esTotalAgrupado(*r); });
    if (hayTotales)
        recorrida::Resumir(g, m_grupo);
}

void FrmRecorrida::Exporta_PDF()
{
    // Where the user says, the data folder's file offered; a cancelled dialog writes nothing.
    QString path = services().files->saveFile(
        QStringLiteral("Seleccione la carpeta de destino"), archivoPdf(), QStringLiteral("Archivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The ending is compared without regard to case: "ronda.PDF" stays as it is, while "ronda.v2"
    // becomes "ronda.v2.pdf".
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    // Takes path by reference after the ending is settled, so the message names the file that was
    // really tried.
    const auto fallo = [&path] {
        msgBox(QStringLiteral("Error 75 (No se puede escribir ") + path
            + QStringLiteral(") in procedure Exporta_PDF of Formulario FrmRecorrida"));
    };
    // No document means the file could not be opened for writing; nothing is drawn in that case.
    std::unique_ptr<vf::print::PdfDocument> doc = vf::ui::print::createPdf(path);
    if (!doc) {
        fallo();
        return;
    }
    recorrida::OpcionesPdf o;
    o.hotelero = CmbFiltro->currentText();
    o.hoy = today();
    o.logo = vf::ui::icons::logoPicture().path();
    for (const char* t : kReferencias)
        o.referencias << QString::fromUtf8(t);
    // The grid is passed as it stands, with the grouping and the summary the user has on screen.
    if (!recorrida::Exporta_PDF(*doc, Report->model(), o)) {
        fallo();
        return;
    }
    msgBox(QStringLiteral(" Datos exportados en ") + path, MsgIcon::Information);
    services().desktop->open(path);
}

void FrmRecorrida::CmdSubir_Click()
{
    Outcome o;
    {
        // The inner block ends the waiting scope before showOutcome runs, so the message does not
        // appear with the waiting panel still up.
        const vf::ui::WaitingScope espera(
            *FrEspere, QStringLiteral("Iniciando conexion con el servidor"), Report->model().recordCount());
        // What goes up is the grid's present content, not a fresh read of the database. The cloud
        // settings are taken at the moment of the click.
        o = recorrida::Subir_Recorrida(Report->model(), cloud::ajustesEnVigor(), FrEspere->progressWithoutEvents());
    }
    showOutcome(o, ErrorPlace(recorrida::procedimientoSubir(), kVentana));
}

} // namespace vf::bunks::ui
