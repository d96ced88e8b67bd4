#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
struct PrintOptions;
} // namespace vf::grid

namespace vf::audit::ui {

// "Historial de Modificaciones": the recorded changes of one record, read only. The caller
// sets the table ("lectura_carga", "lectura_descarga" or "cambio_categoria") and the record's
// id, then shows it; every showing loads the list again.
class FrmHistorialModif : public QDialog {
    Q_OBJECT
public:
    explicit FrmHistorialModif(db::Connection& c, QWidget* parent = nullptr);
    ~FrmHistorialModif() override;

    const QString& Tabla_Historial() const { return m_tabla; }
    void setTabla_Historial(const QString& t) { m_tabla = t; }
    qint64 Id_Registro_Historial() const { return m_id; }
    void setId_Registro_Historial(qint64 id) { m_id = id; }

    void Cargar_Historial();
    // The print's header and footer for the mode shown.
    grid::PrintOptions opcionesImpresion() const;
    void CmdImprimir_Click();
    grid::GridView* report() const { return Report; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Connection& m_conn;
    QString m_tabla;
    qint64 m_id = 0;
    grid::GridView* Report = nullptr;
    QPushButton *CmdImprimir = nullptr, *cmdsalir = nullptr;
};

} // namespace vf::audit::ui
