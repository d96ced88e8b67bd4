#include "pens/ui/FrmRodeos.h"

#include "pens/ConteoStockCarne.h"
#include "pens/RodeoData.h"
#include "pens/ui/Screens.h"

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"
#include "feeding_plan/ViajesPlan.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/LaterServices.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/grid/GridPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace vf::pens::ui {

namespace {

const QString kWindow = QStringLiteral("FrmRodeos");
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kOldValueRole = Qt::UserRole + 2;

// A drop-down list of fixed entries as a cell's editor.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList choices;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QTableWidgetItem* cell(const QString& text, bool editable, Qt::Alignment align = Qt::AlignLeft)
{
    auto* it = new QTableWidgetItem(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
    it->setTextAlignment(int(align | Qt::AlignVCenter));
    return it;
}

QTableWidget* newTable(const QString& name, const QStringList& captions, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return t;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

void fillCombo(QComboBox* box, const ComboList& list)
{
    box->clear();
    if (list.entries.empty()) {
        box->addItem(list.emptyText);
        box->setCurrentIndex(0);
        return;
    }
    for (const ComboEntry& e : list.entries)
        box->addItem(e.text, e.key);
    box->setCurrentIndex(-1);
    box->setEditText(QStringLiteral("Seleccione..."));
}

void showIn(QComboBox* box, qint64 key)
{
    const int i = box->findData(key);
    box->setCurrentIndex(i);
    if (i < 0)
        box->setEditText(QString());
}

} // namespace

FrmRodeos::FrmRodeos(db::Connection& c, QWidget* parent) : QDialog(parent), m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Corrales"));
    buildUi();
    const bool hacienda = sharedSettings().Usar_Menu_Hacienda;
    // Head counts come from the batches when the cattle menu is in use.
    TxtCab->setReadOnly(hacienda);
    tabs->setTabVisible(tabs->indexOf(tabExistencia), hacienda);
    CmdSincro->setVisible(!hacienda);
    habilitarEdicion(false);
    try {
        Cargar_Categorias();
        Cargar_Actividad();
        Cargar_Datos();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Form_Load"), kWindow);
    }
    botones(Estado::SinSeleccion);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        resize(1100, std::max(400, s->availableGeometry().height() - 100));
}

FrmRodeos::~FrmRodeos() = default;

void FrmRodeos::buildUi()
{
    auto* top = new QHBoxLayout(this);

    FrHac = new QFrame(this);
    FrHac->setObjectName(QStringLiteral("FrHac"));
    auto* left = new QVBoxLayout(FrHac);
    Report = new QTreeWidget(FrHac);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setColumnCount(13);
    Report->setHeaderLabels({"ID", "Nombre del Corral", "Categoria", "Actividad", "Corral", "Cabezas Actuales",
                             "Prioridad de Descarga", "Codigo para exportar", "Produce", "Entrega", "id cat", "id act",
                             "id corr"});
    for (int col : {3, 4, 7, 8, 9, 10, 11, 12})
        Report->setColumnHidden(col, true);
    Report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Report->setRootIsDecorated(true);
    left->addWidget(Report);
    auto* leftButtons = new QHBoxLayout;
    cmdagregar = button(QStringLiteral("cmdagregar"), QStringLiteral("Agregar"), FrHac);
    CmdModificar = button(QStringLiteral("CmdModificar"), QStringLiteral("Modificar"), FrHac);
    CmdReut = button(QStringLiteral("CmdReut"), QStringLiteral("Reutilizar"), FrHac);
    cmdborrar = button(QStringLiteral("cmdborrar"), QStringLiteral("Eliminar"), FrHac);
    CmdVer = button(QStringLiteral("CmdVer"), QStringLiteral("Refrescar"), FrHac);
    CmdSincro = button(QStringLiteral("CmdSincro"), QStringLiteral("Sincronizar Cabezas"), FrHac);
    for (QPushButton* b : {cmdagregar, CmdModificar, CmdReut, cmdborrar, CmdVer, CmdSincro})
        leftButtons->addWidget(b);
    left->addLayout(leftButtons);
    top->addWidget(FrHac, 1);

    auto* right = new QVBoxLayout;
    fr = new QFrame(this);
    fr->setObjectName(QStringLiteral("fr"));
    auto* form = new QGridLayout(fr);
    TxtId = edit(QStringLiteral("TxtId"), fr);
    TxtDes = edit(QStringLiteral("TxtDes"), fr);
    TxtCab = edit(QStringLiteral("TxtCab"), fr);
    txtProd = edit(QStringLiteral("txtProd"), fr);
    TxtRf = edit(QStringLiteral("TxtRf"), fr);
    TxtRf->setMaxLength(15);
    TxtConsu = edit(QStringLiteral("TxtConsu"), fr);
    UpDown1 = new QSpinBox(fr);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 1000000);
    CmbCat = new QComboBox(fr);
    CmbCat->setObjectName(QStringLiteral("CmbCat"));
    CmbCat->setEditable(true);
    CmbCat->setInsertPolicy(QComboBox::NoInsert);
    CmbAct = new QComboBox(fr);
    CmbAct->setObjectName(QStringLiteral("CmbAct"));
    CmbAct->setEditable(true);
    CmbAct->setInsertPolicy(QComboBox::NoInsert);
    CmbCorral = new QComboBox(fr);
    CmbCorral->setObjectName(QStringLiteral("CmbCorral"));
    CmbCorral->setEditable(true);
    CmbCorral->setInsertPolicy(QComboBox::NoInsert);
    ChLec = new QCheckBox(QStringLiteral("Produce Leche"), fr);
    ChLec->setObjectName(QStringLiteral("ChLec"));
    ChEnt = new QCheckBox(QStringLiteral("Entrega Leche"), fr);
    ChEnt->setObjectName(QStringLiteral("ChEnt"));
    auto* CmdCat = button(QStringLiteral("CmdCat"), QStringLiteral("..."), fr);
    auto* CmdAct = button(QStringLiteral("CmdAct"), QStringLiteral("..."), fr);
    auto* CmdCorral = button(QStringLiteral("CmdCorral"), QStringLiteral("..."), fr);
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(label, fr), row, 0);
        form->addWidget(w, row, 1);
        if (extra)
            form->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Id Corral:"), TxtId, new QLabel(QStringLiteral("Ingrese solo números"), fr));
    addRow(QStringLiteral("Nombre:"), TxtDes);
    addRow(QStringLiteral("Categoria:"), CmbCat, CmdCat);
    addRow(QStringLiteral("Actividad:"), CmbAct, CmdAct);
    addRow(QStringLiteral("Corral:"), CmbCorral, CmdCorral);
    addRow(QStringLiteral("Cabezas:"), TxtCab);
    addRow(QStringLiteral("Prioridad:"), txtProd, UpDown1);
    addRow(QStringLiteral("RFID:"), TxtRf);
    addRow(QStringLiteral("Codigo para exportar:"), TxtConsu);
    form->addWidget(ChLec, row, 0);
    form->addWidget(ChEnt, row, 1);
    right->addWidget(fr);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto* tabPlan = new QWidget(tabs);
    auto* planLayout = new QVBoxLayout(tabPlan);
    planLayout->addWidget(new QLabel(QStringLiteral("Lectura de Comederos"), tabPlan));
    ReportA = newTable(QStringLiteral("ReportA"),
                       {"cor", "Escenario", "KgMS/Cab", "Lectura", "KgMS/Cab/Final", QString(), QString()}, tabPlan);
    ReportA->setColumnHidden(0, true);
    ReportA->setItemDelegateForColumn(1, new ChoiceDelegate(ReportA));
    planLayout->addWidget(ReportA);
    planLayout->addWidget(new QLabel(QStringLiteral("Sumatorias"), tabPlan));
    auto* cmdEsce = button(QStringLiteral("cmdEsce"), QStringLiteral("Escenarios"), tabPlan);
    planLayout->addWidget(cmdEsce);
    tabs->addTab(tabPlan, QStringLiteral("Lectura de Comederos"));

    auto* tabDist = new QWidget(tabs);
    auto* distLayout = new QVBoxLayout(tabDist);
    ReportDist = newTable(QStringLiteral("ReportDist"),
                          {"Hora", "Escenario", "Turno", "Receta", "% Receta", "Kg Totales", QString(), QString(),
                           "Agrupa", "id_via"},
                          tabDist);
    ReportDist->setColumnHidden(8, true);
    ReportDist->setColumnHidden(9, true);
    for (int col : {1, 2, 3})
        ReportDist->setItemDelegateForColumn(col, new ChoiceDelegate(ReportDist));
    distLayout->addWidget(ReportDist);
    ReportTot = newTable(QStringLiteral("ReportTot"), {"Escenario", "% Receta", "Kg Totales"}, tabDist);
    ReportTot->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportTot->setMaximumHeight(110);
    distLayout->addWidget(ReportTot);
    auto* PushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("Viajes"), tabDist);
    distLayout->addWidget(PushButton1);
    tabs->addTab(tabDist, QStringLiteral("Distribucion de Recetas"));

    tabExistencia = new QWidget(tabs);
    auto* exLayout = new QVBoxLayout(tabExistencia);
    ReportEX = newTable(QStringLiteral("ReportEX"),
                        {"Fecha Ingreso", "Nº Tropa", "Categoria", "id", "Estadia", "Cabezas", "Kg/Cabezas",
                         "Kg Totales", "Engorde Diario", "Hotelero", "Eliminar"},
                        tabExistencia);
    ReportEX->setColumnHidden(3, true);
    ReportEX->setEditTriggers(QAbstractItemView::NoEditTriggers);
    exLayout->addWidget(ReportEX);
    LblTotEx = new QLabel(tabExistencia);
    LblTotEx->setObjectName(QStringLiteral("LblTotEx"));
    LblTotEx->setAlignment(Qt::AlignRight);
    exLayout->addWidget(LblTotEx);
    tabs->addTab(tabExistencia, QStringLiteral("Existencia del Corral"));
    right->addWidget(tabs, 1);

    FrViajes = new QFrame(this);
    FrViajes->setObjectName(QStringLiteral("FrViajes"));
    auto* viaLayout = new QVBoxLayout(FrViajes);
    ReportVia = new QTreeWidget(FrViajes);
    ReportVia->setObjectName(QStringLiteral("ReportVia"));
    ReportVia->setHeaderLabels({"Id", "Hora", "Receta", "Escenario", "Turno", "Kg Totales"});
    viaLayout->addWidget(ReportVia);
    auto* viaButtons = new QHBoxLayout;
    ChExpa = new QCheckBox(QStringLiteral("Expandir o contraer todos"), FrViajes);
    ChExpa->setObjectName(QStringLiteral("ChExpa"));
    auto* CmdVerTo = button(QStringLiteral("CmdVerTo"), QStringLiteral("Ver Todos"), FrViajes);
    auto* PushButton4 = button(QStringLiteral("PushButton4"), QStringLiteral("Cerrar"), FrViajes);
    auto* PushButton2 = button(QStringLiteral("PushButton2"), QStringLiteral("X"), FrViajes);
    viaButtons->addWidget(ChExpa);
    viaButtons->addStretch();
    for (QPushButton* b : {CmdVerTo, PushButton4, PushButton2})
        viaButtons->addWidget(b);
    viaLayout->addLayout(viaButtons);
    FrViajes->hide();
    right->addWidget(FrViajes, 1);

    auto* bottom = new QHBoxLayout;
    cmdgrabar = button(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdcancelar = button(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), this);
    CmdImprimir = button(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    cmdsalir = button(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    bottom->addWidget(cmdgrabar);
    bottom->addWidget(cmdcancelar);
    bottom->addStretch();
    bottom->addWidget(CmdImprimir);
    bottom->addWidget(cmdsalir);
    right->addLayout(bottom);
    top->addLayout(right, 1);

    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setSingleShot(true);
    T1->setInterval(100);

    for (QLineEdit* e : {TxtId, TxtCab, txtProd})
        vf::ui::installSoloNumeros(e);

    connect(cmdagregar, &QPushButton::clicked, this, &FrmRodeos::cmdAgregar_Click);
    connect(CmdModificar, &QPushButton::clicked, this, &FrmRodeos::CmdModificar_Click);
    connect(CmdReut, &QPushButton::clicked, this, &FrmRodeos::CmdReut_Click);
    connect(cmdborrar, &QPushButton::clicked, this, &FrmRodeos::cmdBorrar_Click);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmRodeos::CmdGrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &FrmRodeos::cmdCancelar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmRodeos::CmdImprimir_Click);
    connect(CmdVer, &QPushButton::clicked, this, &FrmRodeos::Cargar_Datos);
    connect(CmdSincro, &QPushButton::clicked, this, &FrmRodeos::CmdSincro_Click);
    connect(CmdCat, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("categorias_Hacienda"), QStringLiteral("FrmCategorias"));
        Cargar_Categorias();
    });
    connect(CmdAct, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("actividad"), QStringLiteral("FrmAgregar"));
        Cargar_Actividad();
    });
    connect(CmdCorral, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("Corral"), QStringLiteral("FrmCorrales"));
        Cargar_Corral();
    });
    connect(cmdEsce, &QPushButton::clicked, this, [this] {
        abrirEditor(QStringLiteral("escenarios"), QStringLiteral("FrmAgregar"));
        Cargar_Escenarios();
        Calcular_Distribucion();
    });
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        FrViajes->show();
        FrViajes->raise();
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
        Cargar_Viajes(false);
    });
    connect(CmdVerTo, &QPushButton::clicked, this, [this] { Cargar_Viajes(true); });
    connect(PushButton4, &QPushButton::clicked, FrViajes, &QWidget::hide);
    connect(PushButton2, &QPushButton::clicked, FrViajes, &QWidget::hide);
    connect(ChExpa, &QCheckBox::toggled, this, [this](bool on) { on ? ReportVia->expandAll() : ReportVia->collapseAll(); });

    connect(CmbCat, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_cat = CmbCat->itemData(i).toLongLong(); });
    // A category must be picked from the list: typing forgets the chosen one.
    connect(CmbCat->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { m_cat = 0; });
    connect(CmbAct, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_act = CmbAct->itemData(i).toLongLong();
        Cargar_Corral();
    });
    connect(CmbCorral, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_corral = CmbCorral->itemData(i).toLongLong(); });
    connect(UpDown1, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_loading)
            txtProd->setText(QString::number(v));
    });
    connect(txtProd, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_loading = true;
        UpDown1->setValue(int(fmt::CLng(t)));
        m_loading = false;
    });
    connect(TxtConsu, &QLineEdit::editingFinished, this, [this] { TxtConsu->setText(TxtConsu->text().toUpper()); });
    connect(ChLec, &QCheckBox::toggled, this, [this](bool on) {
        ChEnt->setChecked(false);
        ChEnt->setEnabled(on);
    });
    connect(TxtCab, &QLineEdit::textEdited, this, [this] { Calcular_Distribucion(); });

    connect(Report, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_loading)
            Report_Click();
    });
    connect(Report, &QTreeWidget::itemDoubleClicked, this, &FrmRodeos::Report_DoubleClick);
    connect(Report, &QTreeWidget::itemChanged, this, &FrmRodeos::report_ValueChanging);
    Report->installEventFilter(this);

    connect(ReportA, &QTableWidget::itemChanged, this, &FrmRodeos::ReportA_ValueChanging);
    connect(ReportA, &QTableWidget::cellClicked, this, [this](int r, int col) {
        if (r < 0 || r >= int(m_escenarios.size()))
            return;
        if (col == 5)
            m_escenarios.erase(m_escenarios.begin() + r);
        else if (col == 6)
            m_escenarios.insert(m_escenarios.begin() + r + 1, feeding_plan::ScenarioRow{});
        else
            return;
        mostrarEscenarios();
    });
    connect(ReportDist, &QTableWidget::itemChanged, this, &FrmRodeos::ReportDist_ValueChanging);
    connect(ReportDist, &QTableWidget::cellClicked, this, [this](int r, int col) {
        if (r < 0 || r >= int(m_lineas.size()))
            return;
        if (col == 6) {
            m_lineas.erase(m_lineas.begin() + r);
            mostrarDistribucion();
            T1->start();
        } else if (col == 7) {
            m_lineas.insert(m_lineas.begin() + r + 1, feeding_plan::DistributionLine{});
            mostrarDistribucion();
        }
    });
    connect(ReportEX, &QTableWidget::cellClicked, this, [this](int r, int col) {
        if (col == 10)
            borrarLote(r);
    });
    connect(T1, &QTimer::timeout, this, &FrmRodeos::correrT1);
}

