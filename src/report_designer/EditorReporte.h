#pragma once

#include "report_designer/ListarColumnas.h"
#include "report_designer/ReportDefinition.h"

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace vf::db {
class Connection;
}

// What the designer's editor holds, without widgets: the loader fills it from the store, the
// window shows it and reads it back, and the save turns it into the definition it stores.
namespace vf::report_designer {

struct SerieY { // a ReportY row
    int posicion = 0; // "Seleccion": the column's position, stored as id_campo
    QString campo;
    bool seleccion = false; // a Y series of the chart
    QString calculo;
};

struct ColumnaA : ColumnaAgrupa { // a ReportA column
    bool agrupa = false; // its first-row tick
    QString operacion; // its second-row text
};

struct OpcionEditor {
    QString nombre; // TxtNomOp
    QString sql; // CmdProbar1's Tag
    QString subSql; // CmdProbar2's Tag
    std::array<FilterSlot, kFilterSlots> filtros {};
    std::vector<ColumnaResultado> itemsOrd; // CmbOrd's list
    QString ord; // CmbOrd's text
    QString tipo; // CmbTipo's text
    std::vector<SerieY> series;
    bool agrupar = false; // CHAgru
    std::vector<ColumnaA> agrupa;

    // The columns of a listing in place of the old ones: ticks and operations start empty.
    void listar(const ListadoColumnas& l);
};

struct EditorReporte {
    QString nombre;
    int icono = 0;
    std::array<OpcionEditor, kOptions> opciones {};
};

struct CargaReporte {
    EditorReporte editor;
    // What the user is told: an option query that does not prepare, a detail row of an option
    // that has no tab. Every other option is loaded all the same.
    QStringList avisos;
};

// The stored definition `id` in the editor (20.105). Only the stored definition shows: an option
// without a query or chart rows has its chart and grouping controls empty, and its grouping box is
// ticked exactly when it has grouping rows. The columns are listed by prepare alone; an option
// whose query does not prepare keeps its stored chart, totals and grouping rows as they are.
Result<CargaReporte> cargarEditor(db::Connection& c, qint64 id);

// The definition the save stores from the editor (20.102 steps 5 to 10).
ReportDefinition definicionDe(const EditorReporte& e);

inline const QString kGuardarTitulo = QStringLiteral("Guardar Dieta");
inline const QString kNombreNulo = QStringLiteral("El campo Nombre no puede ser nulo");

// "Guardar Reporte" once confirmed, in one transaction: a new root ("agregar"), a new sub-report
// of `idSeleccionado` ("sub"), or `idSeleccionado` replaced whole ("modificar", its parent kept).
// An empty name is refused before anything runs. The id stored.
Result<qint64> guardarReporte(db::Connection& c, const EditorReporte& e, const QString& modo, qint64 idSeleccionado);

} // namespace vf::report_designer
