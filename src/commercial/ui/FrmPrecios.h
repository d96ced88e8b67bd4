#pragma once

#include "commercial/GrillaPrecios.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::grid {
class GridView;
struct PrintOptions;
} // namespace vf::grid

namespace vf::commercial::ui {

// The dated price lists: "Precio por Categoria" (FrmPrexCat) and "Precio por Estadia"
// (FrmPrexEst), the latter without the category. The prices of a period are listed in an
// editable grid; its buttons add a row and delete a price at once; "Grabar" saves the grid and
// closes the screen.
class FrmPrecios : public QDialog {
    Q_OBJECT
public:
    FrmPrecios(db::Connection& c, GrillaPrecios::Tabla t, QWidget* parent);
    ~FrmPrecios() override;

    grid::GridView* grid() const { return Report; }
    GrillaPrecios& grilla() { return *m_grilla; }
    // What "Imprimir" previews.
    grid::PrintOptions opcionesImpresion() const;
    // The category filter's id (0: none).
    qint64 categoriaFiltro() const { return m_categoriaFiltro; }

private:
    void buildUi();
    void Llenar_Categorias();
    void Cargar_DATOS();
    void CmbCat_Click(int index);
    void CmdCat_Click();
    void cmdgrabar_Click();
    void CmdImprimir_Click();
    void Report_ButtonClick(grid::Row* row, int item);

    bool conCategoria() const { return m_tabla == GrillaPrecios::Tabla::Categoria; }

    db::Connection& m_conn;
    GrillaPrecios::Tabla m_tabla;
    QString m_ventana, m_caption;
    grid::GridView* Report = nullptr;
    std::unique_ptr<GrillaPrecios> m_grilla;
    qint64 m_categoriaFiltro = 0; // Categoria_Filtro

    QComboBox* CmbCat = nullptr;
    QPushButton* CmdCat = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    QPushButton *cmdlistar = nullptr, *CmdImprimir = nullptr, *cmdgrabar = nullptr, *cmdcancelar = nullptr;
};

} // namespace vf::commercial::ui
