/*
 * Maps notes and their lines to Remitos_Carne and Detalle_Rem_Carne, and creates the batch a
 * purchase line brings in. A write lists the columns by table position, then picks the positions
 * its kind of note fills, so fields outside that choice are dropped even if the caller set them.
 * Reads use the same positions on "select *", which ties the lists, the position ranges and the
 * readers to the column order of the tables. A header goes in first, because its lines and batches
 * carry the ID it returns.
 */
#include "cattle/RemitoCarne.h"

#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"

#include <initializer_list>

namespace vf::cattle {

namespace {

const QString kRemitos = QStringLiteral("Remitos_Carne");
const QString kLineas = QStringLiteral("Detalle_Rem_Carne");

// Positions filled by each kind; the flags are written from the kind.
std::vector<int> posiciones(std::initializer_list<std::pair<int, int>> rangos)
{
    // Both ends of a range are included: { 2, 5 } gives 2, 3, 4, 5.
    std::vector<int> out;
    for (const auto& [desde, hasta] : rangos)
        for (int p = desde; p <= hasta; ++p)
            out.push_back(p);
    return out;
}

const std::vector<int>& columnasCabecera(TipoRemito tipo)
{
    // Positions 0 and 1, ID and id_liq, are in no kind's list, so an insert leaves the ID to the
    // table and a rewrite cannot change the settlement link. Positions 15 to 18 are missing too,
    // because cabeceraDe adds the flags itself.
    static const std::vector<int> compra = posiciones({ { 2, 14 }, { 19, 19 } });
    static const std::vector<int> venta = posiciones({ { 2, 5 }, { 7, 11 }, { 19, 24 } });
    static const std::vector<int> muerte = posiciones({ { 2, 2 }, { 25, 25 } });
    static const std::vector<int> cambio = posiciones({ { 2, 2 } });
    switch (tipo) {
    case TipoRemito::Compra:
        return compra;
    case TipoRemito::Venta:
        return venta;
    case TipoRemito::Muerte:
        return muerte;
    default:
        return cambio;
    }
}

const std::vector<int>& columnasLinea(TipoRemito tipo)
{
    // A purchase line omits Motivo, ID_Det_Hac, Id_Ing and the two death columns: it takes from no
    // existing batch. The other kinds write those batch links but not Estado, position 12, and
    // only a death adds Importe and Motivo_Muerte.
    static const std::vector<int> compra = posiciones({ { 0, 7 }, { 9, 9 }, { 12, 15 } });
    static const std::vector<int> muerte = posiciones({ { 0, 11 }, { 13, 17 } });
    static const std::vector<int> salida = posiciones({ { 0, 11 }, { 13, 15 } });
    switch (tipo) {
    case TipoRemito::Compra:
        return compra;
    case TipoRemito::Muerte:
        return muerte;
    default:
        return salida;
    }
}

QVariant fecha(const QDate& d)
{
    // An unset date is written as null rather than as an invalid date.
    return d.isValid() ? QVariant(d) : QVariant();
}

// The header's columns 0 to 25 by position.
schema::ColumnValues todasCabecera(const RemitoCarne& r)
{
    // The order matters more than the names: columnasCabecera and the flag loops in cabeceraDe
    // pick entries by index, so an entry added in the middle would shift every choice after it.
    return {
        { QStringLiteral("ID"), r.id },
        { QStringLiteral("id_liq"), r.idLiq },
        { QStringLiteral("Fec_Ing"), fecha(r.fecIng) },
        { QStringLiteral("id_Prov"), r.idProv },
        { QStringLiteral("Des_Prov"), r.desProv },
        { QStringLiteral("Cuit"), r.cuit },
        { QStringLiteral("Origen"), r.origen },
        { QStringLiteral("Prov"), r.prov },
        { QStringLiteral("Loc"), r.loc },
        { QStringLiteral("DTA"), r.dta },
        { QStringLiteral("Fec_DTA"), fecha(r.fecDta) },
        { QStringLiteral("N_Guia"), r.nGuia },
        { QStringLiteral("Transporte"), r.transporte },
        { QStringLiteral("Camionero"), r.camionero },
        { QStringLiteral("Patente"), r.patente },
        { QStringLiteral("Camb_Cor"), r.flags.cambCor },
        { QStringLiteral("Ingreso"), r.flags.ingreso },
        { QStringLiteral("Egreso"), r.flags.egreso },
        { QStringLiteral("Muerte"), r.flags.muerte },
        { QStringLiteral("Remito"), r.remito },
        { QStringLiteral("Consumo"), r.consumo },
        { QStringLiteral("Exportacion"), r.exportacion },
        { QStringLiteral("Destino"), r.destino },
        { QStringLiteral("frigo"), r.frigo },
        { QStringLiteral("Super"), r.super },
        { QStringLiteral("Importe"), r.importe },
    };
}

schema::ColumnValues todasLinea(const LineaRemito& l)
{
    // Same rule as the header: entries sit at the index columnasLinea uses. Id_Prop, which
    // leerLineas reads at position 18, is left out because no write supplies it.
    return {
        { QStringLiteral("Id_Mov"), l.idMov },
        { QStringLiteral("Sexo"), l.sexo },
        { QStringLiteral("Id_Cat"), l.idCat },
        { QStringLiteral("Id_cor"), l.idCor },
        { QStringLiteral("Raza"), l.raza },
        { QStringLiteral("Cabezas"), l.cabezas },
        { QStringLiteral("Kg_Cab"), l.kgCab },
        { QStringLiteral("KG_Tot"), l.kgTot },
        { QStringLiteral("Motivo"), l.motivo },
        { QStringLiteral("N_tropa"), l.nTropa },
        { QStringLiteral("ID_Det_Hac"), l.idDetHac },
        { QStringLiteral("Id_Ing"), l.idIng },
        { QStringLiteral("Estado"), l.estado },
        { QStringLiteral("Hotelero"), l.hotelero },
        { QStringLiteral("Id_Hot"), l.idHot },
        { QStringLiteral("Engorde_D"), l.engordeD },
        { QStringLiteral("Importe"), l.importe },
        { QStringLiteral("Motivo_Muerte"), l.motivoMuerte },
    };
}

schema::ColumnValues elegir(const schema::ColumnValues& todas, const std::vector<int>& pos)
{
    schema::ColumnValues out;
    out.reserve(pos.size());
    for (int p : pos)
        out.push_back(todas[size_t(p)]);
    return out;
}

// The kind's columns and its flags as written.
schema::ColumnValues cabeceraDe(TipoRemito tipo, RemitoCarne r, bool conFlags)
{
    // The note is taken by value so its flags can be replaced here; whatever flags the caller set
    // have no effect on what is stored.
    r.flags = flagsDe(tipo);
    const schema::ColumnValues todas = todasCabecera(r);
    schema::ColumnValues out = elegir(todas, columnasCabecera(tipo));
    if (conFlags) {
        // A new row gets all four flags, false ones included, so none is left to a column default.
        for (int p = 15; p <= 18; ++p)
            out.push_back(todas[size_t(p)]);
    } else {
        // A rewrite sets the kind's own flags and leaves the others as stored.
        for (int p = 15; p <= 18; ++p)
            if (todas[size_t(p)].second.toBool())
                out.push_back(todas[size_t(p)]);
    }
    return out;
}

} // namespace

qint64 insertarRemito(db::Connection& c, TipoRemito tipo, const RemitoCarne& r)
{
    // The returned value is the new note's ID, to be put in idMov of its lines before
    // insertarLinea.
    return schema::insert(c, kRemitos, cabeceraDe(tipo, r, true));
}

void reescribirRemito(db::Connection& c, TipoRemito tipo, const RemitoCarne& r)
{
    const int n = schema::update(c, kRemitos, cabeceraDe(tipo, r, false), QStringLiteral("ID = ?"), { r.id });
    // An update that touches no row raises no error by itself. Throwing here stops a save from
    // going on to add lines to a note that is gone.
    if (n == 0)
        throw db::DbError(3021,
            QStringLiteral("No hay un registro activo: el remito %1 no existe o fue eliminado").arg(r.id),
            db::ErrorCategory::Other);
}

qint64 insertarLinea(db::Connection& c, TipoRemito tipo, const LineaRemito& l)
{
    // The line's own idMov decides which note it belongs to; idProp is ignored on the way in.
    return schema::insert(c, kLineas, elegir(todasLinea(l), columnasLinea(tipo)));
}

std::optional<RemitoCarne> leerRemito(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("select * from Remitos_Carne where ID = ?"), { id });
    if (rs.isEmpty())
        return std::nullopt;
    // Fields are read by position, in the order todasCabecera lists them; a column added in the
    // middle of the table would misplace every later field.
    const db::Row& f = rs.row(0);
    RemitoCarne r;
    r.id = f[0].toInt();
    r.idLiq = f[1].toInt();
    r.fecIng = f[2].toDate();
    r.idProv = f[3].toInt();
    r.desProv = f[4].toString();
    r.cuit = f[5].toString();
    r.origen = f[6].toString();
    r.prov = f[7].toInt();
    r.loc = f[8].toInt();
    r.dta = f[9].toString();
    r.fecDta = f[10].toDate();
    r.nGuia = f[11].toString();
    r.transporte = f[12].toString();
    r.camionero = f[13].toString();
    r.patente = f[14].toString();
    r.flags = { f[15].toBool(), f[16].toBool(), f[17].toBool(), f[18].toBool() };
    r.remito = f[19].toString();
    r.consumo = f[20].toBool();
    r.exportacion = f[21].toBool();
    r.destino = f[22].toString();
    r.frigo = f[23].toBool();
    r.super = f[24].toBool();
    r.importe = f[25].toDouble();
    return r;
}

