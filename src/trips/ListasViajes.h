#pragma once

#include "core/services/Progress.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The lists the trip planner composes trips from (recipes with their feed lines, pens with
// their kilos per head, operators, leftovers) and its combo lists, as plain data.
namespace vf::trips {

inline const QString kAlimento = QStringLiteral("Alimento");
inline const QString kConcentrado = QStringLiteral("Concentrado");
inline const QString kSobrante = QStringLiteral("Sobrante");
inline const QString kSinEscenario = QStringLiteral("¿Escenario?");
inline const QString kEliminada = QStringLiteral("ELIMINADA");
inline const QString kTodos = QStringLiteral("Todos...");
inline const QString kVentana = QStringLiteral("FrmViajes");

// A feed row of the recipes grid, or a component of a concentrate under it.
struct LineaReceta {
    qint64 id = 0;
    QString nombre; // "No Existe" when the feed is gone
    double cantidad = 0; // a line's dry-matter kilos; a component's proportion
    std::optional<double> kgTc; // as fed, two decimals; none when it cannot be computed
    double ms = 0; // the feed's dry matter, a fraction of one, two decimals
    double precio = 0; // Buscar_Precio_C, three decimals
    bool concentrado = false;
    std::vector<LineaReceta> componentes; // a concentrate's, to any depth
    const QString& tipo() const { return concentrado ? kConcentrado : kAlimento; }
};

// A recipe row of the recipes grid.
struct RecetaViaje {
    qint64 id = 0;
    QString descripcion;
    QDate fecha;
    bool calculaKgtc = false; // "Calcula KGTC"
    double msReal = 0; // "MS Real": the actual dry matter in percent, two decimals; 0 when unknown
    std::vector<LineaReceta> lineas; // the feed rows; only these take part in a trip
};

struct ListaRecetas {
    std::vector<RecetaViaje> recetas; // by description
    QStringList avisos; // what could not be computed, each told once
};

// Cargar_Recetas: every recipe with its lines, concentrates expanded (a concentrate already on
// the path is not expanded again), prices and "MS Real" computed in memory; nothing is written.
// Progress: one step per recipe; the answer is not taken.
ListaRecetas Cargar_Recetas(db::Connection& c, const Progress& progress = {});
const RecetaViaje* recetaPorId(const std::vector<RecetaViaje>& recetas, qint64 id);

// The final dry matter per head of every pen in every scenario (`kgcab` x `porc` / 100, two
// decimals), read once.
class LecturasComederos {
public:
    static LecturasComederos cargar(db::Connection& c);
    // None: the pen has no reading in that scenario.
    std::optional<double> kgCab(const QString& corral, qint64 escenario) const;

private:
    QHash<QString, double> m_kg;
};

// Buscar_Kg_Cab: "9,00", or "¿Escenario?" without a reading.
QString Buscar_Kg_Cab(db::Connection& c, const QString& corral, qint64 escenario);

// A pen row of the pens grid.
struct CorralViaje {
    QString id;
    QString descripcion;
    qint64 cabezas = 0;
    std::optional<double> kgCab; // "Kg/Cab Final"; none: "¿Escenario?"
    double total = 0; // dry-matter kilos: kilos per head x heads, whole kilos
    std::optional<double> porc; // "% Descarga", as shown (two decimals); none: empty
    std::optional<double> kgDesc; // "Kg/desc", whole kilos; none: empty
    qint64 orden = 0; // the pen's priority, or its place in a loaded trip
    bool marcado = false;
    QString kgCabTexto() const;
};
// Kilos per head and total of a pen in a scenario.
void ponerKgCab(CorralViaje& p, std::optional<double> kgCab);

// Cargar_Rodeo: every pen by the numeric value of its id, unticked, with its kilos per head in
// the scenario.
std::vector<CorralViaje> Cargar_Rodeo(db::Connection& c, const LecturasComederos& lecturas, qint64 escenario);

struct OperarioViaje {
    qint64 id = 0;
    QString nombre; // "apellido, nombre"
    bool marcado = true;
};
// Cargar_Operarios: the operator users by surname and name, ticked.
std::vector<OperarioViaje> Cargar_Operarios(db::Connection& c);

struct SobranteViaje {
    qint64 id = 0;
    QString nombre;
    std::optional<double> porc; // "Porcentaje"; none: empty
    double ms = 0; // `alimentos.ms`
    bool marcado = false;
    struct Corral {
        QString id, descripcion;
    };
    std::vector<Corral> corrales; // the pens whose leftovers make it up
};
// Cargar_Sobrantes: the leftover feeds by description, unticked, with their pens.
std::vector<SobranteViaje> Cargar_Sobrantes(db::Connection& c);

// Buscar_Escena, Buscar_Dieta: the scenario's or the recipe's description, "ELIMINADA" when it
// no longer exists.
QString Buscar_Escena(db::Connection& c, qint64 id);
QString Buscar_Dieta(db::Connection& c, qint64 id);

// The entries of a combo box: text and item data; without entries, only `vacia` shows.
struct EntradaCombo {
    QString texto;
    QVariant dato; // invalid: none ("Todos...")
};
struct ListaCombo {
    std::vector<EntradaCombo> entradas;
    QString vacia;
};

// The filter lists, each with "Todos..." first when it has rows.
ListaCombo Cargar_Rodeos(db::Connection& c); // pens by numeric id; data the pen id
ListaCombo Cargar_ReceFil(db::Connection& c); // the trips' recipe names
ListaCombo Cargar_TurFil(db::Connection& c); // the trips' shifts
ListaCombo Cargar_EsceFil(db::Connection& c); // scenarios by description; data the id
// The composition lists, in table order; data the id.
ListaCombo Cargar_Escenarios(db::Connection& c);
ListaCombo Cargar_Turnos(db::Connection& c);

} // namespace vf::trips
