#pragma once

#include "readings/ui/FrmNuevaCarga.h"

namespace vf::readings::ui {

// "Nueva Descarga No Programada": the twin of the loads screen for discharge lines; each line
// also records its pen's heads, category and activity, looked up when it is saved.
class FrmNuevaDescarga : public FrmNuevaCarga {
    Q_OBJECT
public:
    explicit FrmNuevaDescarga(db::Connection& c, QWidget* parent = nullptr);

    // Cabezas_Corral, Categoria_Corral, Actividad_Corral: the pen found by the last lookup.
    qint64 cabezasCorral() const { return m_corral.cabezas; }
    qint64 categoriaCorral() const { return m_corral.categoria; }
    qint64 actividadCorral() const { return m_corral.actividad; }

protected:
    Outcome guardarLocal(qint64 viaje, const std::vector<LineaNueva>& l) override;
    GuardadoNube guardarNube(qint64 viaje, const std::vector<LineaNueva>& l) override;

private:
    void ultimoCorral(qint64 viaje, const std::vector<LineaNueva>& l);
    DatosCorral m_corral;
};

} // namespace vf::readings::ui
