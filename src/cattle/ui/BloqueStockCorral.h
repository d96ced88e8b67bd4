#pragma once

#include "cattle/StockCorral.h"

#include "core/ui/ListLines.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::grid {
class Column;
class GridModel;
class GridView;
class Record;
struct ValueChanging;
}

namespace vf::ui {
class ListView;
}

namespace vf::cattle::ui {

// The pen-stock block of the exit screens: the pen box "CmbCorral", the grid "Report" of the
// chosen pen's batches less the heads already pending, the take button "CmdAdd", the pending
// list "List" and "CmdEliminar". The screen says what differs: column 10, the columns after
// 13, widths, which rows a take takes and what a pending line holds besides the batch.
class BloqueStockCorral : public QWidget {
    Q_OBJECT
public:
    // Grid columns by item index.
    using Columna = ColumnaStock;
    using enum ColumnaStock;
    // Pending list columns 0 to 14; a screen's own follow.
    enum ColumnaLista {
        LSexo,
        LCorral,
        LCategoria,
        LRaza,
        LCabezas,
        LKgCab,
        LKgTot,
        LIdCat,
        LIdCorral,
        LMotivo,
        LTropa,
        LIdDet,
        LHotelero,
        LIdHot,
        LEngorde,
        LPrimeraExtra
    };

    struct ColumnaExtra {
        int item = 0; // grid item index (from ColPrimeraExtra) or list column
        QString caption;
        int width = 70;
        bool resizable = true;
        Qt::Alignment align = Qt::AlignLeft;
        bool editable = false;
        QString numberFormat; // empty: a text column
    };

    struct Config {
        QString ventana; // names the window in error texts
        QString motivo = QStringLiteral("Venta"); // list column 9
        QString textoTomar = QStringLiteral("Egreso Parcial"); // the take button, and the list's label
        QString textoQuitar = QStringLiteral("Quitar Egreso");
        QString encabezadoCorral = QStringLiteral("Corral"); // list column 1
        std::map<int, int> anchos; // grid widths that differ, by item
        // Column 10: its column (editable by default), and each record's cell (by default an
        // unticked tick box).
        std::function<void(grid::Column&)> columna10;
        std::function<void(grid::Record&)> celda10;
        int ancho10 = 25;
        std::vector<ColumnaExtra> extras; // grid columns after 13
        // After the columns are added (drop-down lists, editing); false when the grid can hold
        // no row, which then keeps only its first three columns.
        std::function<bool(grid::GridModel&)> prepararColumnas;
        // Each record's extra cells at load.
        std::function<void(grid::Record&, const FilaStock&)> llenarExtras;
        // Edits of the columns other than heads and kilos, with the row's batch as the take
        // will read it.
        std::function<void(grid::ValueChanging&, FilaStock&)> editarExtra;
        // Which rows a take takes (default: column 10 ticked), and what a line holds besides the
        // batch row.
        std::function<bool(const grid::Record&)> tomar;
        std::function<void(const grid::Record&, EgresoPendiente&)> completar;
        // After a take that took rows, before the grid is loaded again: the last line taken.
        std::function<void(const EgresoPendiente&)> despuesDeTomar;
        std::vector<ColumnaExtra> extrasLista; // list columns after 14
        std::function<QStringList(const EgresoPendiente&)> textosExtra;
        std::vector<int> ocultasLista { LIdCat, LIdCorral, LMotivo, LIdDet, LIdHot, LEngorde };
    };

    BloqueStockCorral(db::Connection& c, Config config, QWidget* parent = nullptr);
    ~BloqueStockCorral() override;

    void Cargar_Corrales();
    void CmbCorral_Click();
    void Cargar_detalle_corral();
    void Descontar_Lista();
    // The take button: the totals recomputed, the rows the screen takes into the list.
    void CmdAdd_Click();
    void CmdEliminar_Click();
    // "Cancelar": the pen box's first entry, an empty grid without columns, no pending line.
    void limpiar();

    // The pending lines in list order.
    std::vector<EgresoPendiente> pendientes() const;
    QString idCorralActual() const { return m_idCorral; }
    grid::GridView* grilla() const { return Report; }
    // What the grid shows now, in record order.
    const std::vector<FilaStock>& filas() const { return m_filas; }

Q_SIGNALS:
    // A take or a removal changed the pending lines.
    void pendientesCambiados();

private:
    void build();
    bool columnas();
    void AddReportRecord(const FilaStock& f);
    void Report_ValueChanging(grid::ValueChanging& ev);
    void reportar(const std::exception& e, const QString& procedimiento);

    db::Connection& m_conn;
    Config m_cfg;
    QString m_idCorral; // Id_Corral_Actual
    std::vector<FilaStock> m_filas; // one per grid record, in order
    std::optional<vf::ui::ListLines<EgresoPendiente>> m_pendientes; // beside the list

    QComboBox* CmbCorral = nullptr;
    grid::GridView* Report = nullptr;
    QPushButton* CmdAdd = nullptr;
    vf::ui::ListView* List = nullptr;
    QPushButton* CmdEliminar = nullptr;
};

} // namespace vf::cattle::ui