bool FrmRodeos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Report || event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
        cmdBorrar_Click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves to the next pen, keeping the column.
        QTreeWidgetItem* row = filaSeleccionada();
        QTreeWidgetItem* next = row ? Report->itemBelow(row) : nullptr;
        while (next && next->data(0, kGroupRole).toBool())
            next = Report->itemBelow(next);
        if (next) {
            m_loading = true;
            Report->clearSelection();
            next->setSelected(true);
            Report->setCurrentItem(next, Report->currentColumn(), QItemSelectionModel::NoUpdate);
            m_loading = false;
            Report_Click();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- state

void FrmRodeos::botones(Estado e)
{
    const bool editing = e == Estado::Editando;
    const bool selected = e == Estado::Seleccionado;
    cmdagregar->setEnabled(!editing);
    CmdModificar->setEnabled(selected);
    CmdReut->setEnabled(selected);
    cmdborrar->setEnabled(selected);
    cmdgrabar->setEnabled(editing);
    cmdcancelar->setEnabled(editing || selected);
    CmdImprimir->setEnabled(selected || e == Estado::SinSeleccion);
}

void FrmRodeos::habilitarEdicion(bool on)
{
    fr->setEnabled(on);
    FrHac->setEnabled(!on);
}

RodeoForm FrmRodeos::formulario() const
{
    RodeoForm f;
    f.id = TxtId->text();
    f.descripcion = TxtDes->text();
    f.cat = m_cat;
    f.act = m_act;
    f.corral = m_corral;
    f.cabezas = TxtCab->text().trimmed().isEmpty() ? QStringLiteral("0") : TxtCab->text();
    f.prioridad = txtProd->text();
    f.rfid = TxtRf->text();
    f.codExporta = TxtConsu->text();
    f.produceLeche = ChLec->isChecked();
    f.entregaLeche = ChEnt->isChecked();
    return f;
}

QTreeWidgetItem* FrmRodeos::filaSeleccionada() const
{
    for (int g = 0; g < Report->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Report->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->isSelected())
                return group->child(i);
    }
    return nullptr;
}

