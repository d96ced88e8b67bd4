#pragma once

#include "cattle/GrabarIngreso.h"
#include "cattle/RemitoCarne.h"
#include "cattle/StockCorral.h"

#include "core/services/Outcome.h"

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// "Grabar" of the sale note and of the death note: the sale's checks and header, and the save
// of a note whose lines reduce the batches they came from.
namespace vf::cattle {

inline constexpr const char* kTituloEgreso = "Egreso de Hacienda";
inline constexpr const char* kDestinoInterno = "Sesion Interna";

// The checks of a sale before anything is asked, under "Egreso de Hacienda": an activity
// chosen but none found, a number left untouched or "0000-00000000", no buyer found, and a
// note without pending lines (rows ticked but not taken with "Egreso Parcial" are none).
Outcome comprobarGrabarEgreso(const RemitoAGrabar& r);
// The death note's check before anything is asked: a note without pending lines, refused as
// the sale's.
Outcome comprobarGrabarMuerte(const std::vector<EgresoPendiente>& pendientes);

// The destination frame of a sale as the user left it.
struct DestinoVenta {
    QString destino; // "Campo", "Mercado", "Feria" or "Directa"
    bool consumo = false;
    bool exportacion = false;
    bool directa = false; // the frame "Frigorifico" / "Supermercado" is shown
    bool frigo = false;
    bool super = false;
};

// The sale header's destination columns: a buyer's as chosen (the direct-sale options only
// while their frame is shown); for an activity "Sesion Interna", no CUIT and every sale flag
// false.
void ponerDestino(RemitoCarne& r, bool esActividad, const DestinoVenta& d);

// Stores a sale (Venta) or death (Muerte) note in one transaction: the header, then for each
// pending line in order its batch reduced (reducirTropa) and its line with the batch's ID_det
// and ID_Ingreso; a note without lines is refused as comprobarGrabarEgreso refuses it. A death
// note's amount is the sum of its lines' valuations. A batch that is
// gone or short refuses the whole save and nothing is stored. The pens are recounted in the same
// transaction. Returns the note's ID.
Result<qint64> grabarEgreso(
    db::Connection& c, TipoRemito tipo, RemitoCarne cabecera, const std::vector<EgresoPendiente>& pendientes);

// The total of the death lines' valuations.
double totalPerdida(const std::vector<EgresoPendiente>& pendientes);

// The line's reason: "Venta" or "Muerte".
QString motivoDe(TipoRemito tipo);

} // namespace vf::cattle
