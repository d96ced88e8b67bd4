#pragma once

#include "core/db/Recordset.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The writers of the reading tables (lectura_viajes, lectura_carga, lectura_descarga and
// lectura_detalle_descarga): every subsystem that stores readings goes through them. A value
// left out (an empty optional, an empty text, an invalid time) is stored empty.
namespace vf::readings {

// One executed trip. Kg_Tot_Pres stays empty until the completion fills it.
struct LecturaViaje {
    qint64 id = 0; // positive: the cloud's trip; negative: made here (Proximo_Id_Negativo)
    QString turno;
    std::optional<qint64> idReceta;
    QString desReceta;
    QDate fecha;
    std::optional<qint64> cabezas;
    std::optional<double> kgSug, kgReal;
    std::optional<qint64> idPrg; // the planned trip of the prescription
    std::optional<qint64> idPres; // the prescription; none: the trip came without one
    std::optional<double> kgTotPres;
    QString mixer;
};

// One load line.
struct LecturaCarga {
    qint64 viaje = 0;
    std::optional<qint64> alimento;
    QString descripcion;
    std::optional<double> porc;
    std::optional<double> kgSug, kgReal;
    QTime hora;
    std::optional<qint64> operario;
    QString idTablet, nomTablet;
    std::optional<double> kgPrescriptos;
    QString estado;
};

// One discharge line.
struct LecturaDescarga {
    qint64 viaje = 0;
    qint64 rodeo = 0; // the number the pen's id holds
    QString descripcion;
    std::optional<qint64> cabezas, categoria, actividad, corral;
    std::optional<double> kgSug, kgReal;
    QTime hora;
    std::optional<qint64> operario;
    QString idTablet, nomTablet, gps;
    std::optional<double> kgPrescriptos;
    QString estado, ignora;
};

// The trip's row; a trip id already stored is a db::DbError (its key).
void Agregar_Lectura_Viaje(db::Connection& c, const LecturaViaje& v);
// The line's row; returns its id_mod.
qint64 Agregar_Lectura_Carga(db::Connection& c, const LecturaCarga& l);
qint64 Agregar_Lectura_Descarga(db::Connection& c, const LecturaDescarga& l);

// Sets a trip's Kg_Tot_Sug and Kg_Tot_Real.
void Totales_Lectura_Viaje(db::Connection& c, qint64 viaje, double kgSug, double kgReal);
// The same from the sums of its stored loads (discharges do not count).
void Recalcular_Totales_Viaje(db::Connection& c, qint64 viaje);

bool Existe_Lectura_Viaje(db::Connection& c, qint64 viaje);
// The next id of a trip made here: the smallest negative id stored minus 1, or -1.
qint64 Proximo_Id_Negativo(db::Connection& c);

// The batch rows of discharge lines: copies of the batch lines of the discharged pen in the
// trip's prescription (Prescripcion_detalle_rodeos), read once per prescription.
class LotesPrescripcion {
public:
    explicit LotesPrescripcion(db::Connection& c);
    ~LotesPrescripcion();
    LotesPrescripcion(const LotesPrescripcion&) = delete;
    LotesPrescripcion& operator=(const LotesPrescripcion&) = delete;

    // Adds one lectura_detalle_descarga row under the line `idMod` for each batch line of the
    // pen (its Id_Hac read as a number) in the prescription, in table order; returns how
    // many. No prescription (0) copies nothing and reads nothing.
    int copiar(qint64 idMod, qint64 idPres, qint64 rodeo);

private:
    using Lotes = QHash<qint64, std::vector<db::Row>>; // by pen number
    const Lotes& lotes(qint64 idPres);

    db::Connection& m_conn;
    QHash<qint64, Lotes> m_porPrescripcion;
};

} // namespace vf::readings
