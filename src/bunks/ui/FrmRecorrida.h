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

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::bunks::ui {

// "Informe Recorrida": the bunk-round report, one row per batch standing in a pen, with the
// owner filter, the column chooser and the column order kept in two settings files, the
// legend, printing and the spreadsheet export.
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

    // The settings files (data folder).
    void Guardar_Seteos();
    void Abrir_Seteos();
    void Guardar_Seteos_Orden();
    void Abrir_Seteos_Orden();
    static QString archivoSeteos();
    static QString archivoOrden();
    static QString archivoGrupo();

    grid::GridView* report() const { return Report; }
    grid::GridView* referencias() const { return ReportRef; }
    const recorrida::Informe& informe() const { return m_informe; }
    bool cargando() const { return m_cargando; }
    grid::PrintOptions opcionesImpresion(const QString& titulo) const;

private:
    void Cargar_Referencias();
    void Cargar_Hoteleros();
    void llenarSelector();
    void columnaTildada(QListWidgetItem* item);
    void armarColumnas();

    db::Connection& m_conn;
    recorrida::Recetas m_recetas;
    recorrida::Informe m_informe;
    bool m_cargando = false;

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
    QPushButton* CmdImprimir = nullptr;
    QPushButton* CmdExportar = nullptr;
    QPushButton* CmdSubir = nullptr;
    QPushButton* cmdsalir = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::bunks::ui
