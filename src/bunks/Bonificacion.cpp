/*
 * Grades an operator's loads and discharges and turns the counts into money. Calcular_Bonificacion
 * reads the rows, scores each with Puntaje_Carga or Puntaje_Descarga and adds one to the counter
 * that Grado_Puntaje picks; importe and importeTotal then multiply those counters by the amounts
 * that Abrir_Seteos and Guardar_Seteos keep on disk. The numeric value of Grado is the index
 * shared by the counters, the amounts and the settings keys, so all of them must keep the same
 * order.
 */
#include "bunks/Bonificacion.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/score/CalcularPuntaje.h"
#include "core/settings/SettingsFile.h"
#include "core/startup/SharedSettings.h"

#include <cmath>

namespace vf::bunks {

namespace {

const std::array<QString, kGrados> kClavesCargas
    = { QStringLiteral("BienC:"), QStringLiteral("RegC:"), QStringLiteral("MalC:") };
const std::array<QString, kGrados> kClavesDescargas
    = { QStringLiteral("BienD:"), QStringLiteral("RegD:"), QStringLiteral("MalD:") };

// The kilos as the window shows them ("#,##": whole kilos).
double kilos(double v)
{
    return fmt::roundHalfAway(v, 0);
}

double unDecimal(double v)
{
    return fmt::roundHalfAway(v, 1);
}

// The table name is joined into the SQL because a placeholder can bind only values; the callers
// pass fixed names. Trips are counted apart from the grades, so a trip whose lines are all
// ungraded still counts.
qint64 viajes(db::Connection& c, const QString& tabla, qint64 operario, const QDate& desde, const QDate& hasta)
{
    return c
        .query(QStringLiteral("select distinct l.id_viaje from ") + tabla
                + QStringLiteral(" l where l.operario = ? and l.id_viaje in (select id from lectura_viajes "
                                 "where fecha between ? and ?)"),
            { operario, desde, hasta })
        .rowCount();
}

} // namespace

QString nombreGrado(Grado g)
{
    switch (g) {
    case Grado::Bien:
        return QStringLiteral("Bien");
    case Grado::Regular:
        return QStringLiteral("Regular");
    case Grado::Mal:
        break;
    }
    return QStringLiteral("Mal");
}

LimitesBonificacion limitesDeSeteos()
{
    const SharedSettings& s = sharedSettings();
    return { s.Puntaje_Bien, s.Puntaje_Regular_1 };
}

Grado Grado_Puntaje(double puntaje, const LimitesBonificacion& l)
{
    // Compared as shown, to one decimal.
    const double p = unDecimal(puntaje);
    // With a limit of 9.0 a score of 8.96 becomes 9.0 and is Bien, while 8.94 becomes 8.9 and goes
    // on to the next test. Bien is tested first, so it wins if the two limits overlap.
    if (p >= unDecimal(l.bien))
        return Grado::Bien;
    if (p < unDecimal(l.regular))
        return Grado::Mal;
    return Grado::Regular;
}

std::optional<double> Puntaje_Descarga(double sugerido, double real)
{
    // The negated comparison refuses a NaN as well as zero and negative kilos.
    if (!(sugerido > 0) || real == 0)
        return std::nullopt;
    // Rounding comes before scoring, so 100.4 real against 99.6 suggested is scored as 100 against
    // 100. The scoring function takes the real kilos first, the reverse of this one.
    return unDecimal(score::Calcular_Puntaje(kilos(real), kilos(sugerido)).puntaje);
}

std::optional<double> Puntaje_Carga(double sugerido, double real, double rigurosidad)
{
    if (!(rigurosidad > 0))
        return std::nullopt;
    const std::optional<double> p = Puntaje_Descarga(sugerido, real);
    if (!p)
        return std::nullopt;
    // The rigour is applied to a score already rounded to one decimal, and the result is rounded
    // again.
    return unDecimal(score::Puntaje_Riguroso(*p, rigurosidad));
}

Importes Abrir_Seteos(const QString& path)
{
    Importes out;
    const std::optional<QStringList> lineas = settings::readLines(path);
    if (!lineas)
        return out;
    // The first line that starts with a key decides, in upper or lower case and with or without
    // indentation; later duplicates are ignored. A key that is not found leaves the zero that
    // Importes starts with.
    const auto leer = [&](const std::array<QString, kGrados>& claves, std::array<double, kGrados>& valores) {
        for (int g = 0; g < kGrados; ++g)
            for (const QString& l : *lineas)
                if (l.trimmed().startsWith(claves[size_t(g)], Qt::CaseInsensitive)) {
                    valores[size_t(g)]
                        = fmt::readTypedNumber(settings::afterColon(l).trimmed(), fmt::NumberKind::Decimal).value_or(0);
                    break;
                }
    };
    leer(kClavesCargas, out.cargas);
    leer(kClavesDescargas, out.descargas);
    return out;
}

bool Guardar_Seteos(const QString& path, const Importes& i)
{
    QStringList lineas;
    // Two decimals are written, so finer digits of an amount do not survive a save and reload.
    const auto escribir = [&](const std::array<QString, kGrados>& claves, const std::array<double, kGrados>& v) {
        for (int g = 0; g < kGrados; ++g)
            lineas << claves[size_t(g)] + fmt::Format(v[size_t(g)], QStringLiteral("0.00"));
    };
    escribir(kClavesCargas, i.cargas);
    escribir(kClavesDescargas, i.descargas);
    return settings::writeLines(path, lineas, true);
}

double ResultadoTipo::proporcion(Grado g) const
{
    const qint64 n = total();
    // Counts of 3, 1 and 0 give 75, 25 and 0 percent; the test on n avoids a division by zero.
    return n ? double(cantidad[size_t(g)]) * 100.0 / double(n) : 0.0;
}

Bonificacion Calcular_Bonificacion(
    db::Connection& c, qint64 operario, const QDate& desde, const QDate& hasta, const LimitesBonificacion& l)
{
    Bonificacion b;
    // The inner join leaves out loads whose food is not in alimentos. The conditions on kilos and
    // rigour match those of Puntaje_Carga, so both places must change together if the rule for an
    // ungraded load changes.
    for (const db::Row& r :
        c.query(QStringLiteral("select l.Kg_Sug, l.Kg_Real, a.rigurosidad from lectura_carga l, alimentos a "
                               "where l.id_alim = a.id and l.Kg_Real <> 0 and l.operario = ? and "
                               "l.Kg_Sug > 0 and a.rigurosidad > 0 and l.id_viaje in (select id "
                               "from lectura_viajes where fecha between ? and ?)"),
             { operario, desde, hasta })
            .rows())
        if (const auto p = Puntaje_Carga(r[0].toDouble(), r[1].toDouble(), r[2].toDouble()))
            ++b.cargas.cantidad[size_t(Grado_Puntaje(*p, l))];
    for (const db::Row& r : c.query(QStringLiteral("select l.Kg_Sug, l.Kg_Real from lectura_descarga l where "
                                                   "l.Kg_Real <> 0 and l.operario = ? and l.Kg_Sug > 0 and "
                                                   "l.id_viaje in (select id from lectura_viajes where fecha "
                                                   "between ? and ?)"),
                                 { operario, desde, hasta })
                                .rows())
        if (const auto p = Puntaje_Descarga(r[0].toDouble(), r[1].toDouble()))
            ++b.descargas.cantidad[size_t(Grado_Puntaje(*p, l))];
    b.cargas.viajes = viajes(c, QStringLiteral("lectura_carga"), operario, desde, hasta);
    b.descargas.viajes = viajes(c, QStringLiteral("lectura_descarga"), operario, desde, hasta);
    return b;
}

double importe(const ResultadoTipo& r, const std::array<double, kGrados>& importes, Grado g)
{
    return double(r.cantidad[size_t(g)]) * importes[size_t(g)];
}

double importeTotal(const ResultadoTipo& r, const std::array<double, kGrados>& importes)
{
    // Counts of 3, 1 and 2 paid at 10, 5 and 0 add up to 35.
    double t = 0;
    for (int g = 0; g < kGrados; ++g)
        t += importe(r, importes, Grado(g));
    return t;
}

std::vector<Usuario> Lista_Usuarios(db::Connection& c)
{
    std::vector<Usuario> out;
    for (const db::Row& r :
        c.query(QStringLiteral("select id, nombre, apellido, operario from usuario order by nombre")).rows())
        out.push_back(
            { r[0].toInt(), (r[1].toString() + QLatin1Char(' ') + r[2].toString()).trimmed(), r[3].toBool() });
    return out;
}

QDate Ultimo_Dia_Lecturas(db::Connection& c, const QDate& hoy)
{
    const db::Value v = c.scalar(QStringLiteral("select max(Fecha) from lectura_viajes"));
    // max() over an empty table is null, and a stored value that is no date gives an invalid
    // QDate; both end in hoy.
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() ? d : hoy;
}

} // namespace vf::bunks
