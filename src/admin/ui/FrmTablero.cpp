/*
 * Edits the program's general settings on six tabs and saves them together. The constructor builds
 * the pages, mostrar copies a loaded Tablero into the controls, and on saving tablero() reads them
 * back into a new one for Grabar_Tablero. Remote account settings take a second path: they wait in
 * m_cuentaNueva until the rest has been stored. Archiving a period and opening an archived
 * database act at once, apart from the save button, and both use the waiting panel Pic. The
 * checkboxes that switch a group of boxes on or off are handled in one place, aplicarReglas.
 */
#include "admin/ui/FrmTablero.h"

#include "admin/ui/CuentaRemotaDialog.h"

#include "core/cloud/DriverOdbc.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Outcome.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/Icons.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vf::admin::ui {

namespace {

// Serves as the object name and as the window named in error messages.
const QString kVentana = QStringLiteral("FrmTablero");
const QString kCaption = QStringLiteral("Tablero de Control");
const QString kPaginaServicio = QStringLiteral("/zadevizo.php");
const QString kInstaladorOdbc = QStringLiteral("mysql-connector-odbc-3.51.30-win32.msi");
// Background of the boxes a switch has turned off: this grey on the backup page, the darker one
// below for the stock and score boxes.
const QColor kGrisBackup(0xE0, 0xE0, 0xE0);
const QColor kGrisAlarmas(0xC0, 0xC0, 0xC0);

// This helper and the two after it set the object name along with the caption. The name matters
// beyond styling: enfocar looks controls up by it.
QCheckBox* check(const QString& name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

QGroupBox* group(const QString& name, const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

// A box with a button at its right, for a form row.
QHBoxLayout* withButton(QLineEdit* box, QPushButton* button)
{
    auto* h = new QHBoxLayout;
    h->addWidget(box, 1);
    h->addWidget(button);
    return h;
}

// Starting folder for both folder pickers.
QString escritorio()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace

// Loads after buildUi, since mostrar writes into the controls. If loading fails the error is shown
// and the dialog still opens, with the controls as buildUi left them.
FrmTablero::FrmTablero(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kVentana);
    setWindowTitle(kCaption);
    buildUi();
    try {
        mostrar(cargarTablero(m_conn, sharedSettings()));
    } catch (const std::exception& e) {
        showOutcome(Outcome::failed(e), ErrorPlace(QStringLiteral("Form_Load"), kVentana));
    }
    // Called directly because toggled fires on a change alone: a switch that was unchecked and
    // loads as unchecked sends no signal, and its group would stay enabled.
    aplicarReglas();
    // Created after the tabs and buttons, so it is stacked above them as the youngest child.
    Pic = new vf::ui::WaitingPanel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Cargar_liberaciones();
    // Escape and the close box ask; "Salir" is the dialog's cancel and stores nothing.
    new vf::ui::UnsavedChangesGuard(this);
}

// The page functions must run before the connections at the end, because they create the
// checkboxes connected there.
void FrmTablero::buildUi()
{
    auto* v = new QVBoxLayout(this);
    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    TabControl1->addTab(paginaEmpresa(), QStringLiteral("Datos de mi empresa"));
    TabControl1->addTab(paginaStock(), QStringLiteral("Control de Stock y Precios"));
    TabControl1->addTab(paginaUso(), QStringLiteral("Uso y control de la informacion"));
    TabControl1->addTab(paginaBackup(), QStringLiteral("Backup"));
    TabControl1->addTab(paginaPuntaje(), QStringLiteral("Puntaje y Alarmas"));
    TabControl1->addTab(paginaRemotos(), QStringLiteral("Datos Remotos"));
    v->addWidget(TabControl1, 1);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    cmdgrabar = vf::ui::dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), this);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    pie->addWidget(cmdgrabar);
    pie->addWidget(cmdsalir);
    v->addLayout(pie);

    connect(cmdgrabar, &QPushButton::clicked, this, &FrmTablero::cmdgrabar_Click);
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::reject);
    // Each of these boxes switches a group on or off. One slot serves all three, since
    // aplicarReglas evaluates the whole table again.
    for (QCheckBox* c : { ChBack, ChStk, ChSuc })
        connect(c, &QCheckBox::toggled, this, &FrmTablero::aplicarReglas);

    vf::ui::tabOrderFromLayout(this);
    // Wide enough for the six tabs' captions, without scrolling them.
    resize(std::max(sizeHint().width(), TabControl1->tabBar()->sizeHint().width() + 40), sizeHint().height());
    vf::ui::placeWindow(this);
}

// A page function creates its controls, stores them in the members and returns the page. The
// object names repeat the member names.
QWidget* FrmTablero::paginaEmpresa()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* g = group(QStringLiteral("FrEmpresa"), QStringLiteral("Datos de Mi Empresa"), page);
    auto* f = new QFormLayout(g);
    TxtDen = vf::ui::lineEdit(QStringLiteral("TxtDen"), g);
    TxtDir = vf::ui::lineEdit(QStringLiteral("TxtDir"), g);
    TxtTel = vf::ui::lineEdit(QStringLiteral("TxtTel"), g);
    TxtMail = vf::ui::lineEdit(QStringLiteral("TxtMail"), g);
    f->addRow(QStringLiteral("Denominación:"), TxtDen);
    f->addRow(QStringLiteral("Dirección:"), TxtDir);
    f->addRow(QStringLiteral("Teléfono:"), TxtTel);
    f->addRow(QStringLiteral("e-m@il:"), TxtMail);
    v->addWidget(g);
    v->addStretch();
    return page;
}

