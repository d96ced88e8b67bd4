#pragma once

#include "pens/CambioCategoria.h"

#include <QDialog>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}

namespace vf::pens::ui {

// "Recategorizacion por Tropa": every batch line grouped by pen, with a new category to
// choose per line; "Grabar" records the changes in one transaction.
class FrmCambioCat : public QDialog {
    Q_OBJECT
public:
    explicit FrmCambioCat(db::Connection& c, QWidget* parent = nullptr);

    enum Column {
        ColIdHac,
        ColIdDet,
        ColTropa,
        ColSexo,
        ColRaza,
        ColCabezas,
        ColHotelero,
        ColActual,
        ColNueva,
        ColIdAnt,
        ColIdNew,
        ColHistorial,
        ColCorral,
        ColCount
    };
    // The line item of a batch line key (tests).
    QTreeWidgetItem* itemOf(qint64 idDet) const;

private:
    void Cargar();
    void Report_ValueChanged(QTreeWidgetItem* item, int column);
    void Historial(QTreeWidgetItem* item, int column);
    void grabar();

    db::Connection& m_conn;
    QTreeWidget* m_grid = nullptr;
    class CategoryDelegate* m_delegate = nullptr;
    std::vector<CambioCatRow> m_rows;
    bool m_filling = false;
};

} // namespace vf::pens::ui
