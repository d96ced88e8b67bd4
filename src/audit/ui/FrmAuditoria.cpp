#include "audit/ui/FrmAuditoria.h"

#include "audit/CargarViajes.h"
#include "audit/TotalGrupal.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vf::audit::ui {

using vf::ui::dialogButton;

namespace {

const QString kVentana = QStringLiteral("FrmAuditoria");

QComboBox* combo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QGroupBox* grupo(const QString& caption, QWidget* inside, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(inside);
    return g;
}

// Refills a filter list: "Todos..." first unless the source is empty (recipes, feeds and
// operators then have none), the first entry shown.
void llenar(QComboBox* c, const ListaFiltro& l, bool todosSiempre)
{
    c->clear();
    if (todosSiempre || !l.empty())
        c->addItem(textoTodos());
    for (const EntradaFiltro& e : l)
        c->addItem(e.texto, e.dato);
    c->setCurrentIndex(0);
}

QString elegido(const QComboBox* c)
{
    const QString t = c->currentText();
    return t == textoTodos() ? QString() : t;
}

} // namespace

FrmAuditoria::FrmAuditoria(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Auditoria de Viajes"));
    buildUi();
    // The load ignores its own errors and goes on with the next step.
    const QDate hoy = today();
    setPeriodo(hoy.addDays(-7), hoy);
    llenarListas();
    llenarAgrupar();
    Columnas_Viajes(grilla());
    Report->refresh();
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size() * 0.9);
}

FrmAuditoria::~FrmAuditoria() = default;

grid::GridModel& FrmAuditoria::grilla() const
{
    return Report->model();
}

