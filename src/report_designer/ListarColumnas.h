#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}

// An option query's columns as the designer lists them: plain names are offered as the chart's X
// column, names with "'", "^" or "~" as Y series and totals; every column goes into the grouping
// grid ("'" and "^" right-aligned, "~" hidden).
namespace vf::report_designer {

struct ColumnaResultado {
    int posicion = 0; // in the result, from 0
    QString nombre;
};

struct ColumnaAgrupa {
    QString nombre;
    bool derecha = false;
    bool oculta = false;
};

struct ListadoColumnas {
    std::vector<ColumnaResultado> ejeX; // CmbOrd, the position as item data
    std::vector<ColumnaResultado> series; // ReportY rows
    std::vector<ColumnaAgrupa> agrupa; // ReportA columns
};

bool esSerie(const QString& nombre);
ListadoColumnas listadoDe(const QStringList& nombres);

// The query's field names by prepare alone (never run), on the read-only user-SQL path. An
// empty text lists nothing; a text that does not prepare fails with the engine's message.
Result<ListadoColumnas> Listar_Columnas(db::Connection& c, const QString& consulta);

} // namespace vf::report_designer
