/*
 * Freezes a trip list and the master data around it into snapshot tables keyed by one new
 * prescription id. The header row goes in first, because its id is bound into the rows that
 * follow: the valid trips, their child rows sorted by section, and then the master copies. Pens,
 * batches and bunk readings are copied by column position, so the column order of source and
 * destination tables matters. Everything shares one transaction, and the caller's milk price
 * changes only after the commit.
 */
#include "prescriptions/GuardarPrescripciones.h"

#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/services/ErrorText.h"

#include <QTime>

#include <functional>

namespace vf::prescriptions {

namespace {

// "insert into destino (its first column, its n columns from `desde`) select ?, the first n
// columns of origen": copies by position, whatever the columns are called. `extra` adds the
// destination's next column, computed by `expresion(source column names)`.
QString copiaPorPosicion(db::Connection& c, const QString& destino, const QString& origen, int n, int desde,
    const std::function<QString(const QStringList&)>& extra = {})
{
    const auto& cd = c.tableInfo(destino);
    const auto& co = c.tableInfo(origen);
    // Both tables are measured before a column is indexed: 10 columns with an offset of 1 need 11
    // in the destination and 10 in the source.
    if (int(cd.size()) < desde + n || int(co.size()) < n)
        throw AppError(9, QStringLiteral("Subíndice fuera del intervalo"));
    // The first destination column takes the bound snapshot id, and source column i goes to
    // destination column desde + i. With n = 4 and desde = 1, source columns 0 to 3 land in 1 to
    // 4.
    QStringList dest { db::quoteIdentifier(cd[0].name) }, orig { QStringLiteral("?") };
    for (int i = 0; i < n; ++i) {
        dest << db::quoteIdentifier(cd[desde + i].name);
        orig << QStringLiteral("o.") + db::quoteIdentifier(co[i].name);
    }
    if (extra) {
        if (int(cd.size()) < desde + n + 1)
            throw AppError(9, QStringLiteral("Subíndice fuera del intervalo"));
        dest << db::quoteIdentifier(cd[desde + n].name);
        // mid(1) drops the leading "?", so the callback's list starts at source column 0.
        orig << extra(orig.mid(1));
    }
    return QStringLiteral("insert into %1 (%2) select %3 from %4 o")
        .arg(db::quoteIdentifier(destino), dest.join(QLatin1Char(',')), orig.join(QLatin1Char(',')),
            db::quoteIdentifier(origen));
}

// Text that is not a valid time, such as "25:00", is stored as null instead of stopping the
// snapshot.
QVariant hora(const QString& hhmm)
{
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm"));
    return t.isValid() ? QVariant(t) : QVariant();
}

} // namespace

std::optional<double> Precio_Leche(db::Connection& c)
{
    // The most recent row carries the price whose latest date is the most recent.
    const db::Recordset rs = c.queryNative(QStringLiteral(
        "select Precio from Precio_Leche where Fecha is not null order by Fecha desc, rowid desc limit 1"));
    // Rows without a date do not count, so a table holding only those gives no price either.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.rows().front()[0].toDouble();
}

// The alimento flag is tested first: a feed that also carries concentrado is typed "Alimento" and
// priced by date, while the fields concentrado and mezcla still show its flags.
AlimentosPrescripcion Alimentos_Prescripcion(db::Connection& c, const QDate& hoy)
{
    AlimentosPrescripcion out;
    const db::Recordset rs
        = c.query(QStringLiteral("select id, descripcion, ms, alimento, concentrado, mezcla, sobrante from alimentos"));
    for (const db::Row& r : rs.rows()) {
        AlimentoPrescripcion a;
        a.id = r[0].toInt();
        a.nombre = r[1].toString();
        a.ms = r[2].toDouble();
        a.concentrado = r[4].toBool();
        a.mezcla = r[5].toBool();
        if (r[3].toBool()) {
            a.tipo = QStringLiteral("Alimento");
            a.precio = feeds::Buscar_Precio(c, a.id, hoy).precio;
        } else {
            // Concentrado or mezcla wins over sobrante, so a feed flagged mezcla and sobrante is a
            // "Concentrado".
            a.tipo = a.concentrado || a.mezcla ? QStringLiteral("Concentrado")
                : r[6].toBool()                ? QStringLiteral("Sobrante")
                                               : QStringLiteral("Alimento");
            // An AppError costs this feed only its price: it stays in the list with 0 and its name
            // is reported. An exception of another type goes on to the caller and ends the whole
            // read.
            try {
                a.precio = feeds::Buscar_Precio_C(c, a.id);
            } catch (const AppError&) {
                // Lines whose proportions add up to 0.
                a.precio = 0;
                out.sinPrecio << a.nombre;
            }
        }
        out.filas.push_back(std::move(a));
    }
    return out;
}

void Copiar_Concentrados(db::Connection& c, qint64 id)
{
    c.execute(QStringLiteral("insert into prescripcion_detalle_concentrado (id_prescripcion, id_con, id_ali, prop, "
                             "orden) select ?, d.id_con, d.id_ali, d.prop, d.orden from detalle_concentrado d "
                             "inner join alimentos a on a.id = d.id_ali"),
        { id });
}

// Copies by position are written for SQLite.
void Copiar_Rodeos(db::Connection& c, qint64 id, bool ordenNumerico)
{
    // Ordering by value puts pen "2" before pen "10", which text order would reverse; the id
    // itself settles equal values.
    c.executeNative(copiaPorPosicion(c, QStringLiteral("prescripcion_rodeos"), QStringLiteral("rodeos"), 10, 1)
            + (ordenNumerico ? QStringLiteral(" order by val(o.\"id\"), o.\"id\"") : QString()),
        { id });
}

void Copiar_Lotes(db::Connection& c, qint64 id)
{
    // Copying 14 columns from offset 1 needs at least 15 columns in the destination.
    c.executeNative(
        copiaPorPosicion(c, QStringLiteral("Prescripcion_detalle_rodeos"), QStringLiteral("detalle_rodeos"), 14, 1),
        { id });
}

// The four source columns fill destination columns 1 to 4 and the product goes to column 5. A
// reading of 7.5 at 110 percent gives 8.25.
void Copiar_Comederos(db::Connection& c, qint64 id)
{
    // kgcab_final = kgcab x porc / 100.
    c.executeNative(
        copiaPorPosicion(c, QStringLiteral("prescripcion_Lectura_Comederos"), QStringLiteral("lectura_comederos"), 4, 1,
            [](const QStringList& o) { return o[2] + QStringLiteral(" * ") + o[3] + QStringLiteral(" / 100"); }),
        { id });
}

// The feeds are all read and priced before the first of them is inserted; `hoy` is the date used
// for the price of those flagged alimento.
QStringList Copiar_Maestros(db::Connection& c, qint64 id, const QDate& hoy)
{
    Copiar_Concentrados(c, id);
    AlimentosPrescripcion alimentos = Alimentos_Prescripcion(c, hoy);
    for (const AlimentoPrescripcion& a : alimentos.filas)
        c.execute(QStringLiteral("insert into prescripcion_alimentos (id_prescripcion, id_alim, nombre, Tipo, precio, "
                                 "ms) values (?, ?, ?, ?, ?, ?)"),
            { id, a.id, a.nombre, a.tipo, a.precio, a.ms });
    Copiar_Rodeos(c, id, true);
    Copiar_Lotes(c, id);
    Copiar_Comederos(c, id);
    return alimentos.sinPrecio;
}

Result<Prescripcion> Guardar_Prescripciones(
    db::Connection& c, const ListaViajes& lista, const QDateTime& ahora, double& precioLeche)
{
    try {
        // An exception destroys `t` uncommitted before the handler below runs, which is what
        // undoes the rows already written.
        db::Transaction t(c);
        // The price is worked on as a copy, so a failed run leaves the caller's value as it was.
        double leche = precioLeche;
        if (const auto p = Precio_Leche(c))
            leche = *p;
        Prescripcion out;
        // The null first value leaves the id to the database; insertRow returns it for the rows
        // that depend on it.
        out.id = c.insertRow(QStringLiteral("Prescripcion"), { QVariant(), ahora.date(), ahora, leche });

        for (const ViajeLista* v : lista.validos()) {
            // Kilos are read back from the text of the list, and text that is not a number is
            // stored as 0. An empty msReceta is stored as null instead, which keeps a missing
            // figure apart from a real 0.
            c.execute(QStringLiteral("insert into Prescripcion_Viajes (id_prescripcion, id_viaje, descripcion, fecha, "
                                     "hora, turno, receta, escenario, id_escenario, kilos, ms_receta) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { out.id, v->id, v->receta, v->fecha, hora(v->hora), v->turno, v->idReceta, v->escenario,
                    v->idEscenario, Numero_Mostrado(v->kilos),
                    v->msReceta.isEmpty() ? QVariant() : QVariant(Numero_Mostrado(v->msReceta)) });
            // The callback gets the child rows in list order without the section titles, so the
            // section alone decides the table.
            Recorrer_Secciones(*v, [&](Seccion s, const FilaHijo& f) {
                switch (s) {
                case Seccion::Alimentos:
                    c.execute(QStringLiteral("insert into Prescripcion_Detalle_alimentos (id_prescripcion, id_viaje, "
                                             "id_alimento, Alimento, porcentaje, kilos) values (?, ?, ?, ?, ?, ?)"),
                        { out.id, v->id, f.id.toLongLong(), f.nombre, Numero_Mostrado(f.porcentaje),
                            Numero_Mostrado(f.kilos) });
                    break;
                case Seccion::Sobrantes:
                    c.execute(QStringLiteral("insert into PRESCRIPCION_SOBRANTES (id_prescripcion, id_viaje, "
                                             "id_sobrante, descripcion, porcentaje) values (?, ?, ?, ?, ?)"),
                        { out.id, v->id, f.id.toLongLong(), f.nombre, Numero_Mostrado(f.porcentaje) });
                    break;
                case Seccion::Corrales:
                    // The pen id is bound as text, while the ids of the other sections are
                    // converted to numbers.
                    c.execute(QStringLiteral("insert into Prescripcion_DESCARGA (id_prescripcion, id_viaje, id_corral, "
                                             "nom_corral, porcentaje, kilos) values (?, ?, ?, ?, ?, ?)"),
                        { out.id, v->id, f.id, f.nombre, Numero_Mostrado(f.porcentaje), Numero_Mostrado(f.kilos) });
                    break;
                case Seccion::Operarios:
                    c.execute(QStringLiteral("insert into Prescripcion_operarios (id_prescripcion, id_viaje, id_ope, "
                                             "Nom_ope) values (?, ?, ?, ?)"),
                        { out.id, v->id, f.id.toLongLong(), f.nombre });
                    break;
                // Recorrer_Secciones passes on rows only inside a section, so this case just
                // completes the switch.
                case Seccion::Ninguna:
                    break;
                }
            });
            ++out.viajes;
        }

        out.sinPrecio = Copiar_Maestros(c, out.id, ahora.date());
        t.commit();
        // Set after the commit has gone through: a commit that throws leaves the old price in
        // place.
        precioLeche = leche;
        return out;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::prescriptions