QStringList FrmRodeos::rodeosSeleccionados() const
{
    QStringList ids;
    for (QTreeWidgetItem* it : Report->selectedItems())
        if (!it->data(0, kGroupRole).toBool())
            ids << it->text(0);
    return ids;
}

// ---- loading

void FrmRodeos::Cargar_Datos()
{
    try {
        const std::vector<PenListRow> rows = pens::Cargar_Datos(m_conn);
        m_loading = true;
        Report->clear();
        std::map<QString, QTreeWidgetItem*> groups;
        for (const PenListRow& p : rows) {
            QTreeWidgetItem*& group = groups[p.actividad];
            if (!group) {
                group = new QTreeWidgetItem(QStringList{QStringLiteral("Actividad: ") + p.actividad});
                group->setData(0, kGroupRole, true);
            }
            auto* it = new QTreeWidgetItem(group, QStringList{p.id, p.nombre, p.categoria, p.actividad, p.corral,
                                                              p.cabezas, p.prioridad, p.codExporta, p.produce,
                                                              p.entrega, p.idCat, QString(), QString()});
            for (int col : {5, 6}) {
                it->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
                it->setData(col, kOldValueRole, it->text(col));
            }
            it->setFlags(it->flags() | Qt::ItemIsEditable);
        }
        for (auto& [name, group] : groups) {
            Report->addTopLevelItem(group);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
        }
        m_loading = false;
    } catch (const std::exception& e) {
        m_loading = false;
        errors::report(e, QStringLiteral("Cargar_Datos"), kWindow);
    }
}