QWidget* FrmTablero::paginaStock()
{
    using fmt::NumberKind;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* g = group(QStringLiteral("FrControlStock"), QStringLiteral("Control de Stock y Precios"), page);
    auto* gv = new QVBoxLayout(g);
    chfIFO = check(
        QStringLiteral("chfIFO"), QStringLiteral("Utilizar metodo FIFO para actualizar precios de Alimentos"), g);
    ChStk = check(QStringLiteral("ChStk"), QStringLiteral("Utilizar valores predeterminados en alarma de stock"), g);
    gv->addWidget(chfIFO);
    gv->addWidget(ChStk);
    // ChStk stands outside this group. Inside it, switching the group off would disable the
    // checkbox too, and it could not be switched on again.
    FrStk = group(QStringLiteral("FrStk"), QStringLiteral("Expresado en dias"), g);
    auto* h = new QHBoxLayout(FrStk);
    auto* izquierda = new QFormLayout;
    auto* derecha = new QFormLayout;
    TxtSinST = vf::ui::numberEdit(QStringLiteral("TxtSinST"), FrStk, NumberKind::Decimal);
    TxtSTMBajo = vf::ui::numberEdit(QStringLiteral("TxtSTMBajo"), FrStk, NumberKind::Decimal);
    TxtSTBajo = vf::ui::numberEdit(QStringLiteral("TxtSTBajo"), FrStk, NumberKind::Decimal);
    TxtSTOK = vf::ui::numberEdit(QStringLiteral("TxtSTOK"), FrStk, NumberKind::Decimal);
    izquierda->addRow(QStringLiteral("Sin Stock:"), TxtSinST);
    izquierda->addRow(QStringLiteral("Stock Muy Bajo:"), TxtSTMBajo);
    derecha->addRow(QStringLiteral("Stock Bajo:"), TxtSTBajo);
    derecha->addRow(QStringLiteral("Stock Ok:"), TxtSTOK);
    h->addLayout(izquierda);
    h->addLayout(derecha);
    gv->addWidget(FrStk);
    v->addWidget(g);
    v->addStretch();
    return page;
}

QWidget* FrmTablero::paginaUso()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* g = group(QStringLiteral("FrUso"), QStringLiteral("Uso y control de la Informacion"), page);
    auto* gv = new QVBoxLayout(g);
    ChDiet = check(
        QStringLiteral("ChDiet"), QStringLiteral("Actualiza lectura de comederos al cambiar valores de la dieta"), g);
    ChRec = check(QStringLiteral("ChRec"),
        QStringLiteral("Recalcula descargas en base al total de carga (solo valido en modo Carga y Descarga)"), g);
    ChHac = check(
        QStringLiteral("ChHac"), QStringLiteral("Utiliza menu de Hacienda para registrar los movimientos de esta."), g);
    ChNorod = check(
        QStringLiteral("ChNorod"), QStringLiteral("No Informar de Rodeos excluidos en la ronda de descarga"), g);
    ChDes = check(QStringLiteral("ChDes"), QStringLiteral("Descargar viajes automaticamente al iniciar el sistema"), g);
    for (QCheckBox* c : { ChDiet, ChRec, ChHac, ChNorod, ChDes })
        gv->addWidget(c);
    v->addWidget(g);
    v->addStretch();
    return page;
}

// Holds three separate things: the settings of the periodic backup, the archiving of old records,
// and the list of archived databases. The first is stored with the save button; the other two act
// at once.
QWidget* FrmTablero::paginaBackup()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    ChBack = check(QStringLiteral("ChBack"), QStringLiteral("Realizar backup cada ... Dias / Ruta"), page);
    v->addWidget(ChBack);
    GroupBox5 = group(QStringLiteral("GroupBox5"), QString(), page);
    auto* f = new QFormLayout(GroupBox5);
    txtdias = vf::ui::numberEdit(QStringLiteral("txtdias"), GroupBox5, fmt::NumberKind::Whole);
    txtdias->setMaximumWidth(80);
    TxtRuta = vf::ui::lineEdit(QStringLiteral("TxtRuta"), GroupBox5);
    cmdExaminarBackUp = vf::ui::dialogButton(QStringLiteral("cmdExaminarBackUp"), QStringLiteral("..."), GroupBox5);
    cmdExaminarBackUp->setToolTip(QStringLiteral("Seleccione la carpeta a donde guardar el Back Up"));
    // Lies inside GroupBox5, so it is disabled together with the days and the folder when ChBack
    // is off.
    ChRep = check(QStringLiteral("ChRep"), QStringLiteral("No realizar la reparacion de la base de datos"), GroupBox5);
    f->addRow(QStringLiteral("Dias:"), txtdias);
    f->addRow(QStringLiteral("Ruta del Backup:"), withButton(TxtRuta, cmdExaminarBackUp));
    f->addRow(ChRep);
    v->addWidget(GroupBox5);

    FrArchivar = group(
        QStringLiteral("FrArchivar"), QStringLiteral("Archivar registros por fecha para liberar espacio "), page);
    auto* a = new QHBoxLayout(FrArchivar);
    DThasta = vf::ui::dateEdit(QStringLiteral("DThasta"), FrArchivar);
    // A proposal computed from today's date; it is not read from the settings, and tablero() does
    // not collect it.
    DThasta->setDate(hastaPropuesto(vf::today()));
    CmdProceder = vf::ui::dialogButton(QStringLiteral("CmdProceder"), QStringLiteral("Proceder"), FrArchivar);
    a->addWidget(new QLabel(QStringLiteral("Hasta:"), FrArchivar));
    a->addWidget(DThasta);
    a->addWidget(CmdProceder);
    a->addStretch();
    v->addWidget(FrArchivar);

    FrArchivadas = group(QStringLiteral("FrArchivadas"), QStringLiteral("Bases de Datos Archivadas"), page);
    auto* b = new QVBoxLayout(FrArchivadas);
    ReportBkp = new grid::GridView(FrArchivadas);
    ReportBkp->setObjectName(QStringLiteral("ReportBkp"));
    // The grid asks for its button pictures by number, and this answers from the GridButtons icon
    // set.
    ReportBkp->setIconProvider([](int n) { return vf::ui::icons::icon(vf::ui::icons::Set::GridButtons, n); });
    ReportBkp->setMinimumHeight(120);
    b->addWidget(ReportBkp);
    v->addWidget(FrArchivadas, 1);

    connect(cmdExaminarBackUp, &QPushButton::clicked, this, &FrmTablero::cmdExaminarBackUp_Click);
    connect(CmdProceder, &QPushButton::clicked, this, &FrmTablero::CmdProceder_Click);
    // The signal comes for any button of the grid. It is acted on for button 0 in the ItLibAbrir
    // column, which opens the archived database of that row.
    connect(ReportBkp, &grid::GridView::buttonClicked, this, [this](grid::Row* row, int item, int boton) {
        if (item == ItLibAbrir && boton == 0)
            ReportBkp_ItemButtonClick(row);
    });
    return page;
}

