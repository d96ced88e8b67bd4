/*
 * Writes a snapshot of the trips and of the data they rest on: one Prescripcion row, then the
 * trips with their loads and discharges, then the feeds with their prices, along with copies made
 * by the prescriptions module. Prices are looked up by the kind of feed, and that of a leftover is
 * worked out from the recipe delivered to its pen. It all runs in one transaction under the new
 * row's id, and an exception turns into a failed result.
 */
#include "feed_exit/GuardarPrescripciones.h"

#include "feed_exit/RecetaEgreso.h"

#include "feeds/Concentrados.h"
#include "prescriptions/GuardarPrescripciones.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"

#include <QTime>

namespace vf::feed_exit {

namespace {

// An unreadable time becomes a null value instead of an invalid QTime.
QVariant hora(const QString& hhmm)
{
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm"));
    return t.isValid() ? QVariant(t) : QVariant();
}

// An AppError from the price lookup does not stop the snapshot: the feed's name is listed and its
// price counts as 0. Other exceptions pass to the caller.
double precioConcentrado(db::Connection& c, qint64 id, const QString& nombre, QStringList& sinPrecio)
{
    try {
        return feeds::Buscar_Precio_C(c, id);
    } catch (const AppError&) {
        sinPrecio << nombre; // proportions that add up to 0
        return 0;
    }
}

} // namespace

// The first matching flag decides, and mezcla is tested before concentrado although the parameters
// come in the other order: a feed with both is a Mezcla. With no flag set the result is empty.
QString Tipo_Alimento(bool alimento, bool concentrado, bool mezcla, bool sobrante)
{
    if (alimento)
        return QStringLiteral("Alimento");
    if (mezcla)
        return QStringLiteral("Mezcla");
    if (concentrado)
        return QStringLiteral("Concentrado");
    if (sobrante)
        return QStringLiteral("Sobrante");
    return {};
}

// Average price of the recipe fed to the leftover's pen, weighted by CTC: 300 at 10 and 100 at 20
// give 5000 / 400 = 12.5. It goes from the leftover to its pen, to the first escenario 1 trip by
// hour that unloads there, to that trip's recipe, and returns 0 if a step finds nothing.
double Buscar_Precio_Sobrante(db::Connection& c, qint64 idSobrante)
{
    const db::Recordset rodeo = c.query(
        QStringLiteral("select id_sobrante, id_rodeo from sobrantes_x_rodeos where id_sobrante = ?"), { idSobrante });
    if (rodeo.isEmpty())
        return 0;
    const QString corral = rodeo.rows().front()[1].toString().trimmed();
    const db::Recordset viaje = c.query(QStringLiteral("select v.receta from viajes v, viajes_descarga d "
                                                       "where d.id_via = v.id and v.escenario = 1 and d.id_corral = ? "
                                                       "order by v.hora, v.orden, v.id"),
        { corral });
    if (viaje.isEmpty())
        return 0;
    const db::Recordset lineas = c.query(QStringLiteral("select d.Id_Alim, d.CTC, a.concentrado, a.descripcion "
                                                        "from detalle_dieta d, alimentos a "
                                                        "where a.id = d.Id_Alim and d.id_dieta = ? order by d.orden"),
        { viaje.rows().front()[0].variant() });
    double suma = 0, kilos = 0;
    // Names gathered here are dropped; a concentrate without a price still adds its kilos and so
    // lowers the average.
    QStringList ignorados;
    for (const db::Row& l : lineas.rows()) {
        const qint64 id = l[0].toInt();
        const double precio
            = l[2].toBool() ? precioConcentrado(c, id, l[3].toString(), ignorados) : Buscar_Precio(c, id);
        suma += precio * l[1].toDouble();
        kilos += l[1].toDouble();
    }
    return kilos == 0 ? 0 : suma / kilos;
}

Result<PrescripcionEgreso> Guardar_Prescripciones(
    db::Connection& c, const ViajesEgreso& viajes, const QDateTime& ahora, double& precioLeche)
{
    try {
        db::Transaction t(c);
        // The caller's price is kept only when Precio_Leche gives none.
        double leche = precioLeche;
        if (const auto p = prescriptions::Precio_Leche(c))
            leche = *p;
        PrescripcionEgreso out;
        // insertRow returns the id that the rows below carry.
        out.id = c.insertRow(QStringLiteral("Prescripcion"), { QVariant(), ahora.date(), ahora, leche });

        qint64 n = 0;
        for (const ViajeEgreso& v : viajes) {
            ++n;
            c.execute(QStringLiteral("insert into Prescripcion_Viajes (id_prescripcion, id_viaje, descripcion, fecha, "
                                     "hora, turno, receta, escenario, id_escenario, kilos, ms_receta) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                { out.id, n, v.receta, v.fecha, hora(v.hora), kTurnoEgreso, v.idReceta, v.escenario(), v.kilos,
                    v.msReceta });
            for (const CargaEgreso& k : v.cargas)
                c.execute(QStringLiteral("insert into Prescripcion_Detalle_alimentos (id_prescripcion, id_viaje, "
                                         "id_alimento, Alimento, porcentaje, kilos) values (?, ?, ?, ?, ?, ?)"),
                    { out.id, n, k.idAlimento, k.descripcion, k.porcentaje, k.kgtc });
            // For discharges the porcentaje column holds the kilos a head, not a share.
            for (const DescargaEgreso& d : v.descargas)
                c.execute(QStringLiteral("insert into Prescripcion_DESCARGA (id_prescripcion, id_viaje, id_corral, "
                                         "nom_corral, porcentaje, kilos) values (?, ?, ?, ?, ?, ?)"),
                    { out.id, n, d.idRodeo, d.descripcion, d.kgCab, d.kgTotal });
        }

        prescriptions::Copiar_Concentrados(c, out.id);
        const db::Recordset alimentos = c.query(
            QStringLiteral("select id, descripcion, ms, alimento, concentrado, mezcla, sobrante from alimentos"));
        for (const db::Row& a : alimentos.rows()) {
            const qint64 id = a[0].toInt();
            const QString tipo = Tipo_Alimento(a[3].toBool(), a[4].toBool(), a[5].toBool(), a[6].toBool());
            // A feed without a type keeps price 0 and is still written.
            double precio = 0;
            if (tipo == QLatin1String("Alimento"))
                precio = Buscar_Precio(c, id);
            else if (tipo == QLatin1String("Mezcla") || tipo == QLatin1String("Concentrado"))
                precio = precioConcentrado(c, id, a[1].toString(), out.sinPrecio);
            else if (tipo == QLatin1String("Sobrante"))
                precio = Buscar_Precio_Sobrante(c, id);
            c.execute(QStringLiteral("insert into prescripcion_alimentos (id_prescripcion, id_alim, nombre, Tipo, "
                                     "precio, ms) values (?, ?, ?, ?, ?, ?)"),
                { out.id, id, a[1].variant(), tipo, precio, a[2].variant() });
        }
        prescriptions::Copiar_Rodeos(c, out.id, false);
        prescriptions::Copiar_Lotes(c, out.id);
        prescriptions::Copiar_Comederos(c, out.id);
        t.commit();
        // Passed back only after the commit, so a failed save leaves the caller's price alone.
        precioLeche = leche;
        return out;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::feed_exit
