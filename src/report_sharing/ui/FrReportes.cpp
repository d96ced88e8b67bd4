/*
 * Puts a frame over the report designer that lists the shared reports as a tree and starts their
 * download, upload and deletion, leaving the remote and database work to the Compartir functions.
 * mostrarReportesServidor finds or makes the frame, shows it, then fills it through
 * Cargar_Reportes_Web, whose false return tells the caller to hide it. The grid cells are the only
 * store of the list: download and deletion read ids, owner and tick back from them. The waiting
 * panel is shared with subirReporte by its object name under the designer.
 */
#include "report_sharing/ui/FrReportes.h"

#include "report_sharing/Compartir.h"

#include "core/cloud/ConsultaNube.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/Icons.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vf::report_sharing::ui {

namespace {

constexpr int kIconoEliminar = 76;

// Serves as the grid's icon provider, so the numbers given to addButton, kIconoEliminar included,
// index the Report set.
QIcon iconoReporte(int n)
{
    return vf::ui::icons::icon(vf::ui::icons::Set::Report, n);
}

const ErrorPlace kCarga { QStringLiteral("Cargar_Reportes_Web"), QStringLiteral("FrmCreacion") };
const ErrorPlace kBorrado { QStringLiteral("reportweb_ItemButtonClick"), QStringLiteral("FrmCreacion") };
const ErrorPlace kDescarga { QStringLiteral("CmdDescargar_Click"), QStringLiteral("FrmCreacion") };
const ErrorPlace kSubida { QStringLiteral("CmdSubir_Click"), QStringLiteral("FrmCreacion") };

// The search covers the whole child tree of `ventana`, so the frame and subirReporte get the same
// panel; a new one belongs to `ventana`, which deletes it.
vf::ui::WaitingPanel* panelDe(QWidget* ventana)
{
    if (auto* p = ventana->findChild<vf::ui::WaitingPanel*>(QStringLiteral("FrEspere")))
        return p;
    auto* p = new vf::ui::WaitingPanel(ventana);
    p->setObjectName(QStringLiteral("FrEspere"));
    return p;
}

} // namespace

// `conn` is kept by reference and must outlive the frame. Either function may be empty; both are
// tested before they are called.
FrReportes::FrReportes(
    QWidget* disenador, db::Connection& conn, std::function<qint64()> actual, std::function<void()> recargar)
    : QFrame(disenador)
    , m_conn(conn)
    , m_actual(std::move(actual))
    , m_recargar(std::move(recargar))
{
    setObjectName(QStringLiteral("FrReportes"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Reportes disponibles en el servidor Korvex"), this);
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    top->addWidget(titulo, 1);
    PushButton3 = new QPushButton(this);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    PushButton3->setFlat(true);
    top->addWidget(PushButton3);
    v->addLayout(top);
    ReportWeb = new grid::GridView(this);
    ReportWeb->setObjectName(QStringLiteral("ReportWeb"));
    ReportWeb->setIconProvider(&iconoReporte);
    ReportWeb->setGroupBoxVisible(false);
    v->addWidget(ReportWeb, 1);
    auto* botones = new QHBoxLayout;
    CmdDescargar = vf::ui::dialogButton(QStringLiteral("CmdDescargar"), QStringLiteral("Descargar"), this);
    CmdSubir = vf::ui::dialogButton(QStringLiteral("CmdSubir"), QStringLiteral("Subir"), this);
    PushButton1 = vf::ui::dialogButton(QStringLiteral("PushButton1"), QStringLiteral("Salir"), this);
    botones->addWidget(CmdDescargar);
    botones->addWidget(CmdSubir);
    botones->addStretch(1);
    botones->addWidget(PushButton1);
    v->addLayout(botones);

    // Both buttons only hide the frame, so that mostrarReportesServidor can find it again.
    connect(PushButton1, &QPushButton::clicked, this, &QWidget::hide);
    connect(PushButton3, &QPushButton::clicked, this, &QWidget::hide);
    connect(CmdDescargar, &QPushButton::clicked, this, &FrReportes::CmdDescargar_Click);
    connect(CmdSubir, &QPushButton::clicked, this, &FrReportes::CmdSubir_Click);
    connect(ReportWeb, &grid::GridView::buttonClicked, this,
        [this](grid::Row* row, int item, int) { reportweb_ItemButtonClick(row, item); });
    connect(ReportWeb, &grid::GridView::keyReleased, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F5)
            alternarElim();
    });
    // Without this the frame would appear together with a designer that is not yet on screen.
    hide();
}

