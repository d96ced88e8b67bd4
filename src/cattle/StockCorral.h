#pragma once

#include "cattle/RemitoCarne.h"

#include "core/services/Outcome.h"
#include "core/services/PlausibleLimits.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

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
    double engorde = 0; // Engorde_D
    QDateTime fecIngreso; // the batch's entry date
    qint64 idIngreso = 0; // the intake note that made the batch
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

// The stock grid's items 0 to 13, and the first of a screen's own columns.
enum ColumnaStock : int {
    ColSexo,
    ColTropa,
    ColCategoria,
    ColRaza,
    ColCabezas,
    ColKgCab,
    ColKgTot,
    ColIdCat,
    ColCorral,
    ColIdDet,
    Col10,
    ColHotelero,
    ColIdHot,
    ColEngorde,
    ColPrimeraExtra
};

// The stock grid's columns 0 to 13, which every screen of a pen's stock shows alike: "Sexo", "N° Tropa", "Categoria",
// "Raza", "Cabezas", "Kg * Cab.", "Kg Tot." (editable numbers), the hidden "cat", "corral" and "id_det", column 10
// without caption (editable, fixed width `ancho10`), "Hotelero", the hidden "id_hot" and "engo". `anchos` gives the
// widths that differ from the exit screens' by item; 0 hides a column and fixes its width. Column 10's use and the
// columns after 13 are the screen's.
void columnasStock(grid::GridModel& g, const std::map<int, int>& anchos = {}, int ancho10 = 25);
// The grid before a pen is chosen: no columns and no rows.
void vaciarGrilla(grid::GridModel& g);
// Without categories to choose from, the grid keeps only "Sexo", "N° Tropa" and "Categoria".
void columnasSinCategorias(grid::GridModel& g);
// A batch's values in the items 0 to 9 and 11 to 13.
void mostrarStock(grid::Record& r, const FilaStock& f);

// The pending list's columns 0 to 13, alike on every screen that takes a pen's batches: caption,
// width (0: hidden) and whether it holds numbers; column 1, the pen's, is captioned `corral`.
struct ColumnaPendiente {
    QString titulo;
    int ancho = 0;
    bool numero = false;
};
std::vector<ColumnaPendiente> columnasPendientes(const QString& corral = QStringLiteral("Corral"));
// A pending line's texts in those columns: its batch's values, the pen as chosen and the motive.
QStringList textosPendiente(const FilaStock& f, const QString& corral, const QString& motivo);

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
