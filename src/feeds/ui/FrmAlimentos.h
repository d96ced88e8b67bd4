#pragma once

#include <QDialog>
#include <QStringList>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
struct ValueChanging;
} // namespace vf::grid
namespace vf::ui {
class RecordState;
class WaitingPanel;
}

namespace vf::feeds::ui {

// Grid items of the feed screen.
enum ItemAlimento {
    ItId = 0,
    ItDescripcion = 1,
    ItPrecio = 2,
    ItStock = 3,
    ItMs = 4,
    ItNutriente = 5, // 5 to 18
    ItCodMixer = 19,
    ItConsumo = 20,
    ItGraba = 21,
    ItFecha = 22,
    ItRigurosidad = 23,
};

// "Alimentos": the plain feeds in one editable grid with their purchase layers below each,
// the price and dry-matter history over prescriptions, the column chooser, the print and the
// cloud import.
class FrmAlimentos : public QDialog {
    Q_OBJECT
public:
    // Without a connection the screen works on the shared one.
    explicit FrmAlimentos(db::Connection& c, QWidget* parent = nullptr);
    ~FrmAlimentos() override;

    grid::GridView* grid() const { return Report; }
    grid::GridView* historyGrid() const { return ReportH; }
    QListWidget* columnList() const { return List; }
    QString seteosPath() const { return m_seteos; }
    void setSeteosPath(const QString& path) { m_seteos = path; }

    void Cargar_Alimentos();
    void Abrir_Seteos();
    void CmdHisMS();
    // The date chosen in the price cell's calendar.
    void elegirFechaPrecio(grid::Row* row, const QDate& fecha);

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Connection& conn() const;
    void buildUi();
    void Report_ValueChanging(grid::ValueChanging& ev);
    void Report_ButtonClick(grid::Row* row, int item);
    void cmdAgregar_Click();
    void CmdGrabar_Click();
    void cmdCancelar_Click();
    void cmdBorrar_Click();
    void CmdImprimir_Click();
    void cmdweb_Click();
    void cmdModif_Click();
    void Llenar_Lista();
    void Guardar_Seteos();
    void List_ItemCheck(QListWidgetItem* item);
    void estadoCargado();
    void agregarColumnas();

    db::Connection& m_conn;
    QString m_seteos;
    bool m_llenando = false;
    bool m_cargado = false;

    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    vf::ui::RecordState* m_estado = nullptr;
    QPushButton *cmdagregar = nullptr, *cmdgrabar = nullptr, *cmdcancelar = nullptr, *cmdborrar = nullptr,
                *CmdImprimir = nullptr, *cmdsalir = nullptr, *CmdColumn = nullptr, *CmdHistorial = nullptr,
                *cmdweb = nullptr;
    QFrame* FrColum = nullptr;
    QListWidget* List = nullptr;
    QFrame* FRMatSec = nullptr;
    QLabel* LblAlim = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    grid::GridView* ReportH = nullptr;
    QLineEdit *TxtPrecio = nullptr, *TxtMs = nullptr;
    QPushButton *CmdVer = nullptr, *cmdModif = nullptr, *PushButton1 = nullptr;
};

} // namespace vf::feeds::ui
