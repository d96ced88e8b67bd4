/*
 * Shows a dialog where one SQL text is written, run against the connection and listed in a grid.
 * The constructor builds the widgets, loads the stored view settings, applies them and only then
 * connects the signals; closing writes the settings back. The test button sends the box's text to
 * Listar_Reporte, which streams columns and rows into the grid while a waiting panel offers to
 * cancel. The verdict stays in m_resultado, empty while a run is under way, and the button's
 * handler reads it to decide whether to congratulate.
 */
#include "report_designer/ui/FrmSQL.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/services/Services.h"
#include "core/ui/DialogButton.h"
#include "core/ui/Icons.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::report_designer::ui {

namespace {

const QString kVentana = QStringLiteral("FrmSQL");

// A Windows colour value: BGR, or a system colour (negative) mapped to the palette.
QColor colorWindows(qint64 v, const QPalette& p)
{
    // A system colour is told by its sign, and its low byte is the index. For example -2147483640
    // is 0x80000008, so the index is 8 and the palette's Text colour is returned. An index not
    // listed falls back to the Window colour.
    if (v < 0) {
        switch (int(v & 0xFF)) {
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        case 15:
            return p.color(QPalette::Button);
        case 13:
            return p.color(QPalette::Highlight);
        default:
            return p.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order:
    // 16711680 is 0xFF0000 and gives QColor(0, 0, 255), blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The colour combos' small list: a system default and the usual colours, by Windows value.
QComboBox* colorCombo(const QString& name, QWidget* parent, bool fondo)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // Only the first entry depends on fondo; the other eight are the same in both combos. The
    // Windows value is kept as each item's data, which is what elegirColor searches and seteos()
    // reads back.
    const std::pair<const char*, qint64> colores[]
        = { { fondo ? "Fondo de ventana" : "Texto de ventana", fondo ? kColorFondoSistema : -2147483640 },
              { "Negro", 0 }, { "Blanco", 16777215 }, { "Rojo", 255 }, { "Verde", 32768 }, { "Azul", 16711680 },
              { "Amarillo", 65535 }, { "Gris", 12632256 }, { "Azul oscuro", 8388608 } };
    for (const auto& [nombre, valor] : colores) {
        QPixmap muestra(12, 12);
        muestra.fill(colorWindows(valor, parent->palette()));
        c->addItem(QIcon(muestra), QString::fromUtf8(nombre), valor);
    }
    return c;
}

void elegirColor(QComboBox* c, qint64 valor)
{
    // A stored colour outside the short list is added as an item labelled with its number, without
    // a swatch. That way it is still selected, and seteos() returns it unchanged when the window
    // closes.
    int i = c->findData(valor);
    if (i < 0) {
        c->addItem(QString::number(valor), valor);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace

FrmSQL::FrmSQL(db::Connection& conn, const QString& sql, QWidget* parent)
    : QDialog(parent)
    , m_conn(conn)
{
    setObjectName(QStringLiteral("FrmSQL"));
    setWindowTitle(QStringLiteral("Creador de Consultas SQL"));
    resize(900, 640);
    auto* v = new QVBoxLayout(this);
    auto* l1
        = new QLabel(QStringLiteral("Escriba la consulta sql que desee probar para el reporte en cuestion:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(l1);
    TxtSql = new QPlainTextEdit(this);
    TxtSql->setObjectName(QStringLiteral("TxtSql"));
    TxtSql->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    v->addWidget(TxtSql, 1);

    auto* fila = new QHBoxLayout;
    FrOp = new QGroupBox(QStringLiteral("Opciones de vista"), this);
    FrOp->setObjectName(QStringLiteral("FrOp"));
    auto* op = new QHBoxLayout(FrOp);
    op->addWidget(new QLabel(QStringLiteral("Tamaño Fuente:"), FrOp));
    CmbFont = new QComboBox(FrOp);
    CmbFont->setObjectName(QStringLiteral("CmbFont"));
    CmbFont->setEditable(true);
    CmbFont->addItems(kTamanosFuente);
    CmbFont->setCurrentText(QStringLiteral("12"));
    op->addWidget(CmbFont);
    op->addWidget(new QLabel(QStringLiteral("Color del Texto:"), FrOp));
    CmbCol = colorCombo(QStringLiteral("CmbCol"), FrOp, false);
    elegirColor(CmbCol, 0);
    op->addWidget(CmbCol);
    op->addWidget(new QLabel(QStringLiteral("Color de Fondo:"), FrOp));
    CmbColF = colorCombo(QStringLiteral("CmbColF"), FrOp, true);
    op->addWidget(CmbColF);
    fila->addWidget(FrOp);
    cmdcer = vf::ui::iconButton(
        QStringLiteral("cmdcer"), QStringLiteral("go-down"), QStringLiteral("Ampliar la consulta"), this);
    cmdcer->setCheckable(true);
    fila->addWidget(cmdcer);
    fila->addStretch(1);
    CmdProbar = vf::ui::dialogButton(QStringLiteral("CmdProbar"), QStringLiteral("Probar..."), this);
    fila->addWidget(CmdProbar);
    v->addLayout(fila);

    Report = new grid::GridView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setGroupBoxVisible(false);
    Report->model().setFooterVisible(true);
    v->addWidget(Report, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    CmdImprimir = vf::ui::dialogButton(QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"), this);
    CmdImprimir->hide(); // nothing to print
    abajo->addWidget(CmdImprimir);
    cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), this);
    abajo->addWidget(cmdsalir);
    v->addLayout(abajo);

    // The panel belongs to no layout, so it takes no room from the grid. It stays hidden until
    // Listar_Reporte opens a WaitingScope on it.
    FrEspere = new vf::ui::WaitingPanel(this);
    FrEspere->setObjectName(QStringLiteral("FrEspere"));
    FrEspere->setText(QStringLiteral("Cargando... Espere!!!"));
    FrEspere->addStopButton(QStringLiteral("Cancelar"), QStringLiteral("CmdCancelar"));
    FrEspere->hide();

    // The second argument is read from the combos themselves, so they must already hold their
    // initial choices here: size 12, black text and the first background entry.
    const LecturaSeteos s = Abrir_Seteos(rutaSeteosSql(), seteos());
    CmbFont->setCurrentText(s.valores.fuente);
    elegirColor(CmbCol, s.valores.colorTexto);
    elegirColor(CmbColF, s.valores.colorFondo);
    showOutcome(s.aviso, { QStringLiteral("Abrir_Seteos"), kVentana, ErrorWording::ErrorEn });
    aplicarFuente();
    aplicarColores();
    TxtSql->setPlainText(sql);

    // The combos are connected after the stored values have been set, so loading them does not
    // fire these slots. This is why the font and the colours are applied by direct calls above.
    connect(CmbFont, &QComboBox::currentTextChanged, this, [this] { aplicarFuente(); });
    connect(CmbCol, &QComboBox::currentIndexChanged, this, [this] { aplicarColores(); });
    connect(CmbColF, &QComboBox::currentIndexChanged, this, [this] { aplicarColores(); });
    connect(CmdProbar, &QPushButton::clicked, this, &FrmSQL::CmdProbar_Click);
    // This button accepts the dialog and Escape rejects it, but both end in done(), where the
    // settings are saved.
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::accept);
    // The SQL box and the grid share the height with equal stretch, so hiding the grid hands its
    // space to the text. The icon flips to show what the next click does.
    connect(cmdcer, &QPushButton::toggled, this, [this](bool on) {
        Report->setVisible(!on);
        cmdcer->setIcon(
            QIcon(vf::ui::icons::resourcePath(on ? QStringLiteral("go-up") : QStringLiteral("go-down"), 16)));
    });
    TxtSql->setFocus();
}

QString FrmSQL::texto() const
{
    return TxtSql->toPlainText();
}

SeteosSql FrmSQL::seteos() const
{
    return { CmbFont->currentText(), CmbCol->currentData().toLongLong(), CmbColF->currentData().toLongLong() };
}

void FrmSQL::aplicarFuente()
{
    // The size combo is editable, so its text may be half typed. When tamanoFuente finds no size
    // in it, the box keeps the font it has.
    if (const std::optional<int> n = tamanoFuente(CmbFont->currentText())) {
        QFont f = TxtSql->font();
        f.setPointSize(*n);
        TxtSql->setFont(f);
    }
}

void FrmSQL::aplicarColores()
{
    // System colours are looked up in the dialog's own palette, not in p, because the Text and
    // Base of p may already hold an earlier choice.
    QPalette p = TxtSql->palette();
    p.setColor(QPalette::Text, colorWindows(CmbCol->currentData().toLongLong(), palette()));
    p.setColor(QPalette::Base, colorWindows(CmbColF->currentData().toLongLong(), palette()));
    TxtSql->setPalette(p);
}

void FrmSQL::done(int r)
{
    // The settings are saved whichever way the window is left. A failed save is reported, but the
    // dialog still closes.
    if (!Guardar_Seteos(rutaSeteosSql(), seteos()))
        showOutcome(Outcome::failed(errors::ErrorInfo { 75, QStringLiteral("Error de acceso a la ruta o el archivo") }),
            { QStringLiteral("Guardar_Seteos"), kVentana });
    QDialog::done(r);
}

// Unchecking the button fires its toggled handler, which shows the grid and restores the icon. The
// button pointer starts null, so an event that comes before it is built only goes to the base
// class.
void FrmSQL::resizeEvent(QResizeEvent* e)
{
    // A resize lays the window out again: the grid back under the SQL box.
    if (cmdcer)
        cmdcer->setChecked(false);
    QDialog::resizeEvent(e);
}

// Only success is announced here; a failed run has already shown its own message inside
// Listar_Reporte.
void FrmSQL::CmdProbar_Click()
{
    Listar_Reporte(texto());
    if (m_resultado == kExitosa)
        msgBox(QStringLiteral("FELICITACIONES LA PRUEBA CONCLUYO EXITOSAMENTE"), MsgIcon::Information);
}

void FrmSQL::Listar_Reporte(const QString& consulta)
{
    // The previous verdict is cleared and the old rows and columns are dropped before the query
    // starts, so nothing from an earlier run can be taken for the new one.
    m_resultado.clear();
    grid::GridModel& m = Report->model();
    m.removeAllRecords();
    m.removeAllColumns();
    m.populate();
    // The panel hides (the scope ends) before any message.
    const Result<ListadoPrueba> r = [&] {
        vf::ui::WaitingScope espera(*FrEspere, QStringLiteral("Cargando... Espere!!!"), 0);
        FrEspere->pumpEvents();
        const vf::Progress panel = FrEspere->progressWithCancel();
        QElapsedTimer reloj;
        reloj.start();
        qint64 filas = 0, ultimo = 0;
        db::UserQueryLimits limites;
        // The panel answers false once the user cancels, hence the negation. Each check also
        // passes it the current row count.
        limites.cancelled = [&] { return !panel(int(filas), 0, {}); };
        return report_designer::Listar_Reporte(
            m_conn, consulta, limites,
            [&](const QStringList& columnas) {
                // Column keys are the positions 0, 1, 2 and so on, the same numbers the row
                // callback uses to place each cell.
                for (int i = 0; i < columnas.size(); ++i) {
                    grid::Column& col = m.addColumn(i, columnas[i], 100);
                    col.setEditable(false);
                    if (esNumerica(columnas[i]))
                        col.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                m.populate();
            },
            [&](const std::vector<QVariant>& celdas) {
                grid::Record& rec = m.addRecord();
                for (size_t i = 0; i < celdas.size(); ++i)
                    rec.set(int(i), celdas[i]);
                ++filas;
                // The rows show as they arrive, a few times a second.
                if (reloj.elapsed() - ultimo >= 250) {
                    // If a refresh happens at 260 ms, the next waits until at least 510 ms.
                    // Repopulating on every row would slow a long listing.
                    ultimo = reloj.elapsed();
                    m.populate();
                    panel(int(filas), 0, QStringLiteral("Cargando %1 registros...").arg(filas));
                }
            });
    }();
    if (r.outcome().isRefused())
        m.removeAllRecords(); // past the memory limit: none of the rows, not part of them
    // Shows the rows that came after the last timed refresh. Only a refusal empties the grid;
    // after another failure the rows already received stay visible.
    m.populate();
    if (!r) {
        m_resultado = kErronea;
        showOutcome(r.outcome(), { QStringLiteral("Listar_Reporte"), kVentana });
        return;
    }
    // Footers are set only after a successful run. A first column that is not numeric gets its
    // footer on the left, and the rest are aligned right.
    for (int i = 0; i < r->pies.size(); ++i)
        m.setFooterText(i, r->pies[i], i == 0 && !esNumerica(r->columnas[i]) ? Qt::AlignLeft : Qt::AlignRight);
    m_resultado = kExitosa;
}

} // namespace vf::report_designer::ui