QWidget* FrmTablero::paginaPuntaje()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* puntaje = group(QStringLiteral("FrPuntaje"), QStringLiteral("Puntaje de Operarios"), page);
    auto* pv = new QVBoxLayout(puntaje);
    ChPunt1 = check(QStringLiteral("ChPunt1"), QStringLiteral("En Base a los Horarios"), puntaje);
    ChPunt2 = check(QStringLiteral("ChPunt2"), QStringLiteral("En Base a los kilos descargados"), puntaje);
    pv->addWidget(ChPunt1);
    pv->addWidget(ChPunt2);
    v->addWidget(puntaje);

    QGroupBox* alarmas = group(QStringLiteral("FrAlarmas"), QStringLiteral("Alarmas en Menu Principal"), page);
    auto* av = new QVBoxLayout(alarmas);
    ChOpe = check(QStringLiteral("ChOpe"), QStringLiteral("Mostrar  Puntaje de Operarios"), alarmas);
    CHAlaStk = check(QStringLiteral("CHAlaStk"), QStringLiteral("Mostrar Alarma de Stock"), alarmas);
    ChSuc = check(QStringLiteral("ChSuc"), QStringLiteral("Mostrar Alarma de Sucesos"), alarmas);
    for (QCheckBox* c : { ChOpe, CHAlaStk, ChSuc })
        av->addWidget(c);
    FrPunt = group(QStringLiteral("FrPunt"), QStringLiteral("en base a los puntajes"), alarmas);
    auto* fv = new QVBoxLayout(FrPunt);
    auto* linea = new QHBoxLayout;
    auto* linea2 = new QHBoxLayout;
    // Read once while the page is built and copied into the key filters, so the score boxes keep
    // this decimal separator for the life of the dialog.
    const QChar separador = fmt::separators().decimal;
    // Makes the four score boxes alike: right aligned, narrow, with a key filter and a value of 0
    // when left empty.
    auto puntajeBox = [this, separador](const QString& name) {
        QLineEdit* e = vf::ui::lineEdit(name, FrPunt);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMaximumWidth(70);
        // Two filters in a row: Solo_Numeros decides first, and a key it turns into 0 is dropped.
        // What passes goes to teclaPuntaje, which also knows the decimal separator.
        vf::ui::installKeyFilter(e, [separador](int key) {
            const int k = vf::ui::Solo_Numeros(key);
            return k ? teclaPuntaje(k, separador) : 0;
        });
        // A score is never left empty.
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        });
        return e;
    };
    TxtBien = puntajeBox(QStringLiteral("TxtBien"));
    TxtReg1 = puntajeBox(QStringLiteral("TxtReg1"));
    TxtReg2 = puntajeBox(QStringLiteral("TxtReg2"));
    TxtMal = puntajeBox(QStringLiteral("TxtMal"));
    linea->addWidget(new QLabel(QStringLiteral("Bien > ="), FrPunt));
    linea->addWidget(TxtBien);
    linea->addSpacing(12);
    linea->addWidget(new QLabel(QStringLiteral("Regular > ="), FrPunt));
    linea->addWidget(TxtReg1);
    linea->addWidget(new QLabel(QStringLiteral("< ="), FrPunt));
    linea->addWidget(TxtReg2);
    linea->addStretch();
    linea2->addWidget(new QLabel(QStringLiteral("Mal < ="), FrPunt));
    linea2->addWidget(TxtMal);
    linea2->addStretch();
    fv->addLayout(linea);
    fv->addLayout(linea2);
    av->addWidget(FrPunt);
    v->addWidget(alarmas);
    v->addStretch();
    return page;
}

