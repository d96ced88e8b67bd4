#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}

// Concentrates: rows of `alimentos` with `concentrado` true whose composition is their
// `detalle_concentrado` lines (proportions are weights, any scale).
namespace vf::feeds {

// Modificar_Concentrados: recomputes and stores the dry matter of every concentrate that lists
// the feed and of every mixture (direct containers first). A concentrate without lines, with a
// line whose component is missing or has no dry matter, or whose proportions add up to 0 keeps
// its dry matter and gives one warning. Database errors propagate. Returns the warnings.
QStringList Modificar_Concentrados(db::Connection& c, qint64 idAlimento);

struct LineaConcentrado {
    qint64 idAli = 0;
    QString nombre; // "No Existe" when the component has no row
    double prop = 0;
    double precio = 0;
    double ms = 0;
};
struct DetalleConcentrado {
    std::vector<LineaConcentrado> lineas; // in `orden`
    double T = 0; // proportion total
    double S = 0; // sum of proportion x price
    double precio = 0; // S / T x (1 + adicionado / 100); 0 when T is 0
};
// Buscar_Det: the lines of a concentrate with their components' names, prices and dry matter.
DetalleConcentrado Buscar_Det(db::Connection& c, qint64 idCon, double adicionado);

// Price of a concentrate from its totals: 0 when T is 0.
double Precio_Concentrado(double T, double S, double adicionado);

// Buscar_Precio_C: a plain feed's current price; a concentrate's from its own lines' current
// prices (one level) and its own `adicionado`, to three decimals. A concentrate whose
// proportions add up to 0 throws AppError 11.
double Buscar_Precio_C(db::Connection& c, qint64 idComponente);

struct DatosConcentrado {
    qint64 id = 0; // 0: a new concentrate
    QString descripcion;
    QString observacion;
    QString consumo;
    double adicionado = 0;
    bool mezcla = false;
    struct Linea {
        qint64 idAli = 0;
        double prop = 0;
        qint64 orden = 0;
    };
    std::vector<Linea> lineas; // lines with idAli 0 are left out
};
// Saves the concentrate's row and replaces its lines, in one transaction; its dry matter is
// the proportion-weighted average of its components'. Throws AppError (nothing stays) on a
// proportion total of 0, a missing component, a missing row to modify, or a composition that
// contains the concentrate itself, directly or through others. Returns the id.
qint64 Guardar_Concentrado(db::Connection& c, const DatosConcentrado& d, const QDate& hoy);

// True when the concentrate idCon is reached from the components, through their own lines.
bool Contiene_A(db::Connection& c, const std::vector<qint64>& componentes, qint64 idCon);

// Puede_Eliminar: empty when nothing uses the row, else the refusal text. `tipo` is
// "Alimento" or "Concentrado"; any other kind gives the empty text.
QString Puede_Eliminar(db::Connection& c, qint64 id, const QString& tipo);

// Deletes a feed or concentrate with its own concentrate lines, price rows and purchase
// layers, in one transaction.
void Eliminar_Alimento(db::Connection& c, qint64 id);

} // namespace vf::feeds
