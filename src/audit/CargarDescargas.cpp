/*
 * Fills the grid with the discharges of a period in two shapes: DesCargas adds one record per
 * discharge with its batches as child records, and DesCargas_Abierta adds one record per batch.
 * The database holds kilos per discharge, so parteLote works out the share of each batch. From the
 * suggested kilos on both shapes use the same column positions, which lets celdasFinales write
 * that part for either and add to the footer's sums. The names of operators, categories and the
 * like are read into memory before the row loop, so no row needs a query of its own.
 */
#include "audit/CargarDescargas.h"

#include "audit/BuscarOperario.h"
#include "audit/CargarViajes.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/score/CalcularPuntaje.h"

#include <vector>

namespace vf::audit {

namespace {

constexpr grid::Color kPlata = grid::Color::rgb(192, 192, 192);
constexpr grid::Color kGrisClaro = grid::Color::rgb(224, 224, 224);

// The query must select the id first and the name second. If an id repeats, the last row read
// wins.
QHash<qint64, QString> nombres(db::Connection& c, const QString& sql)
{
    QHash<qint64, QString> out;
    for (const db::Row& r : c.query(sql).rows())
        out.insert(r[0].toInt(), r[1].toString());
    return out;
}

QString buscar(const QHash<qint64, QString>& h, const QVariant& id, const QString& sinFila)
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // An id that is null or no number fails the conversion and gets `sinFila`, like an id without
    // a row. A row whose name is empty still counts as found and gives the empty name.
    return ok && h.contains(n) ? h.value(n) : sinFila;
}

// The state button and position button of a line, 14 and 16 in both discharge views.
void botones(grid::Record& r, const QString& gps, const QString& estado)
{
    r.set(DGps, gps).addButton(Icono_Gps(gps));
    r.set(DEstado, estado).addButton(Icono_Estado(estado, true));
}

// Scores one row; unlike loads, discharges are graded without the strict flag and with 0 as
// rigour. Batch child rows pass `icono` as false: their first cell then carries no band, and
// Filtrar_Banda does not hide them by it.
void puntos(grid::Record& r, double real, double sug, const LimitesPuntaje& l, bool icono)
{
    const double p = score::Calcular_Puntaje(real, sug, false, 0).puntaje;
    r.set(DPuntos, unDecimal(p), textoPuntaje(p));
    if (icono)
        r.cell(DIdViaje).setIcon(Banda_Puntaje(p, l));
}

// From "Kg Sugeridos" on, what both discharge views show of a line or a batch's share of it,
// and its kilos in the footer's sums.
void celdasFinales(grid::Record& r, double sug, double real, const QString& operario, const db::Value& idMod,
    const db::Value& gps, const db::Value& estado, const LimitesPuntaje& l, TotalesLineas& totales)
{
    celdaKilos(r, DKgSugeridos, sug);
    celdaKilos(r, DKgReales, real);
    // The sums are made here, so this must run once per row that counts in the footer. The batch
    // child rows of DesCargas are written without it, or their kilos would be counted a second
    // time on top of their discharge's.
    totales.sugeridos += sug;
    totales.reales += real;
    celdasDiferencia(r, DDiferencia, DDiferenciaPorc, sug, real, false);
    r.set(DOperario, operario);
    r.set(DIdMod, idMod.toInt());
    puntos(r, real, sug, l, true);
    botones(r, gps.toString(), estado.toString());
}

// Both discharge views' columns: `primeras`, then from "Diferencia" on the same ones.
std::vector<DefColumna> columnasDescarga(std::initializer_list<DefColumna> primeras)
{
    std::vector<DefColumna> defs(primeras);
    // `primeras` has to hold eleven entries, so that "Diferencia" lands on column 11 and "Puntos"
    // on 17 in both views; one more or one less would shift the cells that the shared functions
    // write.
    defs.insert(defs.end(),
        {
            { "Diferencia", 40, true, true },
            { "Diferencia %", 40, true, true },
            { "Operario", 100, false, true },
            { "GPS", 20, true, false },
            { "id_mod", 100, false, true, false },
            { "Estado", 20, false, false },
            { "Puntos", 30, true, false },
        });
    return defs;
}

} // namespace