void FrmRodeos::Cargar_Categorias()
{
    m_loading = true;
    fillCombo(CmbCat, pens::Cargar_Categorias(m_conn));
    m_loading = false;
}

void FrmRodeos::Cargar_Actividad()
{
    m_loading = true;
    fillCombo(CmbAct, pens::Cargar_Actividad(m_conn));
    m_loading = false;
}

void FrmRodeos::Cargar_Corral()
{
    m_loading = true;
    fillCombo(CmbCorral, pens::Cargar_Corral(m_conn, m_act));
    m_loading = false;
}

bool FrmRodeos::Cargar_Corral_Seleccionado()
{
    QTreeWidgetItem* row = filaSeleccionada();
    if (!row)
        return false;
    m_idActual = row->text(0);
    try {
        if (const auto f = leerRodeo(m_conn, m_idActual)) {
            m_loading = true;
            m_cat = f->cat;
            showIn(CmbCat, m_cat);
            m_act = f->act;
            showIn(CmbAct, m_act);
            m_loading = false;
            Cargar_Corral();
            m_loading = true;
            m_corral = f->corral;
            showIn(CmbCorral, m_corral);
            TxtId->setText(f->id);
            TxtDes->setText(f->descripcion);
            TxtCab->setText(f->cabezas);
            txtProd->setText(f->prioridad);
            UpDown1->setValue(int(fmt::CLng(f->prioridad)));
            TxtRf->setText(f->rfid);
            ChLec->setChecked(f->produceLeche);
            ChEnt->setChecked(f->entregaLeche);
            ChEnt->setEnabled(f->produceLeche);
            TxtConsu->setText(f->codExporta);
            m_loading = false;
        }
    } catch (const std::exception& e) {
        m_loading = false;
        errors::report(e, QStringLiteral("Cargar_Corral_Seleccionado"), kWindow);
    }
    botones(Estado::Seleccionado);
    return true;
}