void FrmAuditoria::buildUi()
{
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FrFiltros"));
    panel->setFixedWidth(230);
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    ChAbierta = new QCheckBox(QStringLiteral("Abierta"), panel);
    ChAbierta->setObjectName(QStringLiteral("ChAbierta"));
    ChAbierta->setEnabled(false); // the discharge view only
    pl->addWidget(ChAbierta);

    auto* fechas = new QGroupBox(panel);
    auto* fl = new QGridLayout(fechas);
    DTdesde = vf::ui::dateEdit(QStringLiteral("DTdesde"), fechas);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), fechas);
    fl->addWidget(new QLabel(QStringLiteral("Desde:"), fechas), 0, 0);
    fl->addWidget(DTdesde, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Hasta:"), fechas), 1, 0);
    fl->addWidget(DThasta, 1, 1);
    pl->addWidget(fechas);

    CmbRodeo = combo(QStringLiteral("CmbRodeo"), panel);
    FrRodeo = grupo(QStringLiteral("Por Corral"), CmbRodeo, panel);
    pl->addWidget(FrRodeo);
    ChExpandir = new QCheckBox(QStringLiteral("Expandir Resultados"), panel);
    ChExpandir->setObjectName(QStringLiteral("ChExpandir"));
    pl->addWidget(ChExpandir);
    CmbReceta = combo(QStringLiteral("CmbReceta"), panel);
    pl->addWidget(grupo(QStringLiteral("Por Recetas"), CmbReceta, panel));
    CmbTurno = combo(QStringLiteral("CmbTurno"), panel);
    pl->addWidget(grupo(QStringLiteral("Por Turno"), CmbTurno, panel));
    CmbEscenario = combo(QStringLiteral("CmbEscenario"), panel);
    pl->addWidget(grupo(QStringLiteral("Por Escenario"), CmbEscenario, panel));
    CmbOperario = combo(QStringLiteral("CmbOperario"), panel);
    pl->addWidget(grupo(QStringLiteral("Por Operario"), CmbOperario, panel));
    CmbPic = combo(QStringLiteral("CmbPic"), panel);
    CmbPic->addItem(textoTodos());
    for (Banda b : { Bien, Regular, Mal })
        CmbPic->addItem(vf::ui::icons::icon(vf::ui::icons::Set::Audit, b), nombreBanda(b));
    pl->addWidget(grupo(QStringLiteral("Por Puntaje"), CmbPic, panel));
    pl->addWidget(new QLabel(QStringLiteral("Agrupado Por:"), panel));
    CmbAgrupar = combo(QStringLiteral("CmbAgrupar"), panel);
    pl->addWidget(CmbAgrupar);
    CmdCargar = dialogButton(QStringLiteral("CmdCargar"), QStringLiteral("Cargar"), panel);
    pl->addWidget(CmdCargar);
    auto* vistas = new QGroupBox(panel);
    auto* vl = new QHBoxLayout(vistas);
    OptViajes = new QRadioButton(QStringLiteral("Viajes"), vistas);
    OptViajes->setObjectName(QStringLiteral("OptViajes"));
    OptViajes->setChecked(true);
    OptCargas = new QRadioButton(QStringLiteral("Cargas"), vistas);
    OptCargas->setObjectName(QStringLiteral("OptCargas"));
    OptDescargas = new QRadioButton(QStringLiteral("Descargas"), vistas);
    OptDescargas->setObjectName(QStringLiteral("OptDescargas"));
    // The load and discharge views are not built yet.
    OptCargas->setEnabled(false);
    OptDescargas->setEnabled(false);
    vl->addWidget(OptViajes);
    vl->addWidget(OptCargas);
    vl->addWidget(OptDescargas);
    pl->addWidget(vistas);
    pl->addStretch(1);
    CmdEliminar = dialogButton(QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Seleccion"), panel);
    CmdEliminar->setEnabled(false); // deleting readings comes with the duplicates
    pl->addWidget(CmdEliminar);
    body->addWidget(panel);

    Tab = new QTabWidget(this);
    Tab->setObjectName(QStringLiteral("Tab"));
    auto* datos = new QWidget(Tab);
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(0, 0, 0, 0);
    Report = new grid::GridView(datos);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::Audit, n); });
    Report->setGroupBoxVisible(true);
    dl->addWidget(Report);
    Tab->addTab(datos, QStringLiteral("Datos"));
    auto* grafico = new QWidget(Tab);
    grafico->setObjectName(QStringLiteral("Grafico"));
    Tab->addTab(grafico, QStringLiteral("Grafico"));
    Tab->setTabEnabled(1, false); // the comparative chart is not built yet
    body->addWidget(Tab, 1);

    auto* foot = new QHBoxLayout;
    main->addLayout(foot);
    FrViaje = new QFrame(this);
    FrViaje->setObjectName(QStringLiteral("FrViaje"));
    auto* vjl = new QHBoxLayout(FrViaje);
    vjl->setContentsMargins(0, 0, 0, 0);
    vjl->addWidget(new QLabel(QStringLiteral("Ingrese el Numero de viaje a Filtrar"), FrViaje));
    TxtViaje = vf::ui::lineEdit(QStringLiteral("TxtViaje"), FrViaje);
    vjl->addWidget(TxtViaje);
    FrViaje->hide();
    foot->addWidget(FrViaje);
    foot->addStretch(1);
    CmdImprimir = dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    CmdExportar = dialogButton(QStringLiteral("CmdExportar"), QStringLiteral("EXPORTAR"), this);
    CmdExportar->setEnabled(false); // the export comes with the drill-down actions
    CmdSalir = dialogButton(QStringLiteral("CmdSalir"), QStringLiteral("Salir"), this);
    foot->addWidget(CmdImprimir);
    foot->addWidget(CmdExportar);
    foot->addWidget(CmdSalir);

    FrEspere = new vf::ui::WaitingPanel(this);
    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setSingleShot(true);
    T1->setInterval(300);

    connect(T1, &QTimer::timeout, this, &FrmAuditoria::T1_Timer);
    connect(CmdCargar, &QPushButton::clicked, this, &FrmAuditoria::CmdCargar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdImprimir, &QPushButton::clicked, this, [this] {
        grid::PrintOptions o;
        o.header = windowTitle();
        o.footer = { vf::ui::companyLine(), programTitle() };
        try {
            Report->printPreview(o);
        } catch (const std::exception& e) {
            errors::report(e, QStringLiteral("CmdImprimir_Click"), kVentana);
        }
    });
    for (QComboBox* c : { CmbReceta, CmbTurno, CmbEscenario })
        connect(c, &QComboBox::activated, this, &FrmAuditoria::recargar);
    connect(CmbOperario, &QComboBox::activated, this, [this] {
        m_operario = CmbOperario->currentData().toLongLong();
        recargar();
    });
    connect(CmbRodeo, &QComboBox::activated, this, [this] {
        try {
            m_rodeo = Buscar_Rodeo(m_conn, CmbRodeo->currentText());
        } catch (const std::exception& e) {
            m_rodeo = QStringLiteral("0");
            errors::report(e, QStringLiteral("CmbRodeo_Click"), kVentana);
        }
        recargar();
    });
    connect(CmbPic, &QComboBox::activated, this, &FrmAuditoria::CmbPic_Change);
    connect(ChExpandir, &QCheckBox::toggled, this, [this](bool on) {
        on ? grilla().expandAll() : grilla().collapseAll();
        Report->refresh();
    });
    connect(OptViajes, &QRadioButton::clicked, this, [this] {
        m_origen.clear();
        llenarAgrupar();
        m_columnaGrupo = kSinAgrupar;
        grilla().clearGroupOrder();
        Cargar_Viajes();
    });
    connect(Report, &grid::GridView::columnOrderChanged, this, [this](grid::Column* c, int reason) {
        if (reason == grid::ColumnAddedToGroup && c)
            agruparPor(c->item());
    });
    CmdCargar->installEventFilter(this);
    Report->treeView()->installEventFilter(this);
    TxtViaje->installEventFilter(this);
    vf::ui::tabOrderFromLayout(this);
}

