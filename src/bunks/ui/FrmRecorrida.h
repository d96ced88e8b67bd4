#pragma once

#include "bunks/InformeRecorrida.h"

#include "core/ui/grid/GridPrinter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class Column;
class GridView;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::bunks::ui {

// "Informe Recorrida": the bunk-round report, one row per batch standing in a pen, with the
// owner filter, the grouping with its "TOTAL AGRUPADO" lines and summary view, the column
// chooser and the column order kept in settings files, the legend, printing, the PDF, the
// spreadsheet export and the upload to the cloud service.
class FrmRecorrida : public QDialog {
    Q_OBJECT
public:
    explicit FrmRecorrida(db::Connection& c, QWidget* parent = nullptr);
    ~FrmRecorrida() override;

    // Rebuilds the grid for the owner chosen, then restores the columns chosen and their order.
    void Cargar();
    void CmdDef_Click();
    void CmdImprimir_Click();
    void CmdImpRef_Click();
    void excel_Click();
    void Exporta_PDF();
    void CmdSubir_Click();
    // The grouping: the combo's choice, the totals after a grouping event and the summary.
    void Abrir_Seteos_Grupo();
    void Guardar_Seteos_Grupo(int grupo);
    void T1_Timer();
    void Ch_Click();

    // The settings files (data folder).
    void Guardar_Seteos();
    void Abrir_Seteos();
    void Guardar_Seteos_Orden();
    void Abrir_Seteos_Orden();
    static QString archivoSeteos();
    static QString archivoOrden();
    static QString archivoGrupo();
    static QString archivoPdf();

    grid::GridView* report() const { return Report; }
    grid::GridView* referencias() const { return ReportRef; }
    const recorrida::Informe& informe() const { return m_informe; }
    bool cargando() const { return m_cargando; }
    int grupo() const { return m_grupo; }
    QTimer* temporizador() const { return T1; }
    grid::PrintOptions opcionesImpresion(const QString& titulo) const;

private:
    void Cargar_Referencias();
    void Cargar_Hoteleros();
    void llenarSelector();
    void columnaTildada(QListWidgetItem* item);
    void CmbColum_Click(int index);
    // The grid's grouping event for a column added to the grouping (4098).
    void grupoAgregado(grid::Column* c);

    db::Connection& m_conn;
    recorrida::Recetas m_recetas;
    recorrida::Informe m_informe;
    bool m_cargando = false;
    int m_grupo = -1;

    QFrame* FrFiltro = nullptr;
    QPushButton* cmdcer = nullptr;
    QComboBox* CmbFiltro = nullptr;
    QComboBox* CmbColum = nullptr;
    QCheckBox* Ch = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* CmdDef = nullptr;
    QPushButton* CmdCol = nullptr;
    QPushButton* CmdPreg = nullptr;
    grid::GridView* Report = nullptr;
    QFrame* FrColum = nullptr;
    QListWidget* List = nullptr;
    QPushButton* CmdCerrar = nullptr;
    QFrame* FrRefe = nullptr;
    grid::GridView* ReportRef = nullptr;
    QPushButton* CmdImpRef = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* CmdSubir = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QTimer* T1 = nullptr;
};

} // namespace vf::bunks::ui
