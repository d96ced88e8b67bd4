#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// "Consultar Registros": every recorded cattle movement as a tree of rows of eleven values.
namespace vf::weighing {

enum class TipoMovimiento {
    RemitoCompra,
    LiquidacionCompra,
    RemitoVenta,
    Muerte,
    LiquidacionVenta,
    Pesada,
    Tratamiento,
    CambioCorral,
    Recategorizacion,
};

// The kind text of column 1 ("Remito Compra", "Liquidación Compra", ...), which the deletion
// reads back; none for any other text.
QString textoTipo(TipoMovimiento t);
std::optional<TipoMovimiento> tipoDeTexto(const QString& texto);

inline constexpr int kColumnas = 11;
inline constexpr int kColEtiqueta = 10; // hidden: "Compra:<Id_Prop>" on a note line

// A child row: texts only. A heading row is drawn grey and blue.
struct FilaDetalle {
    std::array<QString, kColumnas> col;
    bool encabezado = false;
};

// A top-level row: column 0 the record id (a number), 1 the kind, 2 the date (a QDate), the
// others texts; its details below it.
struct Movimiento {
    std::array<QVariant, kColumnas> col;
    std::vector<FilaDetalle> hijos;
    qint64 id() const { return col[0].toLongLong(); }
    QString tipo() const { return col[1].toString(); }
    QDate fecha() const { return col[2].toDate(); }
};

// The screen's filter controls as values.
struct FiltroRegistros {
    bool ingresos = false; // ChIng: the frame of the purchase kinds
    bool remitosCompra = false, liquidacionesCompra = false;
    bool egresos = false; // ChEg: the frame of the sale and death kinds
    bool remitosVenta = false, muertes = false, liquidacionesVenta = false;
    bool pesadas = false, tratamientos = false, cambiosCorral = false, cambiosCategoria = false;

    QString idCorral; // empty: every pen
    // With a pen chosen: the tropas ticked in its batch list; they narrow weighings and pen changes.
    QStringList tropasMarcadas;
    QString tropa, guia; // empty: none
    std::optional<qint64> hotelero; // an owner chosen
    qint64 proveedor = 0, cliente = 0; // 0: every person
    bool entreFechas = true;
    QDate desde, hasta; // both days included
};

// cmdlistar_Click: one statement per chosen kind, every value bound, and the rows of each
// movement; the pen, category, locality and note-number look-ups are read once per query.
// The movements come sorted by date, earliest first (stable). Throws db::DbError.
std::vector<Movimiento> consultarRegistros(db::Connection& c, const FiltroRegistros& f);

// A child row's column 1 that marks a heading row.
bool esEncabezado(const QString& col1);

// One batch of a pen as the pen-content list of the query shows it.
struct LoteCorral {
    QString tropa, categoria, raza;
    qint64 cabezas = 0;
};
std::vector<LoteCorral> lotesDelCorral(db::Connection& c, const QString& idCorral);

// A person or pen of the filter combos: its name and key.
struct EntradaFiltro {
    QString texto;
    qint64 clave = 0;
    QString id; // pens: the pen id
};
enum class RolPersona { Cliente, Proveedor, Hotelero };
std::vector<EntradaFiltro> personasDe(db::Connection& c, RolPersona rol);
std::vector<EntradaFiltro> corralesFiltro(db::Connection& c); // by VAL(id)

} // namespace vf::weighing
