#pragma once

#include "core/grid/Color.h"

#include <QVariant>

namespace vf::grid {
class GridModel;
class Record;
} // namespace vf::grid

// The review grid of the downloaded readings (`Report` of FrmSucesos): one top-level record per
// trip with its load records and then its discharge records as children, every cell at a fixed
// position. The download fills it, the save and the corrections on the server read it.
namespace vf::readings {

// Cells of a trip record.
struct CeldaViaje {
    enum : int {
        Id = 0, // the cloud's trip id; carries the stored mark
        Fecha = 1, // the trip's day (a date, or the text received when it reads as none)
        Receta = 2,
        Cabezas = 3,
        KgSug = 4,
        KgReal = 5,
        IdReceta = 6,
        Turno = 7,
        IdPrg = 8, // the planned trip of the prescription
        IdPres = 9, // the prescription; "" when the trip came without one (web mode)
        Borrar = 15, // delete button
        Mixer = 17,
    };
};

// Cells of a load record.
struct CeldaCarga {
    enum : int {
        Tipo = 0, // "Carga"
        Hora = 1, // a time of day, shown "HH:mm:ss"
        Alimento = 2,
        Operador = 3, // the operator's name
        KgSug = 4,
        KgReal = 5,
        IdTablet = 6,
        NomTablet = 7,
        IdAlim = 8,
        Operario = 9, // the operator's id
        Suceso = 15, // state code, with the delete button
        Mixer = 17,
    };
};

// Cells of a discharge record.
struct CeldaDescarga {
    enum : int {
        Tipo = 0, // "Descarga"
        Hora = 1,
        Rodeo = 2, // the pen's name
        Operador = 3,
        KgSug = 4,
        KgReal = 5,
        Categoria = 6, // category, activity and physical pen: "" when the tablet sent none
        Actividad = 7,
        Corral = 8,
        Cabezas = 9,
        IdTablet = 10,
        NomTablet = 11,
        IdRodeo = 12,
        Operario = 13,
        Gps = 14, // "lat,long", with the map button
        Suceso = 15,
        Ignora = 16, // the operator's reason for an ignored discharge
        Mixer = 17,
    };
};

inline constexpr int kColumnasSucesos = 18;

// Pictures of the grid-button icon set.
inline constexpr int kIconoGuardado = 1; // on cell 0 of a trip already in lectura_viajes
inline constexpr int kIconoBorrar = 3;
inline constexpr int kIconoConGps = 7;
inline constexpr int kIconoSinGps = 8;

inline constexpr grid::Color kFondoCarga = grid::Color::fromOle(0xC0FFC0); // light green
inline constexpr grid::Color kFondoDescarga = grid::Color::fromOle(0xC0FFFF); // light yellow

enum class TipoFila { Viaje, Carga, Descarga, Otra };

// A top-level record is a trip; a child says what it is in cell 0.
TipoFila Tipo_Fila(const grid::Record& r);

// Removes every column and record and adds the grid's eighteen columns.
void Columnas_Sucesos(grid::GridModel& g);

// The stored mark of a trip record (icon 1 on its cell 0).
bool Esta_Guardado(const grid::Record& viaje);
void Marcar_Guardado(grid::Record& viaje);

// A trip's id from cell 0; 0 on a load or discharge record.
qint64 Id_Viaje(const grid::Record& r);

// A cell read as a whole number or a number; 0 for an empty one or a text that is none.
qint64 Entero_Celda(const QVariant& v);
double Numero_Celda(const QVariant& v);
// Whether a cell holds nothing (no value or an empty text).
bool Celda_Vacia(const QVariant& v);

} // namespace vf::readings
