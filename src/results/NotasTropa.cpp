/*
 * Reads a tropa's lines on cattle notes and shares the expenses of their settlements out to it.
 * Lineas_Notas gives the lines of one kind of note, Liquidaciones_Lineas pairs them with the
 * settlement of their note, and Gastos_Liquidaciones takes those pairs, works out each line's part
 * of every expense and writes the result into the report. The first two only read from the
 * database; the last also adds rows to the shared report. The title row and date cell used by the
 * report sections are built here as well.
 */
#include "results/NotasTropa.h"

#include "cattle/TipoRemito.h"
#include "core/db/Connection.h"
#include "core/db/OleDate.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vf::results {

namespace {

// The returned text is appended after an "and" and refers to the notes by the alias "r", so a
// query using it must give Remitos_Carne that alias.
QString condicion(NotasDe notas)
{
    switch (notas) {
    case NotasDe::Compras:
        return cattle::condicionRemito(cattle::TipoRemito::Compra, QStringLiteral("r"));
    case NotasDe::Ventas:
        return cattle::condicionRemito(cattle::TipoRemito::Venta, QStringLiteral("r"));
    case NotasDe::Muertes:
        return cattle::condicionRemito(cattle::TipoRemito::Muerte, QStringLiteral("r"));
    case NotasDe::Movimientos:
        break;
    }
    return QStringLiteral("(r.Camb_Cor = false)");
}

// "?, ?, ?" with the ids bound in order.
QString marcadores(const std::vector<qint64>& ids, QVariantList& params)
{
    // Ids are appended to whatever `params` already holds, so the marks must stand in the query in
    // that same order. No ids give an empty text, which is why both callers return before building
    // an empty "in ()".
    QStringList m;
    for (const qint64 id : ids) {
        m << QStringLiteral("?");
        params << id;
    }
    return m.join(QStringLiteral(", "));
}

struct GastoLinea {
    QString descripcion;
    double importe = 0;
};

// What one settlement contributes to the sharing: the divisor and the expenses to be divided.
struct Liquidacion {
    double importeNotas = 0; // the settled amounts of all its notes
    std::vector<GastoLinea> gastos; // in the order they were entered
};

// One printed expense, gathering the shares of all lines and settlements that have the same
// description.
struct FilaGasto {
    QString descripcion;
    std::optional<double> importe; // none: its first share could not be computed
};

} // namespace

CeldaReporte fecha(const QDate& d)
{
    CeldaReporte c;
    // An invalid date gives an empty cell, with neither value nor text.
    if (!d.isValid())
        return c;
    c.valor = d;
    c.texto = d.toString(QStringLiteral("dd/MM/yyyy"));
    return c;
}

void Titulo_Notas(ReporteTropa& r, const QString& seccion)
{
    r.agregar(TipoFila::Titulo,
        { texto(seccion), texto(QStringLiteral("Cabezas")), texto(QStringLiteral("Categoria")),
            texto(QStringLiteral("Promedio")), texto(QStringLiteral("Kilos Carne")), texto(QStringLiteral("Precio")),
            texto(QStringLiteral("Importe")), texto(QStringLiteral("%/Venta")) });
}

