/*
 * Collects cattle movements of several kinds (purchase and sale notes, deaths, settlements,
 * weighings, treatments, pen and category changes) into one list ordered by date.
 * consultarRegistros runs one loader per kind switched on in the filter; the loaders append to a
 * shared vector and share one cache of names. A loader turns the filter into SQL conditions with
 * bound values, reads the head rows and, where a kind has them, the detail lines, and builds a
 * Movimiento whose children are heading rows and data rows. The remaining functions translate
 * movement kinds to and from text and fill the filter's choices.
 */
#include "weighing/ConsultaRegistros.h"

#include "cattle/TipoRemito.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <QHash>

#include <algorithm>

namespace vf::weighing {

namespace {

const QString kPlata = QStringLiteral("#,##0.00");
const QString kEntero = QStringLiteral("#,##0");
// Fills the amount column of kinds that carry no amount here: weighings and pen changes.
const QString kGuiones = QStringLiteral("------");

// Conditions and their bound values, added in statement order.
struct Condiciones {
    // Begins with " and " once something is added, so it has to follow a statement that already
    // has a where condition. That is why some loaders start from a plain "ID > 0".
    QString sql;
    QVariantList params;
    // The value is bound only when it is valid, so a condition without a placeholder can be added
    // alone. Placeholders are positional: conditions must reach the final statement in the order
    // their values were added.
    void add(const QString& cond, const QVariant& v = {})
    {
        sql += QStringLiteral(" and ") + cond;
        if (v.isValid())
            params << v;
    }
    void fechas(const FiltroRegistros& f, const QString& col)
    {
        if (!f.entreFechas)
            return;
        add(col + QStringLiteral(" >= ?"), f.desde);
        // The end day is included whole, whatever time of day the column holds: with hasta on 3
        // March the condition is "before 4 March", so a row at 18:00 on the 3rd still passes.
        add(col + QStringLiteral(" < ?"), f.hasta.addDays(1));
    }
};

// The look-ups of one query, each table read once.
class Nombres {
public:
    explicit Nombres(db::Connection& c)
        : m_c(c)
    { }
    // The table is read on the first call and kept as long as this object lives, so later changes
    // to it are not seen. An id without a row gives "Inexistente". The other look-ups work the
    // same way, each with its own fallback.
    QString corral(const QString& id)
    {
        if (!m_corrales) {
            m_corrales.emplace();
            for (const auto& r : m_c.query(QStringLiteral("select id, descripcion from rodeos")).rows())
                m_corrales->insert(r[0].toString(), r[1].toString());
        }
        return m_corrales->value(id, QStringLiteral("Inexistente"));
    }
    QString categoria(qint64 id)
    {
        if (!m_categorias) {
            m_categorias.emplace();
            for (const auto& r : m_c.query(QStringLiteral("select id_cat, categoria from categorias_hacienda")).rows())
                m_categorias->insert(r[0].toInt(), r[1].toString());
        }
        return m_categorias->value(id, QStringLiteral("Sin Especificar"));
    }
    // Gives "town - province". The join drops a town whose province is absent, and such a town,
    // like an unknown number, comes back as an empty text.
    QString localidad(qint64 nro)
    {
        if (!m_localidades) {
            m_localidades.emplace();
            for (const auto& r : m_c.query(QStringLiteral("select l.nro_loc, l.nom_loc, p.nom_prov from localidades l, "
                                                          "provincias p where l.nro_prov = p.nro_prov"))
                                     .rows())
                m_localidades->insert(r[0].toInt(), r[1].toString() + QStringLiteral(" - ") + r[2].toString());
        }
        return m_localidades->value(nro);
    }
    // The number printed on a note, found by its internal id; a settlement line can point to a
    // note that no longer exists, which then shows as "Eliminado".
    QString numeroRemito(qint64 id)
    {
        if (!m_remitos) {
            m_remitos.emplace();
            for (const auto& r : m_c.query(QStringLiteral("select ID, Remito from Remitos_Carne")).rows())
                m_remitos->insert(r[0].toInt(), r[1].toString());
        }
        return m_remitos->value(id, QStringLiteral("Eliminado"));
    }

private:
    db::Connection& m_c;
    // An empty optional means "not read yet", which differs from a table that was read and had no
    // rows; the latter is not queried again.
    std::optional<QHash<QString, QString>> m_corrales;
    std::optional<QHash<qint64, QString>> m_categorias, m_localidades, m_remitos;
};

// Texts go in from column 1 on, leaving column 0 untouched. Headings and data rows both pass
// through here, so the nth text of a heading stands above the nth text of its data. The column
// array must have room for the longest list plus one.
FilaDetalle fila(std::initializer_list<QString> textos, bool encabezado = false)
{
    FilaDetalle f;
    int i = 1;
    for (const QString& t : textos)
        f.col[i++] = t;
    f.encabezado = encabezado;
    return f;
}

// Sets what the kinds have in common: id, kind text and date in columns 0 to 2. The rest start as
// empty text, and each loader fills from column 3 on with its own meaning.
Movimiento movimiento(qint64 id, TipoMovimiento t, const QDate& fecha)
{
    Movimiento m;
    m.col.fill(QString());
    m.col[0] = id;
    m.col[1] = textoTipo(t);
    m.col[2] = fecha;
    return m;
}

QString plata(const db::Value& v)
{
    return fmt::Format(v.toDouble(), kPlata);
}

// Lines of the rows listed, grouped by their head's id, in table order.
template <class Row> using Grupos = QHash<qint64, std::vector<Row>>;

enum class Notas { Compra, Venta, Muerte };

// Rows are built by position from a brace list, so the order of these members must match the order
// of the values pushed in cargarRemitos; swapping two texts would compile and show wrong data.
struct Linea {
    QString tropa, corral, raza, sexo, motivo;
    qint64 cat = 0, cabezas = 0, idProp = 0;
    double kgCab = 0, kgTot = 0;
};

// Purchase, sale and death notes: the heads with their person and transport data, then the lines.
void cargarRemitos(db::Connection& c, Nombres& n, const FiltroRegistros& f, Notas tipo, std::vector<Movimiento>& out)
{
    const cattle::TipoRemito tr = tipo == Notas::Compra ? cattle::TipoRemito::Compra
        : tipo == Notas::Venta                          ? cattle::TipoRemito::Venta
                                                        : cattle::TipoRemito::Muerte;
    Condiciones w;
    // Purchases are narrowed by the supplier; sales and deaths both by the customer. Zero means no
    // person was chosen.
    const qint64 persona = tipo == Notas::Compra ? f.proveedor : f.cliente;
    if (persona != 0)
        w.add(QStringLiteral("r.id_Prov = ?"), persona);
    w.fechas(f, QStringLiteral("r.Fec_Ing"));
    // Death notes ignore the guide filter.
    if (tipo != Notas::Muerte && !f.guia.isEmpty())
        w.add(QStringLiteral("r.N_Guia = ?"), f.guia);
    // The line filters ask for one line of the note that passes them.
    Condiciones d;
    if (!f.idCorral.isEmpty())
        d.add(QStringLiteral("d.Id_cor = ?"), f.idCorral);
    if (!f.tropa.isEmpty())
        d.add(QStringLiteral("d.N_tropa = ?"), f.tropa);
    if (f.hotelero)
        d.add(QStringLiteral("d.Id_Hot = ?"), *f.hotelero);
    // The conditions apply to one and the same line: a note with pen 4 on one line and lot 12 on
    // another does not match a search for both. A note that matches is still listed with all its
    // lines, since the filter only picks notes.
    if (!d.sql.isEmpty()) {
        w.sql += QStringLiteral(" and exists (select 1 from Detalle_Rem_Carne d where d.Id_Mov = r.ID") + d.sql
            + QLatin1Char(')');
        // Appended after the head's own values because the subquery's placeholders come after
        // theirs in the text.
        w.params += d.params;
    }
    // Used by both the line query and the head query, with the same bound values, so the two
    // always select the same notes. The alias r is needed by the conditions in it.
    const QString donde
        = QStringLiteral(" from Remitos_Carne r where ") + cattle::condicionRemito(tr, QStringLiteral("r")) + w.sql;

    // The lines are fetched in one query and grouped by note, rather than with one query per note.
    Grupos<Linea> lineas;
    for (const auto& r :
        c.query(QStringLiteral("select Id_Mov, N_tropa, Id_cor, Id_Cat, Raza, Cabezas, Kg_Cab, KG_Tot, "
                               "Sexo, Motivo_Muerte, Id_Prop from Detalle_Rem_Carne where Id_Mov in "
                               "(select r.ID")
                 + donde + QStringLiteral(") order by Id_Mov, Id_Prop"),
             w.params)
            .rows())
        lineas[r[0].toInt()].push_back({ r[1].toString(), r[2].toString(), r[4].toString(), r[8].toString(),
            r[9].toString(), r[3].toInt(), r[5].toInt(), r[10].toInt(), r[6].toDouble(), r[7].toDouble() });

    const QString etiqueta = tipo == Notas::Compra ? QStringLiteral("Compra:")
        : tipo == Notas::Venta                     ? QStringLiteral("Venta:")
                                                   : QStringLiteral("Muerte:");
    for (const auto& r :
        c.query(
             QStringLiteral("select r.ID, r.Fec_Ing, r.Remito, r.Importe, r.Des_Prov, r.Origen, r.Loc, r.DTA, "
                            "r.N_Guia, r.Transporte, r.Patente, r.Destino, r.Consumo, r.Exportacion, r.frigo, r.Super")
                 + donde + QStringLiteral(" order by r.Fec_Ing, r.ID"),
             w.params)
            .rows()) {
        const qint64 id = r[0].toInt();
        // A note without lines gives an empty list here, so it is still listed, with its heading
        // row alone.
        const std::vector<Linea>& ls = lineas.value(id);
        Movimiento m;
        if (tipo == Notas::Muerte) {
            m = movimiento(id, TipoMovimiento::Muerte, r[1].toDate());
            qint64 cabezas = 0;
            for (const Linea& l : ls)
                cabezas += l.cabezas;
            // A death has no note number to show, so column 3 carries the total head instead:
            // lines of 2 and 3 head give "5". There is also no person and transport row.
            m.col[3] = QString::number(cabezas);
            m.col[4] = plata(r[3]);
        } else {
            m = movimiento(
                id, tipo == Notas::Compra ? TipoMovimiento::RemitoCompra : TipoMovimiento::RemitoVenta, r[1].toDate());
            m.col[3] = r[2].toString();
            m.col[4] = plata(r[3]);
            // The state is derived from the amount alone: a note counts as settled once its amount
            // is above zero, without looking at the settlements table.
            m.col[5] = r[3].toDouble() > 0 ? QStringLiteral("Liquidado") : QStringLiteral("No Liquidado");
            // A place that is not found leaves an empty pair of brackets after the origin or
            // destination.
            const QString loc = QStringLiteral(" (") + n.localidad(r[6].toInt()) + QLatin1Char(')');
            if (tipo == Notas::Compra) {
                m.hijos.push_back(
                    fila({ QStringLiteral("PROVEEDOR"), QStringLiteral("ORIGEN"), QStringLiteral("DTA"),
                             QStringLiteral("N° GUIA"), QStringLiteral("TRANSPORTE"), QStringLiteral("PATENTE") },
                        true));
                m.hijos.push_back(fila({ r[4].toString(), r[5].toString() + loc, r[7].toString(), r[8].toString(),
                    r[9].toString(), r[10].toString() }));
            } else {
                m.hijos.push_back(fila({ QStringLiteral("CLIENTE"), QStringLiteral("DESTINO"), QStringLiteral("DTA"),
                                           QStringLiteral("N° GUIA") },
                    true));
                // Consumo is tested first, so it wins when both marks are set; with neither the
                // text stays empty. The buyer below is chosen the same way, with frigo first.
                const QString destino = r[12].toBool() ? QStringLiteral("Consumo")
                    : r[13].toBool()                   ? QStringLiteral("Exportacion")
                                                       : QString();
                const QString comprador = r[14].toBool() ? QStringLiteral("Frigorifico")
                    : r[15].toBool()                     ? QStringLiteral("Super")
                                                         : QString();
                m.hijos.push_back(fila(
                    { r[4].toString(), r[11].toString() + loc, r[7].toString(), r[8].toString(), destino, comprador }));
            }
        }
        m.hijos.push_back(fila({ QStringLiteral("N° TROPA"), QStringLiteral("CORRAL"), QStringLiteral("CATEGORIA"),
                                   QStringLiteral("RAZA"), QStringLiteral("CABEZAS"), QStringLiteral("KG X CAB"),
                                   QStringLiteral("KG TOTALES"), QStringLiteral("SEXO"), QStringLiteral("MOTIVO") },
            true));
        for (const Linea& l : ls) {
            FilaDetalle h = fila({ l.tropa, n.corral(l.corral), n.categoria(l.cat), l.raza, QString::number(l.cabezas),
                fmt::Format(l.kgCab, kEntero), fmt::Format(l.kgTot, kEntero), l.sexo, l.motivo });
            h.col[kColEtiqueta] = etiqueta + QString::number(l.idProp);
            m.hijos.push_back(std::move(h));
        }
        out.push_back(std::move(m));
    }
}

// Settlements of purchases or of sales, chosen by the flag, which also decides whether the
// supplier or the customer filters. The person is not looked for on the settlement itself but on
// the notes its lines refer to.
void cargarLiquidaciones(
    db::Connection& c, Nombres& n, const FiltroRegistros& f, bool compra, std::vector<Movimiento>& out)
{
    const qint64 persona = compra ? f.proveedor : f.cliente;
    Condiciones w;
    QString donde;
    if (persona == 0) {
        // Without a person the guide plays no part, as it always has.
        donde = QStringLiteral(" from Liquidaciones l where l.")
            + (compra ? QStringLiteral("Compra") : QStringLiteral("Venta")) + QStringLiteral(" = true");
        w.fechas(f, QStringLiteral("l.Fecha"));
    } else {
        // One note of the settlement must belong to the person and, if a guide is given, carry
        // that guide as well; two different notes meeting one condition each are not enough.
        donde = QStringLiteral(" from Liquidaciones l where l.")
            + (compra ? QStringLiteral("Compra") : QStringLiteral("Venta"))
            + QStringLiteral(" = true and exists (select 1 from Detalle_liq d, Remitos_Carne r where d.ID_Liq = "
                             "l.ID_Liq and d.Id_Rem = r.ID and r.id_Prov = ?");
        // The person and the guide are bound before the dates because the subquery stands before
        // the date conditions, which are joined on at the end.
        w.params << persona;
        if (!f.guia.isEmpty()) {
            donde += QStringLiteral(" and r.N_Guia = ?");
            w.params << f.guia;
        }
        donde += QLatin1Char(')');
        w.fechas(f, QStringLiteral("l.Fecha"));
    }
    donde += w.sql;

    struct LineaLiq {
        qint64 idRem = 0;
        QString descripcion;
        double importe = 0;
    };
    Grupos<LineaLiq> lineas;
    for (const auto& r : c.query(QStringLiteral("select ID_Liq, Id_Rem, Descripcion, Importe from Detalle_liq where "
                                                "ID_Liq in (select l.ID_Liq")
                                  + donde + QStringLiteral(") order by ID_Liq, rowid"),
                              w.params)
                             .rows())
        lineas[r[0].toInt()].push_back({ r[1].toInt(), r[2].toString(), r[3].toDouble() });

    for (const auto& r : c.query(QStringLiteral("select l.ID_Liq, l.Fecha, l.Numero, l.Importe") + donde
                                  + QStringLiteral(" order by l.Fecha, l.ID_Liq"),
                              w.params)
                             .rows()) {
        Movimiento m = movimiento(
            r[0].toInt(), compra ? TipoMovimiento::LiquidacionCompra : TipoMovimiento::LiquidacionVenta, r[1].toDate());
        m.col[3] = r[2].toString();
        m.col[4] = plata(r[3]);
        m.hijos.push_back(
            fila({ QStringLiteral("N° REMITO"), QStringLiteral("GASTO"), QStringLiteral("IMPORTE") }, true));
        for (const LineaLiq& l : lineas.value(r[0].toInt())) {
            const QString importe = fmt::Format(l.importe, kPlata);
            // A line without a description stands for a note and shows its number; a line with one
            // is an expense and shows the description in the second column instead.
            if (l.descripcion.isEmpty())
                m.hijos.push_back(fila({ n.numeroRemito(l.idRem), QString(), importe }));
            else
                m.hijos.push_back(fila({ QString(), l.descripcion, importe }));
        }
        out.push_back(std::move(m));
    }
}

// Each weighing is a movement with one heading and one data row, both taken from the same table
// row, so no grouping of lines is needed.
void cargarPesadas(db::Connection& c, const FiltroRegistros& f, std::vector<Movimiento>& out)
{
    Condiciones w;
    if (!f.idCorral.isEmpty())
        w.add(QStringLiteral("Id_Corr = ?"), f.idCorral);
    w.fechas(f, QStringLiteral("Fecha"));
    if (!f.tropa.isEmpty())
        w.add(QStringLiteral("N_tropa = ?"), f.tropa);
    if (f.hotelero)
        w.add(QStringLiteral("Hotelero = ?"), *f.hotelero);
    for (const auto& r :
        c.query(QStringLiteral("select ID, Fecha, N_tropa, Raza, Cabezas, Kg_Cab, Kg_Tot, Engorde_D, Engorde_Real "
                               "from Pesadas where ID > 0")
                 + w.sql + QStringLiteral(" order by Fecha, ID"),
             w.params)
            .rows()) {
        // With a pen chosen, a weighing must also belong to one of the marked lots. If no lot is
        // marked, the pen filter therefore lists no weighings.
        if (!f.idCorral.isEmpty() && !f.tropasMarcadas.contains(r[2].toString()))
            continue;
        Movimiento m = movimiento(r[0].toInt(), TipoMovimiento::Pesada, r[1].toDate());
        m.col[3] = r[0].toString();
        m.col[4] = kGuiones;
        m.hijos.push_back(fila(
            { QStringLiteral("N° TROPA"), QStringLiteral("RAZA"), QStringLiteral("CABEZAS"), QStringLiteral("KG/CAB"),
                QStringLiteral("KG TOT"), QStringLiteral("ENGORDE SUG."), QStringLiteral("ENGORDE REAL") },
            true));
        m.hijos.push_back(fila(
            { r[2].toString(), r[3].toString(), r[4].toString(), plata(r[5]), plata(r[6]), plata(r[7]), plata(r[8]) }));
        out.push_back(std::move(m));
    }
}

// Treatments with the lots they were given to. The lot filter picks treatments that include the
// lot, and the other lots of those treatments are listed too. The hotelero filter is not applied
// here.
void cargarTratamientos(db::Connection& c, Nombres& n, const FiltroRegistros& f, std::vector<Movimiento>& out)
{
    Condiciones w;
    if (!f.idCorral.isEmpty())
        w.add(QStringLiteral("t.Corral = ?"), f.idCorral);
    w.fechas(f, QStringLiteral("t.Fecha"));
    if (!f.tropa.isEmpty())
        w.add(
            QStringLiteral("exists (select 1 from Detalle_trat_sanit x where x.Id = t.ID and x.Ntropa = ?)"), f.tropa);
    const QString donde = QStringLiteral(" from Tratamientos_Sanitarios t where t.ID > 0") + w.sql;
    // The detail rows are made ready while reading, since they need no look-up, and wait here
    // under their treatment's id.
    Grupos<FilaDetalle> lotes;
    for (const auto& r : c.query(QStringLiteral("select Id, Ntropa, Raza, Categoria, Cabezas from Detalle_trat_sanit "
                                                "where Id in (select t.ID")
                                  + donde + QStringLiteral(") order by Id, rowid"),
                              w.params)
                             .rows())
        lotes[r[0].toInt()].push_back(fila({ r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString() }));
    for (const auto& r : c.query(QStringLiteral("select t.ID, t.Fecha, t.Corral, t.Descripcion, t.Dosis, t.Costot")
                                  + donde + QStringLiteral(" order by t.Fecha, t.ID"),
                              w.params)
                             .rows()) {
        Movimiento m = movimiento(r[0].toInt(), TipoMovimiento::Tratamiento, r[1].toDate());
        m.col[3] = r[0].toString();
        m.col[4] = plata(r[5]);
        m.col[5] = n.corral(r[2].toString());
        m.col[6] = r[3].toString();
        m.col[7] = r[4].toString();
        m.hijos.push_back(fila({ QStringLiteral("N° TROPA"), QStringLiteral("RAZA"), QStringLiteral("CATEGORIA"),
                                   QStringLiteral("CABEZAS") },
            true));
        // The rows are moved out, leaving emptied ones in the map. This relies on each treatment
        // id coming up once in the outer query; a treatment without lots just gets no data rows.
        for (FilaDetalle& h : lotes[r[0].toInt()])
            m.hijos.push_back(std::move(h));
        out.push_back(std::move(m));
    }
}

// A pen change: one row per line of its entry note N; the origins come from the lines of its
// own exit note N-1 (same date), each used once.
void cargarCambios(db::Connection& c, Nombres& n, const FiltroRegistros& f, std::vector<Movimiento>& out)
{
    Condiciones w;
    w.fechas(f, QStringLiteral("r.Fec_Ing"));
    Condiciones d;
    if (!f.tropa.isEmpty())
        d.add(QStringLiteral("d.N_tropa = ?"), f.tropa);
    if (f.hotelero)
        d.add(QStringLiteral("d.Id_Hot = ?"), *f.hotelero);
    if (!d.sql.isEmpty()) {
        w.sql += QStringLiteral(" and exists (select 1 from Detalle_Rem_Carne d where d.Id_Mov = r.ID") + d.sql
            + QLatin1Char(')');
        w.params += d.params;
    }
    // Selects the entry notes that pass the filters. Both queries below embed it once, which is
    // why the same bound values serve for both. The pen is left out of the SQL and handled by
    // pasa.
    const QString sub = QStringLiteral("select r.ID from Remitos_Carne r where ")
        + cattle::condicionRemito(cattle::TipoRemito::CambioCorralIngreso, QStringLiteral("r")) + w.sql;
    // Without a pen every lot passes; with one, only the marked lots do. It is applied to the exit
    // lines and the entry lines alike, so that both sides keep the same lots.
    const auto pasa = [&](const QString& tropa) { return f.idCorral.isEmpty() || f.tropasMarcadas.contains(tropa); };

    struct Origen {
        QString corral, tropa;
        qint64 cabezas = 0;
        bool usado = false;
    };
    Grupos<Origen> origenes; // by the entry note's id
    for (const auto& r :
        c.query(QStringLiteral("select x.ID + 1, d.Id_cor, d.N_tropa, d.Cabezas from "
                               "Detalle_Rem_Carne d, Remitos_Carne x, Remitos_Carne e where d.Id_Mov "
                               "= x.ID and e.ID = x.ID + 1 and x.Fec_Ing = e.Fec_Ing and ")
                 + cattle::condicionRemito(cattle::TipoRemito::CambioCorralEgreso, QStringLiteral("x"))
                 + QStringLiteral(" and e.ID in (") + sub + QStringLiteral(") order by x.ID, d.Id_Prop"),
             w.params)
            .rows())
        if (pasa(r[2].toString()))
            origenes[r[0].toInt()].push_back({ n.corral(r[1].toString()), r[2].toString(), r[3].toInt() });

    for (const auto& r : c.query(QStringLiteral("select r.ID, r.Fec_Ing, d.N_tropa, d.Id_cor, d.Id_Cat, d.Raza, "
                                                "d.Cabezas, d.Kg_Cab from Remitos_Carne r, Detalle_Rem_Carne d where "
                                                "d.Id_Mov = r.ID and r.ID in (")
                                  + sub + QStringLiteral(") order by r.Fec_Ing, r.ID, d.Id_Prop"),
                              w.params)
                             .rows()) {
        const QString tropa = r[2].toString();
        if (!pasa(tropa))
            continue;
        const qint64 id = r[0].toInt();
        const qint64 cabezas = r[6].toInt();
        // Stays as the origin when no unused exit line agrees in both lot and head count.
        QString sale = QStringLiteral("Espera");
        for (Origen& o : origenes[id])
            if (!o.usado && o.tropa == tropa && o.cabezas == cabezas) {
                // Marking the line used keeps two equal entries apart: if lot 12 leaves pens A and
                // B with 10 head each, the first entry row of 10 shows A and the second shows B.
                o.usado = true;
                sale = o.corral;
                break;
            }
        // One movement is made per entry line, so several movements can carry the same note id;
        // the id does not identify a row of the result.
        Movimiento m = movimiento(id, TipoMovimiento::CambioCorral, r[1].toDate());
        m.col[3] = QString::number(id);
        m.col[4] = kGuiones;
        m.hijos.push_back(fila({ QStringLiteral("N° TROPA"), QStringLiteral("CORRAL SALE"),
                                   QStringLiteral("CORRAL ENTRA"), QStringLiteral("CATEGORIA"), QStringLiteral("RAZA"),
                                   QStringLiteral("CABEZAS"), QStringLiteral("KG/CAB") },
            true));
        m.hijos.push_back(fila({ tropa, sale, n.corral(r[3].toString()), n.categoria(r[4].toInt()), r[5].toString(),
            QString::number(cabezas), QString::number(r[7].toDouble()) }));
        out.push_back(std::move(m));
    }
}

// Category changes have no detail rows: the lot, the head count and the old and new categories fit
// in columns 3 to 6 of the movement itself.
void cargarCambiosCategoria(db::Connection& c, Nombres& n, const FiltroRegistros& f, std::vector<Movimiento>& out)
{
    Condiciones w;
    if (!f.tropa.isEmpty())
        w.add(QStringLiteral("N_Tropa = ?"), f.tropa);
    w.fechas(f, QStringLiteral("fecha"));
    if (!f.idCorral.isEmpty())
        w.add(QStringLiteral("id_cor = ?"), f.idCorral);
    for (const auto& r : c.query(QStringLiteral("select Id, fecha, N_Tropa, Cabezas, id_cat_ant, id_cat_new from "
                                                "Cambio_categoria where Id > 0")
                                  + w.sql + QStringLiteral(" order by fecha, Id"),
                              w.params)
                             .rows()) {
        Movimiento m = movimiento(r[0].toInt(), TipoMovimiento::Recategorizacion, r[1].toDate());
        m.col[3] = r[2].toString();
        m.col[4] = QString::number(r[3].toInt()) + QStringLiteral(" Cabezas");
        m.col[5] = QStringLiteral("<- ") + n.categoria(r[4].toInt());
        m.col[6] = QStringLiteral("-> ") + n.categoria(r[5].toInt());
        out.push_back(std::move(m));
    }
}

} // namespace

// These texts go into column 1 of the movements and are read back by tipoDeTexto, so they must
// stay distinct. A value outside the enumeration gives an empty text.
QString textoTipo(TipoMovimiento t)
{
    switch (t) {
    case TipoMovimiento::RemitoCompra:
        return QStringLiteral("Remito Compra");
    case TipoMovimiento::LiquidacionCompra:
        return QStringLiteral("Liquidación Compra");
    case TipoMovimiento::RemitoVenta:
        return QStringLiteral("Remito Venta");
    case TipoMovimiento::Muerte:
        return QStringLiteral("Muerte");
    case TipoMovimiento::LiquidacionVenta:
        return QStringLiteral("Liquidación Venta");
    case TipoMovimiento::Pesada:
        return QStringLiteral("Pesada");
    case TipoMovimiento::Tratamiento:
        return QStringLiteral("Trat. Sanitario");
    case TipoMovimiento::CambioCorral:
        return QStringLiteral("Cambio Corral");
    case TipoMovimiento::Recategorizacion:
        return QStringLiteral("Recategorizacion");
    }
    return {};
}

// Tries each kind's text in turn, so there is no second table to keep in step. The loop ends at
// Recategorizacion: a kind declared after it would not be found. The comparison is exact,
// including case and accents, and unknown text gives nullopt.
std::optional<TipoMovimiento> tipoDeTexto(const QString& texto)
{
    for (int i = 0; i <= int(TipoMovimiento::Recategorizacion); ++i)
        if (textoTipo(TipoMovimiento(i)) == texto)
            return TipoMovimiento(i);
    return std::nullopt;
}

// Recognises a heading row by its first text alone. These four are the first headings the loaders
// use; a new heading row that starts otherwise has to be added here too.
bool esEncabezado(const QString& col1)
{
    return col1 == QStringLiteral("N° TROPA") || col1 == QStringLiteral("PROVEEDOR")
        || col1 == QStringLiteral("N° REMITO") || col1 == QStringLiteral("CLIENTE");
}

// The purchase kinds also need ingresos, and sales, deaths and sale settlements need egresos; the
// other kinds depend on their own switch alone.
std::vector<Movimiento> consultarRegistros(db::Connection& c, const FiltroRegistros& f)
{
    std::vector<Movimiento> out;
    // Shared by the loaders, so a name table is read at most once per call, and not at all if no
    // loader asks for it.
    Nombres n(c);
    if (f.ingresos && f.remitosCompra)
        cargarRemitos(c, n, f, Notas::Compra, out);
    if (f.ingresos && f.liquidacionesCompra)
        cargarLiquidaciones(c, n, f, true, out);
    if (f.egresos && f.remitosVenta)
        cargarRemitos(c, n, f, Notas::Venta, out);
    if (f.egresos && f.muertes)
        cargarRemitos(c, n, f, Notas::Muerte, out);
    if (f.egresos && f.liquidacionesVenta)
        cargarLiquidaciones(c, n, f, false, out);
    if (f.pesadas)
        cargarPesadas(c, f, out);
    if (f.cambiosCategoria)
        cargarCambiosCategoria(c, n, f, out);
    if (f.cambiosCorral)
        cargarCambios(c, n, f, out);
    if (f.tratamientos)
        cargarTratamientos(c, n, f, out);
    // The loaders append kind by kind, so the dates are mixed until here. The stable sort keeps
    // the loading order within a day: a purchase note comes before a sale of the same date, and
    // lines of one pen change stay in sequence.
    std::stable_sort(
        out.begin(), out.end(), [](const Movimiento& a, const Movimiento& b) { return a.fecha() < b.fecha(); });
    return out;
}

// The lots now in a pen, in the order of their detail rows; an unknown pen gives an empty list.
std::vector<LoteCorral> lotesDelCorral(db::Connection& c, const QString& idCorral)
{
    std::vector<LoteCorral> out;
    Nombres n(c);
    for (const auto& r : c.query(QStringLiteral("select N_tropa, id_cat, raza, cabezas from detalle_rodeos where "
                                                "Id_Hac = ? order by ID_det"),
                              { idCorral })
                             .rows())
        out.push_back({ r[0].toString(), n.categoria(r[1].toInt()), r[2].toString(), r[3].toInt() });
    return out;
}

// The role picks the yes/no column to test. A column name cannot be a bound value, so it is
// inserted into the text, which is possible here because it comes from three fixed words. A person
// with several roles appears under each.
std::vector<EntradaFiltro> personasDe(db::Connection& c, RolPersona rol)
{
    const QString col = rol == RolPersona::Cliente ? QStringLiteral("Comprador")
        : rol == RolPersona::Proveedor             ? QStringLiteral("Proveedor")
                                                   : QStringLiteral("Hotelero");
    std::vector<EntradaFiltro> out;
    for (const auto& r : c.query(QStringLiteral("select Nro_prov, Razon from proveedores where %1 = true order by "
                                                "Razon, Nro_prov")
                                     .arg(col))
                             .rows())
        out.push_back({ r[1].toString(), r[0].toInt(), {} });
    return out;
}

// Pen ids are text, so they go in the entry's third field and the numeric one stays 0. Sorting by
// VAL puts pen 2 before pen 10, which a text sort would reverse.
std::vector<EntradaFiltro> corralesFiltro(db::Connection& c)
{
    std::vector<EntradaFiltro> out;
    for (const auto& r : c.query(QStringLiteral("select id, descripcion from rodeos order by VAL(id)")).rows())
        out.push_back({ r[1].toString(), 0, r[0].toString() });
    return out;
}

} // namespace vf::weighing