QWidget* FrmTablero::paginaRemotos()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    QGroupBox* remotos = group(QStringLiteral("FrRemotos"), QStringLiteral("Datos Remotos"), page);
    auto* f = new QFormLayout(remotos);
    TxtServ = vf::ui::lineEdit(QStringLiteral("TxtServ"), remotos);
    cmdserv = vf::ui::dialogButton(QStringLiteral("cmdserv"), QStringLiteral("Predeterminado"), remotos);
    cmdserv->setToolTip(QStringLiteral("Pone la dirección del servidor de la nube de Korvex"));
    TxtUs = vf::ui::lineEdit(QStringLiteral("TxtUs"), remotos);
    TxtPass = vf::ui::lineEdit(QStringLiteral("TxtPass"), remotos);
    TxtPass->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Servidor:"), withButton(TxtServ, cmdserv));
    f->addRow(QStringLiteral("Usuario:"), TxtUs);
    f->addRow(QStringLiteral("Password:"), TxtPass);
    OptOdbc = option(QStringLiteral("OptOdbc"), QStringLiteral("ODBC"), remotos);
    OptWeb = option(QStringLiteral("OptWeb"), QStringLiteral("Web Service"), remotos);
    // The group makes the two options exclusive, so tablero() needs to read OptOdbc alone: when it
    // is off, the web service is chosen.
    auto* modo = new QButtonGroup(remotos);
    modo->addButton(OptOdbc);
    modo->addButton(OptWeb);
    LblOdbc = note(QStringLiteral("ODBC requiere el driver mysql"), remotos);
    LblOdbc->setObjectName(QStringLiteral("LblOdbc"));
    auto* modos = new QHBoxLayout;
    modos->addWidget(OptOdbc);
    modos->addWidget(OptWeb);
    modos->addWidget(LblOdbc);
    modos->addStretch();
    f->addRow(modos);
    CmdInstODBC = vf::ui::dialogButton(QStringLiteral("CmdInstODBC"), QStringLiteral("Instalar drv. mysql"), remotos);
    // Dulsar is a Windows program: nothing to install here.
    CmdSincrio = vf::ui::dialogButton(QStringLiteral("CmdSincrio"), QStringLiteral("Instalar Dulsar"), remotos);
    CmdSincrio->hide();
    cmdCuenta = vf::ui::dialogButton(QStringLiteral("cmdCuenta"), QStringLiteral("Cuenta remota..."), remotos);
    cmdCuenta->setToolTip(QStringLiteral("Bases, cuentas, driver y esperas del intercambio con la nube"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdInstODBC);
    botones->addWidget(CmdSincrio);
    botones->addWidget(cmdCuenta);
    botones->addStretch();
    f->addRow(botones);
    v->addWidget(remotos);

    QGroupBox* descarga = group(QStringLiteral("FrDescarga"), QString(), page);
    auto* dh = new QHBoxLayout(descarga);
    ChDesc = check(QStringLiteral("ChDesc"), QStringLiteral("Descargar viajes automaticamente"), descarga);
    TxtMin = vf::ui::numberEdit(QStringLiteral("TxtMin"), descarga, fmt::NumberKind::Whole);
    TxtMin->setMaximumWidth(60);
    dh->addWidget(ChDesc);
    dh->addWidget(new QLabel(QStringLiteral("Cada:"), descarga));
    dh->addWidget(TxtMin);
    dh->addWidget(new QLabel(QStringLiteral("minutos"), descarga));
    dh->addStretch();
    dh->addWidget(note(QStringLiteral("Requiere Dulsar"), descarga));
    v->addWidget(descarga);

    QGroupBox* balanza = group(QStringLiteral("FrDelpro"), QString(), page);
    auto* bf = new QFormLayout(balanza);
    ChDelpo = check(QStringLiteral("ChDelpo"), QStringLiteral("Importar datos Delpro o Alpro"), balanza);
    txtrutaAl = vf::ui::lineEdit(QStringLiteral("txtrutaAl"), balanza);
    CmdAl = vf::ui::dialogButton(QStringLiteral("CmdAl"), QStringLiteral("..."), balanza);
    CmdAl->setToolTip(QStringLiteral("Seleccione la carpeta a donde se leeran los archivos Delpo"));
    TxtNomAl = vf::ui::lineEdit(QStringLiteral("TxtNomAl"), balanza);
    PushButton1 = vf::ui::dialogButton(QStringLiteral("PushButton1"), QStringLiteral("?"), balanza);
    DT = vf::ui::lineEdit(QStringLiteral("DT"), balanza);
    // Room for an hour with its colon, such as "08:30". While the box has the focus, eventFilter
    // lowers the limit to 4 for the bare digits.
    DT->setMaxLength(5);
    DT->setMaximumWidth(70);
    // The focus changes of this box are handled in eventFilter, which switches between the typed
    // form and the shown form of the hour.
    DT->installEventFilter(this);
    vf::ui::installKeyFilter(DT, &teclaHora);
    OptDel = option(QStringLiteral("OptDel"), QStringLiteral("Delpro"), balanza);
    OptAl = option(QStringLiteral("OptAl"), QStringLiteral("Alpro"), balanza);
    auto* formato = new QButtonGroup(balanza);
    formato->addButton(OptDel);
    formato->addButton(OptAl);
    TxtDel1 = vf::ui::lineEdit(QStringLiteral("TxtDel1"), balanza);
    txtDel2 = vf::ui::lineEdit(QStringLiteral("txtDel2"), balanza);
    for (QLineEdit* e : { TxtDel1, txtDel2 })
        e->setMaximumWidth(50);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(ChDelpo);
    cabecera->addStretch();
    cabecera->addWidget(note(QStringLiteral("Requiere Dulsar"), balanza));
    bf->addRow(cabecera);
    bf->addRow(QStringLiteral("Ruta de lectura de los archivos:"), withButton(txtrutaAl, CmdAl));
    bf->addRow(QStringLiteral("Nombre de los Archivos:"), withButton(TxtNomAl, PushButton1));
    bf->addRow(QStringLiteral("Hora de Lectura:"), DT);
    auto* programas = new QHBoxLayout;
    programas->addWidget(OptDel);
    programas->addWidget(OptAl);
    programas->addStretch();
    bf->addRow(programas);
    bf->addRow(QStringLiteral("Delimitador de Campo:"), TxtDel1);
    bf->addRow(QStringLiteral("Delimitador de Miles:"), txtDel2);
    v->addWidget(balanza);
    v->addStretch();

    // Keeps the driver hint visible just while ODBC is chosen. mostrar sets it once more, because
    // a state that does not change sends no signal.
    connect(OptOdbc, &QRadioButton::toggled, LblOdbc, &QWidget::setVisible);
    connect(cmdserv, &QPushButton::clicked, this, &FrmTablero::cmdserv_Click);
    connect(CmdInstODBC, &QPushButton::clicked, this, &FrmTablero::CmdInstODBC_Click);
    connect(cmdCuenta, &QPushButton::clicked, this, &FrmTablero::cmdCuenta_Click);
    connect(CmdAl, &QPushButton::clicked, this, &FrmTablero::CmdAl_Click);
    connect(PushButton1, &QPushButton::clicked, this, &FrmTablero::PushButton1_Click);
    return page;
}