std::vector<LineaRemito> leerLineas(db::Connection& c, qint64 idMov)
{
    std::vector<LineaRemito> out;
    // Ordering by Id_Prop gives the lines in the order they were stored, which
    // Cargar_Detalle_Modif relies on when it stops at the first line that fails.
    const db::Recordset rs
        = c.query(QStringLiteral("select * from Detalle_Rem_Carne where Id_Mov = ? order by Id_Prop"), { idMov });
    for (const db::Row& f : rs.rows()) {
        LineaRemito l;
        l.idMov = f[0].toInt();
        l.sexo = f[1].toString();
        l.idCat = f[2].toInt();
        l.idCor = f[3].toString();
        l.raza = f[4].toString();
        l.cabezas = f[5].toInt();
        l.kgCab = f[6].toDouble();
        l.kgTot = f[7].toDouble();
        l.motivo = f[8].toString();
        l.nTropa = f[9].toString();
        l.idDetHac = f[10].toInt();
        l.idIng = f[11].toInt();
        l.estado = f[12].toString();
        l.hotelero = f[13].toString();
        l.idHot = f[14].toInt();
        l.engordeD = f[15].toDouble();
        l.importe = f[16].toDouble();
        l.motivoMuerte = f[17].toString();
        l.idProp = f[18].toInt();
        out.push_back(std::move(l));
    }
    return out;
}

