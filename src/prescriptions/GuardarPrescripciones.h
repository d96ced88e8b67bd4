#pragma once

#include "prescriptions/ListaViajes.h"

#include "core/services/Outcome.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::prescriptions {

// Precio_Leche: the milk price whose latest date is the most recent (on one day, the row stored
// last); none when the table is empty.
std::optional<double> Precio_Leche(db::Connection& c);

// A feed as the snapshot and the upload give it, with its type and price.
struct AlimentoPrescripcion {
    qint64 id = 0;
    QString nombre;
    double ms = 0;
    QString tipo; // "Alimento", "Concentrado" or "Sobrante"
    double precio = 0;
    bool concentrado = false; // its `concentrado` flag
    bool mezcla = false;
};
struct AlimentosPrescripcion {
    std::vector<AlimentoPrescripcion> filas; // in table order
    QStringList sinPrecio; // concentrates whose proportions add up to 0, priced 0
};
// Every feed: flagged `Alimento` its current price (Buscar_Precio); otherwise the price of
// Buscar_Precio_C (a concentrate's lines, else its own current price). The type follows the
// flags Alimento, Concentrado or Mezcla, Sobrante; a feed without flags is an "Alimento".
AlimentosPrescripcion Alimentos_Prescripcion(db::Connection& c, const QDate& hoy);

// The snapshot's copies of the master tables, each in the caller's transaction: the concentrate
// lines whose component exists; the pens (in the numeric order of their ids, or in table
// order); the batches; the bunk readings with their final kilos a head.
void Copiar_Concentrados(db::Connection& c, qint64 idPrescripcion);
void Copiar_Rodeos(db::Connection& c, qint64 idPrescripcion, bool ordenNumerico);
void Copiar_Lotes(db::Connection& c, qint64 idPrescripcion);
void Copiar_Comederos(db::Connection& c, qint64 idPrescripcion);

// The master copies of snapshot `id`: concentrate lines whose component exists, every feed with
// its type and price, the pens in numeric order, the batches and the bunk readings. Runs in the
// caller's transaction; database errors propagate. Returns the concentrates priced 0.
QStringList Copiar_Maestros(db::Connection& c, qint64 idPrescripcion, const QDate& hoy);

struct Prescripcion {
    qint64 id = 0;
    QStringList sinPrecio;
    int viajes = 0; // trips written
};

// Guardar_Prescripciones: one snapshot of the list's trips (those that replayed) and of the
// master data, dated `ahora`, with the milk price in force (`precioLeche` keeps its value when
// the table is empty and takes the new one otherwise). One transaction (a savepoint inside the
// caller's): a failure writes nothing.
Result<Prescripcion> Guardar_Prescripciones(
    db::Connection& c, const ListaViajes& lista, const QDateTime& ahora, double& precioLeche);

} // namespace vf::prescriptions