// Copies the loaded values into the controls through two tables, one for texts and one for
// checkboxes. A new field needs an entry here and a line in tablero(), or it would be shown
// without being saved, or the reverse.
void FrmTablero::mostrar(const Tablero& t)
{
    const std::pair<QLineEdit*, const QString*> textos[] = { { TxtDen, &t.TxtDen }, { TxtDir, &t.TxtDir },
        { TxtTel, &t.TxtTel }, { TxtMail, &t.TxtMail }, { TxtSinST, &t.TxtSinST }, { TxtSTMBajo, &t.TxtSTMBajo },
        { TxtSTBajo, &t.TxtSTBajo }, { TxtSTOK, &t.TxtSTOK }, { txtdias, &t.txtdias }, { TxtRuta, &t.TxtRuta },
        { TxtBien, &t.TxtBien }, { TxtReg1, &t.TxtReg1 }, { TxtReg2, &t.TxtReg2 }, { TxtMal, &t.TxtMal },
        { TxtServ, &t.TxtServ }, { TxtUs, &t.TxtUs }, { TxtMin, &t.TxtMin }, { txtrutaAl, &t.txtrutaAl },
        { TxtNomAl, &t.TxtNomAl }, { DT, &t.DT }, { TxtDel1, &t.TxtDel1 }, { txtDel2, &t.txtDel2 } };
    for (const auto& [box, text] : textos)
        box->setText(*text);
    const std::pair<QCheckBox*, bool> marcas[] = { { chfIFO, t.chfIFO }, { ChStk, t.ChStk }, { ChDiet, t.ChDiet },
        { ChRec, t.ChRec }, { ChHac, t.ChHac }, { ChNorod, t.ChNorod }, { ChDes, t.ChDes }, { ChBack, t.ChBack },
        { ChRep, t.ChRep }, { ChPunt1, t.ChPunt1 }, { ChPunt2, t.ChPunt2 }, { ChOpe, t.ChOpe },
        { CHAlaStk, t.CHAlaStk }, { ChSuc, t.ChSuc }, { ChDesc, t.ChDesc }, { ChDelpo, t.ChDelpo } };
    // Each box that changes emits toggled, so aplicarReglas may run several times during this
    // loop; it gives the same result however often it runs.
    for (const auto& [box, on] : marcas)
        box->setChecked(on);
    // The stored password stays where it is: the box only says there is one.
    TxtPass->clear();
    // Kept because the empty password box alone does not tell whether a password is stored.
    // tablero() passes this flag on with the box's text.
    m_claveGuardada = t.claveGuardada;
    TxtPass->setPlaceholderText(m_claveGuardada ? QStringLiteral("(sin cambios)") : QString());
    TxtPass->setToolTip(m_claveGuardada ? QStringLiteral("Vacío conserva la contraseña guardada") : QString());
    (t.OptOdbc ? OptOdbc : OptWeb)->setChecked(true);
    // Needed when OptOdbc starts unchecked and stays so: toggled is not emitted then, and the hint
    // would remain visible.
    LblOdbc->setVisible(t.OptOdbc);
    (t.OptDel ? OptDel : OptAl)->setChecked(true);
}