NombresHacienda::NombresHacienda(db::Connection& c)
    : m_categorias(nombres(c, QStringLiteral("select id_cat, categoria from categorias_hacienda")))
    , m_actividades(nombres(c, QStringLiteral("select id, descripcion from actividad")))
    , m_hoteleros(nombres(c, QStringLiteral("select Nro_prov, Razon from proveedores")))
{ }

QString NombresHacienda::Buscar_Categoria(const QVariant& id) const
{
    return buscar(m_categorias, id, QStringLiteral("Sin Asignar"));
}

QString NombresHacienda::Buscar_Actividad(const QVariant& id) const
{
    return buscar(m_actividades, id, QStringLiteral("Sin Asignar"));
}

QString NombresHacienda::Buscar_Hotelero(const QVariant& id) const
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // Number 0 means no owner here and gives "Propio" even if the table has a row 0; so do a null
    // id and an unknown one.
    return ok && n != 0 && m_hoteleros.contains(n) ? m_hoteleros.value(n) : QStringLiteral("Propio");
}

// "Corral" appears twice: the first, at position 5, is hidden and filled with an empty text, and
// the second shows the name. Removing the hidden one would shift all the columns after it.
void Columnas_Descargas(grid::GridModel& g)
{
    Crear_Columnas(g,
        columnasDescarga({
            { "Id Viaje", 70, false, true },
            { "Fecha", 40, false, true },
            { "Hora", 60, false, true },
            { "Categoria", 50, false, true },
            { "Actividad", 100, false, true },
            { "Corral", 50, false, true, false },
            { "Corral", 50, false, true },
            { "Cabezas", 40, true, true },
            { "Kg Prescriptos", 80, true, true },
            { "Kg Sugeridos", 80, true, true },
            { "Kg Reales", 80, true, true },
        }),
        DPuntos, DDiferenciaPorc, DIdViaje);
}

// This view has no prescribed kilos. "Cabezas" takes position 8 in their place, which keeps the
// suggested and real kilos at 9 and 10 as in the other view.
void Columnas_Abierta(grid::GridModel& g)
{
    Crear_Columnas(g,
        columnasDescarga({
            { "Id Viaje", 60, false, true },
            { "Fecha", 40, false, true },
            { "Tropa", 60, false, true },
            { "Categoria", 100, false, true },
            { "Raza", 80, false, true },
            { "Sexo", 50, false, true },
            { "Hotelero", 80, false, true },
            { "Corral", 100, false, true },
            { "Cabezas", 50, true, true },
            { "Kg Sugeridos", 40, true, true },
            { "Kg Reales", 40, true, true },
        }),
        DPuntos, DDiferenciaPorc);
}

VistaTotales totalesDescargas()
{
    VistaTotales v;
    v.sumadas = { DKgPrescriptos, DKgSugeridos, DKgReales };
    v.base = DKgSugeridos;
    v.real = DKgReales;
    v.diferencia = DDiferencia;
    v.porcentaje = DDiferenciaPorc;
    // The head count is listed with the key columns and not with the summed ones, so only kilos
    // are added up.
    v.claves = { DFecha, DHora, DCategoria, DActividad, DCorralOculto, DCorral, DCabezas, DOperario };
    v.ultima = DOperario;
    v.idPorViaje = true;
    return v;
}

