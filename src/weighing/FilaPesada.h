#pragma once

#include "cattle/StockCorral.h"

#include "core/services/Outcome.h"
#include "core/services/PlausibleLimits.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The weighing screen's rows: a batch line of the chosen pen as the pen grid shows it, and
// the same row once it is a weighed group of the weighing list.
namespace vf::weighing {

// A batch line of the pen as the stock grid shows it, its heads and kilos as weighed (at load
// the line's own), with the weighing's values.
struct FilaPesada : cattle::FilaStock {
    double engordeT = 0; // the theoretical gain: Engorde_D to two decimals, or the new category's
    qint64 nueCat = 0; // the chosen category; 0: unchanged (idCat is the line's before the weighing)
    qint64 cabTot = 0; // the line's heads when the pen was loaded
    double engordeR = 0; // the real gain since the last weighing
    QDate ultimaPesada; // null: none ("0:00:00")
    double ultimoPeso = 0;
    QString corral; // the pen's name as chosen (the weighing list's column)
};

// The text of an empty date, as the grid shows it.
inline constexpr const char* kFechaVacia = "0:00:00";
QString textoUltimaPesada(const QDate& fecha);

// Buscar_Ultimo_Peso: the latest weighing of the batch line; without one, the line of the
// purchase intake that made the batch (its pen, category, sex and heads matched best), else the
// tropa's first intake that is not a pen change (note date and the line's kilos per head); else
// none.
struct UltimoPeso {
    QDate fecha;
    double kgCab = 0;
};
UltimoPeso Buscar_Ultimo_Peso(db::Connection& c, qint64 idDet, const QString& tropa);

// The real gain of a row on the screen's date: (kilos per head, two decimals, − last weight)
// ÷ the whole days since the last weighing, two decimals; 0 without a last weighing or when
// it is on or after that date.
double engordeReal(double kgCab, const QDate& ultimaPesada, double ultimoPeso, const QDate& fechaPesada);

// Cargar_detalle_corral: the batch lines of the pen in key order with their category and
// owner names, last weighing and real gain on `fechaPesada`; none for an empty id.
// Throws db::DbError.
std::vector<FilaPesada> Cargar_detalle_corral(db::Connection& c, const QString& idCorral, const QDate& fechaPesada);

// The categories of the drop-down, by name, each with its expected daily gain.
struct CategoriaPesada {
    qint64 id = 0;
    QString nombre;
    double engorde = 0;
};
std::vector<CategoriaPesada> categoriasPesada(db::Connection& c);

// Report_ValueChanging: a grid edit of one row. `valor` is the typed text (a "." reads as the
// decimal comma) or a number already read, for the category the chosen name. The heads are
// bound by what the row holds; a refusal leaves the row as it was. Every edit recomputes the
// real gain on `fechaPesada`.
// A typed gain stands as typed; a typed last weighing (dd/MM/yyyy) or weight counts from then on.
// Weighed kilos a head, typed or following from a total, outside `limites` are refused.
enum class CampoPesada { Cabezas, KgCab, KgTot, Categoria, EngordeT, EngordeR, UltimaPesada, UltimoPeso, Otro };
Outcome Report_ValueChanging(FilaPesada& f, CampoPesada campo, const QVariant& valor,
    const std::vector<CategoriaPesada>& categorias, const QDate& fechaPesada, const PlausibleLimits& limites = {});

// Recalcular_Totales: the totals become heads × kilos per head.
void Recalcular_Totales(std::vector<FilaPesada>& filas);

// Quitar_Pesados: the rows whose batch line is already in the list leave.
void Quitar_Pesados(std::vector<FilaPesada>& filas, const std::vector<FilaPesada>& lista);

} // namespace vf::weighing
