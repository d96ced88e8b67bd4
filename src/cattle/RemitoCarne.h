#pragma once

#include "cattle/TipoRemito.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The cattle delivery note: a header in Remitos_Carne and its lines in Detalle_Rem_Carne.
// Every screen that writes notes writes them through these functions, which fill only the
// columns the note's kind fills; the others keep their defaults.
namespace vf::cattle {

// A row of Remitos_Carne, in column order.
struct RemitoCarne {
    qint64 id = 0;
    qint64 idLiq = 0; // the settlement; 0 = not settled
    QDate fecIng; // date of the movement
    qint64 idProv = 0; // the person's number or the activity's id
    QString desProv; // the counterparty's name as shown
    QString cuit;
    QString origen;
    qint64 prov = 0; // province
    qint64 loc = 0; // locality
    QString dta;
    QDate fecDta;
    QString nGuia;
    QString transporte;
    QString camionero;
    QString patente;
    FlagsRemito flags;
    QString remito; // "0000-00000000"
    bool consumo = false;
    bool exportacion = false;
    QString destino;
    bool frigo = false;
    bool super = false;
    double importe = 0;
};

// A row of Detalle_Rem_Carne, in column order. Mind the names: `hotelero` is the owner's
// name here, while detalle_rodeos.Hotelero holds the owner's number (`idHot`).
struct LineaRemito {
    qint64 idMov = 0; // the note
    QString sexo;
    qint64 idCat = 0;
    QString idCor; // the pen (rodeos.id)
    QString raza;
    qint64 cabezas = 0;
    double kgCab = 0;
    double kgTot = 0;
    QString motivo;
    QString nTropa;
    qint64 idDetHac = 0; // the batch an exit line reduced
    qint64 idIng = 0; // that batch's intake note
    QString estado;
    QString hotelero; // owner's name, "Propio" for own cattle
    qint64 idHot = 0; // owner's number, 0 = own cattle
    double engordeD = 0;
    double importe = 0;
    QString motivoMuerte;
    qint64 idProp = 0; // the line's own key
};

// Adds the header with the kind's columns and flags (the flags of `r` are ignored); returns
// its ID. Throws db::DbError.
qint64 insertarRemito(db::Connection& c, TipoRemito tipo, const RemitoCarne& r);
// Writes the kind's columns over the header `r.id`; the settlement, the other flags and the
// columns the kind does not fill are left as stored. A header that no longer exists is a
// db::DbError.
void reescribirRemito(db::Connection& c, TipoRemito tipo, const RemitoCarne& r);
// Adds a line with the kind's columns; returns its Id_Prop. Throws db::DbError.
qint64 insertarLinea(db::Connection& c, TipoRemito tipo, const LineaRemito& l);

// A stored header, or none.
std::optional<RemitoCarne> leerRemito(db::Connection& c, qint64 id);
// The lines of a note in the order they were added.
std::vector<LineaRemito> leerLineas(db::Connection& c, qint64 idMov);

// The batch (detalle_rodeos row) a purchase line creates in its pen: the line's pen, category,
// sex, breed, heads, kilos per head, batch number, owner's number and daily gain, the note as
// its intake, `fecha` as entry and last update, and Kg_Tot = heads x kilos per head as
// stored. Returns its ID_det. Throws db::DbError.
qint64 crearTropaDeIngreso(db::Connection& c, qint64 idRemito, const LineaRemito& l, const QDate& fecha);

} // namespace vf::cattle