// The reverse of mostrar: reads the controls as they stand, with the texts unconverted. It checks
// nothing; refusing a value is left to Grabar_Tablero.
Tablero FrmTablero::tablero() const
{
    Tablero t;
    t.TxtDen = TxtDen->text();
    t.TxtDir = TxtDir->text();
    t.TxtTel = TxtTel->text();
    t.TxtMail = TxtMail->text();
    t.chfIFO = chfIFO->isChecked();
    t.ChStk = ChStk->isChecked();
    t.TxtSinST = TxtSinST->text();
    t.TxtSTMBajo = TxtSTMBajo->text();
    t.TxtSTBajo = TxtSTBajo->text();
    t.TxtSTOK = TxtSTOK->text();
    t.ChDiet = ChDiet->isChecked();
    t.ChRec = ChRec->isChecked();
    t.ChHac = ChHac->isChecked();
    t.ChNorod = ChNorod->isChecked();
    t.ChDes = ChDes->isChecked();
    t.ChBack = ChBack->isChecked();
    t.ChRep = ChRep->isChecked();
    t.txtdias = txtdias->text();
    t.TxtRuta = TxtRuta->text();
    t.ChPunt1 = ChPunt1->isChecked();
    t.ChPunt2 = ChPunt2->isChecked();
    t.ChOpe = ChOpe->isChecked();
    t.CHAlaStk = CHAlaStk->isChecked();
    t.ChSuc = ChSuc->isChecked();
    t.TxtBien = TxtBien->text();
    t.TxtReg1 = TxtReg1->text();
    t.TxtReg2 = TxtReg2->text();
    t.TxtMal = TxtMal->text();
    t.TxtServ = TxtServ->text();
    t.TxtUs = TxtUs->text();
    // Empty unless the user typed a password, since mostrar clears the box; claveGuardada below
    // tells whether one is already stored.
    t.TxtPass = TxtPass->text();
    t.claveGuardada = m_claveGuardada;
    t.OptOdbc = OptOdbc->isChecked();
    t.ChDesc = ChDesc->isChecked();
    t.TxtMin = TxtMin->text();
    t.ChDelpo = ChDelpo->isChecked();
    t.txtrutaAl = txtrutaAl->text();
    t.TxtNomAl = TxtNomAl->text();
    t.DT = DT->text();
    t.OptDel = OptDel->isChecked();
    t.TxtDel1 = TxtDel1->text();
    t.txtDel2 = txtDel2->text();
    return t;
}

// Brings the three switched groups into line with their checkboxes. It reads the present state and
// not the signal's argument, so the constructor can call it as well.
void FrmTablero::aplicarReglas()
{
    struct Regla {
        QCheckBox* interruptor;
        QGroupBox* grupo;
        // This list just refers to the braced values in the table below, so a Regla must not be
        // kept after the function ends.
        std::initializer_list<QLineEdit*> cajas;
        QColor gris;
    };
    // The normal background is taken from the application's palette for this kind of control. The
    // switched boxes can't supply it, because their own palettes may already hold the grey.
    const QColor fondo = QApplication::palette(TxtDen).color(QPalette::Base);
    const Regla reglas[] = {
        { ChBack, GroupBox5, { txtdias, TxtRuta }, kGrisBackup },
        { ChStk, FrStk, { TxtSinST, TxtSTMBajo, TxtSTBajo, TxtSTOK }, kGrisAlarmas },
        { ChSuc, FrPunt, { TxtBien, TxtReg1, TxtReg2, TxtMal }, kGrisAlarmas },
    };
    for (const Regla& r : reglas) {
        const bool on = r.interruptor->isChecked();
        r.grupo->setEnabled(on);
        for (QLineEdit* caja : r.cajas) {
            // Works on a copy of the box's palette, so its other colours stay. Setting the role
            // without a colour group covers the disabled state too, which is the one shown when
            // the switch is off.
            QPalette p = caja->palette();
            p.setColor(QPalette::Base, on ? fondo : r.gris);
            caja->setPalette(p);
        }
    }
}

// Gives the hour box two forms: bare digits while it is edited and a formatted hour once it is
// left. On entry "08:30" becomes "0830"; on leaving, horaTablero supplies the text to show and
// says whether the hour is valid.
bool FrmTablero::eventFilter(QObject* o, QEvent* e)
{
    if (o == DT && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // Another window taking the focus for a while is not leaving the box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // Both directions are skipped, so coming back from another window or a context menu
        // doesn't restart the edit or select the text again.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            return QDialog::eventFilter(o, e);
        if (e->type() == QEvent::FocusIn) {
            // The colon is removed before the limit drops to 4. The other way round, "08:30" would
            // be cut to "08:3" and lose its last digit.
            QString t = DT->text();
            t.remove(QLatin1Char(':'));
            DT->setMaxLength(4);
            DT->setText(t);
            // This filter runs before the box handles the focus event itself. The zero timer puts
            // the selection off until that is done, so it is not undone by the box's own handling.
            QTimer::singleShot(0, DT, [this] { DT->setSelection(0, 4); });
        } else {
            // The limit goes back to 5 before the text is set, or a formatted hour would lose its
            // last character.
            DT->setMaxLength(5);
            const HoraTablero h = horaTablero(DT->text());
            // The text is replaced even when the hour is not valid; the message follows
            // afterwards, with the box already showing the replacement.
            DT->setText(h.texto);
            if (!h.valida)
                msgBox(kHoraInvalida, MsgIcon::Exclamation, MsgButtons::Ok, kTituloHoraInvalida);
        }
    }
    return QDialog::eventFilter(o, e);
}

