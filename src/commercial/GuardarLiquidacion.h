#pragma once

#include "commercial/Liquidacion.h"

#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}

// The one writer and the one delete of the settlement records and of the settled fields of
// the cattle notes (Remitos_Carne.id_liq and Importe, Detalle_Rem_Carne.Importe).
namespace vf::commercial {

// A tropa line's amount, by the line's key.
struct ImporteLinea {
    qint64 idProp = 0;
    double importe = 0; // 0 when left empty
};

// A ticked note: its amount is the sum of its lines' amounts.
struct RemitoLiquidado {
    qint64 id = 0;
    std::vector<ImporteLinea> lineas;
    double importe() const;
};

struct LiquidacionNueva {
    TipoLiquidacion tipo = TipoLiquidacion::Compra;
    QDate fecha;
    QString numero; // "0000-00000000"
    std::vector<RemitoLiquidado> remitos; // in grid order
    std::vector<GastoLiquidacion> gastos; // in list order
    double total() const; // notes plus (purchase) or minus (sale) the expenses
};

// Guardar_Liquidacion: in one transaction the Liquidaciones row with its kind flag and total,
// a note line per note then an expense line per expense in Detalle_liq, each note's id_liq and
// Importe and each line's Importe. A note settled meanwhile (id_liq not 0) refuses the whole
// save. Returns the new ID_Liq. The pens are not recounted here.
Result<qint64> Guardar_Liquidacion(db::Connection& c, const LiquidacionNueva& l);

// Borrar_Liquidacion: in one transaction its notes become unsettled (id_liq, Importe and their
// lines' Importe 0) and the settlement goes with its lines.
Outcome Borrar_Liquidacion(db::Connection& c, qint64 idLiq);

} // namespace vf::commercial