qint64 crearTropaDeIngreso(db::Connection& c, qint64 idRemito, const LineaRemito& l, const QDate& fecha)
{
    // The total from the kilos per head as the column stores them, as the recount computes it.
    const double kgCab = db::storedValue(l.kgCab, db::FieldKind::Currency).toDouble();
    // Names shift between the tables: Id_Hac takes the pen, and Hotelero takes the owner's number,
    // while in the line table Hotelero is the owner's text. ID_Ingreso ties the batch to its note.
    // Batch number, category, pen, sex and heads must be copied unchanged, because
    // Cargar_Detalle_Modif later pairs lines and batches on exactly these. Both dates start as the
    // date passed in.
    return schema::insert(c, QStringLiteral("detalle_rodeos"),
        {
            { QStringLiteral("Id_Hac"), l.idCor },
            { QStringLiteral("id_cat"), l.idCat },
            { QStringLiteral("sexo"), l.sexo },
            { QStringLiteral("raza"), l.raza },
            { QStringLiteral("cabezas"), l.cabezas },
            { QStringLiteral("Kg_Cab"), kgCab },
            { QStringLiteral("Kg_Tot"), double(l.cabezas) * kgCab },
            { QStringLiteral("N_tropa"), l.nTropa },
            { QStringLiteral("ID_Ingreso"), idRemito },
            { QStringLiteral("Hotelero"), l.idHot },
            { QStringLiteral("Engorde_D"), l.engordeD },
            { QStringLiteral("Fec_Ingreso"), fecha },
            { QStringLiteral("Actualizado"), fecha },
        });
}

} // namespace vf::cattle
