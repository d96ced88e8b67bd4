#pragma once

#include "report_designer/DesignerState.h"
#include "report_designer/EditorReporte.h"
#include "report_designer/ReportDefinition.h"

#include <QDialog>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTabWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Record;
class Row;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::report_designer::ui {

// "Crear Reportes": the report designer. Its list face holds the tree of definitions and the
// buttons that act on it; its editor face (`FrAdd`) one tab per option.
class FrmCreacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmCreacion(db::Connection& conn, QWidget* parent = nullptr);

    // The window's values (Id_Reporte, Modo_Reporte, Id_Padre, the copy marks).
    const DesignerState& estado() const { return m_estado; }
    // Sql_Prueba: the SQL handed to and back from the SQL test window.
    const QString& Sql_Prueba() const { return m_sqlPrueba; }
    void setSql_Prueba(const QString& s) { m_sqlPrueba = s; }

    // Cargar_Reportes: the tree rebuilt from the store.
    void Cargar_Reportes();
    // The loader: the selected tree row into the editor.
    void Click();
    void cmdagregar_Click();
    void CmdModificar_Click();
    void CmdSub_Click();
    void cmdcancelar_Click();
    void cmdborrar_Click();
    void mnuCopiar_Click();
    void MnuPegar_Click();
    void MnuPegarN_Click();
    void Report_ItemButtonClick(grid::Row* row, int item);
    // "Guardar Reporte": the editor stored as its mode says, after the question.
    void cmdgrabar_Click();
    // The option's query (sub-query) edited in the SQL test window; the query's columns listed.
    void CmdProbar1_Click(int index);
    void CmdProbar2_Click(int index);
    // Shows the SQL test window on a text and answers the text it was left with (tests script it).
    std::function<QString(const QString&)> editarSql;
    // The editor's contents as the save reads them.
    EditorReporte editor() const;
    void CmdEnviar_Click();
    // The filter grid's arrows, its rows' buttons ("Texto de Reemplazo", "SQL de Carga", "Elim")
    // and the picker's "Seleccionar".
    void CmdUp_Click(int index);
    void CmdDown_Click(int index);
    void ReportF1_ItemButtonClick(int index, grid::Row* row, int item);
    void CmdSel_Click();
    // The selected definitions to a text file; a text file's definitions as new roots.
    void CmdExpor_Click();
    void CmdImpo_Click();

    grid::GridView* arbol() const { return Report; }
    grid::GridView* filtros(int opcion) const { return ReportF1[size_t(opcion)]; }
    grid::GridView* graficoTotales(int opcion) const { return ReportY[size_t(opcion)]; }
    grid::GridView* agrupa(int opcion) const { return ReportA[size_t(opcion)]; }
    QMenu* menuArbol() const { return Mnu; }

private:
    void buildUi();
    QWidget* buildListFace();
    QWidget* buildEditorFace();
    QWidget* buildOption(int i);
    void mostrarEditor(bool on);
    QString fueraDeCampos() const;
    void edicionLimpia();
    void actualizarBotones();
    void Scrol_Change(int value);
    void mostrarOpcion(int i, const OpcionEditor& o);
    void mostrarColumnas(int i, const OpcionEditor& o);
    void vaciarGraficoTotales(int i);
    void ReportA_ItemCheck(int i);
    void filtrosEnteros(int i);
    void Pegar(qint64 destino);

    db::Connection& m_conn;
    DesignerState m_estado;
    QString m_sqlPrueba;
    QString m_fueraLimpio; // fueraDeCampos() when the edit opened

    QStackedWidget* m_caras = nullptr;
    // List face.
    QGroupBox* FrTodos = nullptr;
    grid::GridView* Report = nullptr;
    QPushButton* CmdEnviar = nullptr;
    QPushButton* CmdImpo = nullptr;
    QPushButton* CmdExpor = nullptr;
    QPushButton* cmdagregar = nullptr;
    QPushButton* cmdborrar = nullptr;
    QPushButton* CmdModificar = nullptr;
    QPushButton* CmdSub = nullptr;
    QPushButton* cmdsalir = nullptr;
    QMenu* Mnu = nullptr;
    QAction* mnuCopiar = nullptr;
    QAction* MnuPegar = nullptr;
    QAction* MnuPegarN = nullptr;
    // Editor face.
    QGroupBox* FrAdd = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QScrollBar* Scrol = nullptr;
    QLabel* PicIco = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QPushButton* CmdGrabar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    std::array<QLineEdit*, kOptions> TxtNomOp {};
    std::array<QPushButton*, kOptions> CmdProbar1 {};
    std::array<QPushButton*, kOptions> CmdProbar2 {};
    std::array<grid::GridView*, kOptions> ReportF1 {};
    std::array<QPushButton*, kOptions> CmdUp {};
    std::array<QPushButton*, kOptions> CmdDown {};
    std::array<QCheckBox*, kOptions> CHAgru {};
    std::array<grid::GridView*, kOptions> ReportA {};
    std::array<QComboBox*, kOptions> CmbOrd {};
    std::array<grid::GridView*, kOptions> ReportY {};
    std::array<QComboBox*, kOptions> CmbTipo {};
    // Overlays.
    QFrame* FrReemp = nullptr;
    QPlainTextEdit* TxtSql = nullptr;
    QPushButton* CmdSel = nullptr;
    // Opcion_Filtro and the row the picker is open for (Fila_Filtro, followed as the row moves).
    int m_opcionFiltro = 0;
    grid::Record* m_registroFiltro = nullptr;
    QString m_textoReemplazo; // what TxtSql shows, with the query's own line ends
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::report_designer::ui