void FrmRodeos::cargarPanelesDelRodeo(bool penSelected)
{
    Cargar_Escenarios();
    if (!penSelected)
        return;
    try {
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Recetas"), kWindow);
    }
    Cargar_Distribucion();
    Cargar_Existencia_Corral();
    if (FrViajes->isVisible())
        Cargar_Viajes(false);
}

void FrmRodeos::Report_Click()
{
    if (m_modo != ModoRodeo::Ninguno)
        return;
    if (Report->topLevelItemCount() == 0) {
        cmdagregar->setEnabled(true);
        for (QPushButton* b : {CmdModificar, CmdReut, cmdborrar, cmdgrabar, cmdcancelar, CmdImprimir})
            b->setEnabled(false);
        return;
    }
    cargarPanelesDelRodeo(Cargar_Corral_Seleccionado());
}

bool FrmRodeos::seleccionarRodeo(const QString& id)
{
    for (int g = 0; g < Report->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Report->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0) == id) {
                m_loading = true;
                Report->clearSelection();
                group->child(i)->setSelected(true);
                Report->setCurrentItem(group->child(i), 0, QItemSelectionModel::NoUpdate);
                m_loading = false;
                Report_Click();
                return true;
            }
    }
    return false;
}

void FrmRodeos::Cargar_Escenarios()
{
    try {
        m_escenarios = feeding_plan::Cargar_Escenarios(m_conn, m_idActual);
        QStringList names;
        for (const auto& [id, name] : feeding_plan::listaEscenarios(m_conn))
            names << name;
        static_cast<ChoiceDelegate*>(ReportA->itemDelegateForColumn(1))->choices = names;
        static_cast<ChoiceDelegate*>(ReportDist->itemDelegateForColumn(1))->choices = names;
        static_cast<ChoiceDelegate*>(ReportDist->itemDelegateForColumn(2))->choices =
            feeding_plan::listaTurnos(m_conn);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Escenarios"), QStringLiteral("Frmrodeos"));
    }
    mostrarEscenarios();
}

void FrmRodeos::mostrarEscenarios()
{
    m_loading = true;
    ReportA->setRowCount(int(m_escenarios.size()));
    for (int r = 0; r < int(m_escenarios.size()); ++r) {
        const auto& s = m_escenarios[size_t(r)];
        ReportA->setItem(r, 0, cell(s.cor, false));
        ReportA->setItem(r, 1, cell(s.escenario, true));
        ReportA->setItem(r, 2, cell(s.kgCab, true, Qt::AlignRight));
        ReportA->setItem(r, 3, cell(s.lectura, true, Qt::AlignRight));
        ReportA->setItem(r, 4, cell(s.final_, true, Qt::AlignRight));
        auto* del = cell(QStringLiteral("✖"), false, Qt::AlignCenter);
        del->setData(Qt::UserRole, s.id);
        ReportA->setItem(r, 5, del);
        ReportA->setItem(r, 6, cell(QStringLiteral("+"), false, Qt::AlignCenter));
    }
    m_loading = false;
}

void FrmRodeos::Cargar_Distribucion()
{
    try {
        m_lineas = feeding_plan::Cargar_Distribucion(m_conn, m_idActual, m_escenarios, m_recetas, TxtCab->text());
        QStringList recipes;
        for (const auto& r : m_recetas)
            recipes << r.descripcion;
        static_cast<ChoiceDelegate*>(ReportDist->itemDelegateForColumn(3))->choices = recipes;
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Distribucion"), kWindow);
    }
    mostrarDistribucion();
}

void FrmRodeos::Inicializar_Distribucion()
{
    m_lineas = feeding_plan::Inicializar_Distribucion();
    QStringList recipes;
    for (const auto& r : m_recetas)
        recipes << r.descripcion;
    static_cast<ChoiceDelegate*>(ReportDist->itemDelegateForColumn(3))->choices = recipes;
    mostrarDistribucion();
}

void FrmRodeos::Calcular_Distribucion()
{
    feeding_plan::Calcular_Distribucion(m_lineas, m_escenarios, m_recetas, TxtCab->text());
    mostrarDistribucion();
}