std::vector<LineaNota> Lineas_Notas(const CargaTropa& carga, NotasDe notas)
{
    // The upper limit is the day after the to-date and is excluded, so a note with a time of day
    // on the to-date still counts. Ordering by note and then by line keeps the rows of one date in
    // a steady order.
    const db::Recordset rs = carga.c.query(
        QStringLiteral("select r.ID, r.Ingreso, r.Fec_Ing, h.categoria, d.Cabezas, d.Kg_Cab, d.Importe, "
                       "d.Motivo_Muerte from (Detalle_Rem_Carne d inner join Remitos_Carne r on r.ID = d.Id_Mov) "
                       "inner join categorias_hacienda h on h.id_cat = d.Id_Cat "
                       "where d.N_tropa = ? and r.Fec_Ing >= ? and r.Fec_Ing < ? and ")
            + condicion(notas) + QStringLiteral(" order by r.Fec_Ing, r.ID, d.Id_Prop"),
        { carga.tropa, db::toOle(carga.desde), db::toOle(carga.hasta) + 1 });
    std::vector<LineaNota> out;
    out.reserve(size_t(rs.rows().size()));
    for (const db::Row& r : rs.rows()) {
        LineaNota l;
        l.idNota = r[0].toInt();
        l.ingreso = r[1].toBool();
        l.fecha = r[2].toDate();
        l.categoria = r[3].toString();
        l.cabezas = r[4].toInt();
        l.kgCab = r[5].toDouble();
        // A null amount stays unset and is not turned into 0, so that callers can tell the two
        // apart.
        if (!r[6].isNull())
            l.importe = r[6].toDouble();
        l.motivoMuerte = r[7].toString();
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<LineaLiquidada> Liquidaciones_Lineas(db::Connection& c, const std::vector<LineaNota>& lineas)
{
    std::vector<qint64> notas;
    for (const LineaNota& l : lineas)
        notas.push_back(l.idNota);
    // Several lines can belong to the same note; sorting and dropping repeats binds each id once.
    std::sort(notas.begin(), notas.end());
    notas.erase(std::unique(notas.begin(), notas.end()), notas.end());
    std::vector<LineaLiquidada> out;
    if (notas.empty())
        return out;
    QVariantList params;
    const QString lista = marcadores(notas, params);
    // A note's own line in its settlement; the first entered when there are several.
    QHash<qint64, qint64> liquidacion;
    for (const db::Row& r : c.query(QStringLiteral("select Id_Rem, ID_Liq from Detalle_liq where Id_Rem in (") + lista
                                     + QStringLiteral(") order by Id_Rem, rowid"),
                                 params)
                                .rows()) {
        // Rows arrive in order of entry within a note, so keeping the first one found settles
        // which settlement wins: a note entered in settlement 3 and then in 5 stays with 3.
        if (!liquidacion.contains(r[0].toInt()))
            liquidacion.insert(r[0].toInt(), r[1].toInt());
    }
    // The pairs are made per line and not per note: two lines of one note give two entries with
    // the same settlement, and each later receives its own share.
    for (const LineaNota& l : lineas) {
        const auto it = liquidacion.constFind(l.idNota);
        if (it != liquidacion.constEnd())
            out.push_back({ *it, l.importe.value_or(0) });
    }
    return out;
}

double Gastos_Liquidaciones(
    CargaTropa& carga, const std::vector<LineaLiquidada>& lineas, const QString& titulo, double importeSeccion)
{
    if (lineas.empty())
        return 0;
    std::vector<qint64> ids;
    for (const LineaLiquidada& l : lineas)
        ids.push_back(l.idLiq);
    // Each settlement is read once even if many lines point to it; otherwise the work below still
    // goes line by line.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QVariantList params;
    const QString lista = marcadores(ids, params);
    QHash<qint64, Liquidacion> liquidaciones;
    for (const db::Row& r : carga.c
                                .query(QStringLiteral("select ID_Liq, Id_Gasto, Descripcion, Importe from Detalle_liq "
                                                      "where ID_Liq in (")
                                        + lista + QStringLiteral(") order by ID_Liq, rowid"),
                                    params)
                                .rows()) {
        Liquidacion& l = liquidaciones[r[0].toInt()];
        // A settlement's rows mix two things: those with an expense id above 0 are expenses, and
        // the others are its notes, whose amounts add up to the divisor.
        if (r[1].toInt() > 0)
            l.gastos.push_back({ r[2].toString(), r[3].toDouble() });
        else
            l.importeNotas += r[3].toDouble();
    }

    std::vector<FilaGasto> tabla;
    for (const LineaLiquidada& linea : lineas) {
        const Liquidacion& liq = liquidaciones[linea.idLiq];
        for (const GastoLinea& g : liq.gastos) {
            // In full when the line is all the settlement; else its rounded share.
            std::optional<double> parte;
            // With notes worth 1,000 and an expense of 100, a line of 250 takes 100 x 250 / 1,000
            // = 25. A line equal to the whole sum takes the expense as it is, without rounding,
            // and this also holds when both are 0. If only the notes add up to 0 there is no
            // share, which avoids the division.
            if (liq.importeNotas == linea.importeLinea)
                parte = g.importe;
            else if (liq.importeNotas != 0)
                parte = double(redondear(g.importe * linea.importeLinea / liq.importeNotas));
            auto fila = std::find_if(
                tabla.begin(), tabla.end(), [&](const FilaGasto& f) { return f.descripcion == g.descripcion; });
            // Rows keep the order in which descriptions first appear. A first share that could not
            // be computed still creates the row, with a blank amount that a later share can fill;
            // a later one that could not be computed leaves the sum as it was.
            if (fila == tabla.end())
                tabla.push_back({ g.descripcion, parte });
            else if (parte)
                fila->importe = fila->importe.value_or(0) + *parte;
        }
    }
    // Settlements without expenses add no rows at all, not even the subtitle.
    if (tabla.empty())
        return 0;

    ReporteTropa& r = carga.reporte;
    FilaReporte& sub = r.agregar(TipoFila::Detalle, { texto(titulo) });
    sub.celdas[0].negrita = true;
    double total = 0;
    // The percentage is taken over the section's amount, not over the expenses: 25 in a section of
    // 1,000 is 2.5%. A section of 0 leaves the cell blank.
    const auto porcentaje = [&](double importe, const QString& patron) {
        return importeSeccion != 0 ? numero(importe / importeSeccion, patron) : vacia();
    };
    for (const FilaGasto& f : tabla) {
        r.agregar(TipoFila::Detalle,
            { texto(f.descripcion), vacia(), vacia(), vacia(), vacia(),
                f.importe ? porcentaje(*f.importe, QStringLiteral("#,##0.00%")) : vacia(),
                f.importe ? numero(*f.importe, QStringLiteral("#,##0.00")) : vacia(), vacia() });
        // The total adds the shares as already rounded, so it agrees with the rows above it; a
        // blank share counts as 0.
        total += f.importe.value_or(0);
    }
    r.agregar(TipoFila::Total,
        { texto(QStringLiteral("Total")), vacia(), vacia(), vacia(), vacia(),
            porcentaje(total, QStringLiteral("0.00%")), numero(total, QStringLiteral("#,##0.00")),
            texto(kParaElFinal) });
    return total;
}

} // namespace vf::results
