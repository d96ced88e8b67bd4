/*
 * Holds the designer's current definition, editor mode and copied report as plain values.
 * modificar and sub test the definition given to cargado, not Id_Reporte, which subir can move to
 * another row. A refusal returns before any field changes, so the previous mode stays.
 */
#include "report_designer/DesignerState.h"

namespace vf::report_designer {

int Scrol_Change(int value, int pictures)
{
    // With 8 pictures, 20 gives 8 and 0 gives 1; with none, 5 gives 0 and 0 stays 0.
    if (value > pictures)
        return pictures;
    if (value <= 0 && pictures > 0)
        return 1;
    return value;
}

void DesignerState::cargado(qint64 id, bool esRaiz)
{
    m_cargado = id;
    m_cargadoRaiz = esRaiz;
    Id_Reporte = id;
}

void DesignerState::descargado()
{
    m_cargado = 0;
    m_cargadoRaiz = true;
}

void DesignerState::nuevo()
{
    Modo_Reporte = QStringLiteral("agregar");
}

Outcome DesignerState::modificar()
{
    if (!hayCargado())
        return Outcome::refused(QStringLiteral("Seleccione el reporte a modificar."));
    Modo_Reporte = QStringLiteral("modificar");
    return Outcome::ok();
}

Outcome DesignerState::sub()
{
    if (!hayCargado())
        return Outcome::refused(QStringLiteral("Seleccione el reporte del que dependerá el sub-reporte."));
    if (!m_cargadoRaiz)
        return Outcome::refused(
            QStringLiteral("Un sub-reporte no puede tener sub-reportes: seleccione un reporte principal."));
    Id_Padre = m_cargado;
    Modo_Reporte = QStringLiteral("sub");
    return Outcome::ok();
}

void DesignerState::cancelar()
{
    Id_Padre = 0;
    Modo_Reporte.clear();
}

void DesignerState::copiar(qint64 id)
{
    // An id of 0 keeps the earlier copy.
    if (id != 0)
        Reporte_Copiado = id;
}

} // namespace vf::report_designer