void FrmRodeos::mostrarDistribucion()
{
    m_loading = true;
    ReportDist->setRowCount(int(m_lineas.size()));
    for (int r = 0; r < int(m_lineas.size()); ++r) {
        const auto& l = m_lineas[size_t(r)];
        ReportDist->setItem(r, 0, cell(l.hora, true, Qt::AlignRight));
        ReportDist->setItem(r, 1, cell(l.escenario, true));
        ReportDist->setItem(r, 2, cell(l.turno, true));
        ReportDist->setItem(r, 3, cell(l.receta, true));
        ReportDist->setItem(r, 4, cell(l.porc, true, Qt::AlignRight));
        ReportDist->setItem(r, 5, cell(l.kgTotales, true, Qt::AlignRight));
        ReportDist->setItem(r, 6, cell(QStringLiteral("✖"), false, Qt::AlignCenter));
        ReportDist->setItem(r, 7, cell(QStringLiteral("+"), false, Qt::AlignCenter));
        auto* check = cell(QString(), false);
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(l.agrupa ? Qt::Checked : Qt::Unchecked);
        ReportDist->setItem(r, 8, check);
        ReportDist->setItem(r, 9, cell(l.idVia, false));
    }
    const auto totals = feeding_plan::totalesDistribucion(m_lineas);
    ReportTot->setRowCount(int(totals.size()));
    for (int r = 0; r < int(totals.size()); ++r) {
        ReportTot->setItem(r, 0, cell(totals[size_t(r)].escenario, false));
        ReportTot->setItem(r, 1, cell(feeding_plan::fmt2(totals[size_t(r)].porc), false, Qt::AlignRight));
        ReportTot->setItem(r, 2, cell(fmt::Format(totals[size_t(r)].kg, QStringLiteral("#,##0")), false, Qt::AlignRight));
    }
    m_loading = false;
}

void FrmRodeos::Cargar_Existencia_Corral()
{
    try {
        m_lotes = pens::Cargar_Existencia_Corral(m_conn, m_idActual, today());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Existencia_Corral"), kWindow);
        m_lotes = {};
    }
    ReportEX->setRowCount(int(m_lotes.rows.size()));
    for (int r = 0; r < int(m_lotes.rows.size()); ++r) {
        const BatchRow& b = m_lotes.rows[size_t(r)];
        const QStringList texts{b.fecha, b.tropa, b.categoria, QString::number(b.idDet), b.estadia,
                                b.cabezas, b.kgCab, b.kgTot, b.engorde, b.hotelero, QStringLiteral("✖")};
        for (int col = 0; col < texts.size(); ++col)
            ReportEX->setItem(r, col, cell(texts[col], false, col >= 5 && col <= 8 ? Qt::AlignRight : Qt::AlignLeft));
    }
    LblTotEx->setText(QStringLiteral("Cabezas: %1    Kg Totales: %2")
                          .arg(m_lotes.totalCabezas.isEmpty() ? QStringLiteral("0") : m_lotes.totalCabezas,
                               m_lotes.totalKg.isEmpty() ? QStringLiteral("0,00") : m_lotes.totalKg));
}

void FrmRodeos::Cargar_Viajes(bool todos)
{
    ReportVia->clear();
    try {
        for (const auto& t : feeding_plan::Cargar_Viajes(m_conn, m_idActual, todos, m_recetas)) {
            auto* trip = new QTreeWidgetItem(ReportVia, QStringList{QString::number(t.id), t.hora, t.receta,
                                                                    t.escenario, t.turno, t.kg});
            for (const auto& p : t.pens)
                new QTreeWidgetItem(trip, QStringList{QString(), p.porc, p.nombre, QStringLiteral("------"),
                                                      QStringLiteral("------"), p.kg});
            trip->setExpanded(ChExpa->isChecked());
        }
        ReportVia->sortItems(3, Qt::AscendingOrder);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("Cargar_Viajes"), kWindow);
    }
}

void FrmRodeos::correrT1()
{
    T1->stop();
    try {
        if (sharedSettings().Actualizar_Comederos_Dieta) {
            feeding_plan::comederosDesdeDieta(m_conn, m_lineas, m_escenarios);
            mostrarEscenarios();
        }
    } catch (const std::exception&) {
        // The recalculation below runs all the same.
    }
    Calcular_Distribucion();
}

void FrmRodeos::setProximaPrioridad()
{
    const qint64 next = proximaPrioridad(m_conn);
    m_loading = true;
    txtProd->setText(QString::number(next));
    UpDown1->setValue(int(next));
    m_loading = false;
}

// ---- buttons

void FrmRodeos::cmdAgregar_Click()
{
    try {
        m_modo = ModoRodeo::Agregar;
        vf::ui::Limpiar(this);
        botones(Estado::Editando);
        habilitarEdicion(true);
        CmbCat->setEditText(QString());
        ChLec->setChecked(false);
        ChEnt->setChecked(false);
        ChEnt->setEnabled(false);
        m_idActual = QStringLiteral("0");
        Cargar_Escenarios();
        Cargar_Categorias();
        Cargar_Actividad();
        CmbCorral->clear();
        m_cat = m_act = m_corral = 0;
        m_recetas = feeding_plan::Cargar_Recetas(m_conn);
        Inicializar_Distribucion();
        ReportEX->setRowCount(0);
        TxtId->setFocus();
        setProximaPrioridad();
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdAgregar_Click"), kWindow);
    }
}

void FrmRodeos::CmdReut_Click()
{
    try {
        if (!Cargar_Corral_Seleccionado())
            return;
        TxtId->clear();
        m_modo = ModoRodeo::Agregar;
        botones(Estado::Editando);
        habilitarEdicion(true);
        setProximaPrioridad();
    } catch (const std::exception& e) {
        const auto info = errors::infoOf(e);
        msgBox(QStringLiteral("Error ") + QString::number(info.number), MsgIcon::None, MsgButtons::Ok,
               info.description);
    }
}

