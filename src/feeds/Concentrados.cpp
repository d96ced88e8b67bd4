/*
 * Keeps concentrates consistent: their dry matter, their price and the lines in
 * `detalle_concentrado` that compose them. Both figures are averages weighted by each line's
 * `prop`, so a proportion total of 0 has to be caught before each division. Dry matter is stored
 * in `alimentos` and must be recomputed when a component changes, while the price is worked out on
 * request from the components' current price rows. Saving checks for cycles and missing components
 * before it writes, and the writing functions work in a transaction that keeps nothing unless
 * commit is reached. Deletion does not look for users of the row, so Puede_Eliminar has to be
 * asked first.
 */
#include "feeds/Concentrados.h"

#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QSet>

#include <cmath>

namespace vf::feeds {

namespace {

// Number 11 is Visual Basic's classic code for a division by zero; the callers throw it where a
// proportion total of 0 would otherwise yield an infinity or NaN.
AppError divisionPorCero()
{
    return AppError(11, QStringLiteral("División por cero"));
}

// What keeps a concentrate's dry matter from being computed; empty when it can be.
struct MsCalculada {
    double ms = 0;
    QString falla;
};

MsCalculada calcularMs(db::Connection& c, qint64 idCon)
{
    const db::Recordset rs = c.query(QStringLiteral("select d.prop, a.id, a.ms from detalle_concentrado d "
                                                    "left join alimentos a on a.id = d.id_ali where d.id_con = ?"),
        { idCon });
    if (rs.isEmpty())
        return { 0, QStringLiteral("no tiene componentes") };
    double S = 0, T = 0;
    for (const auto& r : rs.rows()) {
        // The left join keeps a line whose component is gone, with a null a.id. This test must
        // come before the one on a.ms, which is null in that case too and would give the wrong
        // reason.
        if (r[1].isNull())
            return { 0, QStringLiteral("uno de sus componentes no existe") };
        if (r[2].isNull())
            return { 0, QStringLiteral("uno de sus componentes no tiene Materia Seca") };
        S += r[2].toDouble() * r[0].toDouble();
        T += r[0].toDouble();
    }
    if (T == 0)
        return { 0, QStringLiteral("sus proporciones suman 0") };
    return { S / T, {} };
}

} // namespace

// Builds a work list and recalculates it in order. The direct containers come first so that the
// mixtures, handled after them, average the values just stored; mixtures are included whether or
// not they list the feed.
QStringList Modificar_Concentrados(db::Connection& c, qint64 idAlimento)
{
    std::vector<qint64> ids;
    for (const auto& r :
        c.query(QStringLiteral("select id_con from detalle_concentrado where id_ali = ?"), { idAlimento }).rows())
        ids.push_back(r[0].toInt());
    for (const auto& r : c.query(QStringLiteral("select id from alimentos where mezcla <> 0 order by id")).rows())
        ids.push_back(r[0].toInt());

    QStringList avisos;
    // A mixture that lists the feed directly is in `ids` twice. It is recalculated both times, but
    // a failure is reported only once.
    QSet<qint64> avisados;
    db::Transaction t(c);
    for (qint64 id : ids) {
        const db::Recordset fila = c.query(QStringLiteral("select descripcion from alimentos where id = ?"), { id });
        // A line can name a container that has no row in `alimentos`; there is nothing to update,
        // and no warning is given.
        if (fila.isEmpty())
            continue;
        const MsCalculada m = calcularMs(c, id);
        // A failure skips only this concentrate: its stored dry matter stays and the others are
        // still committed.
        if (!m.falla.isEmpty()) {
            if (!avisados.contains(id)) {
                avisados.insert(id);
                avisos << QStringLiteral("No se recalculó la Materia Seca del Concentrado %1: %2")
                              .arg(fila.at(0, 0).toString(), m.falla);
            }
            continue;
        }
        c.execute(QStringLiteral("update alimentos set ms = ? where id = ?"), { m.ms, id });
    }
    t.commit();
    return avisos;
}

// `adicionado` is a percentage on top of the average price: S = 2400 and T = 100 with 5 give 24 x
// 1.05 = 25.2. The result is not rounded here.
double Precio_Concentrado(double T, double S, double adicionado)
{
    if (T == 0)
        return 0;
    return S / T * (1 + adicionado / 100);
}

double Buscar_Precio_C(db::Connection& c, qint64 idComponente)
{
    const double A
        = c.scalar(QStringLiteral("select adicionado from alimentos where id = ?"), { idComponente }).toDouble();
    const db::Recordset lineas
        = c.query(QStringLiteral("select id_ali, prop from detalle_concentrado where id_con = ?"), { idComponente });
    // Having no lines is what sends a row to its own price rows, whatever its flags say, so a
    // concentrate without composition is priced like a plain feed.
    if (lineas.isEmpty())
        return Precio_Vigente(c, idComponente).precio;
    double SP = 0, SProp = 0;
    for (const auto& r : lineas.rows()) {
        // A component that is itself a concentrate counts with its own current price row; its
        // lines are not opened, so the function never recurses.
        SP += r[1].toDouble() * Precio_Vigente(c, r[0].toInt()).precio;
        SProp += r[1].toDouble();
    }
    if (SProp == 0)
        throw divisionPorCero();
    // Formatting and reading the text back rounds the result to three decimals, the precision that
    // prices are compared with elsewhere: 24.12345 becomes 24.123.
    return fmt::CDbl(fmt::Format(SP / SProp * (1 + A / 100), QStringLiteral("###,###,##0.000")));
}

// Reads the lines, prices each one through Buscar_Precio_C and adds up T and S for
// Precio_Concentrado. The left join keeps a line whose component has no row, so the screen can
// show it under a substitute name.
DetalleConcentrado Buscar_Det(db::Connection& c, qint64 idCon, double adicionado)
{
    DetalleConcentrado d;
    const db::Recordset rs
        = c.query(QStringLiteral("select d.id_ali, d.prop, a.id, a.descripcion, a.ms "
                                 "from detalle_concentrado d left join alimentos a on a.id = d.id_ali "
                                 "where d.id_con = ? order by d.orden"),
            { idCon });
    for (const auto& r : rs.rows()) {
        LineaConcentrado l;
        l.idAli = r[0].toInt();
        l.prop = r[1].toDouble();
        l.nombre = r[2].isNull() ? QStringLiteral("No Existe") : r[3].toString();
        l.ms = r[4].toDouble();
        try {
            l.precio = Buscar_Precio_C(c, l.idAli);
        } catch (const AppError&) {
            l.precio = 0; // a component concentrate that cannot be priced counts with 0
        }
        // A line without a component is listed but stays out of both totals, in step with
        // Guardar_Concentrado, which drops such lines.
        if (l.idAli != 0) {
            d.T += l.prop;
            d.S += l.prop * l.precio;
        }
        d.lineas.push_back(l);
    }
    d.precio = Precio_Concentrado(d.T, d.S, adicionado);
    return d;
}

// Walks the composition with an explicit stack instead of recursion. `vistos` makes each component
// open once, which also ends the walk when stored lines already form a loop. With components {9}
// and idCon 7, where 9 has a line naming 7: 9 is opened, 7 is pushed, and taking 7 out gives true.
bool Contiene_A(db::Connection& c, const std::vector<qint64>& componentes, qint64 idCon)
{
    QSet<qint64> vistos;
    std::vector<qint64> pendientes = componentes;
    while (!pendientes.empty()) {
        const qint64 id = pendientes.back();
        pendientes.pop_back();
        if (id == idCon)
            return true;
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        for (const auto& r :
            c.query(QStringLiteral("select id_ali from detalle_concentrado where id_con = ?"), { id }).rows())
            pendientes.push_back(r[0].toInt());
    }
    return false;
}

qint64 Guardar_Concentrado(db::Connection& c, const DatosConcentrado& d, const QDate& hoy)
{
    db::Transaction t(c);
    std::vector<DatosConcentrado::Linea> lineas;
    std::vector<qint64> componentes;
    for (const auto& l : d.lineas) {
        if (l.idAli != 0) {
            lineas.push_back(l);
            componentes.push_back(l.idAli);
        }
    }
    // A new concentrate has no id yet, so no stored line can lead back to it. For an existing one,
    // the walk stops on reaching its id, so its old lines, about to be replaced, do not affect the
    // answer.
    if (d.id != 0 && Contiene_A(c, componentes, d.id))
        throw AppError(5, QStringLiteral("El Concentrado %1 no puede contenerse a sí mismo").arg(d.descripcion));

    double S = 0, T = 0;
    for (const auto& l : lineas) {
        const db::Recordset a = c.query(QStringLiteral("select ms from alimentos where id = ?"), { l.idAli });
        if (a.isEmpty())
            throw AppError(3021, QStringLiteral("No existe el alimento %1 del Concentrado").arg(l.idAli));
        S += a.at(0, 0).toDouble() * l.prop;
        T += l.prop;
    }
    // Also stops a concentrate left without lines, since T is then 0. It comes before the first
    // write because both branches below store S / T.
    if (T == 0)
        throw divisionPorCero();

    qint64 id = d.id;
    if (id == 0) {
        // The values go in by column position, so a change in the column order of `alimentos` must
        // be matched here. The leading null is the id; the real one comes from insertRow and is
        // needed for the lines below.
        id = c.insertRow(QStringLiteral("alimentos"),
            { QVariant(), d.descripcion, S / T, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), d.consumo, d.adicionado, hoy, d.observacion, QVariant(), true, d.mezcla });
    } else {
        c.execute(QStringLiteral("update alimentos set descripcion = ?, ms = ?, Consumo = ?, adicionado = ?, "
                                 "fec_mod = ?, Observacion = ?, concentrado = ?, mezcla = ? where id = ?"),
            { d.descripcion, S / T, d.consumo, d.adicionado, hoy, d.observacion, true, d.mezcla, id });
        // The count belongs to the update just run, so no other statement may come between.
        // Without this check, lines would be stored for a concentrate with no row.
        if (c.changes() == 0)
            throw AppError(3021, QStringLiteral("No existe el Concentrado a modificar"));
    }
    // The lines are replaced as a whole, so removed, reordered and repeated components need no
    // comparison with the old ones.
    c.execute(QStringLiteral("delete from detalle_concentrado where id_con = ?"), { id });
    for (const auto& l : lineas)
        c.insertRow(QStringLiteral("detalle_concentrado"), { id, l.idAli, l.prop, l.orden });
    t.commit();
    return id;
}

