#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The weight evolution sheet (FrmEvo): per pen and category the period's movements and
// weighings in date order with running kilos, an optional estimate of today's weight, and the
// period's totals. The screen only maps it to the grid.
namespace vf::weighing {

struct FiltroEvolucion {
    QDate desde, hasta; // both days included
    std::optional<QString> corral; // rodeos.id; none: every pen
    std::optional<qint64> categoria;
    std::optional<QString> sexo, raza;
    bool estimado = false; // "Incluir peso estimado a la fecha actual"
};

enum class TipoLineaEvo { IngresoCambio, Ingreso, EgresoCambio, Muerte, Venta, Pesada, Estimado, SinPeso };
QString etiquetaLinea(TipoLineaEvo t);

// One line of a category; its eight cells as shown.
struct LineaEvo {
    TipoLineaEvo tipo = TipoLineaEvo::Ingreso;
    QDate fecha;
    double kgCab = 0; // two decimals, as shown
    double cabezas = 0; // whole, as shown
    double total = 0; // whole, as shown
    double engorde = 0;
    double pesoTotal = 0; // the category's kilos after the line
    double acumulado = 0; // the sheet's accumulated kilos after the line
    std::array<QString, 8> celdas() const;
};

struct CategoriaEvo {
    QString nombre; // "Sin Especificar" for an unknown id
    qint64 id = 0;
    std::vector<LineaEvo> lineas;
};

struct CorralEvo {
    QString nombre; // "Corral Eliminado" for a pen that no longer exists
    bool eliminado = false;
    std::vector<QString> ids; // the pen ids whose lines the row holds
    std::vector<CategoriaEvo> categorias;
};

// A row of the totals block: an empty one, the heading, or a figure row.
struct FilaTotalEvo {
    enum class Estilo { Vacia, Encabezado, Normal, Existencia };
    Estilo estilo = Estilo::Normal;
    std::array<QString, 8> celdas;
};

struct TotalesEvo {
    double ingresoCab = 0, ingresoKg = 0;
    double cambioCab = 0, cambioKg = 0;
    double muerteCab = 0, muerteKg = 0;
    double ventaCab = 0, ventaKg = 0;
    double producidos = 0;
    double acumulado = 0; // the final accumulated kilos
    double existenciaCab = 0, existenciaKg = 0;
    double gananciaDiaria = 0;
};

struct PlanillaEvolucion {
    std::vector<CorralEvo> corrales;
    TotalesEvo totales;
    std::vector<FilaTotalEvo> filasTotales; // after the tree, the empty row first
};

inline constexpr const char* kCorralEliminado = "Corral Eliminado";

// CmdListar_Click: the sheet for the filters, estimating on `hoy`. Throws db::DbError.
PlanillaEvolucion planillaEvolucion(db::Connection& c, const FiltroEvolucion& f, const QDate& hoy);

// The filter lists: pens ("rodeos" by VAL(id)), the breeds and categories on note lines.
struct OpcionEvo {
    QString texto;
    QString clave; // pen id or category id; empty for a breed
};
std::vector<OpcionEvo> corralesEvo(db::Connection& c);
std::vector<OpcionEvo> razasEvo(db::Connection& c);
std::vector<OpcionEvo> categoriasEvo(db::Connection& c);

// The print header's six lines, joined by CR LF.
QString encabezadoEvolucion(const QDate& desde, const QDate& hasta, const QString& corral, const QString& categoria,
    const QString& sexo, const QString& raza);

} // namespace vf::weighing
