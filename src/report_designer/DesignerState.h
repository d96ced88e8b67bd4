#pragma once

#include "core/services/Outcome.h"

#include <QString>

// The designer window's own values and its editor modes, without widgets.
namespace vf::report_designer {

inline constexpr int kScrolMaximo = 100; // the icon picker's range is 0 to 100

// The icon picker's value after a change: above the number of pictures, the last one; 0, the
// first one.
int Scrol_Change(int value, int pictures);

class DesignerState {
public:
    // Id_Reporte (Id_Reporte_Actual of the upload): the definition loaded last or the row whose
    // "Subir" was pressed; 0 while none.
    qint64 Id_Reporte = 0;
    QString Modo_Reporte; // "agregar", "sub", "modificar" or ""
    qint64 Id_Padre = 0;
    qint64 Reporte_Copiado = 0; // marked by "Copiar"
    qint64 Reporte_Destino = 0; // the parent the last "Pegar" took

    // The definition in the editor: what "Modificar" edits and "Sub- Reporte" takes as parent.
    qint64 idCargado() const { return m_cargado; }
    bool hayCargado() const { return m_cargado != 0; }
    bool cargadoEsRaiz() const { return m_cargadoRaiz; }
    bool editorVisible() const { return !Modo_Reporte.isEmpty(); }
    // The paste items, enabled from the first "Copiar".
    bool puedePegar() const { return Reporte_Copiado != 0; }

    // The loader: definition `id` is in the editor.
    void cargado(qint64 id, bool esRaiz);
    // Nothing in the editor any more (a delete, an empty tree).
    void descargado();
    // The upload's row: only Id_Reporte changes, the editor keeps its definition.
    void subir(qint64 id) { Id_Reporte = id; }

    void nuevo();
    // Refused while nothing is loaded.
    Outcome modificar();
    // Refused while nothing is loaded, and when the loaded one is itself a sub-report.
    Outcome sub();
    void cancelar();
    void copiar(qint64 id);

private:
    qint64 m_cargado = 0;
    bool m_cargadoRaiz = true;
};

} // namespace vf::report_designer