// Looks at recipes first and at concentrates second, and names only the first user found. A row
// used by both is therefore refused with the recipe's text.
QString Puede_Eliminar(db::Connection& c, qint64 id, const QString& tipo)
{
    const bool alimento = tipo == QLatin1String("Alimento");
    if (!alimento && tipo != QLatin1String("Concentrado"))
        return {};
    const db::Recordset receta
        = c.query(QStringLiteral("select top 1 r.Descripcion from dietas r inner join "
                                 "detalle_dieta d on r.id_dieta = d.id_dieta where d.Id_Alim = ?"),
            { id });
    if (!receta.isEmpty())
        return (alimento ? QStringLiteral("No se puede eliminar el alimento por que pertenece a la Receta: ")
                         : QStringLiteral("No se puede eliminar el Concentrado por que pertenece a la Receta: "))
            + receta.at(0, 0).toString();
    const db::Recordset con = c.query(QStringLiteral("select top 1 a.descripcion from detalle_concentrado d inner join "
                                                     "alimentos a on a.id = d.id_con where d.id_ali = ?"),
        { id });
    if (!con.isEmpty())
        return (alimento ? QStringLiteral("No se puede eliminar el alimento por que pertenece al Concentrado: ")
                         : QStringLiteral("No se puede eliminar el Concentrado por que pertenece a otro Concentrado: "))
            + con.at(0, 0).toString();
    return {};
}

void Eliminar_Alimento(db::Connection& c, qint64 id)
{
    if (id <= 0) // a row never saved: nothing of it is stored
        return;
    db::Transaction t(c);
    // Removes the lines that compose this row (id_con), not those where it is a component of
    // another (id_ali). The latter would be left naming a missing row, so Puede_Eliminar should
    // have returned empty before this call.
    c.execute(QStringLiteral("delete from detalle_concentrado where id_con = ?"), { id });
    c.execute(QStringLiteral("delete from precio_x_Alimento where id_ali = ?"), { id });
    c.execute(QStringLiteral("delete from stock_compra where id_alim = ?"), { id });
    c.execute(QStringLiteral("delete from alimentos where id = ?"), { id });
    t.commit();
}

} // namespace vf::feeds
