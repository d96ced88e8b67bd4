#pragma once

#include "readings/NuevaCarga.h"

#include "core/services/Outcome.h"

#include <QDialog>

class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
struct ValueChanging;
struct ValueChanged;
} // namespace vf::grid

namespace vf::readings::ui {

// "Nueva Carga No Programada": load lines that no mixer recorded, typed for an existing trip and
// saved locally (target ""), in the cloud ("nube") or in both ("ambas"). The screen is made once
// and reused: its public values keep their contents after it closes.
class FrmNuevaCarga : public QDialog {
    Q_OBJECT
public:
    explicit FrmNuevaCarga(db::Connection& c, QWidget* parent = nullptr);
    ~FrmNuevaCarga() override;

    // Viaje_Actual: the trip of the lines; "cargar" after a local save.
    QString viajeActual() const { return m_viaje; }
    void setViajeActual(const QString& v) { m_viaje = v; }
    // Destino_Guardado: "", "nube" or "ambas"; back to "" whenever the screen closes.
    QString destinoGuardado() const { return m_destino; }
    void setDestinoGuardado(const QString& d) { m_destino = d; }

    grid::GridView* report() const { return Report; }
    // The screen's load: the columns, the lists and one new row.
    void Cargar_DATOS();
    void Uno_Nuevo();
    void Sumar();
    void cmdgrabar_Click();
    // The grid's lines as typed.
    std::vector<LineaNueva> lineas() const;

protected:
    enum class Tipo { Carga, Descarga };
    FrmNuevaCarga(db::Connection& c, Tipo tipo, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    virtual Outcome guardarLocal(qint64 viaje, const std::vector<LineaNueva>& l);
    virtual GuardadoNube guardarNube(qint64 viaje, const std::vector<LineaNueva>& l);

    db::Connection& m_conn;

private:
    void buildUi();
    void Report_ValueChanging(grid::ValueChanging& e);
    void Report_ValueChanged(const grid::ValueChanged& e);
    void Report_ItemButtonClick(grid::Row* row, int item);
    bool Guardar_Local_Click(bool nubeHecha);
    bool Guardar_Nube_Click(bool silencioso);
    QString ventana() const;
    QString exito() const;

    Tipo m_tipo;
    QString m_viaje;
    QString m_destino;
    grid::GridView* Report = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr;
};

} // namespace vf::readings::ui