vf::ui::WaitingPanel* FrReportes::espere()
{
    if (!m_espere)
        m_espere = panelDe(parentWidget() ? parentWidget() : this);
    return m_espere;
}

// Columns and rows are rebuilt on each call, so ticks and expanded roots are lost. A refusal for a
// reason other than Sin_Cuenta, such as an empty library, still returns true and leaves the empty
// grid on view.
bool FrReportes::Cargar_Reportes_Web()
{
    grid::GridModel& g = ReportWeb->model();
    g.removeAllRecords();
    // The columns go too, or a second load would add them twice.
    g.removeAllColumns();
    g.addColumn(kWebId, QStringLiteral("ID"), 27, false);
    g.addColumn(kWebNombre, QStringLiteral("Nombre"), 100, true);
    g.addColumn(kWebIco, QStringLiteral("ICO"), 0, false).setVisible(false);
    g.addColumn(kWebCliente, QStringLiteral("Cliente"), 100, false);
    g.addColumn(kWebSel, QStringLiteral("Sel"), 18, false);
    g.addColumn(kWebCli, QString(), 28, false).setVisible(false);
    // Hidden again by each load, even if alternarElim had shown it before.
    g.addColumn(kWebElim, QStringLiteral("elim"), 22, false).setVisible(false);
    for (grid::Column* col : g.columns())
        col->setEditable(col->item() == kWebSel);
    g.setTreeColumn(kWebNombre);
    // Draws the empty columns before the query, so they are in place if the load ends early.
    g.populate();

    vf::ui::WaitingPanel* panel = espere();
    panel->setValue(0);
    panel->showOver();
    cloud::Consulta_Nube nube;
    const auto r = Leer_Compartidos(nube, panel->progressWithoutEvents());
    // Taken away before showOutcome, so that a message does not come up with the panel still
    // showing.
    panel->hide();
    if (!r.isOk()) {
        showOutcome(r.outcome(), kCarga);
        return !(r.isFailed() || nube.Motivo_Rechazo() == cloud::Rechazo_Nube::Sin_Cuenta);
    }
    for (const ReporteCompartido& rep : r.value()) {
        grid::Record& rec = g.addRecord();
        // This button only carries the icon: reportweb_ItemButtonClick ignores clicks on items
        // other than kWebElim.
        rec.set(kWebId, rep.id).addButton(rep.icono, 22);
        rec.set(kWebNombre, rep.nombre);
        rec.set(kWebIco, rep.icono);
        rec.set(kWebCliente, rep.empresa);
        rec.set(kWebSel, QString()).setCheckbox(true).setChecked(false);
        rec.set(kWebCli, rep.idCli);
        rec.set(kWebElim, QString()).addButton(kIconoEliminar, 20);
        // Sub-reports get no checkbox and no delete button, since ticking and deleting work on the
        // root.
        for (const ReporteCompartido& h : rep.subreportes) {
            grid::Record& k = rec.addChild();
            k.set(kWebId, h.id).addButton(h.icono, 22);
            k.set(kWebNombre, h.nombre);
            k.set(kWebIco, h.icono);
            k.set(kWebCliente, QString());
            k.set(kWebSel, QString());
            k.set(kWebCli, h.idCli);
            k.set(kWebElim, QString());
        }
        rec.setExpanded(false);
    }
    g.populate();
    return true;
}

void FrReportes::alternarElim()
{
    // The columns are first made by Cargar_Reportes_Web; until then there is nothing to toggle.
    if (grid::Column* col = ReportWeb->model().column(kWebElim)) {
        col->setVisible(!col->isVisible());
        ReportWeb->model().populate();
    }
}

