#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Purchase and sale settlements of the cattle notes: what the settlement screens list, value,
// check and propose. The save and the delete are in GuardarLiquidacion.h.
namespace vf::commercial {

// A purchase settlement covers intake notes, a sale settlement exit notes.
enum class TipoLiquidacion { Compra, Venta };

// One tropa line of an unsettled note.
struct LineaLiquidable {
    qint64 idProp = 0; // Detalle_Rem_Carne.Id_Prop, the key its amount is written by
    QString sexo;
    QString raza;
    qint64 cabezas = 0;
    double kgCab = 0;
    double kgTot = 0;
    QString tropa;
    QString corral; // Id_cor
    qint64 idDetHac = 0;
};

// An unsettled note with its lines in Id_Prop order.
struct RemitoSinLiquidar {
    qint64 id = 0;
    QDate fecha;
    QString remito;
    QString proveedor; // Des_Prov
    QString origen; // purchase: Origen; sale: Destino
    QString dta;
    QString guia;
    std::vector<LineaLiquidable> lineas;
};

// Cargar_Remitos_SL: the unsettled notes of the kind (purchase: intakes that are no pen change;
// sale: exits that are neither deaths nor pen changes) by ID, with their lines, in one query.
// Throws db::DbError.
std::vector<RemitoSinLiquidar> Cargar_Remitos_SL(db::Connection& c, TipoLiquidacion tipo);

inline constexpr const char* kSinConceptos = "No Existen Conceptos";

// Cargar_Conceptos: the expense concepts by description; "No Existen Conceptos" without any.
// Throws db::DbError.
ComboList Cargar_Conceptos(db::Connection& c);

// Cargar_N_Rem: the number after the most recently created settlement of the kind (by ID_Liq,
// whatever its number), with its point of sale; "0000-00000001" when there is none. Throws
// db::DbError.
QString Cargar_N_Rem(db::Connection& c, TipoLiquidacion tipo);

// The number box's text on leaving it: "7___-42______" gives "0007-00000042".
QString normalizarNumeroLiquidacion(const QString& shown);

// Comprobar_Comprobante for a settlement number of the kind: the warning "Ya existe una
// liquidación con el numero ..." (title "Liquidación Existente") when one of the same kind
// has it, else ok. It blocks nothing. Throws db::DbError.
Outcome comprobarNumero(db::Connection& c, TipoLiquidacion tipo, const QString& numero);

// An amount or a price as typed: its value by the typed-number parser when above 0; none for
// 0, negatives and what is no number.
std::optional<double> importeTipeado(const QString& typed);

// Amounts carry two decimals.
double redondearImporte(double v);
// The price per kilo of an amount; none when the line has no heads or no kilos per head.
std::optional<double> precioDeImporte(double importe, double kgCab, qint64 cabezas);
// The amount of a price per kilo, rounded to cents.
double importeDePrecio(double precio, double kgCab, qint64 cabezas);

// The settlement total: purchase notes plus expenses, sale notes minus expenses.
double totalLiquidacion(TipoLiquidacion tipo, double remitos, double gastos);

// An expense line of the list.
struct GastoLiquidacion {
    qint64 idGasto = 0;
    QString descripcion;
    double importe = 0;
};

inline constexpr const char* kMsgGastoRepetido = "El Gasto ya existe en la grilla";
inline constexpr const char* kMsgSinGasto = "Seleccione un gasto";
inline constexpr const char* kMsgSinImporte = "Ingrese el importe";

// The checks of "Insertar", in this order: the concept already listed, none chosen (0), no
// amount above 0.
Outcome comprobarGasto(
    const std::vector<GastoLiquidacion>& gastos, qint64 idGasto, const std::optional<double>& importe);

inline constexpr const char* kMsgSinRemitos
    = "Antes de Grabar debe seleccionar algún remito, y valuar la hacienda contenida";
inline constexpr const char* kMsgSinNumero = "Ingrese el numero de liquidación";
inline constexpr const char* kPreguntaGrabar = "Desea registrar la liquidacion actual";
inline constexpr const char* kTituloGrabar = "Agregar";
inline constexpr const char* kMsgGrabada = "La liquidacion se Guardo Correctamente";
inline constexpr const char* kTituloGrabada = "Ingreso registrado";

// The checks of "Grabar" before anything is asked: no ticked note, then a number whose point
// of sale reads 0.
Outcome comprobarGrabar(int remitosTildados, const QString& numero);

} // namespace vf::commercial