CargaLineas DesCargas(db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress)
{
    CargaLineas out;
    out.outcome = Cargar_Vista(g, &Columnas_Descargas, [&] {
        // These conditions and their values serve both the line query and the batch query below.
        // Both must therefore call the trips `v` and the discharges `l`, and a condition added
        // here may use only those two tables.
        Condiciones w = periodoYReceta(f);
        if (f.hayRodeo())
            w.y(" and l.id_rodeo = ?", f.rodeo.toLongLong());
        if (f.operario != 0)
            w.y(" and l.Operario = ?", f.operario);
        const db::Recordset rs = c.query(
            QStringLiteral(
                "select v.id, v.Fecha, l.Hora, l.Descripcion, l.Cabezas, l.Kg_Sug, l.Kg_Real, l.Operario, v.id_prg, "
                "v.id_pres, l.Categoria, l.Actividad, l.Corral, v.turno, l.Kg_Prescriptos, l.GPS, l.id_mod, "
                "l.estado, (select max(p.turno) from Prescripcion_Viajes p where p.id_prescripcion = v.id_pres and "
                "p.id_viaje = v.id_prg), (select max(p.escenario) from Prescripcion_Viajes p where "
                "p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg), l.ignora from lectura_viajes v "
                "inner join lectura_descarga l on v.id = l.id_viaje")
                + w.donde + QStringLiteral(" order by v.Fecha, v.id, l.Hora, l.id_mod"),
            w.params);
        // The batch rows of every discharge of the period, in line order: each line's are the
        // range that starts at its first row.
        const db::Recordset detalle = c.query(
            QStringLiteral("select d.Id_mod, d.N_tropa, d.id_cat, d.raza, d.sexo, d.cabezas, d.Hotelero "
                           "from lectura_detalle_descarga d inner join lectura_descarga l on l.id_mod = d.Id_mod "
                           "inner join lectura_viajes v on v.id = l.id_viaje")
                + w.donde + QStringLiteral(" order by d.Id_mod, d.ID_det"),
            w.params);
        // Maps a discharge's id_mod to its first batch row and its number of rows. With the rows'
        // ids 7, 7, 9 it holds 7 as (0, 2) and 9 as (2, 1). This relies on the query sorting by
        // Id_mod: if the rows of one discharge were scattered, a range would take in those of
        // others.
        QHash<qint64, std::pair<int, int>> lotes;
        for (int k = 0; k < detalle.rowCount(); ++k) {
            auto& rango = lotes[detalle.row(k)[0].toInt()];
            // operator[] creates a new entry with zeros, so a count of 0 marks the first row of
            // this discharge.
            if (rango.second == 0)
                rango.first = k;
            ++rango.second;
        }
        // Headings of the batch breakdown, which reuses the columns of the discharge for other
        // data: column 1 holds the date in the parent and "TROPA" in the child. Their order must
        // match the b.set calls below.
        static const QString titulos[DColumnas] = { QString(), QStringLiteral("TROPA"), QStringLiteral("RAZA"),
            QStringLiteral("CATEGORIA"), QStringLiteral("SEXO"), QString(), QStringLiteral("HOTELERO"),
            QStringLiteral("CABEZAS"), QStringLiteral("-"), QStringLiteral("SUGERIDO"), QStringLiteral("REAL"),
            QStringLiteral("DIFERENCIA"), QStringLiteral("DIFERENCIA %"), QStringLiteral("-"), QStringLiteral("-"),
            QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("PUNTOS") };
        const Operarios operarios(c, f.desde, f.hasta);
        const NombresHacienda nombres(c);

        const int total = rs.rowCount();
        progress(0, total, QStringLiteral("Cargando ... "));
        for (int i = 0; i < total; ++i) {
            const db::Row& l = rs.row(i);
            const TurnoPrescripto tp = turnoPrescripto(l[13], l[18], l[19]);
            // The filters hold for the whole discharge: a skipped one adds neither kilos nor batch
            // rows.
            const bool salta = (!f.escenario.isEmpty() && tp.escenario != f.escenario)
                || (!f.turno.isEmpty() && tp.turno != f.turno);
            if (!salta) {
                grid::Record& r = g.addRecord();
                r.set(DIdViaje, l[0].toInt());
                r.set(DFecha, l[1].toDate());
                r.set(DHora, l[2].toTime(), l[2].toTime().toString(QStringLiteral("HH:mm:ss")));
                r.set(DCategoria, nombres.Buscar_Categoria(l[10].variant()));
                r.set(DActividad, nombres.Buscar_Actividad(l[11].variant()));
                r.set(DCorralOculto, QString());
                r.set(DCorral, l[3].toString());
                const double cabezas = l[4].toDouble();
                // An unknown head count leaves the cell empty instead of showing 0.
                r.set(DCabezas, l[4].isNull() ? QVariant() : QVariant(l[4].toInt()));
                celdaKilos(r, DKgPrescriptos, l[14]);
                if (!l[14].isNull())
                    out.totales.prescriptos += l[14].toDouble();
                const double sug = l[5].toDouble();
                const double real = l[6].toDouble();
                QString operario = operarios.Buscar_Operario(l[8].toInt(), l[9].toInt(), l[7].toInt());
                const QString motivo = l[20].toString();
                // The reason shares the operator's cell, as in "Anonimo - Motivo: lluvia". A
                // stored text "null" counts as no reason.
                if (!motivo.isEmpty() && motivo != QLatin1String("null"))
                    operario += QStringLiteral(" - Motivo: ") + motivo;
                celdasFinales(r, sug, real, operario, l[16], l[15], l[17], f.limites, out.totales);

                const auto it = lotes.constFind(l[16].toInt());
                // A discharge without batch rows gets no children, not even the heading row.
                if (it != lotes.constEnd()) {
                    grid::Record& t = r.addChild();
                    for (int k = 0; k < DColumnas; ++k)
                        t.set(k, titulos[k]);
                    for (int k = 1; k < DColumnas; ++k)
                        t.cell(k).setBackground(kPlata);
                    for (int k = it->first; k < it->first + it->second; ++k) {
                        const db::Row& d = detalle.row(k);
                        grid::Record& b = r.addChild();
                        // Batch heads, discharge kilos and discharge heads go in that order;
                        // swapping the two head counts would turn the share upside down.
                        const double ps = parteLote(d[5].toDouble(), sug, cabezas);
                        const double pr = parteLote(d[5].toDouble(), real, cabezas);
                        b.set(0, QString());
                        b.set(1, d[1].toString());
                        b.set(2, d[3].toString());
                        b.set(3, nombres.Buscar_Categoria(d[2].variant()));
                        b.set(4, d[4].toString());
                        b.set(5, QString());
                        b.set(6, nombres.Buscar_Hotelero(d[6].variant()));
                        b.set(7, d[5].toInt());
                        b.set(8, QString());
                        celdaKilos(b, 9, ps);
                        celdaKilos(b, 10, pr);
                        celdasDiferencia(b, 11, 12, ps, pr, false);
                        // This `k` is a separate variable, so the batch index of the loop around
                        // it is not changed.
                        for (int k = 13; k <= 16; ++k)
                            b.set(k, QString());
                        // Takes the real kilos before the suggested ones, the other way round from
                        // celdasDiferencia just above.
                        puntos(b, pr, ps, f.limites, false);
                        for (int k = 1; k < DColumnas; ++k)
                            b.cell(k).setBackground(kGrisClaro);
                    }
                }
                ++out.lineas;
            }
            // Called for skipped lines as well, so the progress matches the rows read. A stop
            // leaves the records added so far and returns before the footer.
            if (!progress(i + 1, total))
                return false;
        }
        Pie_Lineas(g, out.totales, DKgPrescriptos, DKgSugeridos, DKgReales, DDiferencia, DDiferenciaPorc);
        return true;
    });
    return out;
}