void FrmAuditoria::llenarListas()
{
    const auto cargar = [this](QComboBox* c, ListaFiltro (*loader)(db::Connection&), const char* proc, bool todos) {
        try {
            llenar(c, loader(m_conn), todos);
        } catch (const std::exception& e) {
            errors::report(e, QString::fromLatin1(proc), kVentana);
        }
    };
    cargar(CmbRodeo, &Cargar_Rodeos, "Cargar_Rodeos", true);
    cargar(CmbReceta, &Cargar_ReceFil, "Cargar_ReceFil", false);
    cargar(CmbTurno, &Cargar_TurFil, "Cargar_TurFil", true);
    cargar(CmbEscenario, &Cargar_EsceFil, "Cargar_EsceFil", true);
    cargar(CmbOperario, &Cargar_Operarios, "Cargar_Operarios", false);
}

void FrmAuditoria::llenarAgrupar()
{
    CmbAgrupar->clear();
    CmbAgrupar->addItem(QStringLiteral("Sin Agrupar"), kSinAgrupar);
    static const int columnas[]
        = { VIdViaje, VFecha, VEscenario, VTurno, VReceta, VKgCarga, VKgDescarga, VDiferencia, VDiferenciaPorc };
    static const char* const captions[] = { "Id Viaje", "Fecha", "Escenario", "Turno", "Receta", "Kg Carga",
        "Kg Descarga", "Diferencia", "Diferencia %" };
    for (size_t i = 0; i < std::size(columnas); ++i)
        CmbAgrupar->addItem(QString::fromUtf8(captions[i]), columnas[i]);
    CmbAgrupar->setCurrentIndex(0);
}

void FrmAuditoria::setPeriodo(const QDate& desde, const QDate& hasta)
{
    DTdesde->setDate(desde);
    DThasta->setDate(hasta);
}

void FrmAuditoria::abrirDia(const QDate& dia)
{
    setPeriodo(dia, dia);
    m_origen = QStringLiteral("boton");
    m_limites = limitesDeCarga(sharedSettings());
    Cargar_Viajes();
}

FiltrosAuditoria FrmAuditoria::filtros() const
{
    FiltrosAuditoria f;
    f.desde = DTdesde->date();
    f.hasta = DThasta->date();
    f.rodeo = m_rodeo;
    f.receta = elegido(CmbReceta);
    f.turno = elegido(CmbTurno);
    f.escenario = elegido(CmbEscenario);
    f.operario = elegido(CmbOperario).isEmpty() ? 0 : m_operario;
    f.banda = bandaDeNombre(CmbPic->currentText());
    f.limites = m_limites;
    return f;
}

void FrmAuditoria::recargar()
{
    CmdCargar_Click();
}