void FrmRodeos::CmdModificar_Click()
{
    try {
        if (!Cargar_Corral_Seleccionado())
            return;
        Cargar_Escenarios();
        m_modo = ModoRodeo::Modificar;
        botones(Estado::Editando);
        habilitarEdicion(true);
        TxtCab->setEnabled(!tieneLotes(m_conn, m_idActual));
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdModificar_Click"), kWindow);
    }
}

void FrmRodeos::cmdCancelar_Click()
{
    m_modo = ModoRodeo::Ninguno;
    botones(Estado::SinSeleccion);
    habilitarEdicion(false);
    TxtCab->setEnabled(true);
    cargarPanelesDelRodeo(Cargar_Corral_Seleccionado());
}

void FrmRodeos::cmdBorrar_Click()
{
    const QStringList ids = rodeosSeleccionados();
    if (ids.isEmpty())
        return;
    try {
        if (algunoConHacienda(m_conn, ids)) {
            msgBox(QStringLiteral("No se puede eliminar un corral con hacienda dentro"), MsgIcon::Exclamation);
            return;
        }
        if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
            return;
        eliminarRodeos(m_conn, ids);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdBorrar_Click"), kWindow);
        return;
    }
    Cargar_Datos();
    vf::ui::Limpiar(this);
    CmbCat->setEditText(QString());
    botones(Estado::SinSeleccion);
}

void FrmRodeos::CmdGrabar_Click()
{
    const RodeoForm f = formulario();
    const RodeoCheck check = validarRodeo(f);
    if (!check.message.isEmpty()) {
        msgBox(check.message, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Guardar Corral"));
        switch (check.campo) {
        case RodeoCheck::Campo::Nombre:
            TxtDes->setFocus();
            break;
        case RodeoCheck::Campo::Id:
            TxtId->setFocus();
            break;
        default:
            CmbCat->setFocus();
            if (CmbCat->lineEdit())
                CmbCat->lineEdit()->selectAll();
        }
        return;
    }
    // The question comes before the transaction: nothing waits on the user inside it.
    const Pregunta p = preguntaGuardar(m_modo);
    if (!askYesNo(p.text, p.title))
        return;
    const RodeoSaveResult r =
        Guardar_Rodeo(m_conn, m_modo, m_idActual, f, m_escenarios, m_lineas, m_recetas, today());
    if (r.status == RodeoSaveResult::Status::Refused) {
        msgBox(r.message, r.icon);
        return;
    }
    if (r.status == RodeoSaveResult::Status::Failed) {
        msgBox(r.message);
        return;
    }
    m_idActual = r.storedId;
    if (!r.message.isEmpty())
        msgBox(r.message);
    if (!r.omitidas.isEmpty())
        msgBox(QStringLiteral("No se guardaron las distribuciones sin kilos (corral sin cabezas):\n") +
                   r.omitidas.join(QLatin1Char('\n')),
               MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Guardar Corral"));
    const bool continuo = sharedSettings().Agregar_Continuo == QLatin1String("Si");
    if (m_modo == ModoRodeo::Agregar) {
        Cargar_Datos();
        if (continuo)
            msgBox(QStringLiteral("El Corral se agregó correctamente"), MsgIcon::Information, MsgButtons::Ok,
                   QStringLiteral("Nuevo Corral"));
        cmdAgregar_Click();
        return;
    }
    m_modo = ModoRodeo::Ninguno;
    const QString id = m_idActual;
    Cargar_Datos();
    habilitarEdicion(false);
    TxtCab->setEnabled(true);
    seleccionarRodeo(id);
    botones(Estado::Seleccionado);
    if (continuo)
        msgBox(QStringLiteral("Corral Modificado correctamente"), MsgIcon::Information, MsgButtons::Ok,
               QStringLiteral("Modificación de Corral"));
}

void FrmRodeos::CmdSincro_Click()
{
    // Head counts come from the batches while the cattle menu is in use.
    if (sharedSettings().Usar_Menu_Hacienda)
        return;
    try {
        Sincronizar_Cabezas(m_conn);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("CmdSincro_Click"), kWindow);
    }
    Cargar_Datos();
}

void FrmRodeos::CmdImprimir_Click()
{
    grid::GridModel model;
    const int shown[] = {0, 1, 2, 5, 6};
    for (int col : shown)
        model.addColumn(col, Report->headerItem()->text(col), col == 1 || col == 2 ? 100 : 40);
    for (int g = 0; g < Report->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Report->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            grid::Record& rec = model.addRecord();
            for (int col = 0; col <= 6; ++col)
                rec.add(group->child(i)->text(col));
        }
    }
    model.populate();
    const SharedSettings& s = sharedSettings();
    grid::PrintOptions options;
    options.header = QStringLiteral("Listado de Corrales");
    options.footer = {programTitle(), s.Empresa_Denominacion.toString() + QStringLiteral(" - ") +
                                          s.Empresa_Direccion.toString() + QStringLiteral(" - ") + s.Empresa_Telefono +
                                          QStringLiteral(" - ") + s.Empresa_Mail};
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* p) { grid::renderGrid(model, p, options); });
    preview.exec();
}

void FrmRodeos::abrirEditor(const QString& tabla, const QString& pantalla)
{
    session().tablaAgregar = tabla;
    ScreenRequest r;
    r.owner = this;
    screens().open(pantalla, r);
}

// ---- grid edits

