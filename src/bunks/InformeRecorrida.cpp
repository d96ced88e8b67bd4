/*
 * Builds the bunk-round report from the database: one row of items per batch now in the pens, plus
 * the footer. Matriz_Dietas works out the recipes' dry matter beforehand and its result is passed
 * to Cargar, which reads the other tables into maps keyed by batch, batch number, pen, owner or
 * category and then walks the batches once, looking up their data. Row figures are rounded as they
 * are stored, and the footer adds those stored values, so it agrees with what is on screen.
 */
#include "bunks/InformeRecorrida.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include "recipes/Calcular.h"

#include <QSet>

#include <algorithm>

namespace vf::bunks::recorrida {

namespace {

const QString kEntero = QStringLiteral("#,##0");
const QString kDecimal = QStringLiteral("#,##0.00");
const QString kSinDato = QStringLiteral("Sin Dato");
// The system's own zero of the percentages that cannot be computed.
const QString kCeroTexto = QStringLiteral("0.00");

double r2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

double r0(double v)
{
    return fmt::roundHalfAway(v, 0);
}

// A number shown in the pattern; the value is the one shown, so totals add what is seen.
Item numero(double v, const QString& patron)
{
    // The pattern picks the rounding: kEntero gives whole numbers, and another pattern gives two
    // decimals.
    const double shown = patron == kEntero ? r0(v) : r2(v);
    return { shown, fmt::Format(shown, patron) };
}

Item cero()
{
    return { 0.0, kCeroTexto };
}

Item texto(const QString& t)
{
    return { t, t };
}

// Keeps a null apart from a real 0, since the callers treat a missing figure as no data.
std::optional<double> opcional(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// cepv is used as a percentage of the weight of a head, to get the expected intake.
struct Categoria {
    QString nombre;
    double cepv = 0;
};

// One batch share of a discharge of yesterday.
struct Parte {
    std::optional<qint64> cabezas; // the batch's heads in the discharge
    std::optional<double> kilos; // its share of the discharge's real kilos
};

// A weighing, or the purchase intake that stands in for one. The id settles ties between weighings
// of one day and is 0 for an intake.
struct Pesada {
    QDate fecha;
    double kg = 0;
    qint64 id = 0;
};

// Yesterday's real as-fed kilos of a batch, from the shares of its batch number.
qint64 tcAyer(const std::vector<Parte>* partes, qint64 cabezas)
{
    // A null pointer means the batch number had no discharge that day.
    if (!partes)
        return 0;
    // The shares of the lines that held exactly the batch's heads.
    std::optional<double> exacta;
    // One batch number can cover several batches. With shares of 300 kg for 60 heads and 200 kg
    // for 40, a batch of 60 heads gets 300; a second discharge to 60 heads would be added to it.
    // Even a sum of 0 counts as found and ends the search.
    for (const Parte& p : *partes)
        if (p.kilos && p.cabezas && *p.cabezas == cabezas)
            exacta = exacta.value_or(0) + *p.kilos;
    if (exacta)
        return qint64(r0(*exacta));
    // Otherwise the batch's part, by heads, of all the batch number was given that day; equal
    // head counts of two lines count once.
    std::optional<double> total;
    for (const Parte& p : *partes)
        if (p.kilos)
            total = total.value_or(0) + *p.kilos;
    if (!total)
        return 0;
    // A batch fed in several discharges repeats its head count, and adding it again would shrink
    // everyone's part.
    QSet<qint64> distintas;
    for (const Parte& p : *partes)
        if (p.cabezas)
            distintas.insert(*p.cabezas);
    qint64 suma = 0;
    for (qint64 h : distintas)
        suma += h;
    if (suma == 0)
        return 0;
    // With 500 kg given over distinct counts of 60 and 40, a batch of 50 heads gets 500 * 50 / 100
    // = 250.
    return qint64(r0(*total * double(cabezas) / double(suma)));
}

} // namespace

const std::array<DefColumna, kColumnas>& columnas()
{
    // Built once, on the first call. The order matters: Llenar_Grilla uses a heading's position as
    // the item number, so an entry out of place would head another item's values.
    static const std::array<DefColumna, kColumnas> c = [] {
        const Alineacion D = Alineacion::Derecha;
        std::array<DefColumna, kColumnas> a { {
            { QStringLiteral("Dueño"), 50 },
            { QStringLiteral("Corral"), 50 },
            { QStringLiteral("Tropa"), 40 },
            { QStringLiteral("Categoria"), 80 },
            { QStringLiteral("Fecha de Ingreso"), 60 },
            { QStringLiteral("Cabezas"), 60, D },
            { QStringLiteral("Muerte"), 60, D },
            { QStringLiteral("Kg de Ingreso"), 60, D },
            { QStringLiteral("Dias"), 60, D },
            { QStringLiteral("Engorde Diario"), 60, D },
            { QStringLiteral("Peso Actual"), 60, D },
            { QStringLiteral("Kg Ganados"), 60, D },
            { QStringLiteral("Kg Totales"), 60, D },
            { QStringLiteral("% Mort."), 60, D },
            { QStringLiteral("TC Ayer"), 60, D },
            { QStringLiteral("KG TC / Cab Ayer"), 60, D },
            { QStringLiteral("% PV-TC"), 60, D },
            { QStringLiteral("KG MS / Cab Ayer"), 60, D },
            { QStringLiteral("% PV-MS"), 60, D },
            { QStringLiteral("Consumo Esperado"), 60, D },
            { QStringLiteral("DIF CONS TEORICO %"), 60, D },
            { QStringLiteral("Conversion"), 60, D },
            { QStringLiteral("Dieta"), 60, Alineacion::Izquierda },
            { QStringLiteral("% MS DIETA"), 60 },
            { QStringLiteral("Lectura"), 60, D },
            { QStringLiteral("TC Hoy"), 60, D },
            { QStringLiteral("U.P."), 60, D },
            { QStringLiteral("Fec. U.P."), 60, D },
        } };
        return a;
    }();
    return c;
}

Recetas Matriz_Dietas(db::Connection& c)
{
    Recetas out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_dieta, Descripcion, nominal from dietas order by Descripcion, id_dieta"))
            .rows()) {
        Receta rec;
        rec.descripcion = r[1].toString();
        try {
            // A recipe for which Calcular gives no value counts as 0 % dry matter.
            rec.ms = r2(recipes::Calcular(c, r[0].toInt(), r[2].toDouble(), recipes::Agua::EnMemoria).value_or(0));
        } catch (const AppError& e) {
            // One failing recipe becomes a notice and the others go on; it still enters the map
            // below, with its description. Errors of another type leave the function.
            const errors::ErrorInfo i = errors::infoOf(e);
            // The last two texts are put in with a single arg call, so a "%3" inside the error
            // description is not taken for a place to fill.
            out.avisos << QStringLiteral("Error %1 (%2) en procedimiento Calcular: %3")
                              .arg(i.number)
                              .arg(i.description, rec.descripcion);
        }
        out.porId.insert_or_assign(r[0].toInt(), std::move(rec));
    }
    return out;
}

std::vector<std::pair<qint64, QString>> Cargar_Hoteleros(db::Connection& c)
{
    std::vector<std::pair<qint64, QString>> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select Nro_prov, Razon from proveedores where Hotelero = true order by Nro_prov"))
            .rows())
        out.emplace_back(r[0].toInt(), r[1].toString());
    return out;
}

