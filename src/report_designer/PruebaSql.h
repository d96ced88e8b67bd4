#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
class Row;
struct UserQueryLimits;
} // namespace vf::db

// The SQL test window ("Creador de Consultas SQL") without widgets: the run of a text on the
// read-only user-SQL path with its footer totals, and the "SETEOS_SQL.ini" settings.
namespace vf::report_designer {

inline const QString kExitosa = QStringLiteral("EXITOSA");
inline const QString kErronea = QStringLiteral("ERRONEA");
inline const QString kTotalGeneral = QStringLiteral("TOTAL GENERAL");

// Columns whose name holds "'" are numeric: right-aligned and totalled.
bool esNumerica(const QString& nombre);

// The running totals of one run (Totales_Columnas), one entry per column.
class TotalesPrueba {
public:
    explicit TotalesPrueba(const QStringList& columnas);
    // Adds a row's numeric cells; an empty cell is skipped, one that is not a number fails.
    Outcome sumar(const std::vector<QVariant>& celdas);
    // The footer of each column: "TOTAL GENERAL" under column 0, the "#,##0.00" total under each
    // numeric column (column 0's too, in place of the text), empty elsewhere.
    QStringList pies() const;

private:
    QStringList m_columnas;
    std::vector<std::optional<double>> m_totales;
};

struct ListadoPrueba {
    QStringList columnas;
    qint64 filas = 0;
    QStringList pies;
};

// Listar_Reporte: the text's columns (by prepare) to `alColumnas`, then its rows one by one to
// `alFila`, under the user-SQL guard and limits (a statement that writes or attaches is refused,
// credential columns read as NULL, the limits' cancel stops it; rows past the memory limit are
// refused with its message). An empty text fails as the missing command text.
Result<ListadoPrueba> Listar_Reporte(db::Connection& c, const QString& consulta, const db::UserQueryLimits& limites,
    const std::function<void(const QStringList&)>& alColumnas,
    const std::function<void(const std::vector<QVariant>&)>& alFila);

// ---- SETEOS_SQL.ini: font size, text colour, back colour (Windows colour values; negative
// ones are system colours).
inline constexpr qint64 kColorFondoSistema = -2147483643; // &H80000005&, the window background
inline const QStringList kTamanosFuente = { QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
    QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24"),
    QStringLiteral("28"), QStringLiteral("32"), QStringLiteral("40"), QStringLiteral("50"), QStringLiteral("70") };

struct SeteosSql {
    QString fuente = QStringLiteral("12");
    qint64 colorTexto = 0;
    qint64 colorFondo = kColorFondoSistema;
};

QString rutaSeteosSql();
// A font size the box takes: a whole number from 1 to 500; anything else is ignored.
std::optional<int> tamanoFuente(const QString& texto);

// Abrir_Seteos: the file read over `actuales`, created from them first when missing. A line that
// is not a colour stops the reading there (the values read so far stay) and is told.
struct LecturaSeteos {
    SeteosSql valores;
    Outcome aviso;
};
LecturaSeteos Abrir_Seteos(const QString& ruta, const SeteosSql& actuales);
// Guardar_Seteos: the three lines, each ended by CR LF.
bool Guardar_Seteos(const QString& ruta, const SeteosSql& s);

} // namespace vf::report_designer