void FrmRodeos::Report_DoubleClick(QTreeWidgetItem* item, int column)
{
    if (!item || item->data(0, kGroupRole).toBool())
        return;
    if (column == 6 || (column == 5 && !sharedSettings().Usar_Menu_Hacienda)) {
        botones(Estado::Seleccionado);
        Report->editItem(item, column);
        return;
    }
    CmdModificar_Click();
}

void FrmRodeos::report_ValueChanging(QTreeWidgetItem* item, int column)
{
    if (m_loading || !item || (column != 5 && column != 6))
        return;
    QString value = item->text(column);
    const QString old = item->data(column, kOldValueRole).toString();
    if (value == old)
        return;
    if (fmt::separators().decimal == QLatin1Char(',') && value.contains(QLatin1Char('.')) && column == 6)
        value.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString pen = item->text(0);
    auto restore = [&] {
        m_loading = true;
        item->setText(column, old);
        m_loading = false;
    };
    bool ok = false;
    const qint64 n = fmt::CLng(value.trimmed(), &ok);
    if (!ok) {
        restore();
        return;
    }
    try {
        if (column == 5) {
            if (tieneLotes(m_conn, pen)) {
                restore();
                msgBox(QStringLiteral("No puede modificar las cabezas de esta manera por que tiene movimientos "
                                      "registrados, haga los movimientos deseados desde el menu hacienda"),
                       MsgIcon::Exclamation);
                return;
            }
            grabarCabezas(m_conn, pen, n);
        } else {
            grabarPrioridad(m_conn, pen, n);
        }
    } catch (const std::exception& e) {
        restore();
        errors::report(e, QStringLiteral("report_ValueChanging"), kWindow);
        return;
    }
    m_loading = true;
    item->setText(column, column == 5 ? fmt::Format(double(n), QStringLiteral("#,##0")) : QString::number(n));
    item->setData(column, kOldValueRole, item->text(column));
    m_loading = false;
}

void FrmRodeos::ReportA_ValueChanging(QTableWidgetItem* item)
{
    if (m_loading || !item)
        return;
    const int row = item->row();
    const int column = item->column();
    feeding_plan::ScenarioEdit result = feeding_plan::ScenarioEdit::Unchanged;
    try {
        result = feeding_plan::editarEscenario(m_conn, m_escenarios, row, column, item->text(), m_idActual);
    } catch (const std::exception& e) {
        errors::reportInProcedure(e, QStringLiteral("ReportA_ValueChanging"), kWindow);
    }
    mostrarEscenarios();
    if (result == feeding_plan::ScenarioEdit::Duplicate) {
        msgBox(QStringLiteral("Ya existe este escenario en la grilla"), MsgIcon::Exclamation, MsgButtons::Ok,
               QStringLiteral("Alimento ya esta agregado"));
        return;
    }
    if (result == feeding_plan::ScenarioEdit::Applied)
        Calcular_Distribucion();
}

void FrmRodeos::ReportDist_ValueChanging(QTableWidgetItem* item)
{
    if (m_loading || !item)
        return;
    const int row = item->row();
    if (row < 0 || row >= int(m_lineas.size()))
        return;
    feeding_plan::DistributionLine& l = m_lineas[size_t(row)];
    const QString text = item->text();
    switch (item->column()) {
    case 0: {
        const feeding_plan::HoraEditada h = feeding_plan::editarHora(text);
        l.hora = h.text;
        mostrarDistribucion();
        if (!h.message.isEmpty())
            msgBox(h.message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hora Invalida"));
        Calcular_Distribucion();
        return;
    }
    case 1:
        l.escenario = text;
        break;
    case 2:
        l.turno = text;
        break;
    case 3:
        l.receta = text;
        mostrarDistribucion();
        T1->start();
        return;
    case 4:
        l.porc = feeding_plan::editarPorcentaje(text);
        break;
    case 5:
        feeding_plan::editarKgTotales(l, text, m_escenarios, m_recetas, TxtCab->text());
        break;
    case 8:
        l.agrupa = item->checkState() == Qt::Checked;
        return;
    default:
        return;
    }
    Calcular_Distribucion();
}

void FrmRodeos::borrarLote(int row)
{
    if (row < 0 || row >= int(m_lotes.rows.size()))
        return;
    const BatchRow b = m_lotes.rows[size_t(row)];
    try {
        const QString refusal = guardaIngreso(m_conn, b);
        if (!refusal.isEmpty()) {
            msgBox(refusal, MsgIcon::Exclamation);
            return;
        }
        if (!askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar")))
            return;
        eliminarLote(m_conn, m_idActual, b.idDet);
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("ReportEX_ItemButtonClick"), kWindow);
    }
    const QString id = m_idActual;
    Cargar_Existencia_Corral();
    Cargar_Datos();
    m_loading = true;
    for (int g = 0; g < Report->topLevelItemCount(); ++g)
        for (int i = 0; i < Report->topLevelItem(g)->childCount(); ++i)
            if (Report->topLevelItem(g)->child(i)->text(0) == id)
                Report->topLevelItem(g)->child(i)->setSelected(true);
    m_loading = false;
}

} // namespace vf::pens::ui

namespace vf::pens {

void registerPenScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmRodeos"), [](const ScreenRequest& request) {
        if (!session().conexionBase())
            return;
        ui::FrmRodeos dlg(session().db(), qobject_cast<QWidget*>(request.owner));
        dlg.exec();
    });
    laterServices().calcularEngordeDiario = [] {
        if (db::Connection* c = session().conexionBase())
            Calcular_Engorde_Diario(*c);
    };
}

} // namespace vf::pens