// One record per batch row, so a discharge without batches does not appear in this view. Besides
// the period, only category, breed, sex, troop and Hotelero filter it; recipe, operator, turn and
// scenario are not looked at.
CargaLineas DesCargas_Abierta(
    db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress)
{
    CargaLineas out;
    out.outcome = Cargar_Vista(g, &Columnas_Abierta, [&] {
        QVariantList params { f.desde, f.hasta };
        QString sql = QStringLiteral(
            "select v.id, v.Fecha, d.N_tropa, d.id_cat, d.cabezas, l.Kg_Sug, l.Kg_Real, l.Operario, v.id_prg, "
            "v.id_pres, l.Descripcion, l.GPS, d.Id_mod, l.estado, d.raza, d.sexo, d.Hotelero, l.Cabezas "
            "from lectura_viajes v inner join lectura_descarga l on v.id = l.id_viaje inner join "
            "lectura_detalle_descarga d on l.id_mod = d.Id_mod where v.Fecha between ? and ?");
        // Adds a condition and its value in one step, so the values stay in the order of the
        // question marks after the two dates. Each condition must hold exactly one mark.
        const auto filtro = [&](const char* condicion, const QVariant& valor) {
            sql += QString::fromLatin1(condicion);
            params << valor;
        };
        // Category and Hotelero are tested for being set, not for their value, while the text
        // filters are off when empty.
        if (f.categoria)
            filtro(" and d.id_cat = ?", *f.categoria);
        if (!f.raza.isEmpty())
            filtro(" and d.raza = ?", f.raza);
        if (!f.sexo.isEmpty())
            filtro(" and d.sexo = ?", f.sexo);
        if (!f.tropa.isEmpty())
            filtro(" and d.N_tropa = ?", f.tropa);
        if (f.hotelero)
            filtro(" and d.Hotelero = ?", *f.hotelero);
        const db::Recordset rs = c.query(sql + QStringLiteral(" order by v.Fecha, v.id, l.id_mod, d.ID_det"), params);
        const Operarios operarios(c, f.desde, f.hasta);
        const NombresHacienda nombres(c);

        const int total = rs.rowCount();
        progress(0, total, QStringLiteral("Cargando ... "));
        for (int i = 0; i < total; ++i) {
            const db::Row& l = rs.row(i);
            grid::Record& r = g.addRecord();
            r.set(DIdViaje, l[0].toInt());
            r.set(DFecha, l[1].toDate());
            r.set(ATropa, l[2].toString());
            r.set(ACategoria, nombres.Buscar_Categoria(l[3].variant()));
            r.set(ARaza, l[14].toString());
            r.set(ASexo, l[15].toString());
            r.set(AHotelero, nombres.Buscar_Hotelero(l[16].variant()));
            r.set(ACorral, l[10].toString());
            r.set(ACabezas, l[4].toInt());
            // The join repeats the discharge's kilos on each of its batch rows. A discharge of 500
            // kg with two batches comes back as two rows of 500, and adding them unsplit would put
            // 1000 in the footer.
            const double sug = parteLote(l[4].toDouble(), l[5].toDouble(), l[17].toDouble());
            const double real = parteLote(l[4].toDouble(), l[6].toDouble(), l[17].toDouble());
            // The id passed is the discharge's id_mod, so batches of one discharge carry the same
            // id, position and state.
            celdasFinales(r, sug, real, operarios.Buscar_Operario(l[8].toInt(), l[9].toInt(), l[7].toInt()), l[12],
                l[11], l[13], f.limites, out.totales);
            // Here the count is of batches, not of discharges.
            ++out.lineas;
            if (!progress(i + 1, total))
                return false;
        }
        // The -1 stands where the other view passes its prescribed kilos column, which this one
        // lacks.
        Pie_Lineas(g, out.totales, -1, DKgSugeridos, DKgReales, DDiferencia, DDiferenciaPorc);
        return true;
    });
    return out;
}

} // namespace vf::audit