// Takes the object name of a control, as Grabar_Tablero reports it through campo. An unknown name
// changes nothing, so renaming a control's object silently ends this help for its field.
void FrmTablero::enfocar(const QString& campo)
{
    auto* w = findChild<QWidget*>(campo);
    if (!w)
        return;
    // The page must be brought to the front first, because a control on a hidden tab can't take
    // the keyboard. isAncestorOf finds the page at whatever depth the control is nested.
    for (int i = 0; i < TabControl1->count(); ++i)
        if (TabControl1->widget(i)->isAncestorOf(w))
            TabControl1->setCurrentIndex(i);
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
}

// Saves in two stages: the settings first, then a pending remote account. The dialog closes if
// both succeed; otherwise it stays open with what was typed. A refusal also leads the user to the
// field concerned, while a failure shows the error alone.
void FrmTablero::cmdgrabar_Click()
{
    // An hour still being typed is read as it is when the box is left.
    if (DT->hasFocus())
        cmdgrabar->setFocus(Qt::OtherFocusReason);
    // Receives the name of the refused field, which enfocar uses after the message has been
    // closed.
    QString campo;
    const Outcome o = Grabar_Tablero(m_conn, tablero(), sharedSettings(), &campo);
    if (o.isRefused()) {
        showOutcome(o, ErrorPlace(QStringLiteral("CmdGrabar_Click"), kVentana));
        enfocar(campo);
        return;
    }
    if (o.isFailed()) {
        // The number is joined to the word without a space: error 13 gives the title "Error13".
        errors::showCritical(errors::descripcionEn(o.error(), QStringLiteral("CmdGrabar_Click")),
            QStringLiteral("Error") + QString::number(o.error().number));
        return;
    }
    // When the account can't be written, the settings above are already stored. The account stays
    // pending, so pressing the button again tries it once more.
    if (m_cuentaNueva && !guardarCuenta())
        return;
    // The callback may be unset, in which case calling it would throw, hence the test.
    if (mainWindowCalls().aplicarPaneles)
        mainWindowCalls().aplicarPaneles();
    accept();
}

// Needs a value in m_cuentaNueva, which it dereferences without a test; the caller checks that
// first. The file is written before the settings in memory change, so a failed write leaves both
// the ones in use and the pending ones as they were.
bool FrmTablero::guardarCuenta()
{
    // A file named in the session takes precedence over the default one.
    const QString archivo = session().archivoNube.isEmpty() ? cloud::archivoAjustesNube() : session().archivoNube;
    if (!cloud::guardarAjustesNube(*m_cuentaNueva, archivo)) {
        msgBox(QStringLiteral("No se pudo guardar la cuenta remota en \"%1\"; los demás datos quedaron grabados.")
                   .arg(archivo),
            MsgIcon::Critical, MsgButtons::Ok, kCaption);
        return false;
    }
    // The next exchange reads them (ajustesEnVigor).
    cloud::ajustesNube() = *m_cuentaNueva;
    // Nothing is pending from here on, so a later save would not write the account again.
    m_cuentaNueva.reset();
    return true;
}

// Puts the default server address in the box: the session's host, without surrounding blanks,
// followed by kPaginaServicio. It asks before replacing a different address, and the change is
// stored with the save button like any typed text.
void FrmTablero::cmdserv_Click()
{
    if (session().hostNube.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Esta instalación no tiene configurado el servidor de la nube de Korvex (\"Nube\" en la "
                              "sección [Servidores] de instalacion.ini)."),
            MsgIcon::Information, MsgButtons::Ok, kCaption);
        return;
    }
    const QString porDefecto = session().hostNube.trimmed() + kPaginaServicio;
    // The address is already the default, so there is nothing to confirm.
    if (TxtServ->text() == porDefecto)
        return;
    if (msgBox(
            QStringLiteral("esta a punto de actualizar la direccion del servidor con la nube de Korvex, ¿esta seguro?"),
            MsgIcon::Question, MsgButtons::YesNo)
        == MsgResult::Yes)
        TxtServ->setText(porDefecto);
}

// Reports whether the ODBC driver is registered, and if it is not, explains how to get it. It
// installs nothing itself: the most it does is open the download location set in the session,
// after asking.
void FrmTablero::CmdInstODBC_Click()
{
    // A driver name accepted in the account dialog but not yet saved goes before the one in force,
    // so the user can check a new name before storing it.
    const QString driver = m_cuentaNueva.value_or(cloud::ajustesNube()).Driver_Odbc_Nube;
    if (cloud::Driver_Odbc_Instalado(driver)) {
        msgBox(QStringLiteral("El driver ODBC \"%1\" ya está instalado en esta pc.").arg(driver), MsgIcon::Information,
            MsgButtons::Ok, kCaption);
        return;
    }
    msgBox(
        QStringLiteral("El driver ODBC \"%1\" no está instalado en esta pc. Instálelo con el paquete odbc-mariadb de "
                       "Debian y escriba en \"Cuenta remota...\" el nombre con que quedó registrado (por ejemplo "
                       "\"MariaDB Unicode\").")
            .arg(driver),
        MsgIcon::Exclamation, MsgButtons::Ok, kCaption);
    const QString descargas = session().descargas.trimmed();
    // Without a configured download location the explanation above is all that is offered.
    if (descargas.isEmpty())
        return;
    if (msgBox(QStringLiteral("El instalador de ODBC no existe en el directorio de instalacion, ¿desea descargarlo?"),
            MsgIcon::Exclamation, MsgButtons::YesNo)
        == MsgResult::Yes)
        services().desktop->open(descargas);
}

