/*
 * Works out what each recipe fed a tropa between desde and hasta and writes it as the CONSUMO
 * section. Consumo_Recetas lets the database share out and sum the kilos, then merges the rows
 * into one entry per recipe. Consumo_Tropa totals dry kilos and amount first, since the
 * proportions in the detail rows need the full total, and then adds title, details and total row.
 * Without recipes it leaves zero totals and adds no rows.
 */
#include "results/ConsumoTropa.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <algorithm>

namespace vf::results {

std::vector<ConsumoReceta> Consumo_Recetas(const CargaTropa& carga)
{
    // One term per trip, load, discharge and split of the tropa: the load's real kilos × the
    // discharge's share of the trip × the split's share of the discharge. Jet divides as reals.
    const QString kilos = QStringLiteral("c.Kg_Real * d.Kg_Real * x.cabezas / d.Cabezas / v.Kg_Tot_Real");
    // A load of 1000 kg, a discharge of 400 kg from a trip of 2000 kg and 30 of its 120 heads give
    // 1000 × 400 × 30 / 120 / 2000 = 50 kg as fed. The tests for nonzero d.Cabezas and
    // v.Kg_Tot_Real protect the two divisions. The upper bound is the day after hasta, exclusive,
    // so trips with a time on hasta count.
    const db::Recordset rs = carga.c.query(QStringLiteral("select v.des_receta, sum(") + kilos
            + QStringLiteral("), sum(") + kilos + QStringLiteral(" * p.ms), sum(") + kilos
            + QStringLiteral(" * p.precio) from ((((lectura_detalle_descarga x "
                             "inner join lectura_descarga d on d.id_mod = x.Id_mod) "
                             "inner join lectura_viajes v on v.id = d.id_viaje) "
                             "inner join lectura_carga c on c.id_viaje = v.id) "
                             "inner join prescripcion_alimentos p on p.id_prescripcion = v.id_pres "
                             "and p.id_alim = c.id_alim) "
                             "inner join categorias_hacienda h on h.id_cat = x.id_cat "
                             "where x.N_tropa = ? and v.Fecha >= ? and v.Fecha < ? and v.Kg_Tot_Real <> 0 "
                             "and v.Kg_Tot_Sug <> 0 and d.Cabezas <> 0 "
                             "group by v.des_receta collate binary, c.Descripcion collate binary"),
        { carga.tropa, db::toOle(carga.desde), db::toOle(carga.hasta) + 1 });
    std::vector<ConsumoReceta> out;
    for (const db::Row& r : rs.rows()) {
        const QString receta = r[0].toString();
        // The query also groups by c.Descripcion, so a recipe can come back once per load
        // description; the exact comparison keeps names apart that differ in case, as the binary
        // collation does.
        auto it = std::find_if(out.begin(), out.end(), [&](const ConsumoReceta& c) { return c.receta == receta; });
        if (it == out.end())
            it = out.insert(out.end(), { receta });
        it->kgVerdes += r[1].toDouble();
        it->kgSecos += r[2].toDouble();
        it->importe += r[3].toDouble();
    }
    // By name; names that differ only in case apart, capitals first.
    std::sort(out.begin(), out.end(), [](const ConsumoReceta& a, const ConsumoReceta& b) {
        const int sinCaso = a.receta.compare(b.receta, Qt::CaseInsensitive);
        return sinCaso != 0 ? sinCaso < 0 : a.receta < b.receta;
    });
    return out;
}

void Consumo_Tropa(CargaTropa& carga)
{
    ReporteTropa& r = carga.reporte;
    Totales& t = r.totales;
    t.Kg_Consumo = 0;
    t.Importe_Consumo = 0;
    const std::vector<ConsumoReceta> recetas = Consumo_Recetas(carga);
    if (recetas.empty())
        return;
    for (const ConsumoReceta& c : recetas) {
        // The dry kilos pass through redondear at each addition; the amount is added without it.
        t.Kg_Consumo = redondear(double(t.Kg_Consumo) + c.kgSecos);
        t.Importe_Consumo += c.importe;
    }
    constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
    const auto derecha = [&](CeldaReporte c) {
        c.alineacion = kDerecha;
        return c;
    };
    // A zero divisor leaves the cell empty.
    const auto cociente
        = [](double a, double b, const QString& patron) { return b != 0 ? numero(a / b, patron) : vacia(); };
    const QString dosDecimales = QStringLiteral("#,##0.00");
    const QString entero = QStringLiteral("#,##0");
    const double kg = double(t.Kg_Consumo);
    r.agregarBlanco();
    r.agregar(TipoFila::Titulo,
        { texto(QStringLiteral("CONSUMO")), texto(QStringLiteral("Kgs.MV")), derecha(texto(QStringLiteral("Kgs.MS"))),
            texto(QStringLiteral("Prop.")), texto(QStringLiteral("Precio MV")), texto(QStringLiteral("Precio MS")),
            texto(QStringLiteral("Importe")), vacia() });
    t.Hay_Consumo = true;
    // A recipe with 300 of 1200 dry kilos gets the proportion 0.25; its two prices divide the same
    // amount by the kilos as fed and by the dry kilos.
    for (const ConsumoReceta& c : recetas)
        r.agregar(TipoFila::Detalle,
            { texto(c.receta), numero(c.kgVerdes, entero), derecha(numero(c.kgSecos, entero)),
                cociente(c.kgSecos, kg, QStringLiteral("#,##0%")), cociente(c.importe, c.kgVerdes, dosDecimales),
                cociente(c.importe, c.kgSecos, dosDecimales), numero(c.importe, entero), vacia() });
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), vacia(), derecha(numero(kg, entero)), vacia(), vacia(),
            cociente(t.Importe_Consumo, kg, dosDecimales), numero(t.Importe_Consumo, entero), texto(kParaElFinal) });
}

} // namespace vf::results
