#pragma once

#include "cattle/RemitoCarne.h"

#include "core/services/Outcome.h"
#include "core/services/PlausibleLimits.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The pen-stock block of the exit screens (sale, death, pen change) without widgets: the
// batches of a pen, the edits of heads and kilos, and the pending lines subtracted from them.
namespace vf::cattle {

// A batch of the chosen pen as the grid shows it: its heads less those already pending.
struct FilaStock {
    QString sexo;
    QString tropa;
    QString categoria; // the category's name
    QString raza;
    qint64 cabezas = 0;
    double kgCab = 0;
    double kgTot = 0;
    qint64 idCat = 0;
    QString idCorral; // rodeos.id
    qint64 idDet = 0; // the batch
    QString hotelero; // the owner's name, "Propio" for own cattle
    qint64 idHot = 0; // the owner's number, 0 = own cattle
    double engorde = 0;
    QDateTime fecIngreso; // the batch's entry date
};

// A line waiting for the save: the heads and kilos taken from one batch.
struct EgresoPendiente {
    FilaStock fila;
    QString corral; // the pen's description as chosen
    double importe = 0; // the valuation of a death line
    QString motivoMuerte; // the cause of a death line
    // A pen change: the target pen and the category the batch had when the grid was loaded.
    QString idCorralNuevo;
    QString corralNuevo;
    qint64 idCatAnt = 0;
};

// The note line a pending line becomes; its batch's ID_det is the line's ID_Det_Hac until the
// reduction confirms it.
LineaRemito lineaDe(const EgresoPendiente& p, const QString& motivo);

inline constexpr const char* kSinEspecificar = "Sin Especificar";
inline constexpr const char* kMsgCabezas = "no puede ingresar un numero mayor al contenido y/o menor o igual a cero";
inline constexpr const char* kMsgSoloNumeros = "solo se permiten numeros";

// The category's name, or "Sin Especificar". Throws db::DbError.
QString Nombre_Categoria(db::Connection& c, qint64 idCat);
// "Propio" for 0, the person's name, or "Sin Especificar". Throws db::DbError.
QString Nombre_Hotelero(db::Connection& c, qint64 idHot);

// Buscar_Corral: the id of the first pen with that description; none for "Inexistente".
std::optional<QString> Buscar_Corral(db::Connection& c, const QString& descripcion);

// Cargar_detalle_corral: the batches of the pen by ID_det with their names looked up; none
// for an empty id. Throws db::DbError.
std::vector<FilaStock> Cargar_detalle_corral(db::Connection& c, const QString& idCorral);

// Recalcular_Kg_Tot: every row's total becomes heads x kilos per head.
void Recalcular_Kg_Tot(std::vector<FilaStock>& filas);

// Descontar_Lista: each pending line, in order, takes its heads from its batch's row (the
// first with its ID_det); a row left without heads leaves the grid. Lines of batches not in
// the grid change nothing.
void Descontar_Lista(std::vector<FilaStock>& filas, const std::vector<EgresoPendiente>& pendientes);

// An edit of "Cabezas", "Kg * Cab." or "Kg Tot." with the number typed (none when the text is
// no number). Refused with its message and the row unchanged: heads that are not a whole
// number above 0 and up to those shown, kilos that are no number or below 0, kilos per head
// (typed or following from the total) outside `limites`. Otherwise the row takes the value and
// the total or the kilos per head follow.
enum class CampoStock { Cabezas, KgCab, KgTot };
Outcome editarFila(FilaStock& f, CampoStock campo, std::optional<double> valor, const PlausibleLimits& limites = {});

// The valuation of a death line: refused ("solo se permiten numeros") unless a number of 1 or
// more, so that a text without a leading whole number, 0 and 0,50 never stand.
Outcome comprobarValuacion(std::optional<double> valor);

} // namespace vf::cattle