// Changes the box alone; the folder is stored with the save button. An empty answer from the
// picker keeps the path already there. CmdAl_Click works the same way.
void FrmTablero::cmdExaminarBackUp_Click()
{
    const QString carpeta
        = services().files->folder(QStringLiteral("Seleccione la carpeta a donde guardar el Back Up"), escritorio());
    if (!carpeta.isEmpty())
        TxtRuta->setText(carpeta);
}

void FrmTablero::CmdAl_Click()
{
    const QString carpeta = services().files->folder(
        QStringLiteral("Seleccione la carpeta a donde se leeran los archivos Delpo"), escritorio());
    if (!carpeta.isEmpty())
        txtrutaAl->setText(carpeta);
}

void FrmTablero::PushButton1_Click()
{
    msgBox(QStringLiteral("Nombre de los Archivos: solo ingrese el nombre que siempre se repite en todos los archivos"),
        MsgIcon::Information);
}

// Opens the dialog on the pending settings if there are any, so a second visit continues from the
// first. Accepting it stores nothing yet: cmdgrabar_Click writes the settings, and leaving with
// "Salir" drops them.
void FrmTablero::cmdCuenta_Click()
{
    CuentaRemotaDialog d(m_cuentaNueva.value_or(cloud::ajustesNube()), this);
    if (d.exec() == QDialog::Accepted)
        m_cuentaNueva = d.ajustes();
}

// An empty archive path means that the working file is the open database; a path means that an
// archived copy is open.
void FrmTablero::reglasArchivo()
{
    // Archiving works on the working file: not while a copy is the database.
    const bool trabajo = sharedSettings().Ruta_Base_Archivada.isEmpty();
    CmdProceder->setEnabled(trabajo);
    DThasta->setEnabled(trabajo);
}

// Refreshes the archive page: first the archiving controls, then the list. It runs at start, after
// an archiving run, and after an archived database failed to open.
void FrmTablero::Cargar_liberaciones()
{
    // Stands outside the try block, so the controls are set correctly even when the list can't be
    // read.
    reglasArchivo();
    try {
        // The qualified name is needed because the member function of the same name hides the free
        // one that reads the records.
        Mostrar_Liberaciones(
            ReportBkp->model(), admin::Cargar_liberaciones(m_conn), sharedSettings().Ruta_Base_Archivada.isEmpty());
    } catch (const std::exception& e) {
        showOutcome(
            Outcome::failed(e), ErrorPlace(QStringLiteral("Cargar_liberaciones"), kVentana, ErrorWording::InProcedure));
    }
    ReportBkp->refresh();
}

// Archives the records up to the chosen date after a confirmation, then reloads the list and
// reports the result.
void FrmTablero::CmdProceder_Click()
{
    const QDate hasta = DThasta->date();
    if (msgBox(preguntaArchivar(hasta), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Declared before the block and filled inside it, because the result is needed after the
    // waiting panel's scope has ended. The cancelled outcome is just its starting value.
    Result<Archivado> r = Outcome::cancelled();
    {
        // The braces limit the life of this object, so the waiting scope is over before the list
        // reloads and a message box opens.
        const vf::ui::WaitingScope espera(*Pic, kTextoArchivando, 0);
        Pic->setCursor(Qt::WaitCursor);
        // The file is closed meanwhile: the panel only repaints, so no timer reaches the database.
        r = Archivar_Periodo(
            session(), sharedSettings(), hasta, vf::now(), m_opcionesArchivo, Pic->progressWithoutEvents());
        Pic->unsetCursor();
    }
    // Done on success and on failure alike, so that the list and the controls show the state the
    // attempt left behind.
    Cargar_liberaciones();
    if (!r) {
        showOutcome(r.outcome(),
            ErrorPlace(QStringLiteral("CmdProceder_Click"), kVentana, ErrorWording::InProcedure,
                QStringLiteral(" error ") + kCaption + QStringLiteral(" ")));
        return;
    }
    msgBox(textoArchivado(r.value()), MsgIcon::Information, MsgButtons::Ok);
}

// Switches the program to the archived database of a row, after a confirmation. On success the
// dialog closes without passing through cmdgrabar_Click, so edits made on the tabs are not stored.
void FrmTablero::ReportBkp_ItemButtonClick(grid::Row* row)
{
    // Rows that carry no record have no path to open.
    if (!row || !row->record())
        return;
    if (msgBox(QStringLiteral("¿desea conectarse a este backup?"), MsgIcon::Question, MsgButtons::YesNo,
            QStringLiteral("Abrir backup"))
        != MsgResult::Yes)
        return;
    // Copied out of the row first; the list may be rebuilt later on, when the opening fails.
    const QString ruta = row->record()->value(ItLibRuta).toString();
    Outcome o;
    {
        const vf::ui::WaitingScope espera(
            *Pic, QStringLiteral("Abriendo la base de datos archivada... Por Favor Espere"), 0);
        o = Abrir_Archivo(session(), sharedSettings(), ruta, Pic->progressWithoutEvents());
    }
    if (!showOutcome(o, ErrorPlace(QStringLiteral("ReportBkp_ItemButtonClick"), kVentana, ErrorWording::InProcedure))) {
        Cargar_liberaciones();
        return;
    }
    // Read after the opening, so the message names the path the settings now hold and not the one
    // taken from the row.
    msgBox(textoConectado(sharedSettings().Ruta_Base_Archivada), MsgIcon::Information, MsgButtons::Ok);
    accept();
}

} // namespace vf::admin::ui