void FrmAuditoria::CmdCargar_Click()
{
    // A filter chosen while a view loads starts no second load inside the first.
    if (m_cargando)
        return;
    m_limites = limitesDeCarga(sharedSettings());
    m_origen = QStringLiteral("boton");
    grilla().setFilterText(TxtViaje->text());
    Cargar_Viajes();
    if (CmbAgrupar->currentIndex() <= 0)
        m_columnaGrupo = kSinAgrupar;
}

void FrmAuditoria::Cargar_Viajes()
{
    if (m_cargando)
        return;
    m_cargando = true;
    // Disabled while it loads; the focus comes back to it (F2 there opens the trip-number box).
    const bool foco = CmdCargar->hasFocus();
    CmdCargar->setEnabled(false);
    T1->stop();
    grid::GridModel& g = grilla();
    g.clearGroupOrder();
    if (m_origen.isEmpty()) {
        g.removeAllRecords();
        Columnas_Viajes(g);
        g.setFooterVisible(false);
        g.populate();
        Report->refresh();
    } else {
        FrEspere->setText(QStringLiteral("Cargando ... "));
        FrEspere->setValue(0);
        FrEspere->showOver();
        const CargaVista r = audit::Cargar_Viajes(m_conn, g, filtros(), FrEspere->progressWithoutEvents());
        // Hidden also when the load stopped on an error.
        FrEspere->hide();
        Report->refresh();
        showOutcome(r.outcome, { QStringLiteral("Cargar_Viajes"), kVentana });
        const int columna = CmbAgrupar->currentData().toInt();
        if (r.outcome.isOk() && CmbAgrupar->currentIndex() > 0) {
            m_columnaGrupo = columna;
            g.addGroupColumn(columna);
            g.populate();
            agruparPor(columna);
        }
        if (ChExpandir->isChecked()) {
            g.expandAll();
            Report->refresh();
        }
    }
    m_cargando = false;
    CmdCargar->setEnabled(true);
    if (foco)
        CmdCargar->setFocus();
}

void FrmAuditoria::agruparPor(int column)
{
    if (!showOutcome(Agrupar_Totales(m_columnaGrupo), { QStringLiteral("Report_ColumnOrderChanged"), kVentana }))
        return;
    m_columnaGrupo = column;
    Quitar_Totales(grilla(), totalesViajes(), m_columnaGrupo);
    Report->refresh();
    T1->start(300);
}

void FrmAuditoria::T1_Timer()
{
    T1->stop();
    Report->refresh();
    grid::GridModel& g = grilla();
    if (!g.isGrouped())
        return;
    FrEspere->setText(QStringLiteral("Calculando Totales..."));
    FrEspere->setValue(0);
    FrEspere->showOver();
    try {
        Totales_Grupales(g, totalesViajes(), m_columnaGrupo, FrEspere->progressWithoutEvents());
    } catch (const std::exception& e) {
        FrEspere->hide();
        errors::report(e, QStringLiteral("T1_Timer"), kVentana);
        return;
    }
    FrEspere->hide();
    Report->refresh();
    Graficar_Comparativo();
}

void FrmAuditoria::Arrange(int column, grid::GridView* g)
{
    g->model().sortBy(column);
    g->refresh();
}

void FrmAuditoria::CmbPic_Change()
{
    Filtrar_Banda(grilla(), bandaDeNombre(CmbPic->currentText()));
    Report->refresh();
}

void FrmAuditoria::mostrarFiltroViaje(bool on)
{
    FrViaje->setVisible(on);
    if (on)
        TxtViaje->setFocus();
}

void FrmAuditoria::aplicarFiltroViaje()
{
    grilla().setFilterText(TxtViaje->text());
    grilla().populate();
    Report->refresh();
}

bool FrmAuditoria::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F2 && (o == CmdCargar || o == Report->treeView())) {
            mostrarFiltroViaje(true);
            return true;
        }
        if (key == Qt::Key_Escape && (o == CmdCargar || o == TxtViaje) && !FrViaje->isHidden()) {
            mostrarFiltroViaje(false);
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && o == TxtViaje) {
            aplicarFiltroViaje();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace vf::audit::ui
