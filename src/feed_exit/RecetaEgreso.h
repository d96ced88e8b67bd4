#pragma once

#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The recipe list of the feed exit screen: every recipe with its lines, a concentrate's
// components under its line, dry matter and prices.
namespace vf::feed_exit {

inline const QString kAlimento = QStringLiteral("Alimento");
inline const QString kConcentrado = QStringLiteral("Concentrado");

// A line of a recipe, or a component of a concentrate (kgtc 0, cantidad its proportion).
struct LineaEgreso {
    qint64 id = 0;
    QString descripcion; // "No Existe" when the feed is gone
    double kgtc = 0; // as-fed kilos (CTC)
    double cantidad = 0; // dry-matter kilos
    double ms = 0; // the feed's dry matter, two decimals
    double precio = 0; // Buscar_Precio_C, three decimals
    QString tipo; // kAlimento or kConcentrado
    std::vector<LineaEgreso> componentes;
};

struct RecetaEgreso {
    qint64 id = 0;
    QString descripcion;
    QDate fecha;
    std::optional<double> ms; // dry matter in percent (Calcular); none when it cannot be computed
    std::vector<LineaEgreso> lineas; // in `orden`
};

struct ListaRecetasEgreso {
    std::vector<RecetaEgreso> recetas; // by description
    QStringList avisos; // what could not be priced or computed, each once
};

// Cargar_Recetas: every recipe with its lines, read in memory (the listing writes nothing).
// A concentrate is expanded to any depth, but one already on the path is not expanded again.
// A concentrate whose proportions add up to 0 is priced 0 and named in the warnings. Progress:
// one step per recipe; the answer is not taken.
ListaRecetasEgreso Cargar_Recetas(db::Connection& c, const Progress& progress = {});

// Buscar_Precio: the feed's current price, unrounded; 0 without one.
double Buscar_Precio(db::Connection& c, qint64 idAlimento);

// The recipe's as-fed kilos: the sum of its lines' CTC.
double Kilos_Tal_Cual(const RecetaEgreso& r);

} // namespace vf::feed_exit
