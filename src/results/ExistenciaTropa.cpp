/*
 * Values a tropa's herd per category at the start and at the end of the period. For a past date
 * the herd is rebuilt: Movimientos_Tropa gathers notes and category changes in date order,
 * tablaCategorias folds them into one entry per category, and pasada weighs, prices and writes
 * each entry while adding to the shared totals. When hasta is not before hoy, the final herd is
 * read from detalle_rodeos instead. Existencia_Inicial and Existencia_Final zero their totals,
 * choose the way and close the section with a total row.
 */
#include "results/ExistenciaTropa.h"

#include "results/BuscarUlPes.h"

#include "cattle/TipoRemito.h"
#include "commercial/PreciosFechados.h"
#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <algorithm>
#include <tuple>

namespace vf::results {

namespace {

using Tipo = MovimientoTropa::Tipo;

// A category of the herd being rebuilt: its heads and its last movement that was not a death.
struct EntradaCategoria {
    QString categoria;
    qint64 idCat = 0;
    // Sum of signed heads: 50 taken in, 2 dead and 10 gone leave 38.
    qint64 cabezas = 0;
    double kgCab = 0;
    double engorde = 0;
    QDate fecha;
};

// A movement with its sort keys: fuente is the numeric value of its Tipo, id the lowest Id_Prop of
// a grouped note row or the Id of a category change.
struct Orden {
    MovimientoTropa m;
    int fuente = 0;
    qint64 id = 0;
};

// Appends the note movements of one kind dated before limite. Lines of one Fec_Ing and category
// become one movement: the heads are summed and multiplied by signo, while weight and gain are
// plain averages of the lines, not weighted by heads. Lines of 10 heads at 300 kg and 30 at 320 kg
// give 40 heads at 310 kg.
void notas(db::Connection& c, const QString& tropa, double limite, Tipo tipo, cattle::TipoRemito kind, int signo,
    std::vector<Orden>& out)
{
    const db::Recordset rs = c.query(
        QStringLiteral("select r.Fec_Ing, h.categoria, d.Id_Cat, sum(d.Cabezas), avg(d.Kg_Cab), avg(d.Engorde_D), "
                       "min(d.Id_Prop) from (Detalle_Rem_Carne d inner join Remitos_Carne r on r.ID = d.Id_Mov) "
                       "inner join categorias_hacienda h on h.id_cat = d.Id_Cat "
                       "where d.N_tropa = ? and r.Fec_Ing < ? and ")
            + cattle::condicionRemito(kind, QStringLiteral("r"))
            + QStringLiteral(" group by r.Fec_Ing, h.categoria, d.Id_Cat"),
        { tropa, limite });
    for (const db::Row& r : rs.rows())
        out.push_back({ { tipo, r[0].toDate(), r[1].toString(), r[2].toInt(), signo * r[3].toInt(), r[4].toDouble(),
                            r[5].toDouble() },
            int(tipo), r[6].toInt() });
}

// Appends one half of the category changes. A change of 5 heads is read by two calls: -5 under
// id_cat_ant as EgresoCategoria and +5 under id_cat_new as IngresoCategoria, so the tropa's total
// stays the same.
void cambios(db::Connection& c, const QString& tropa, double limite, Tipo tipo, std::vector<Orden>& out)
{
    const bool egreso = tipo == Tipo::EgresoCategoria;
    const QString columna = egreso ? QStringLiteral("id_cat_ant") : QStringLiteral("id_cat_new");
    const db::Recordset rs = c.query(QStringLiteral("select x.fecha, h.categoria, h.id_cat, x.Cabezas, x.kg_cab, "
                                                    "x.Engorde_D, x.Id from Cambio_categoria x "
                                                    "inner join categorias_hacienda h on h.id_cat = x.")
            + columna + QStringLiteral(" where x.N_Tropa = ? and x.fecha < ?"),
        { tropa, limite });
    for (const db::Row& r : rs.rows())
        out.push_back({ { tipo, r[0].toDate(), r[1].toString(), r[2].toInt(), (egreso ? -1 : 1) * r[3].toInt(),
                            r[4].toDouble(), r[5].toDouble() },
            int(tipo), r[6].toInt() });
}

// Needs movs in date order, because the last movement that is not a death overwrites weight, gain
// and date. A death just lowers the heads, unless it is the first movement of its category and so
// seeds the entry. Entries keep the order in which their categories first appear, and one that
// comes down to 0 heads stays in the table.
std::vector<EntradaCategoria> tablaCategorias(const std::vector<MovimientoTropa>& movs)
{
    std::vector<EntradaCategoria> tabla;
    for (const MovimientoTropa& m : movs) {
        auto e = std::find_if(
            tabla.begin(), tabla.end(), [&](const EntradaCategoria& x) { return x.categoria == m.categoria; });
        if (e == tabla.end()) {
            tabla.push_back({ m.categoria, m.idCat, m.cabezas, m.kgCab, m.engorde, m.fecha });
            continue;
        }
        e->cabezas += m.cabezas;
        if (m.tipo != Tipo::Muerte) {
            e->kgCab = m.kgCab;
            e->engorde = m.engorde;
            e->fecha = m.fecha;
        }
    }
    return tabla;
}

QString dma(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The title row of a herd section.
void titulo(ReporteTropa& r, bool final)
{
    FilaReporte& f = r.agregar(TipoFila::Titulo,
        { texto(final ? QStringLiteral("EX.FINAL") : QStringLiteral("EX.INICIAL")), texto(QStringLiteral("Cabezas")),
            texto(QStringLiteral("Categoria")), texto(QStringLiteral("Promedio")),
            texto(final ? QStringLiteral("Kg_Carne") : QStringLiteral("Kilos Carne")), texto(QStringLiteral("Precio")),
            texto(QStringLiteral("Importe")), texto(QStringLiteral("%/Venta")) });
    if (final)
        f.celdas[1].alineacion = Qt::AlignLeft | Qt::AlignVCenter;
}

// One pass over the tropa's movements up to the cut-off: a category row per entry.
void pasada(CargaTropa& carga, bool final)
{
    const QDate corte = final ? carga.hasta : carga.desde;
    const std::vector<MovimientoTropa> movs = Movimientos_Tropa(carga.c, carga.tropa, corte, final);
    // No movement means no title, and the flag stays unset, so the caller writes no total row.
    if (movs.empty())
        return;
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    if (final) {
        r.agregarBlanco();
        titulo(r, true);
        t.Hay_Final = true;
    } else {
        titulo(r, false);
    }
    for (const EntradaCategoria& e : tablaCategorias(movs)) {
        const UltimaPesada p = Buscar_Ul_Pes(carga.c, e.idCat, carga.tropa, corte);
        // Weight per head at the cut-off: 300 kg weighed 10 days earlier with a gain of 1.2 kg a
        // day gives 312 kg. Without a weighing the entry's own weight, gain and date take its
        // place. With 50 heads that is 15,600 kg, and at a price of 2 an amount of 31,200.
        const double kgCab = p.hallada() ? p.kilos + p.engorde * double(p.fecha.daysTo(corte))
                                         : e.kgCab + e.engorde * double(e.fecha.daysTo(corte));
        const double precio = commercial::Buscar_Precioxcat(carga.c, e.idCat, corte);
        const double kilos = kgCab * double(e.cabezas);
        const double importe = precio * kilos;
        QString cero;
        // The opening rows name in the first column the date their weight starts from.
        if (!final)
            cero = p.hallada() ? QStringLiteral("Ult. Pes. ") + dma(p.fecha)
                               : QStringLiteral("Ult. Mov.") + dma(e.fecha);
        r.agregar(TipoFila::Detalle,
            { texto(cero), crudo(double(e.cabezas)), texto(e.categoria), crudo(kgCab),
                numero(kilos, QStringLiteral("#,##0")), numero(precio, QStringLiteral("#,##0.00")),
                numero(importe, QStringLiteral("#,##0.00")), vacia() });
        if (final) {
            t.Cab_Final += e.cabezas;
            t.Kg_Final = redondear(double(t.Kg_Final) + kilos);
            t.Importe_Final = redondear(double(t.Importe_Final) + importe);
        } else {
            t.Cab_Inicial += e.cabezas;
            t.Kg_Inicial = redondear(double(t.Kg_Inicial) + kilos);
            t.Importe_Inicial += importe;
            t.Hay_Inicial = true;
        }
    }
}

// A tropa has passes when one of its note lines belongs to a note.
bool hayPasada(CargaTropa& carga)
{
    return !carga.c
                .scalar(QStringLiteral("select top 1 Id_Mov from Detalle_Rem_Carne where N_tropa = ? and Id_Mov > 0"),
                    { carga.tropa })
                .isNull();
}

// The batches of the tropa now in the pens, per category.
void desdeCorrales(CargaTropa& carga)
{
    // Here the stored kilos count as they are, with no projection by daily gain. The flag is set
    // before the query, so a tropa with no batches still gets the title and a total row with 0
    // heads.
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    r.agregarBlanco();
    titulo(r, true);
    t.Hay_Final = true;
    const db::Recordset rs = carga.c.query(
        QStringLiteral("select h.categoria, d.id_cat, sum(d.cabezas), sum(d.Kg_Tot) from detalle_rodeos d "
                       "inner join categorias_hacienda h on h.id_cat = d.id_cat where d.N_tropa = ? "
                       "group by h.categoria, d.N_tropa, d.id_cat order by h.categoria, d.id_cat"),
        { carga.tropa });
    for (const db::Row& g : rs.rows()) {
        const qint64 cabezas = g[2].toInt();
        const double kilos = g[3].toDouble();
        const double precio = commercial::Buscar_Precioxcat(carga.c, g[1].toInt(), carga.hasta);
        const double importe = kilos * precio;
        r.agregar(TipoFila::Detalle,
            { vacia(), crudo(double(cabezas)), texto(g[0].toString()),
                cabezas != 0 ? crudo(kilos / double(cabezas)) : vacia(), numero(kilos, QStringLiteral("#,##0.00")),
                numero(precio, QStringLiteral("#,##0.00")), numero(importe, QStringLiteral("#,##0.00")), vacia() });
        t.Cab_Final += cabezas;
        t.Kg_Final = redondear(double(t.Kg_Final) + kilos);
        t.Importe_Final = redondear(double(t.Importe_Final) + importe);
    }
}

} // namespace

std::vector<MovimientoTropa> Movimientos_Tropa(
    db::Connection& c, const QString& tropa, const QDate& corte, bool conCorte)
{
    // The queries compare with a strict less-than. For 10 March this is the start of that day, or
    // with conCorte the start of 11 March, so that rows with a time on the 10th are included.
    const double limite = db::toOle(corte) + (conCorte ? 1 : 0);
    std::vector<Orden> filas;
    notas(c, tropa, limite, Tipo::Ingreso, cattle::TipoRemito::Compra, 1, filas);
    notas(c, tropa, limite, Tipo::Muerte, cattle::TipoRemito::Muerte, -1, filas);
    notas(c, tropa, limite, Tipo::Egreso, cattle::TipoRemito::Venta, -1, filas);
    cambios(c, tropa, limite, Tipo::EgresoCategoria, filas);
    cambios(c, tropa, limite, Tipo::IngresoCategoria, filas);
    // fecha holds no time, so rows of one day fall to fuente: intakes, deaths, exits, then the
    // outgoing and the incoming half of category changes. This order decides which movement of a
    // day tablaCategorias sees last.
    std::stable_sort(filas.begin(), filas.end(), [](const Orden& a, const Orden& b) {
        return std::tie(a.m.fecha, a.fuente, a.id) < std::tie(b.m.fecha, b.fuente, b.id);
    });
    std::vector<MovimientoTropa> out;
    out.reserve(filas.size());
    for (Orden& o : filas)
        out.push_back(std::move(o.m));
    return out;
}

void Existencia_Inicial(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Cab_Inicial = 0;
    t.Kg_Inicial = 0;
    t.Importe_Inicial = 0;
    if (hayPasada(carga))
        pasada(carga, false);
    if (!t.Hay_Inicial)
        return;
    const double kg = double(t.Kg_Inicial);
    // The average price is weighted by kilos, 31,200 over 15,600 kg giving 2; with no heads or no
    // kilos the cell concerned stays empty.
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), crudo(double(t.Cab_Inicial)), vacia(),
            t.Cab_Inicial != 0 ? crudo(double(redondear(kg / double(t.Cab_Inicial)))) : vacia(),
            numero(kg, QStringLiteral("#,##0")),
            t.Kg_Inicial != 0 ? numero(t.Importe_Inicial / kg, QStringLiteral("#,##0.00")) : vacia(),
            numero(t.Importe_Inicial, QStringLiteral("#,##0.00")), texto(kParaElFinal) });
}

void Existencia_Final(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Cab_Final = 0;
    t.Kg_Final = 0;
    t.Importe_Final = 0;
    // Cargar_Datos refuses a hasta after hoy, so on that path the other branch means that hasta is
    // today.
    if (carga.hasta < carga.hoy) {
        if (hayPasada(carga))
            pasada(carga, true);
    } else {
        desdeCorrales(carga);
    }
    if (!t.Hay_Final)
        return;
    const double kg = double(t.Kg_Final);
    const double promedio = t.Cab_Final != 0 ? kg / double(t.Cab_Final) : 0;
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), numero(double(t.Cab_Final), QStringLiteral("#,##0")), vacia(),
            numero(promedio, QStringLiteral("#,##0")), numero(kg, QStringLiteral("#,##0")),
            t.Kg_Final != 0 ? numero(double(t.Importe_Final) / kg, QStringLiteral("#,##0.00")) : vacia(),
            numero(double(t.Importe_Final), QStringLiteral("#,##0")), texto(kParaElFinal) });
}

} // namespace vf::results
