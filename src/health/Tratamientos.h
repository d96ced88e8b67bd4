#pragma once

#include "core/format/TypedNumber.h"
#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The entry of sanitary treatments: products applied on a date to batches ("tropas") of a
// pen, one treatment line per product with the batches it went to, saved together.
namespace vf::health {

inline constexpr const char* kTituloIngresar = "Ingresar datos";

// A batch standing in a pen, as the batches grid shows it.
struct LoteCorral {
    QString tropa;
    QString categoria; // the category's name; "Sin Especificar" when it has none
    QString raza;
    qint64 cabezas = 0;
    QString idHac; // the pen
    QString hotelero; // the owner: "Propio" for the feedlot's own (0), "Sin Especificar" when missing
};
// The pen's batches in stored order, with their category and owner names (one query).
std::vector<LoteCorral> Cargar_detalle_corral(db::Connection& c, const QString& corral);

// A dose (a decimal: "2,5", "2.5") or a cost per dose (an amount: "1.500" is 1500, "1.250,00")
// as a number, read as typed; none for a text that is no number ("2 ml"). An empty text is 0.
std::optional<double> leerCantidad(const QString& texto, fmt::NumberKind kind = fmt::NumberKind::Decimal);

// The line being entered (`Recalcular`): the animals are the ticked heads; the cost is
// cost per dose × animals × dose, as shown with two decimals. A dose or a cost per dose that
// reads as no number leaves the cost empty, so no earlier line's cost stays in the field.
struct CostoLinea {
    QString cantidad; // "#,##0"
    QString costoTotal; // "#,##0.00", or empty
    std::optional<double> costo; // the cost shown, read back
};
CostoLinea Recalcular(qint64 animales, const QString& dosis, const QString& costoDosis);

// A treated batch of a line.
struct LoteTratado {
    QString tropa;
    QString categoria;
    QString raza;
    qint64 cabezas = 0;
    std::optional<qint64> cabezasLote; // the heads the batch stood with when listed; none: not known
};

// The heads treated of a batch: refused, with the batch's heads, above what it holds.
Outcome comprobarCabezasTratadas(const QString& tropa, qint64 cabezas, qint64 cabezasLote);

// One product applied to batches of one pen: a `tratamientos_sanitarios` row with its
// `detalle_trat_sanit` rows.
struct LineaTratamiento {
    qint64 idProducto = 0;
    QString descripcion;
    QString dosis; // as typed or taken from the catalogue
    QString costoDosisTexto; // as typed
    double costoDosis = 0;
    qint64 cantidad = 0; // the heads of its batches
    double costoTotal = 0; // rounded as shown
    QString corral; // the pen its batches stand in
    std::vector<LoteTratado> lotes;
};

// What "Ingresar" takes from the entry.
struct EntradaLinea {
    qint64 idProducto = 0; // 0: no product chosen ("Productos Cargados", "No Existen Productos")
    QString producto;
    QString dosis;
    QString costoDosis;
    QString corral;
    std::vector<LoteTratado> lotes; // the ticked batches, heads as corrected
};
// "Ingresar": the checks in order, each refused under "Ingresar datos" ("Debe seleccionar un
// producto en descripcion", "Ingrese la dosis por animal", "Ingrese el costo por dosis", "Ingrese
// la cantidad de animales a tratar", a batch treated with more heads than it holds); a dose or
// cost that reads as no number counts as not entered. Then the line with its cost.
Result<LineaTratamiento> Ingresar(const EntradaLinea& e);

// "Antes de Grabar debe agregar un tratamiento a por lo menos un corral" when there is no line.
Outcome comprobarGrabar(const std::vector<LineaTratamiento>& lineas);

// "Grabar", after the question: in one transaction, each line's `tratamientos_sanitarios` row
// dated `fecha` (the day alone) followed by its batches' `detalle_trat_sanit` rows, in order.
// Returns the lines' IDs; a failure leaves nothing stored. Shows nothing.
Result<std::vector<qint64>> grabarTratamiento(
    db::Connection& c, const QDate& fecha, const std::vector<LineaTratamiento>& lineas);

} // namespace vf::health