void FrReportes::reportweb_ItemButtonClick(grid::Row* row, int item)
{
    if (item != kWebElim || !row)
        return;
    if (msgBox(Pregunta_Eliminar(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The report of the row, or of the nearest root above it.
    grid::Record* rec = row->record();
    // A click below a root climbs to it, so the id and owner sent are the root's.
    while (rec && rec->parent())
        rec = rec->parent();
    if (!rec)
        return;
    cloud::Consulta_Nube nube;
    const Outcome o
        = Borrar_Compartido(nube, cloud::ajustesEnVigor().Cliente_Nube, rec->text(kWebId), rec->text(kWebCli));
    // On a refusal or failure the list stays as it was, with its ticks.
    if (!showOutcome(o, kBorrado))
        return;
    // The list is read anew rather than having one row removed. This hides the "elim" column, so
    // another deletion needs F5 first.
    if (!Cargar_Reportes_Web())
        hide();
}

void FrReportes::CmdDescargar_Click()
{
    std::vector<Marcado> marcados;
    // The cells are passed on as text, in grid order, which is also the order of the download.
    for (const auto& rec : ReportWeb->model().records())
        if (rec->cell(kWebSel).isChecked())
            marcados.push_back({ rec->text(kWebId), rec->text(kWebCli), rec->text(kWebCliente) });
    vf::ui::WaitingPanel* panel = espere();
    if (!marcados.empty()) {
        panel->setValue(0);
        panel->showOver();
        cloud::Consulta_Nube nube;
        const ResultadoDescarga r = Descargar_Reportes(nube, m_conn, marcados, panel->progressWithoutEvents());
        panel->hide();
        // One report's failure does not stop the others: with three ticked and the second failing,
        // this shows one message, naming that report's procedure, and the other two are stored.
        for (const auto& f : r.fallas)
            showOutcome(f.outcome, ErrorPlace(f.procedimiento, QStringLiteral("FrmCreacion")));
        showOutcome(r.outcome, kDescarga);
    } else {
        msgBox(Mensaje_Sin_Marcados(), MsgIcon::Information);
    }
    // Runs after failures as well, because some reports may have been stored before them; it also
    // runs when nothing was ticked.
    if (m_recargar)
        m_recargar();
}

void FrReportes::CmdSubir_Click()
{
    // Without `actual` the id is 0, and Subir_Reporte is left to refuse an id that has no local
    // report.
    subirReporte(parentWidget() ? parentWidget() : this, m_conn, m_actual ? m_actual() : 0);
}

FrReportes* mostrarReportesServidor(
    QWidget* disenador, db::Connection& conn, std::function<qint64()> actual, std::function<void()> recargar)
{
    // When the frame already exists, `conn`, `actual` and `recargar` are ignored and those of the
    // first call stay in use.
    auto* fr = disenador->findChild<FrReportes*>(QStringLiteral("FrReportes"), Qt::FindDirectChildrenOnly);
    if (!fr)
        fr = new FrReportes(disenador, conn, std::move(actual), std::move(recargar));
    const QRect area = disenador->rect();
    // Leaves a sixth of the width and a tenth of the height free on each side: a 1200 by 800
    // designer gives an 800 by 640 frame at (200, 80). It is worked out on each call, not when the
    // designer is resized later.
    fr->setGeometry(area.adjusted(area.width() / 6, area.height() / 10, -area.width() / 6, -area.height() / 10));
    fr->show();
    fr->raise();
    // The frame is hidden but still returned, so the caller may receive one that is not visible.
    if (!fr->Cargar_Reportes_Web())
        fr->hide();
    return fr;
}

// Needs only the designer window, so an upload can run without the frame having been made.
void subirReporte(QWidget* disenador, db::Connection& conn, qint64 idReporte)
{
    vf::ui::WaitingPanel* panel = panelDe(disenador);
    panel->setText(QStringLiteral("Iniciando conexion con el servidor"));
    panel->setValue(0);
    panel->showOver();
    cloud::Consulta_Nube nube;
    const Outcome o = Subir_Reporte(nube, conn, idReporte);
    panel->hide();
    // showOutcome returns true only for a success, so the confirmation never follows an error
    // message.
    if (showOutcome(o, kSubida))
        msgBox(Mensaje_Subida(), MsgIcon::Information);
}

} // namespace vf::report_sharing::ui
