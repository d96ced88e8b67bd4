#pragma once

#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}

// The bunk-round report ("Informe Recorrida"): one row per batch standing in a pen, with its
// weight, deaths, yesterday's real delivery, dry matter, the category's expected consumption,
// the pen's bunk reading and the last weighing.
namespace vf::bunks::recorrida {

constexpr int kColumnas = 28;

// The columns by item index (also their position in the settings files and the upload).
enum Columna {
    CDueno = 0,
    CCorral,
    CTropa,
    CCategoria,
    CFechaIngreso,
    CCabezas,
    CMuerte,
    CKgIngreso,
    CDias,
    CEngordeDiario,
    CPesoActual,
    CKgGanados,
    CKgTotales,
    CMortandad,
    CTcAyer,
    CTcCabAyer,
    CPvTc,
    CMsCabAyer,
    CPvMs,
    CConsumoEsperado,
    CDifConsumo,
    CConversion,
    CDieta,
    CMsDieta,
    CLectura,
    CTcHoy,
    CUltimaPesada,
    CFechaUltimaPesada,
};

enum class Alineacion { Defecto, Derecha, Izquierda };

struct DefColumna {
    QString caption;
    int ancho = 60;
    Alineacion alineacion = Alineacion::Defecto;
};
// The 28 columns in their default order.
const std::array<DefColumna, kColumnas>& columnas();

// One item: its value (number, date, text or null) and the text shown.
struct Item {
    QVariant valor;
    QString texto;
};

struct Fila {
    qint64 hotelero = 0;
    qint64 idDet = 0;
    std::array<Item, kColumnas> items;
};

struct Informe {
    std::vector<Fila> filas;
    std::array<QString, kColumnas> pie; // footer texts by item, empty where none
    qint64 cabezas = 0;
    qint64 muertes = 0;
    QDate referencia; // the reference day; "yesterday" is the day before
    QStringList avisos; // recipes whose dry matter could not be computed
};

// Matriz_Dietas: every recipe's dry-matter percentage (two decimals), by recipe id, computed
// in memory (nothing is written). A recipe that cannot be computed gets 0 and a warning.
struct Receta {
    QString descripcion;
    double ms = 0;
};
struct Recetas {
    std::unordered_map<qint64, Receta> porId;
    QStringList avisos;
};
Recetas Matriz_Dietas(db::Connection& c);

// Cargar_Hoteleros: the owners of boarded cattle (Nro_prov, Razon) in number order.
std::vector<std::pair<qint64, QString>> Cargar_Hoteleros(db::Connection& c);

// The earlier of today and Fecha_Datos_Reales (the day after the newest trip; invalid: today).
QDate diaReferencia(const QDate& hoy, const QDate& fechaDatosReales);

struct Opciones {
    QDate hoy;
    QDate fechaDatosReales;
    std::optional<qint64> hotelero; // only this owner's batches
};

// Cargar: the rows in pen-number order and the footer totals. Every look-up table is read once
// for the run; totals add the rounded values shown. Reports each row; does not stop.
Informe Cargar(db::Connection& c, const Recetas& recetas, const Opciones& o, const Progress& progress = {});

} // namespace vf::bunks::recorrida
