/*
 * Splits the kilos of each trip's loads over the herds it fed and lays the result out as a grid.
 * Cargar_Consumo drives the work: Consultar_Consumo returns the shares sorted by herd and date,
 * Promedios_Rodeos gives a mean weight per herd, and Armar_Consumo walks the shares once, closing
 * a day whenever the herd or the date changes. That single pass is right only while equal herds
 * and dates lie next to each other. Recordset_Consumo later reads the finished grid back into rows
 * for export, while the remaining functions fill the selection lists.
 */
#include "bunks/CargarConsumo.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace vf::bunks {

namespace {

const QString kSinDatos = QStringLiteral("No existen datos de alimentacion");
const QString kUnDecimal = QStringLiteral("#,##0.0");
// Up to this many herds, Consultar_Consumo lets the planner use the index of the herd names; from
// 21 on it blocks that index.
constexpr qsizetype kRodeosPorIndice = 20;

// Builds the placeholders of an IN list: 3 gives "?, ?, ?". Each one needs its own bound value, in
// the same order.
QString marcas(qsizetype n)
{
    QStringList q;
    q.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

// The distinct values of a column of the discharges, in order, without nulls: one seek of its
// index per value instead of a walk over years of discharges.
QString distintos(const QString& columna)
{
    // Each step asks for the smallest value above the previous one. A column holding A, A, B
    // yields A, B and then null; the null stops the recursion and the outer WHERE drops it, as it
    // drops the lone null of an empty table. The column name is pasted in as SQL text, so it must
    // be a plain identifier.
    return QStringLiteral("WITH RECURSIVE v(x) AS (SELECT min(%1) FROM lectura_descarga UNION ALL "
                          "SELECT (SELECT min(%1) FROM lectura_descarga WHERE %1 > v.x) FROM v WHERE v.x IS NOT NULL) "
                          "SELECT x FROM v WHERE x IS NOT NULL")
        .arg(columna);
}

// "Corral 2" before "Corral 10", as the office numbers its pens.
QCollator ordenRodeos()
{
    QCollator orden(QLocale(QLocale::Spanish, QLocale::Argentina));
    orden.setNumericMode(true);
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    return orden;
}

// The share of a load that went to one discharge. A trip of 1000 kilos with 600 of one food,
// discharging 250 in a pen, gives that pen 600 * 250 / 1000 = 150 of the food.
double partes(double carga, double descarga, double total)
{
    // A trip without kilos gives nothing to anyone.
    return total != 0 ? carga * descarga / total : 0;
}

void numero(grid::Record& r, int item, double v, const QString& patron)
{
    r.set(item, v, fmt::Format(v, patron)).setAlignment(Qt::AlignRight);
}

// Running sums of the day being built. Both vectors have one place per food, in the order of the
// food columns, and are zeroed when a day opens.
struct Acumulado {
    std::vector<double> kilos; // as fed, per food column
    std::vector<double> secos; // dry matter, per food column
};

// Writes the cells of a day once all its shares are in. With 2000 kilos as fed, 1000 of dry matter
// and 100 heads, it shows 20 and 10 per head and 50 %; a mean weight of 400 then gives a
// conversion of 40.
void cerrarDia(grid::Record& dia, const Acumulado& a, qint64 cabezas, double promedio, const FiltroConsumo& f)
{
    numero(dia, ICabezas, double(cabezas), QStringLiteral("#,##0"));
    numero(dia, IPromedio, promedio, kUnDecimal);
    double tc = 0, ms = 0;
    for (size_t i = 0; i < a.kilos.size(); ++i) {
        tc += a.kilos[i];
        ms += a.secos[i];
        const double kilos = f.materiaSeca ? a.secos[i] : a.kilos[i];
        // The sums above come first, so a food skipped here still counts in them. A blank cell
        // stands for no kilos, or for a per-head figure that has no heads to divide by.
        if (kilos == 0 || (!f.totales && cabezas == 0))
            continue;
        numero(dia, IPrimerAlimento + int(i), f.totales ? kilos : kilos / double(cabezas), kUnDecimal);
    }
    // These two stay per head whatever the filter says; totales and materiaSeca change only the
    // food cells.
    const double tcCab = cabezas ? tc / double(cabezas) : 0;
    const double msCab = cabezas ? ms / double(cabezas) : 0;
    numero(dia, IKgTC, tcCab, kUnDecimal);
    numero(dia, IKgMS, msCab, kUnDecimal);
    if (tcCab != 0) {
        const double p = msCab / tcCab;
        // The cell keeps the percentage, 50, but the formatter gets the ratio, 0.5, because a
        // percent sign in the pattern multiplies by 100.
        dia.set(IPorcMS, p * 100, fmt::Format(p, QStringLiteral("#,##0.0 %"))).setAlignment(Qt::AlignRight);
    }
    if (promedio != 0 && msCab != 0)
        numero(dia, IConversion, promedio / msCab, QStringLiteral("#,##0.000 "));
}

} // namespace

QStringList Cargar_Rodeos(db::Connection& c)
{
    QStringList r;
    for (const db::Row& f : c.queryNative(distintos(QStringLiteral("Descripcion"))).rows())
        if (!f[0].toString().isEmpty())
            r << f[0].toString();
    std::sort(r.begin(), r.end(), ordenRodeos());
    return r;
}

QString Buscar_NomOp(db::Connection& c, qint64 idOperario)
{
    // Several rows may name the same operator; ordering by rowid makes the first one decide each
    // time.
    const db::Recordset rs = c.query(
        QStringLiteral("select Nom_ope from prescripcion_operarios where id_ope = ? order by rowid"), { idOperario });
    if (!rs.rows().empty())
        return rs.rows().front()[0].toString();
    // An operator that no prescription named yet: the user's own name.
    const db::Recordset u
        = c.query(QStringLiteral("select apellido, nombre from usuario where id = ?"), { idOperario });
    if (!u.rows().empty()) {
        const QString nombre = u.rows().front()[0].toString() + QStringLiteral(", ") + u.rows().front()[1].toString();
        // With both names empty the joined text is just the separator, which must not pass for a
        // name.
        if (nombre != QStringLiteral(", "))
            return nombre;
    }
    return QStringLiteral("Desconocido");
}

ComboList Cargar_Operarios(db::Connection& c)
{
    ComboList l;
    l.emptyText = kSinDatos;
    for (const db::Row& f : c.queryNative(distintos(QStringLiteral("Operario"))).rows()) {
        const qint64 id = f[0].toInt();
        l.entries.push_back({ Buscar_NomOp(c, id), id });
    }
    return l;
}

std::vector<PorcionConsumo> Consultar_Consumo(db::Connection& c, const FiltroConsumo& f)
{
    std::vector<PorcionConsumo> r;
    // An empty list would produce "in ()" with nothing to match, so the query is not run at all.
    if (f.rodeos.isEmpty())
        return r;
    QHash<qint64, double> ms;
    for (const db::Row& a : c.query(QStringLiteral("select id, ms from alimentos")).rows())
        ms.insert(a[0].toInt(), a[1].toDouble());

    // The day after `hasta` as the bound: a date stored with a time still falls in its day.
    QVariantList p { f.desde, f.hasta.addDays(1) };
    // Placeholders are filled by position: the two dates, then the herds, then the operator if
    // there is one. Appending in another order would bind values to the wrong conditions.
    for (const QString& h : f.rodeos)
        p << h;
    // Loads and discharges meet only through their trip, so each load is paired with each
    // discharge: 3 loads and 4 discharges make 12 rows, each of them one share.
    QString sql = QStringLiteral("select d.descripcion, v.fecha, c.descripcion, c.id_alim, c.kg_real, d.kg_real, "
                                 "v.kg_tot_real, c.kg_sug, d.kg_sug, v.kg_tot_sug, d.cabezas "
                                 "from lectura_viajes v, lectura_carga c, lectura_descarga d "
                                 "where v.id = c.id_viaje and v.id = d.id_viaje and v.fecha >= ? and v.fecha < ? "
                                 "and %1 in (%2)")
                      // A few herds are read through the index of the herd names; many, through
                      // the trips of the dates (the unary plus keeps the planner off that index).
                      .arg(f.rodeos.size() <= kRodeosPorIndice ? QStringLiteral("d.descripcion")
                                                               : QStringLiteral("+d.descripcion"),
                          marcas(f.rodeos.size()));
    if (f.operario != 0) {
        sql += QStringLiteral(" and d.operario = ?");
        p << f.operario;
    }
    // Armar_Consumo takes a day's heads from its first row, so the discharge hour has to follow
    // the date here; id_mod settles equal hours.
    sql += QStringLiteral(" order by d.descripcion, v.fecha, d.hora, d.id_mod, c.hora, c.id_mod");
    const db::Recordset rs = c.query(sql, p);
    r.reserve(rs.rows().size());
    for (const db::Row& x : rs.rows()) {
        PorcionConsumo o;
        o.rodeo = x[0].toString();
        o.fecha = x[1].toDate();
        o.alimento = x[2].toString();
        // A food missing from alimentos counts as having no dry matter, though its kilos as fed
        // remain.
        o.ms = ms.value(x[3].toInt());
        o.real = partes(x[4].toDouble(), x[5].toDouble(), x[6].toDouble());
        o.sugerido = partes(x[7].toDouble(), x[8].toDouble(), x[9].toDouble());
        o.cabezas = x[10].toInt();
        r.push_back(std::move(o));
    }
    // The herds in the list's order; each keeps its dates and hours.
    const QCollator orden = ordenRodeos();
    // Stability matters twice: it keeps dates and hours as the query sorted them, and it keeps
    // names that differ only in case, which the collator treats as equal, in separate unbroken
    // runs.
    std::stable_sort(r.begin(), r.end(),
        [&orden](const PorcionConsumo& a, const PorcionConsumo& b) { return orden.compare(a.rodeo, b.rodeo) < 0; });
    return r;
}

std::vector<std::pair<QString, double>> Promedios_Rodeos(db::Connection& c, const QStringList& rodeos)
{
    std::vector<std::pair<QString, double>> r;
    if (rodeos.isEmpty())
        return r;
    QVariantList p;
    for (const QString& h : rodeos)
        p << h;
    // A batch of 10 heads at 300 and one of 30 at 400 give 15000 / 40 = 375, not the plain mean of
    // 350. A herd without batches gets no row, and Armar_Consumo then reads its mean as 0.
    const QString sql = QStringLiteral("select r.descripcion, sum(b.cabezas * b.kg_cab), sum(b.cabezas) "
                                       "from rodeos r, detalle_rodeos b where b.id_hac = r.id "
                                       "and r.descripcion in (%1) group by r.descripcion")
                            .arg(marcas(rodeos.size()));
    for (const db::Row& x : c.query(sql, p).rows()) {
        const double cab = x[2].toDouble();
        r.emplace_back(x[0].toString(), cab > 0 ? x[1].toDouble() / cab : 0);
    }
    return r;
}

void Armar_Consumo(grid::GridModel& g, const std::vector<PorcionConsumo>& porciones,
    const std::vector<std::pair<QString, double>>& promedios, const FiltroConsumo& f, const Progress& progress)
{
    g.removeAllRecords();
    g.removeAllColumns();
    if (porciones.empty())
        return;

    // Foods in order of first appearance; no limit on their number.
    QHash<QString, int> columna;
    QStringList alimentos;
    // The columns have to be known before any record is made, hence a first pass over the shares
    // just to number the foods.
    for (const PorcionConsumo& o : porciones)
        if (!columna.contains(o.alimento)) {
            columna.insert(o.alimento, int(alimentos.size()));
            alimentos << o.alimento;
        }
    // Item numbers are handed out in sequence, so these captions must follow the order of
    // ItemConsumo and fill exactly the places before IPrimerAlimento.
    const struct {
        const char* caption;
        int width;
    } fijas[] = { { "Corral", 60 }, { "Fecha", 60 }, { "Cabezas", 50 }, { "Promedio", 50 }, { "Kgs TC/cab", 50 },
        { "Kgs MS/cab", 50 }, { "% MS TMR", 50 }, { "CONVERSION", 50 } };
    int item = 0;
    for (const auto& c : fijas)
        g.addColumn(item++, QString::fromLatin1(c.caption), c.width);
    for (const QString& a : alimentos)
        g.addColumn(item++, a, 50);
    const int columnas = item;

    QHash<QString, double> promedio;
    for (const auto& [rodeo, kg] : promedios)
        promedio.insert(rodeo, kg);

    grid::Record* padre = nullptr;
    grid::Record* dia = nullptr;
    QString rodeo;
    QDate fecha;
    qint64 cabezas = 0;
    Acumulado a;
    // Reads rodeo, cabezas and the sums as they stand, so it has to run before any of them is
    // changed for the next day or herd.
    auto cerrar = [&] {
        if (dia)
            cerrarDia(*dia, a, cabezas, promedio.value(rodeo), f);
    };
    const int total = int(porciones.size());
    for (int i = 0; i < total; ++i) {
        const PorcionConsumo& o = porciones[size_t(i)];
        // The test on padre opens the first herd even when its name is null, which would compare
        // equal to the empty starting rodeo.
        if (!padre || o.rodeo != rodeo) {
            cerrar();
            // The last day of the old herd is already closed. Without this, the date test below
            // would close it again, now with the new herd's mean weight.
            dia = nullptr;
            rodeo = o.rodeo;
            padre = &g.addRecord();
            for (int k = 0; k < columnas; ++k)
                padre->cell(k);
            padre->set(ICorral, rodeo.isNull() ? QStringLiteral("No Programado") : rodeo).setBold();
        }
        if (!dia || o.fecha != fecha) {
            cerrar();
            fecha = o.fecha;
            cabezas = o.cabezas; // the day's first discharge
            a.kilos.assign(size_t(alimentos.size()), 0);
            a.secos.assign(size_t(alimentos.size()), 0);
            dia = &padre->addChild();
            for (int k = 0; k < columnas; ++k)
                dia->cell(k);
            dia->set(IFecha, fecha, fecha.toString(QStringLiteral("dd/MM/yyyy")));
        }
        const double kilos = f.real ? o.real : o.sugerido;
        const auto k = size_t(columna.value(o.alimento));
        a.kilos[k] += kilos;
        a.secos[k] += kilos * o.ms;
        progress(i + 1, total);
    }
    // A day is otherwise closed only by the one after it, so the last needs its own call.
    cerrar();
    g.populate();
}

Outcome Cargar_Consumo(db::Connection& c, grid::GridModel& g, const FiltroConsumo& f, const Progress& progress)
{
    // Clearing and populating come before the checks, so a refused range or a failed query leaves
    // an empty grid and not the previous result.
    g.removeAllRecords();
    g.removeAllColumns();
    g.populate();
    if (f.hasta < f.desde)
        return Outcome::refused(QStringLiteral("La fecha hasta no puede ser anterior a la fecha desde"));
    try {
        const std::vector<PorcionConsumo> porciones = Consultar_Consumo(c, f);
        Armar_Consumo(g, porciones, Promedios_Rodeos(c, f.rodeos), f, progress);
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

db::Recordset Recordset_Consumo(const grid::GridModel& g)
{
    constexpr int kTextos = 2;
    constexpr int kLargoTexto = 150;
    QStringList nombres;
    std::vector<db::FieldKind> tipos;
    for (int i = 0; i < g.columnCount(); ++i) {
        nombres << g.columnByIndex(i)->caption();
        tipos.push_back(i < kTextos ? db::FieldKind::Text : db::FieldKind::Real);
    }
    std::vector<QVariantList> filas;
    for (const auto& r : g.records()) {
        const grid::Cell* primera = r->cellAt(ICorral);
        if (!primera || primera->text().isEmpty())
            continue;
        filas.push_back({ primera->text().left(kLargoTexto) });
        for (const auto& hijo : r->children()) {
            QVariantList v;
            for (int i = 0; i < g.columnCount(); ++i) {
                // The cell is looked up by the column's item and not by its position i; the two
                // are different numbers once columns are in another order.
                const grid::Cell* x = hijo->cellAt(g.columnByIndex(i)->item());
                // An empty cell is exported as null, so a food that was not fed stays distinct
                // from a measured zero.
                if (!x || x->text().isEmpty())
                    v << QVariant();
                else if (i < kTextos)
                    v << x->text().left(kLargoTexto);
                else
                    v << x->value().toDouble(); // the number itself, never its shown text
            }
            filas.push_back(std::move(v));
        }
    }
    return db::Recordset::ofValues(nombres, tipos, filas);
}

} // namespace vf::bunks