QDate diaReferencia(const QDate& hoy, const QDate& fechaDatosReales)
{
    // An invalid QDate sorts before valid ones, so std::min would pick it without this test.
    if (!fechaDatosReales.isValid())
        return hoy;
    // With today on 10 May and real data up to 8 May the reference is 8 May, and Cargar then reads
    // the discharges of 7 May.
    return std::min(hoy, fechaDatosReales);
}

// The maps are filled before the walk over the batches. Many of them use try_emplace, which keeps
// the first row for a key, so the "order by" of those queries decides which row wins and must not
// be dropped.
Informe Cargar(db::Connection& c, const Recetas& recetas, const Opciones& o, const Progress& progress)
{
    Informe inf;
    inf.referencia = diaReferencia(o.hoy, o.fechaDatosReales);
    inf.avisos = recetas.avisos;
    const QDate ayer = inf.referencia.addDays(-1);

    std::unordered_map<qint64, QString> duenos;
    for (const db::Row& r : c.query(QStringLiteral("select Nro_prov, Razon from proveedores")).rows())
        duenos.try_emplace(r[0].toInt(), r[1].toString());

    std::unordered_map<qint64, Categoria> categorias;
    for (const db::Row& r : c.query(QStringLiteral("select id_cat, categoria, cepv from categorias_hacienda")).rows())
        categorias.try_emplace(r[0].toInt(), Categoria { r[1].toString(), r[2].toDouble() });

    // Keyed by batch. The sum is null when none of the rows has a head count, and that is kept as
    // no value.
    std::unordered_map<qint64, std::optional<qint64>> muertes;
    for (const db::Row& r : c.query(QStringLiteral("select ID_Det_Hac, sum(Cabezas) from Detalle_Rem_Carne "
                                                   "where Motivo = ? group by ID_Det_Hac"),
                                 { QStringLiteral("Muerte") })
                                .rows())
        muertes.try_emplace(r[0].toInt(), r[1].isNull() ? std::nullopt : std::optional<qint64>(r[1].toInt()));

    // The intake kilos a head of a batch number: its first delivery note's lines.
    std::unordered_map<QString, double> kgIngreso;
    for (const db::Row& r : c.query(QStringLiteral("select N_tropa, Id_Mov, sum(KG_Tot), sum(Cabezas) "
                                                   "from Detalle_Rem_Carne where N_tropa is not null "
                                                   "group by N_tropa, Id_Mov order by N_tropa, Id_Mov"))
                                .rows()) {
        const QString tropa = r[0].toString();
        // The rows come sorted by note within the batch number, so the first seen is the lowest
        // Id_Mov. It is kept even when it yields 0.
        if (kgIngreso.contains(tropa))
            continue;
        const std::optional<double> kg = opcional(r[2]);
        const std::optional<double> cab = opcional(r[3]);
        // 12000 kg over 60 heads give 200; missing kilos or heads give 0.
        kgIngreso.emplace(tropa, kg && cab && *cab != 0 ? r2(*kg / *cab) : 0.0);
    }

    std::unordered_map<QString, std::vector<Parte>> partes;
    for (const db::Row& r : c.query(QStringLiteral("select dt.N_tropa, dt.cabezas, d.Kg_Real, d.Cabezas "
                                                   "from lectura_viajes v, lectura_descarga d, "
                                                   "lectura_detalle_descarga dt "
                                                   "where v.id = d.id_viaje and d.id_mod = dt.Id_mod and v.Fecha = ?"),
                                 { ayer })
                                .rows()) {
        Parte p;
        if (!r[1].isNull())
            p.cabezas = r[1].toInt();
        const std::optional<double> kg = opcional(r[2]);
        const std::optional<double> cabDescarga = opcional(r[3]);
        // A discharge without heads has no share to give (the division has no value).
        if (p.cabezas && kg && cabDescarga && *cabDescarga != 0)
            p.kilos = double(*p.cabezas) * *kg / *cabDescarga;
        // Stored even without kilos, because tcAyer still counts its heads when it splits the
        // total.
        partes[r[0].toString()].push_back(p);
    }

    // A pen's recipe: that of the lowest trip discharging into it.
    struct RecetaCorral {
        qint64 receta = 0;
        QString descripcion;
    };
    std::unordered_map<QString, RecetaCorral> recetaCorral;
    for (const db::Row& r : c.query(QStringLiteral("select d.id_corral, v.receta, v.descripcion "
                                                   "from viajes v, viajes_descarga d where v.id = d.id_via "
                                                   "order by v.id, d.id_corral"))
                                .rows())
        recetaCorral.try_emplace(r[0].toString(), RecetaCorral { r[1].toInt(), r[2].toString() });

    std::unordered_map<QString, double> lecturas;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_cor, kgcab, porc from lectura_comederos order by rowid")).rows()) {
        const std::optional<double> kg = opcional(r[1]);
        const std::optional<double> porc = opcional(r[2]);
        // The first reading stored for a pen wins. 10 kg a head at 110 % become 11.
        lecturas.try_emplace(r[0].toString(), kg && porc ? r2(*kg * *porc / 100) : 0.0);
    }

    // The latest weighing of each batch; of two on that day the later stored.
    std::unordered_map<qint64, Pesada> pesadas;
    for (const db::Row& r :
        c.query(QStringLiteral("select Id_hac, Fecha, Kg_Cab, ID from Pesadas where Fecha is not null")).rows()) {
        Pesada p { r[1].toDate(), r[2].toDouble(), r[3].toInt() };
        // When the batch is already there, try_emplace leaves it and returns the existing entry,
        // which is replaced if this weighing is later. The query therefore needs no order.
        auto [it, nueva] = pesadas.try_emplace(r[0].toInt(), p);
        if (!nueva && (p.fecha > it->second.fecha || (p.fecha == it->second.fecha && p.id > it->second.id)))
            it->second = p;
    }
    // Without one, the first purchase intake of the batch number.
    std::unordered_map<QString, Pesada> ingresos;
    for (const db::Row& r : c.query(QStringLiteral("select d.N_tropa, r.Fec_Ing, d.Kg_Cab "
                                                   "from Remitos_Carne r, Detalle_Rem_Carne d "
                                                   "where r.ID = d.Id_Mov and r.Ingreso = true and r.Camb_Cor = false "
                                                   "and r.Fec_Ing is not null "
                                                   "order by r.Fec_Ing, r.ID, d.Id_Prop"))
                                .rows())
        ingresos.try_emplace(r[0].toString(), Pesada { r[1].toDate(), r[2].toDouble(), 0 });

    // val sorts the pen numbers as numbers, so pen 2 comes before pen 10. A batch whose pen is not
    // in rodeos does not appear.
    const db::Recordset lotes = c.query(
        QStringLiteral("select d.Hotelero, r.descripcion, d.N_tropa, d.id_cat, d.Fec_Ingreso, d.cabezas, "
                       "d.ID_Ingreso, d.ID_det, d.Engorde_D, d.Kg_Cab, d.Id_Hac "
                       "from detalle_rodeos d, rodeos r where r.id = d.Id_Hac order by val(d.Id_Hac), d.ID_det"));

    std::array<double, kColumnas> suma {};
    qint64 filas = 0;
    const int total = int(lotes.rowCount());
    int hechas = 0;
    for (const db::Row& r : lotes.rows()) {
        // Reported before the owner filter, so the count reaches the total even when batches are
        // skipped.
        progress(++hechas, total);
        const qint64 hotelero = r[0].toInt();
        // A batch of another owner is left out of the footer's sums as well as the rows.
        if (o.hotelero && *o.hotelero != hotelero)
            continue;
        Fila f;
        f.hotelero = hotelero;
        f.idDet = r[7].toInt();
        auto& it = f.items;
        const auto dueno = duenos.find(hotelero);
        // An owner number with no supplier behind it is shown as the feedlot's own stock.
        it[CDueno] = texto(dueno == duenos.end() ? QStringLiteral("Propio") : dueno->second);
        const QString idHac = r[10].toString();
        it[CCorral]
            = texto(fmt::Format(QVariant(idHac), QStringLiteral("000")) + QStringLiteral(" - ") + r[1].toString());
        // The raw batch number is the key for the maps below; the zero-padded text is for display
        // and would not match them.
        const QString tropa = r[2].toString();
        it[CTropa] = texto(fmt::Format(QVariant(tropa), QStringLiteral("0000")));
        const auto cat = categorias.find(r[3].toInt());
        const QString nombreCat = cat == categorias.end() ? QStringLiteral("No Categorizado") : cat->second.nombre;
        // Without a category the expected intake becomes 0, and the difference column then falls
        // back to cero().
        const double cepv = cat == categorias.end() ? 0 : cat->second.cepv;
        it[CCategoria] = texto(nombreCat);
        const QDate ingreso = r[4].toDate();
        // An invalid date leaves the item empty, and the group totals then skip it in their mean
        // date.
        it[CFechaIngreso]
            = ingreso.isValid() ? Item { ingreso, ingreso.toString(QStringLiteral("dd/MM/yyyy")) } : Item {};
        const qint64 cabezas = r[5].toInt();
        it[CCabezas] = { cabezas, QString::number(cabezas) };
        inf.cabezas += cabezas;

        double mortandad = 0;
        const auto m = muertes.find(f.idDet);
        // Without recorded deaths the item stays empty instead of showing 0. The rate is taken
        // over the batch's present heads: 3 deaths and 200 heads give 1.50.
        if (m != muertes.end() && m->second) {
            it[CMuerte] = { *m->second, QString::number(*m->second) };
            inf.muertes += *m->second;
            if (cabezas > 0)
                mortandad = double(*m->second) / double(cabezas) * 100;
        }

        const auto kgi = kgIngreso.find(tropa);
        const double kgIng = kgi == kgIngreso.end() ? 0 : kgi->second;
        it[CKgIngreso] = numero(kgIng, kDecimal);
        // Counted up to today, not to the reference day that the discharges use.
        const qint64 dias = ingreso.isValid() ? ingreso.daysTo(o.hoy) : 0;
        it[CDias] = { dias, QString::number(dias) };
        const double engorde = r[8].toDouble();
        const double kgCab = r[9].toDouble();
        it[CEngordeDiario] = numero(engorde, kDecimal);
        it[CPesoActual] = numero(kgCab, kDecimal);
        it[CKgGanados] = numero(kgCab - kgIng, kDecimal);
        it[CKgTotales] = numero(kgCab * double(cabezas), kEntero);
        it[CMortandad] = numero(mortandad, kDecimal);

        const auto pt = partes.find(tropa);
        const qint64 tc = tcAyer(pt == partes.end() ? nullptr : &pt->second, cabezas);
        it[CTcAyer] = numero(double(tc), kEntero);
        // Kept unrounded for the steps below; just the stored item is rounded. 300 kg for 60 heads
        // are 5 kg a head, which is 2.00 % of a 250 kg animal.
        const double tcCab = cabezas > 0 ? double(tc) / double(cabezas) : 0;
        it[CTcCabAyer] = numero(tcCab, kDecimal);
        it[CPvTc] = kgCab > 0 ? numero(tcCab / kgCab * 100, kDecimal) : cero();

        QString dieta;
        double ms = 0;
        double fraccion = 0;
        // A pen with no trip, or a recipe missing from the map, leaves the dry matter at 0, so the
        // figures that depend on it come out as 0 too.
        const auto rc = recetaCorral.find(idHac);
        if (rc != recetaCorral.end()) {
            dieta = rc->second.descripcion;
            const auto rec = recetas.porId.find(rc->second.receta);
            if (rec != recetas.porId.end()) {
                ms = r2(rec->second.ms);
                // The fraction itself is cut to two decimals: 68.37 % becomes 0.68, and 5 kg as
                // fed count as 3.40 kg of dry matter.
                fraccion = r2(ms / 100);
            }
        }
        const double msCab = tcCab * fraccion;
        it[CMsCabAyer] = numero(msCab, kDecimal);

        const auto lec = lecturas.find(idHac);
        const double lectura = lec == lecturas.end() ? 0 : lec->second;
        // Taken from the bunk reading, not from yesterday's dry matter: a reading of 6 kg on 250
        // kg gives 2.40.
        it[CPvMs] = kgCab > 0 ? numero(lectura / kgCab * 100, kDecimal) : cero();
        const double esperado = kgCab * cepv / 100;
        it[CConsumoEsperado] = numero(esperado, kDecimal);
        // The second test matters for tiny values: 0.004 is positive but rounds to 0.00 and would
        // divide by zero. Both sides are rounded first, so 3.40 against an expected 6.25 gives
        // -45.60.
        it[CDifConsumo] = esperado > 0 && r2(esperado) != 0
            ? numero((r2(msCab) - r2(esperado)) / r2(esperado) * 100, kDecimal)
            : cero();
        // Without a positive daily gain there is nothing to divide by.
        it[CConversion] = engorde > 0 ? numero(msCab / engorde, kDecimal) : cero();
        it[CDieta] = texto(dieta);
        it[CMsDieta] = numero(ms, kDecimal);
        it[CLectura] = { lectura, fmt::CStr(lectura) };
        // Turns the dry-matter reading back into as-fed kilos for the whole batch: 6 / 0.68 * 60
        // is 529. An unknown fraction gives 0.
        it[CTcHoy] = numero(fraccion > 0 ? lectura / fraccion * double(cabezas) : 0, kEntero);

        const auto pe = pesadas.find(f.idDet);
        // Points into the maps, which do not change during this loop, so nothing is copied.
        const Pesada* up = pe != pesadas.end() ? &pe->second : nullptr;
        if (!up) {
            const auto in = ingresos.find(tropa);
            up = in != ingresos.end() ? &in->second : nullptr;
        }
        if (up) {
            it[CUltimaPesada] = numero(up->kg, kEntero);
            it[CFechaUltimaPesada] = { up->fecha, up->fecha.toString(QStringLiteral("dd/MM/yyyy")) };
        } else {
            // The value is text here, not a number or a date, so code that reads these items has
            // to allow for both.
            it[CUltimaPesada] = texto(kSinDato);
            it[CFechaUltimaPesada] = texto(kSinDato);
        }

        ++filas;
        // Reads the rounded values just stored, weighted by heads. This has to come before the row
        // is moved into inf.filas, because `it` refers to its items.
        for (int col : { CKgIngreso, CDias, CEngordeDiario, CPesoActual, CKgGanados, CTcCabAyer, CPvTc, CPvMs,
                 CConsumoEsperado, CDifConsumo, CConversion })
            suma[col] += double(cabezas) * it[col].valor.toDouble();
        // These are added without weighting, and three of them become averages per row in the
        // footer.
        for (int col : { CKgTotales, CTcAyer, CMsCabAyer, CMsDieta, CLectura, CTcHoy })
            suma[col] += it[col].valor.toDouble();
        inf.filas.push_back(std::move(f));
    }

    auto& pie = inf.pie;
    pie[CCategoria] = QStringLiteral("EXISTENCIA FINAL");
    pie[CCabezas] = fmt::Format(double(inf.cabezas), kEntero);
    pie[CMuerte] = fmt::Format(double(inf.muertes), kEntero);
    // With no rows the footer keeps its label and the two counts, and the divisions by the row
    // count are not reached.
    if (filas > 0) {
        const double cab = double(inf.cabezas);
        // Rows can exist while their heads add up to 0, so the divisor needs its own test.
        const auto porCabeza = [&](int col) { return cab > 0 ? suma[col] / cab : 0.0; };
        const auto porFila = [&](int col) { return suma[col] / double(filas); };
        const QString unDecimal = QStringLiteral("#,##0.0");
        pie[CKgIngreso] = fmt::Format(porCabeza(CKgIngreso), kEntero);
        pie[CDias] = fmt::Format(porCabeza(CDias), kEntero) + QStringLiteral(" Dias");
        for (int col : { CEngordeDiario, CPesoActual, CKgGanados })
            pie[col] = fmt::Format(porCabeza(col), unDecimal);
        pie[CKgTotales] = fmt::Format(suma[CKgTotales], kEntero);
        // Computed from the overall deaths and heads, since averaging the rows' rates would give
        // small batches too much weight.
        pie[CMortandad] = fmt::Format(cab > 0 ? double(inf.muertes) / cab * 100 : 0.0, kDecimal);
        pie[CTcAyer] = fmt::Format(suma[CTcAyer], kEntero);
        for (int col : { CTcCabAyer, CPvTc, CPvMs, CConsumoEsperado, CDifConsumo, CConversion })
            pie[col] = fmt::Format(porCabeza(col), kDecimal);
        // Plain averages: a batch of 10 heads weighs as much here as one of 200.
        for (int col : { CMsCabAyer, CMsDieta, CLectura })
            pie[col] = fmt::Format(porFila(col), kDecimal);
        pie[CTcHoy] = fmt::Format(suma[CTcHoy], kEntero);
    }
    return inf;
}

} // namespace vf::bunks::recorrida
