/*
 * Builds a whole feedlot database from a seed and keeps finished ones as files in the temp
 * directory. generateSampleFeedlot leads one World through its steps; each writes its rows through
 * Inserters and leaves ids, names, prices and recipes in the World for the steps after it, so the
 * order of the calls is fixed by what each one reads. Random values come in sequence from the
 * World's generator: one draw more or less shifts what is drawn from it afterwards. The address
 * book, the price index and the dated prices therefore run on generators of their own, derived
 * from the same seed.
 */
#include "core/schema/SampleFeedlot.h"

#include "core/db/QuoteIdentifier.h"
#include "core/format/VbFormat.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/ColumnValues.h"
#include "core/schema/SampleWorld.h"
#include "core/startup/PasswordHash.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vf::sample {

namespace detail {

// The state moves on by a constant and the result is scrambled from a copy of it, so the same seed
// gives the same sequence on every platform. uniform and real both draw from here, one step a
// call.
quint64 Rng::next()
{
    // Unsigned arithmetic wraps at 64 bits by definition; with a signed type these overflows would
    // be undefined.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included: for uniform(1, 6) a raw value of 20 leaves remainder 2 and gives 3.
int Rng::uniform(int lo, int hi)
{
    // An empty or one-value range returns lo without taking a draw, so the sequence does not move
    // on. Callers lean on this for ranges that may collapse, such as the heads left over in a
    // small line.
    if (hi <= lo)
        return lo;
    return lo + int(next() % quint64(hi - lo + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: a fraction from 0
// up to but not including 1, stretched over lo to hi.
double Rng::real(double lo, double hi)
{
    return lo + (hi - lo) * (double(next() >> 11) / double(1ull << 53));
}

double Rng::gauss()
{
    double s = 0;
    for (int i = 0; i < 6; ++i)
        s += real(0.0, 1.0);
    return (s - 3.0) * std::sqrt(2.0);
}

namespace {
// Names the first `columns` columns in the table's own order, so the rows given to an Inserter are
// positional: a column moved in the schema moves the values with it. Columns past the count are
// left to their defaults, and a count above the table's is cut to what it has.
QString insertSql(db::Connection& c, const QString& table, int columns)
{
    const auto& info = c.tableInfo(table);
    QStringList cols;
    QStringList marks;
    for (int i = 0; i < columns && i < int(info.size()); ++i) {
        cols << db::quoteIdentifier(info[size_t(i)].name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::quoteIdentifier(table), cols.join(','), marks.join(','));
}
} // namespace

// The statement is prepared once and serves each row added, so one Inserter stands for one table
// and one column count; alimentos gets two further down, of 27 and of 3 columns.
Inserter::Inserter(db::Connection& c, const QString& table, int columns)
    : m_conn(c)
    , m_stmt(c.prepareNative(insertSql(c, table, columns)))
{ }

// Returns the row's id, read from the connection straight after the insert; another insert on the
// same connection in between would change it.
qint64 Inserter::add(const QVariantList& row)
{
    // A statement that has run must be reset before SQLite accepts new values for it.
    m_stmt.reset();
    m_stmt.bindAll(row);
    m_stmt.execute();
    return m_conn.lastInsertId();
}

// The rounding shared by the money, kilos and daily gains written to the tables, so a total
// computed again from stored figures agrees with them.
double round2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

// The index, 0 to months, into the monthly price series. Months run from firstDay's day of the
// month, not from the first of the calendar month: with a firstDay of 15 March, 10 April is still
// month 0 and 15 April is month 1. Dates outside the period are held to the first or the last
// index, so the result can index a series without a check.
int World::monthOf(const QDate& d) const
{
    const qint64 k = firstDay.daysTo(d);
    // The table answers for the days it covers. addPriceIndex fills it by calling this very
    // method: day k is asked for while the table holds k entries, so the call falls through to the
    // calculation below.
    if (k >= 0 && k < qint64(dayMonths.size()))
        return dayMonths[size_t(k)];
    // A first guess by calendar months, which is one too high when d's day of the month comes
    // before firstDay's; the loop after it steps back.
    int m = std::clamp((d.year() - firstDay.year()) * 12 + d.month() - firstDay.month(), 0, months);
    while (m > 0 && firstDay.addMonths(m) > d)
        --m;
    while (m < months && firstDay.addMonths(m + 1) <= d)
        ++m;
    return m;
}

// From dry-matter kilos to kilos as fed: 9 kg of dry matter in a recipe of 60 % make 9 / 0.6 = 15
// kg. p.recipe is a position in `recipes`, not the recipe's id, and msPercent must be above zero.
double World::asFedHead(const Pen& p) const
{
    return p.dmHead() / (recipes[size_t(p.recipe)].msPercent / 100);
}

// The feed of one head for one day at the prices of a month. The month must be 0 to months, as
// monthOf gives it; the cattle step adds this up for each day of a stay to price the sale.
double World::feedCostHead(const Pen& p, int month) const
{
    return asFedHead(p) * recipes[size_t(p.recipe)].costAsFed[size_t(month)];
}

// The last weighing on or before d, or null before the first one. It stops at the first later
// date, so the weighings must be kept in date order. The pointer goes into the vector and lasts
// only until that changes.
const Weighing* BatchLine::weighingOn(const QDate& d) const
{
    const Weighing* last = nullptr;
    for (const Weighing& x : weighings) {
        if (x.day > d)
            break;
        last = &x;
    }
    return last;
}

// The weight the program would show, not the animal's true one: it goes on from the last weighing
// with the gain measured there, or from the entry weight with the class's gain. 170 kg at 1.1 a
// day is 181 kg after ten days; a weighing of 200 kg with a real gain of 1.2 gives 206 kg five
// days later.
double BatchLine::kgOn(const QDate& d) const
{
    if (const Weighing* x = weighingOn(d))
        return x->kg + x->realGain * double(x->day.daysTo(d));
    return kgCab + gain * double(entry.daysTo(d));
}

// The same choice as in kgOn, so weight and gain written for one day belong together. A
// re-categorisation alone does not change it; a weighing does.
double BatchLine::gainOn(const QDate& d) const
{
    const Weighing* x = weighingOn(d);
    return x ? x->realGain : gain;
}

namespace {

QVariant none()
{
    return db::nullValue();
}

// Drawn with the fixed bounds 0 to 29, so the list must keep its thirty names; kMoreSurnames is
// drawn the same way.
const char* const kSurnames[]
    = { "Gonzalez", "Rodriguez", "Fernandez", "Lopez", "Martinez", "Garcia", "Perez", "Sanchez", "Romero", "Sosa",
          "Alvarez", "Torres", "Ruiz", "Ramirez", "Flores", "Benitez", "Acosta", "Medina", "Herrera", "Suarez",
          "Aguirre", "Gimenez", "Molina", "Castro", "Ortiz", "Silva", "Nuñez", "Luna", "Juarez", "Cabrera" };
// Persons draw from all fifteen names, the operators from the first ten: a shorter list needs both
// bounds changed.
const char* const kFirstNames[] = { "Juan", "Carlos", "Jorge", "Luis", "Miguel", "Roberto", "Daniel", "Marcelo",
    "Sergio", "Pablo", "Ana", "Maria", "Laura", "Silvia", "Claudia" };
// A town's position plus one is its number in localidades, and the second value is its province's
// number. addAddressBook numbers its own towns on from the end of this list.
const char* const kTowns[][2] = {
    { "Pergamino", "1" },
    { "Junin", "1" },
    { "Trenque Lauquen", "1" },
    { "Azul", "1" },
    { "Tandil", "1" },
    { "Bolivar", "1" },
    { "Rio Cuarto", "6" },
    { "Villa Maria", "6" },
    { "Marcos Juarez", "6" },
    { "Laboulaye", "6" },
    { "Rafaela", "21" },
    { "Venado Tuerto", "21" },
    { "Reconquista", "21" },
    { "Santa Rosa", "11" },
    { "General Pico", "11" },
    { "Gualeguaychu", "8" },
    { "Villaguay", "8" },
    { "Goya", "7" },
    { "Charata", "4" },
    { "Rio Tercero", "6" },
};

// A CUIT with its check digit.
QString cuit(Rng& r, int prefix)
{
    // One weight for each of the ten digits before the check digit, so the prefix must have two
    // digits.
    static const int weights[] = { 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 };
    for (;;) {
        QString digits = QString::number(prefix);
        for (int i = 0; i < 8; ++i)
            digits += QChar(u'0' + r.uniform(0, 9));
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += (digits[i].unicode() - u'0') * weights[i];
        // For 20 and 00000002 the sum is 2*5 + 2*2 = 14, which leaves 3, so the check digit is 8.
        // A remainder of 0 gives 11 and is written as 0.
        const int check = 11 - sum % 11;
        // A check of 10 does not fit in one digit, so eight new digits are drawn. The number of
        // draws a CUIT takes therefore varies.
        if (check == 10)
            continue;
        return digits + QString::number(check == 11 ? 0 : check);
    }
}

// The rest of the persons' file and of the localities: an office's whole address book, from
// a generator of its own so the cattle, feeding and stock rows stay as they were.
const char* const kTownStarts[] = { "Villa", "San", "Santa", "Colonia", "General", "Puerto", "Estación", "Paraje",
    "Coronel", "Los", "Las", "La", "El", "Cañada", "Arroyo", "Pueblo" };
const char* const kTownRoots[] = { "Esperanza", "Rosario", "Martín", "Ángela", "Ñandú", "Carmen", "Quilmes", "Ocampo",
    "Belgrano", "Pellegrini", "Alvear", "Sarmiento", "Mitre", "Roca", "Dorrego", "Güemes", "Paz", "Olmos", "Cerrito",
    "Molinos", "Tala", "Espinillo", "Chañar", "Algarrobo", "Ombú", "Pehuajó", "Totoras", "Ceibo", "Lagunas", "Médanos",
    "Tréboles", "Moreno", "Iriarte", "Ibáñez", "Castelli", "Lavalle", "Urquiza", "Suipacha" };
const char* const kTownEnds[] = { "", "", "", " Norte", " Sur", " Nueva", " del Monte", " de la Sierra" };
// Thirty names too, as the draw below has the bounds 0 to 29.
const char* const kMoreSurnames[] = { "Muñoz", "Peña", "Ibáñez", "Ávalos", "Álvarez", "Ordóñez", "Quiñones", "Gómez",
    "Díaz", "Martín", "Núñez", "Cáceres", "Godoy", "Ledesma", "Vega", "Ríos", "Ojeda", "Paz", "Rojas", "Villalba",
    "Aranda", "Bustos", "Correa", "Duarte", "Escobar", "Ferreyra", "Garay", "Luján", "Maidana", "Ñancucheo" };
// %1 is replaced by the surname, so each pattern needs it.
const char* const kFirms[] = { "%1 Hnos. S.A.", "Agropecuaria %1 S.R.L.", "Estancia %1", "Cabaña %1",
    "Establecimiento %1 S.A.", "Consignataria %1", "Frigorífico %1 S.A.", "Transportes %1", "%1 y Cía." };

void addAddressBook(World& w)
{
    auto& c = w.c;
    Rng r(w.o.seed ^ 0x5eed'0a11'17u);
    const int provinces = int(c.scalar(QStringLiteral("select count(*) from provincias")).toInt());
    const int towns = int(std::size(kTowns));
    Inserter loc(c, QStringLiteral("localidades"), 6);
    // Tops the table up to the number asked for: with 300 localities and twenty towns already
    // there, it writes numbers 21 to 300. An option of twenty or less adds nothing.
    for (int nro = towns + 1; nro <= w.o.localities; ++nro) {
        QString name = QString::fromUtf8(kTownRoots[r.uniform(0, int(std::size(kTownRoots)) - 1)]);
        if (r.chance(0.7))
            name = QString::fromUtf8(kTownStarts[r.uniform(0, int(std::size(kTownStarts)) - 1)]) + QLatin1Char(' ')
                + name;
        name += QString::fromUtf8(kTownEnds[r.uniform(0, int(std::size(kTownEnds)) - 1)]);
        // The lower bound of one for the provinces keeps the draw valid when that table is empty.
        loc.add({ nro, name, r.uniform(1, std::max(1, provinces)), QString::number(r.uniform(1000, 9499)),
            r.chance(0.1) ? QString() : QStringLiteral("0") + QString::number(r.uniform(2200, 3899)), r.chance(0.02) });
    }
    // The highest locality number a person may point to; the fixed towns exist even when the
    // option asks for fewer.
    const int places = std::max(towns, w.o.localities);

    Inserter prov(c, QStringLiteral("Proveedores"), 13);
    // Numbers go on from the persons already there, and number 0 counts: with 80 written before
    // and 200 asked for, this adds 81 to 199. They stay out of the World's suppliers, buyers and
    // owners, so the cattle's notes do not draw on them.
    for (int nro = int(w.people.size()); nro < w.o.persons; ++nro) {
        const bool firm = r.chance(0.45);
        const QString surname = r.chance(0.5) ? QString::fromUtf8(kSurnames[r.uniform(0, 29)])
                                              : QString::fromUtf8(kMoreSurnames[r.uniform(0, 29)]);
        QString name = firm ? QString::fromUtf8(kFirms[r.uniform(0, int(std::size(kFirms)) - 1)]).arg(surname)
                            : QStringLiteral("%1, %2").arg(surname, QString::fromUtf8(kFirstNames[r.uniform(0, 14)]));
        // Saved through the screen the names are upper case; imported ones keep their case.
        if (r.chance(0.6))
            name = name.toUpper();
        const bool supplier = r.chance(0.5), buyer = r.chance(0.3);
        // Whoever came out neither supplier nor buyer becomes an owner, so each person has at
        // least one role.
        const bool owner = r.chance(0.15) || (!supplier && !buyer);
        // The prefix goes with the kind of person: 30 for a firm, 20 or 27 for an individual.
        QString cuitText = cuit(r, firm ? 30 : (r.chance(0.5) ? 20 : 27));
        // Three forms on purpose, as in a file typed by many hands: about 80 % with dashes
        // (20-00000002-8), 10 % as eleven plain digits and 10 % blank. Code that reads the column
        // meets all of them.
        if (r.chance(0.8))
            cuitText = cuitText.left(2) + QLatin1Char('-') + cuitText.mid(2, 8) + QLatin1Char('-') + cuitText.mid(10);
        else if (r.chance(0.5))
            cuitText.clear();
        // One person in ten gets locality 0, which matches none of the localities written here, as
        // these start at 1.
        prov.add({ nro, name, cuitText, r.uniform(0, 7),
            QStringLiteral("%1 %2")
                .arg(r.chance(0.3) ? QStringLiteral("Ruta %1 Km").arg(r.uniform(1, 40)) : QStringLiteral("Calle"))
                .arg(r.uniform(1, 3000)),
            r.chance(0.1) ? 0 : r.uniform(1, places), QString(),
            QStringLiteral("0%1-4%2").arg(r.uniform(2200, 3899)).arg(r.uniform(10000, 99999)), QString(), 0.0, supplier,
            buyer, owner });
        // A person's number is its position in w.people, and the delivery notes look names up by
        // it, so the name must be added along with its row and in the same order.
        w.people.push_back(name);
    }
}

} // namespace

void addPeopleAndLookups(World& w)
{
    w.say(QStringLiteral("Personas y tablas auxiliares"));
    auto& c = w.c;
    auto& r = w.rng;
    // An update, not an insert: the company's row must already be there, or nothing is written.
    c.execute(
        QStringLiteral("update mi_empresa set Empresa_Denominacion = ?, Empresa_Direccion = ?, Empresa_Telefono "
                       "= ?, Empresa_Mail = ?, Usar_Fifo = ?, Mostrar_Alarma_Stock = ?, Mostrar_Puntaje_Operarios "
                       "= ?, Mostrar_Alarma_Sucesos = ?, menuhac = ?"),
        { QStringLiteral("Feedlot La Velmora"), QStringLiteral("Ruta 8 km 231"), QStringLiteral("02477-430000"),
            QStringLiteral("administracion@lavelmora.com.ar"), true, true, true, true, true });

    Inserter loc(c, QStringLiteral("localidades"), 6);
    int nro = 1;
    for (const auto& t : kTowns)
        loc.add({ nro++, QString::fromUtf8(t[0]), QString::fromLatin1(t[1]).toInt(),
            QString::number(2000 + r.uniform(0, 7999)), QStringLiteral("0") + QString::number(r.uniform(2200, 3899)),
            false });

    // Persons: suppliers, buyers and owners of boarded cattle (person 0 is the feedlot).
    Inserter prov(c, QStringLiteral("Proveedores"), 13);
    // Takes position 0, so that a batch with owner 0 finds this name and person 1 lands at
    // position 1.
    w.people.push_back(QStringLiteral("Propio"));
    for (int i = 1; i <= 80; ++i) {
        const bool company = r.chance(0.4);
        const QString surname = QString::fromUtf8(kSurnames[r.uniform(0, 29)]);
        const QString name = company
            ? QStringLiteral("%1 Hnos. S.A.").arg(surname)
            : QStringLiteral("%1, %2").arg(surname, QString::fromUtf8(kFirstNames[r.uniform(0, 14)]));
        // Persons 1 to 30 are suppliers, 31 to 60 buyers and 61 to 80 owners, so none of the three
        // lists the cattle step picks from is empty.
        const int role = i <= 30 ? 0 : (i <= 60 ? 1 : 2);
        // After the loop over the towns nro is one past the last number, hence the nro - 1 as the
        // highest locality.
        prov.add({ i, name, cuit(r, company ? 30 : 20), r.uniform(1, 6),
            QStringLiteral("Calle %1 %2").arg(r.uniform(1, 60)).arg(r.uniform(100, 2999)), r.uniform(1, nro - 1),
            QString(), QStringLiteral("0%1-4%2").arg(r.uniform(2200, 3899)).arg(r.uniform(10000, 99999)), QString(),
            0.0, role == 0, role == 1, role == 2 });
        (role == 0 ? w.suppliers : role == 1 ? w.buyers : w.owners).push_back(i);
        w.people.push_back(name);
    }
    // Runs after the eighty persons because it numbers on from the size of w.people.
    addAddressBook(w);

    Inserter gastos(c, QStringLiteral("Gastos"), 2);
    for (const char* g : { "Flete", "Comision", "Guia de traslado", "Sanidad", "Balanza publica", "Seguro" })
        gastos.add({ none(), QString::fromUtf8(g) });

    // Doses as the catalogue writes them ("2,00").
    Inserter prod(c, QStringLiteral("Productos"), 4);
    const struct {
        const char* name;
        double dose;
    } products[] = { { "Ivermectina 1%", 5 }, { "Vacuna aftosa", 2 }, { "Vacuna clostridial", 5 },
        { "Vitamina ADE", 5 }, { "Oxitetraciclina LA", 20 }, { "Doramectina", 5 }, { "Vacuna respiratoria", 2 },
        { "Florfenicol", 15 }, { "Antiparasitario oral", 10 }, { "Vacuna queratoconjuntivitis", 2 },
        { "Cobre inyectable", 2 }, { "Selenio", 5 } };
    for (const auto& p : products) {
        const QString name = QString::fromUtf8(p.name);
        const double price = std::round(r.real(20, 400)); // a dose unit (ml, g) costs that

        // The row takes the dose as text with a comma, while the World keeps it as a number to
        // work out what a treatment costs.
        const qint64 id = prod.add(
            { none(), name, QString::number(p.dose, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), price });
        w.products.push_back({ id, name, p.dose, price });
    }

    Inserter cats(c, QStringLiteral("categorias_hacienda"), 4);
    // The order is a contract: a class's number is its place here plus one. The tables of dry
    // matter and market factors below, and those of pen shares, entry weights and grown calves in
    // the cattle step, are indexed the same way, so a class inserted or moved here must be moved
    // in each of them.
    const struct {
        const char* name;
        double gain;
    } categories[] = { { "Ternero", 1.1 }, { "Ternera", 1.0 }, { "Novillito", 1.25 }, { "Vaquillona", 1.1 },
        { "Novillo", 1.35 }, { "Vaca", 1.0 }, { "Torito", 1.2 }, { "Toro", 1.0 } };
    for (const auto& k : categories) {
        // The id is left to the database, which counts from 1 in an empty table; prices and
        // recipes later refer to the class by that number.
        cats.add({ none(), QString::fromUtf8(k.name), k.gain, 1.0 });
        w.categories.push_back(QString::fromUtf8(k.name));
        w.categoryGains.push_back(k.gain);
    }

    Inserter act(c, QStringLiteral("actividad"), 2);
    for (const char* a : { "Engorde", "Recria", "Cuarentena", "Hoteleria" })
        act.add({ none(), QString::fromUtf8(a) });
    Inserter corral(c, QStringLiteral("Corral"), 3);
    // Sectors 1 to 18 belong to activity 1, 19 to 22 to activity 2, 23 and 24 to activity 3 and 25
    // to activity 4. addPens picks a pen's sector from these same ranges, so both must change
    // together.
    for (int i = 1; i <= 25; ++i)
        corral.add({ none(), QStringLiteral("Sector %1").arg(i), i <= 18 ? 1 : (i <= 22 ? 2 : (i <= 24 ? 3 : 4)) });

    Inserter turnos(c, QStringLiteral("turnos"), 2);
    for (const char* t : { "1", "2", "3" })
        turnos.add({ none(), QString::fromLatin1(t) });
    Inserter esc(c, QStringLiteral("escenarios"), 2);
    esc.add({ none(), QStringLiteral("Invierno") });
    esc.add({ none(), QStringLiteral("Verano") });
    Inserter ign(c, QStringLiteral("opciones_ignorar"), 2);
    for (const char* t : { "Corral vacio", "Comedero con sobrante", "Lluvia" })
        ign.add({ none(), QString::fromUtf8(t) });

    Inserter mix(c, QStringLiteral("mixers"), 6);
    for (int i = 1; i <= 4; ++i) {
        w.mixers.push_back(QStringLiteral("Mixer %1").arg(i));
        mix.add({ none(), QStringLiteral("00:1A:7D:DA:71:%1").arg(10 + i), w.mixers.back(), r.real(0.98, 1.02),
            r.uniform(8000, 14000), r.uniform(4500, 6500) });
    }

    // Operators sign in on the mixers' tablets: their passwords stay readable.
    Inserter users(c, QStringLiteral("usuario"), 11);
    // Nicks run from op01 to op10. The ids come from the database and are kept in the World.
    for (int i = 1; i <= 10; ++i) {
        const qint64 id = users.add(
            { 0, QString::fromUtf8(kSurnames[r.uniform(0, 29)]), QString::fromUtf8(kFirstNames[r.uniform(0, 9)]),
                r.uniform(20000000, 45000000), QString(), QString(), QString::number(r.uniform(1000, 9999)),
                QStringLiteral("op%1").arg(i, 2, 10, QLatin1Char('0')), true, false, none() });
        w.operators.push_back(int(id));
    }
    // With no nick given, no administrator is written; otherwise the password goes through
    // hashPassword first.
    if (!w.o.adminNick.isEmpty())
        users.add({ 1, QStringLiteral("Administrador"), w.o.adminNick, 0, QString(), QString(),
            startup::hashPassword(w.o.adminPassword), w.o.adminNick, false, true, none() });

    Inserter notas(c, QStringLiteral("notas"), 3);
    for (int i = 0; i < 20; ++i)
        notas.add({ none(), w.firstDay.addDays(r.uniform(0, int(w.firstDay.daysTo(w.o.lastDay)))),
            QStringLiteral("Revisar bebederos del sector %1 y pedir repuestos.").arg(r.uniform(1, 25)) });
}

// Prices follow one monthly index, so feed, cattle and boarding move together; each series has
// a little noise of its own.
void addPriceIndex(World& w)
{
    Rng r(w.o.seed ^ 0x1d3e7c01ULL);
    // One entry more than there are months: index 0 is the first day's price and index months the
    // current one. The monthly series built on it have the same length.
    w.index.assign(size_t(w.months) + 1, 1.0);
    double p = 1;
    for (int m = 1; m <= w.months; ++m) {
        // Each month rises by up to 4 % and never falls, so older prices are never above newer
        // ones before a series adds its noise.
        p *= r.real(1.0, 1.04);
        w.index[size_t(m)] = p;
    }
    // Scaled so that the newest month is 1 and a price given as today's can be multiplied
    // directly. Rises of 2 % and 3 % give 1, 1.02 and 1.0506, which become about 0.952, 0.971 and
    // 1.
    for (double& v : w.index)
        v /= p;
    // Covers the first day to one day past the last, both included.
    const int days = int(w.firstDay.daysTo(w.o.lastDay)) + 2;
    for (int k = 0; k < days; ++k)
        w.dayMonths.push_back(w.monthOf(w.firstDay.addDays(k)));
}

// Dated prices: a price per kilo per category and a stay price per month, a weekly milk price.
// The category prices pay for what a kilo of gain of the class costs to feed and board, as the
// market values the class, so results per batch come out close to zero.
void addDatedPrices(World& w)
{
    w.say(QStringLiteral("Precios por categoria, estadia y leche"));
    auto& c = w.c;
    Rng r(w.o.seed ^ 0x9e3779b9ULL);
    // The price of a day's stay in the newest month; earlier months follow from the index.
    const double stayNow = 120;
    Inserter est(c, QStringLiteral("Precio_x_Estadia"), 3);
    for (int m = 0; m <= w.months; ++m) {
        w.stayPrices.push_back(round2(stayNow * w.index[size_t(m)] * r.real(0.98, 1.02)));
        est.add({ none(), w.firstDay.addMonths(m), w.stayPrices.back() });
    }

    const double market[] = { 1.10, 1.05, 1.0, 0.97, 0.95, 0.80, 0.93, 0.82 };
    Inserter cat(c, QStringLiteral("Precio_x_Categoria"), 4);
    for (size_t k = 0; k < w.categories.size(); ++k) {
        double cost = 0, all = 0;
        int pens = 0;
        // Averages today's feed cost over the class's pens, so the pens and their recipes must
        // exist before this step.
        for (const Pen& p : w.pens) {
            const double head = w.feedCostHead(p, w.months);
            all += head;
            if (p.category == int(k) + 1) {
                cost += head;
                ++pens;
            }
        }
        // A class may have no pens, as addPens drops the minor ones in a small feedlot. It then
        // takes the mean of all pens, so that calves re-categorised into it still have a price.
        cost = pens ? cost / pens : all / double(std::max<size_t>(1, w.pens.size()));
        // A little below the cost of gain: on hand the cattle carry purchases made at older prices.
        const double now = (cost + stayNow) / w.categoryGains[k] * market[k % std::size(market)] * 0.97;
        std::vector<double> prices;
        for (int m = 0; m <= w.months; ++m) {
            prices.push_back(round2(now * w.index[size_t(m)] * r.real(0.99, 1.01)));
            cat.add({ none(), w.firstDay.addMonths(m), int(k) + 1, prices.back() });
        }
        // Read as [class number - 1][month], so a series must be added for each class, in order.
        w.categoryPrices.push_back(std::move(prices));
    }

    Inserter leche(c, QStringLiteral("Precio_Leche"), 2);
    // Starts from 450 brought back by 3.5 % a month, so that the weekly rises lead up to a price
    // of that size over any number of years.
    double litro = 450 / std::pow(1.035, w.months);
    for (QDate d = w.firstDay; d <= w.o.lastDay; d = d.addDays(7)) {
        litro *= r.real(0.995, 1.018);
        // Only the stored price is rounded; the running one keeps its decimals, so rounding errors
        // do not build up from week to week.
        leche.add({ d, std::round(litro * 1000) / 1000 });
    }
}

namespace {

// The feeds of a feedlot: dry matter as a fraction and price a kilo as fed today.
struct FeedKind {
    const char* name;
    double ms;
    double price;
    Role role;
};
// Feeds are taken from the top, so the order decides what a small sample has: fifteen feeds, water
// included, reach as far as Avena and hold no mineral. The ration and concentrate builders
// therefore have to cope with a role that has no feed.
const FeedKind kFeeds[] = { { "Maiz grano", 0.87, 200, Role::Grain }, { "Silo de maiz", 0.35, 55, Role::Silage },
    { "Silo de sorgo", 0.32, 45, Role::Silage }, { "Expeller de soja", 0.90, 380, Role::Protein },
    { "Harina de soja", 0.89, 420, Role::Protein }, { "Afrechillo de trigo", 0.88, 150, Role::Byproduct },
    { "Burlanda humeda", 0.32, 70, Role::Byproduct }, { "Heno de alfalfa", 0.86, 160, Role::Hay },
    { "Rollo de moha", 0.85, 90, Role::Hay }, { "Pellet de girasol", 0.90, 240, Role::Protein },
    { "Cascarilla de soja", 0.89, 130, Role::Byproduct }, { "Sorgo grano", 0.87, 170, Role::Grain },
    { "Cebada", 0.88, 190, Role::Grain }, { "Avena", 0.88, 180, Role::Grain }, { "Urea", 0.99, 800, Role::Mineral },
    { "Sal", 0.99, 150, Role::Mineral }, { "Carbonato de calcio", 0.99, 120, Role::Mineral },
    { "Nucleo vitaminico", 0.95, 1200, Role::Mineral }, { "Monensina", 0.95, 900, Role::Mineral },
    { "Gluten feed", 0.89, 210, Role::Protein }, { "Poroto de soja", 0.90, 400, Role::Protein },
    { "Rollo de pastura", 0.85, 80, Role::Hay }, { "Silo de pastura", 0.40, 50, Role::Silage },
    { "Maiz humedo", 0.70, 170, Role::Grain }, { "Afrecho de arroz", 0.90, 140, Role::Byproduct } };

double r3(double v)
{
    return fmt::roundHalfAway(v, 3);
}

// A row of the recipe screen's ingredient grid.
struct GridRow {
    int feed;
    double ms; // the feed's dry matter as the screen looks it up (two decimals)
    double kgMs;
    // A water row has no dry matter and a zero `ms`, so it must be kept out of the division by
    // `ms`; its kilos as fed are set by the nominal instead.
    bool water;
    // Filled by computeGrid: the share of the dry matter, the kilos as fed and the share of the
    // kilos as fed, both shares in percent.
    double porcMs = 0, kgTc = 0, porcTc = 0;
};

// The recipe screen's calculation (FrmRecetas.Calcular with its nominal step): shares and kilos
// as fed with the screen's roundings, the water moved until the nominal is reached.
void computeGrid(std::vector<GridRow>& rows, double nominal)
{
    // Each pass works out the shares and then corrects the water, so a correction needs another
    // pass to bring the shares up to date; the last pass only computes. With 9 kg of dry matter,
    // 15 kg as fed and a nominal of 50, the total has to be 18: water goes from 0 to 3 kg and the
    // next pass finds no difference and stops.
    for (int pass = 0; pass <= 10; ++pass) {
        double d = 0, a = 0;
        for (const GridRow& g : rows)
            d += g.kgMs;
        for (GridRow& g : rows) {
            if (g.water) {
                a += g.kgTc;
                continue;
            }
            g.porcMs = round2(r3(g.kgMs / d * 100));
            const double t = r3(g.kgMs / g.ms);
            g.kgTc = round2(t);
            // The total adds the three-decimal kilos, not the two-decimal ones kept in the row;
            // storedMs does the same, so both arrive at the same dry matter.
            a += t;
        }
        // A loop of its own, because the total as fed is known only once each row has been added.
        for (GridRow& g : rows)
            g.porcTc = round2(r3(g.kgTc / a * 100));
        // Without a nominal there is nothing to reach: the water stays as it was and one pass is
        // enough.
        if (pass == 10 || !(nominal > 0))
            break;
        const double n = fmt::roundHalfAway(d / nominal * 100, 5);
        const double diff = fmt::roundHalfAway(n - a, 5);
        const auto water = std::find_if(rows.begin(), rows.end(), [](const GridRow& g) { return g.water; });
        // Close enough when the difference rounds to zero at one decimal; without a water row
        // there is nothing to move.
        if (fmt::roundHalfEven(diff, 1) == 0 || water == rows.end())
            break;
        // Water cannot go below zero. A ration already wetter than its nominal stays so, and the
        // unchanged value ends the loop just below.
        const double moved = std::max(0.0, round2(water->kgTc + diff));
        if (moved == water->kgTc)
            break;
        water->kgTc = moved;
    }
}

// The dry matter of a stored recipe as the program's Calcular gives it.
double storedMs(const std::vector<GridRow>& rows)
{
    // Water adds to the kilos as fed only: 9 kg of dry matter in 15 kg of feed plus 3 kg of water
    // is 9 / 18, or 50 %.
    double d = 0, a = 0;
    for (const GridRow& g : rows) {
        d += g.kgMs;
        a += g.water ? g.kgTc : r3(g.kgMs / g.ms);
    }
    return round2(d / a * 100);
}

std::vector<RecipeLine> linesOf(const std::vector<GridRow>& rows)
{
    // The last field is an unrounded fraction of the kilos as fed, water included, so the
    // fractions of a recipe add up to 1. Costs use it rather than the percentage, which is
    // rounded.
    double total = 0;
    for (const GridRow& g : rows)
        total += g.kgTc;
    std::vector<RecipeLine> out;
    for (const GridRow& g : rows)
        out.push_back({ g.feed, g.kgMs, g.porcMs, g.kgTc, g.porcTc, g.kgTc / total });
    return out;
}

// The dry-matter kilos a head of each class of cattle: calves eat less than steers and cows.
const double kDryMatter[][2] = { { 8.0, 9.0 }, { 8.0, 8.8 }, { 9.0, 10.5 }, { 8.8, 10.0 }, { 10.5, 12.0 },
    { 10.5, 12.0 }, { 9.5, 11.0 }, { 11.0, 12.0 } };

// The shares of the dry matter of a feedlot ration: grain, forage, protein, by-products and
// minerals, from the feeds there are.
std::vector<std::pair<int, double>> composeRation(World& w)
{
    auto& r = w.rng;
    std::vector<std::pair<int, double>> parts;
    // Draws up to n different feeds of the given roles and splits the share between them, each
    // part moved by up to 20 %. With too few feeds the rest of the share is simply not given out,
    // and the scaling at the end makes up for it.
    auto add = [&](std::initializer_list<Role> roles, int n, double share) {
        std::vector<int> candidates;
        for (const Feed& f : w.feeds)
            if (std::find(roles.begin(), roles.end(), f.role) != roles.end()
                && std::none_of(parts.begin(), parts.end(), [&](const auto& p) { return p.first == f.id; }))
                candidates.push_back(f.id);
        for (int i = 0; i < n && !candidates.empty(); ++i) {
            const size_t k = size_t(r.uniform(0, int(candidates.size()) - 1));
            parts.emplace_back(candidates[k], share / n * r.real(0.8, 1.2));
            // A drawn feed leaves the candidates, so one call cannot pick it twice.
            candidates.erase(candidates.begin() + long(k));
        }
    };
    add({ Role::Grain }, r.uniform(1, 2), r.real(0.50, 0.65));
    add({ Role::Silage, Role::Hay }, r.uniform(1, 2), r.real(0.15, 0.30));
    if (r.chance(0.5))
        add({ Role::Concentrate }, 1, r.real(0.08, 0.15));
    else
        add({ Role::Protein }, 1, r.real(0.08, 0.15));
    if (r.chance(0.5))
        add({ Role::Byproduct }, 1, r.real(0.03, 0.10));
    if (r.chance(0.8))
        add({ Role::Mineral }, 1, r.real(0.005, 0.015));
    // Reached when none of the roles asked for had a feed: any two feeds but minerals, water and
    // leftovers make up the ration.
    if (parts.empty())
        add({ Role::Grain, Role::Silage, Role::Hay, Role::Protein, Role::Byproduct, Role::Concentrate }, 2, 1.0);
    // Brings the shares to a sum of 1, whatever was drawn or left out: 0.60, 0.20 and 0.10 add up
    // to 0.90 and become 0.667, 0.222 and 0.111.
    double total = 0;
    for (const auto& p : parts)
        total += p.second;
    for (auto& p : parts)
        p.second /= total;
    return parts;
}

// The grid of a ration of `kg` dry-matter kilos a head, with its water line when it has one.
std::vector<GridRow> rationGrid(
    const World& w, const std::vector<std::pair<int, double>>& parts, double kg, bool water, double nominal)
{
    std::vector<GridRow> rows;
    // A small mineral share could round to no kilos at all; the floor of 0.01 keeps its line in
    // the ration and the grid's dry-matter total above zero.
    for (const auto& [feed, share] : parts)
        rows.push_back({ feed, fmt::roundHalfAway(w.feed(feed).ms, 2), std::max(0.01, round2(kg * share)), false });
    // Feed 1 is the water. Its kilos start at zero and computeGrid raises them towards the
    // nominal.
    if (water)
        rows.push_back({ 1, 0.0, 0.0, true });
    computeGrid(rows, nominal);
    return rows;
}

} // namespace

void addFeedsAndRecipes(World& w)
{
    w.say(QStringLiteral("Alimentos, concentrados y dietas"));
    auto& c = w.c;
    auto& r = w.rng;
    // A feed's price for each month from 0 to months: today's price times the index, with noise,
    // so addPriceIndex must have run.
    auto monthly = [&](double now, double noise) {
        std::vector<double> v;
        for (int m = 0; m <= w.months; ++m)
            v.push_back(round2(now * w.index[size_t(m)] * r.real(1 - noise, 1 + noise)));
        return v;
    };
    Inserter ali(c, QStringLiteral("alimentos"), 27);
    w.feeds.push_back({ 1, QStringLiteral("Agua"), 0.0, Role::Water });
    for (int i = 2; i <= w.o.feeds; ++i) {
        // Past the end of the list the kinds start again with a lot number: feed 27 is the first
        // kind once more, named "Maiz grano lote 2".
        const int base = (i - 2) % int(std::size(kFeeds));
        const FeedKind& k = kFeeds[base];
        QString name = QString::fromUtf8(k.name);
        if (i - 2 >= int(std::size(kFeeds)))
            name += QStringLiteral(" lote %1").arg((i - 2) / int(std::size(kFeeds)) + 1);
        // Minerals keep their listed dry matter: 0.99 with 0.02 added would come out above 1.
        const double ms = k.role == Role::Mineral ? k.ms : round2(k.ms + r.real(-0.02, 0.02));
        ali.add({ i, name, ms, r.real(6, 45), r.real(2, 30), r.real(1, 10), r.real(5, 40), r.real(10, 60), r.real(1, 8),
            r.real(50, 85), r.real(2, 4), r.real(1.8, 3.2), r.real(1, 2), r.real(1.2, 2.2), r.real(0.1, 1),
            r.real(0.1, 0.8), r.real(0.1, 0.4), 0, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), none(),
            none(), QString(), true, false, false, false, r.uniform(3, 10) });
        w.feeds.push_back({ i, name, ms, k.role, 0, monthly(k.price * r.real(0.92, 1.08), 0.03) });
    }
    // Concentrates: protein cores with a grain or a by-product and minerals, at the price their
    // components give (Buscar_Precio_C) and their added percentage.
    Inserter conc(c, QStringLiteral("detalle_concentrado"), 4);
    // Marks where the plain feeds end. Concentrates are added to the same list behind it, so the
    // loops bounded by it never use a concentrate as a component of another.
    const size_t plain = w.feeds.size();
    for (int k = 1; k <= w.o.concentrates; ++k) {
        const int id = w.o.feeds + k;
        std::vector<std::pair<int, double>> parts;
        // Adds one feed of the role with a whole-number proportion, or nothing when there is no
        // such feed.
        auto take = [&](Role role, double lo, double hi) {
            std::vector<int> candidates;
            for (size_t i = 1; i < plain; ++i)
                if (w.feeds[i].role == role)
                    candidates.push_back(w.feeds[i].id);
            if (!candidates.empty())
                parts.emplace_back(r.pick(candidates), std::round(r.real(lo, hi)));
        };
        take(Role::Protein, 40, 70);
        take(r.chance(0.5) ? Role::Grain : Role::Byproduct, 10, 30);
        take(Role::Mineral, 3, 10);
        // Keeps the weights above zero for the divisions below.
        if (parts.empty())
            parts.emplace_back(w.feeds[size_t(r.uniform(1, int(plain) - 1))].id, 100.0);
        // The proportions are weights and need not add up to 100: 60 parts of 0.90 and 20 of 0.88
        // give (54 + 17.6) / 80 = 0.895 of dry matter.
        double msSum = 0, weights = 0;
        int orden = 1;
        for (const auto& [feed, prop] : parts) {
            conc.add({ id, feed, prop, orden });
            w.concentrateLines.push_back({ id, feed, prop, orden++ });
            msSum += w.feed(feed).ms * prop;
            weights += prop;
        }
        const double adicionado = round2(r.real(0, 8));
        std::vector<double> prices;
        for (int m = 0; m <= w.months; ++m) {
            double s = 0;
            for (const auto& [feed, prop] : parts)
                s += prop * w.feed(feed).priceIn(m);
            // Follows the components month by month: a weighted price of 300 with 5 % added is
            // 315.
            prices.push_back(r3(s / weights * (1 + adicionado / 100)));
        }
        const QString name = QStringLiteral("Concentrado %1").arg(QChar(u'A' + (k - 1) % 26));
        ali.add({ id, name, msSum / weights, none(), none(), none(), none(), none(), none(), none(), none(), none(),
            none(), none(), none(), none(), none(), 0, QString(), adicionado, w.firstDay, QString(), false, true,
            r.chance(0.5), false, none() });
        w.feeds.push_back({ id, name, msSum / weights, Role::Concentrate, adicionado, std::move(prices) });
    }
    Inserter leftover(c, QStringLiteral("alimentos"), 3);
    for (int k = 1; k <= 2; ++k) {
        const int id = w.o.feeds + w.o.concentrates + k;
        const QString name = QStringLiteral("Sobrante %1").arg(k);
        leftover.add({ id, name, 0.6 });
        // This column lies outside the three the Inserter fills, so it is set on its own. No
        // ration asks for the Leftover role, so these two never enter a recipe.
        c.execute(QStringLiteral("update alimentos set sobrante = -1 where id = ?"), { id });
        w.feeds.push_back({ id, name, 0.6, Role::Leftover });
    }

    // Monthly prices over the whole period; the newest one is current.
    Inserter price(c, QStringLiteral("precio_x_Alimento"), 6);
    // Starts at 1 to pass over the water and ends with the plain feeds: a concentrate's price is
    // worked out from its components and gets no rows here.
    for (size_t i = 1; i < plain; ++i)
        for (int m = 0; m <= w.months; ++m)
            price.add(
                { w.feeds[i].id, w.firstDay.addMonths(m), 3, w.feeds[i].prices[size_t(m)], m == w.months, none() });

    // Recipes as the recipe screen saves them, each with the versions it had before (a version
    // keeps the date its recipe had been saved with, so it is older than the recipe).
    Inserter diet(c, QStringLiteral("dietas"), 5);
    Inserter line(c, QStringLiteral("detalle_dieta"), 7);
    Inserter hdiet(c, QStringLiteral("H_dietas"), 6);
    Inserter hline(c, QStringLiteral("detalle_h_dieta"), 9);
    const int days = int(w.firstDay.daysTo(w.o.lastDay));
    for (int k = 1; k <= w.o.recipes; ++k) {
        Recipe rec;
        rec.id = k;
        // Recipes go round the classes: with eight classes, recipe 9 is the second for Ternero,
        // "Dieta Ternero 2". Fewer recipes than classes leave some classes without their own, and
        // addPens then falls back on another's.
        rec.category = (k - 1) % int(w.categories.size()) + 1;
        rec.name = QStringLiteral("Dieta %1 %2")
                       .arg(w.categories[size_t(rec.category - 1)])
                       .arg((k - 1) / int(w.categories.size()) + 1);
        const auto& range = kDryMatter[size_t(rec.category - 1) % std::size(kDryMatter)];
        const std::vector<std::pair<int, double>> parts = composeRation(w);
        const double kg = r.real(range[0], range[1]);
        const bool water = r.chance(0.4);
        // The nominal is set two to six points under the dry matter the same ration has without
        // water, so that there is water to add. That is why the grid is computed once dry before
        // the real one.
        if (water)
            rec.nominal = std::round(storedMs(rationGrid(w, parts, kg, false, 0)) - r.real(2, 6));
        const std::vector<GridRow> rows = rationGrid(w, parts, kg, water, rec.nominal);
        rec.lines = linesOf(rows);
        rec.msPercent = storedMs(rows);
        // Summed from the rounded lines rather than taken from the kilos drawn, so that the
        // recipe's total agrees with its stored rows.
        for (const RecipeLine& l : rec.lines)
            rec.kgMs += l.kgMs;
        for (int m = 0; m <= w.months; ++m) {
            double cost = 0;
            // The price of a kilo as fed, each feed counted by its fraction of the mix;
            // feedCostHead multiplies it by the kilos a head eats.
            for (const RecipeLine& l : rec.lines)
                cost += l.share * w.feed(l.feed).priceIn(m);
            rec.costAsFed.push_back(cost);
        }

        // The first day plus one to three later dates, sorted. The last one dates the current
        // recipe and those before it date its old versions, so each recipe has one to three
        // versions and the oldest dates from the first day.
        std::vector<QDate> saves { w.firstDay };
        for (int v = r.uniform(1, 3); v > 0; --v)
            saves.push_back(w.firstDay.addDays(r.uniform(30, std::max(31, days - 1))));
        std::sort(saves.begin(), saves.end());
        for (size_t v = 0; v + 1 < saves.size(); ++v) {
            // The same feeds in other shares and another ration of the class.
            std::vector<std::pair<int, double>> older = parts;
            double total = 0;
            // Scales each share in place and adds the new value to the total; the loop after it
            // brings the sum back to 1.
            for (auto& p : older)
                total += p.second *= r.real(0.9, 1.1);
            for (auto& p : older)
                p.second /= total;
            const std::vector<RecipeLine> lines
                = linesOf(rationGrid(w, older, r.real(range[0], range[1]), water, rec.nominal));
            // The version's new id ties its lines to it, while k ties both to the recipe.
            const qint64 h = hdiet.add({ none(), k, rec.name, saves[v], true, rec.nominal });
            int orden = 1;
            for (const RecipeLine& l : lines)
                hline.add({ h, k, w.feed(l.feed).name, l.feed, l.kgMs, l.porc, orden++, l.ctc, l.ptc });
        }
        diet.add({ k, rec.name, saves.back(), true, rec.nominal });
        int orden = 1;
        for (const RecipeLine& l : rec.lines)
            line.add({ k, l.feed, l.kgMs, l.porc, orden++, l.ctc, l.ptc });
        w.recipes.push_back(std::move(rec));
    }
}

// A few report definitions over the readings, so "Reportes Creados" lists something to run:
// the rows the designer's store writes (a report, its options and their grouping rows).
void addReportDefinitions(World& w)
{
    db::Connection& c = w.c;
    const QDate d = w.o.lastDay;
    // The dates go into the SQL as text between # marks, month first. The period is the thirty
    // days up to the last one.
    const QString hasta = d.toString(QStringLiteral("MM dd yyyy"));
    const QString desde = d.addDays(-30).toString(QStringLiteral("MM dd yyyy"));
    const QString periodo = QStringLiteral("v.Fecha between #%1# and #%2#").arg(desde, hasta);
    const QString corral = QStringLiteral("d.Descripcion like '%'");
    const QString corrales = QStringLiteral("SELECT descripcion FROM Corral ORDER BY descripcion");
    const QString desdeDescargas
        = QStringLiteral(" FROM lectura_viajes v INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ");
    auto reporte = [&](const QString& nombre, const QVariant& hijo) {
        return schema::insert(c, QStringLiteral("reportes"),
            { { QStringLiteral("Nombre"), nombre }, { QStringLiteral("Icono"), 0 }, { QStringLiteral("Hijo"), hijo } });
    };
    // Filters: (name, type, fragment, choices).
    using Filtro = std::array<QString, 4>;
    auto opcion = [&](qint64 id, int n, const QString& nombre, const QString& sql, const std::vector<Filtro>& filtros,
                      const QString& sub) {
        // The filters fill numbered columns counted from 1 (Filtro1, Tipo1, reemplazo1, SQL1), so
        // an option can have no more filters than the table has such columns.
        schema::ColumnValues v { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), n },
            { QStringLiteral("Nombre"), nombre }, { QStringLiteral("SQLdb"), sql },
            { QStringLiteral("subSqlDb"), sub } };
        for (size_t k = 0; k < filtros.size(); ++k) {
            const QString s = QString::number(k + 1);
            v.push_back({ QStringLiteral("Filtro") + s, filtros[k][0] });
            v.push_back({ QStringLiteral("Tipo") + s, filtros[k][1] });
            v.push_back({ QStringLiteral("reemplazo") + s, filtros[k][2] });
            v.push_back({ QStringLiteral("SQL") + s, filtros[k][3] });
        }
        schema::insert(c, QStringLiteral("detalle_reporte"), v);
    };
    auto agrupa = [&](qint64 id, int n, const QString& campo, const QString& operacion) {
        schema::insert(c, QStringLiteral("detalle_reporte_agrupa"),
            { { QStringLiteral("id"), id }, { QStringLiteral("opcion"), n }, { QStringLiteral("campo"), campo },
                { QStringLiteral("operacion"), operacion } });
    };
    // The fragments are the same strings the SQL below is put together from, so each one is found
    // in the statement word for word. Change the text in one place only and the two no longer
    // match.
    const std::vector<Filtro> filtros { Filtro { QStringLiteral("Periodo"), QStringLiteral("Fecha"), periodo, {} },
        Filtro { QStringLiteral("Corral:"), QStringLiteral("Texto"), corral, corrales } };

    const qint64 descargas = reporte(QStringLiteral("Descargas"), db::nullValue());
    opcion(descargas, 0, QStringLiteral("Por Dia"),
        QStringLiteral("SELECT v.Fecha, d.Kg_Sug AS [Kg Sugeridos'], d.Kg_Real AS [Kg Reales'], "
                       "d.Cabezas AS [Cabezas^], 0 AS [Desvio %]")
            + desdeDescargas + periodo + QStringLiteral(" AND ") + corral + QStringLiteral(" ORDER BY v.Fecha"),
        filtros, {});
    // The grouping rows name the columns without the ' and ^ marks their aliases end with in the
    // SQL.
    agrupa(descargas, 0, QStringLiteral("Fecha"), QStringLiteral("agrupa"));
    agrupa(descargas, 0, QStringLiteral("Kg Sugeridos"), QStringLiteral("Suma"));
    agrupa(descargas, 0, QStringLiteral("Kg Reales"), QStringLiteral("Suma"));
    agrupa(descargas, 0, QStringLiteral("Cabezas"), QStringLiteral("Promedia"));
    // The numbers in brackets are columns counted from 0, suggested and real kilos: 1000 and 1050
    // give 5. The query itself selects a plain 0 in this column.
    agrupa(descargas, 0, QStringLiteral("Desvio %"), QStringLiteral("((2) - (1)) / (1) * 100"));
    // columna1 in the second query stands for the trip's id, the second column selected here,
    // counted from 0; moving the columns means changing that name. In the Viajes report the id
    // comes first and the name is columna0.
    opcion(descargas, 1, QStringLiteral("Detalle"),
        QStringLiteral("SELECT v.Fecha, v.id AS Viaje, v.des_receta AS Receta, d.Descripcion AS Corral, "
                       "d.Kg_Sug AS [Kg Sugeridos'], d.Kg_Real AS [Kg Reales']")
            + desdeDescargas + periodo + QStringLiteral(" AND ") + corral + QStringLiteral(" ORDER BY v.Fecha, v.id"),
        filtros,
        QStringLiteral("SELECT c.Descripcion AS Alimento, c.Kg_Sug, c.Kg_Real FROM lectura_carga c "
                       "WHERE c.id_viaje = columna1 ORDER BY c.Descripcion"));

    const qint64 viajes = reporte(QStringLiteral("Viajes"), db::nullValue());
    opcion(viajes, 0, QStringLiteral("Viajes"),
        QStringLiteral("SELECT v.id AS Viaje, v.Fecha, v.turno AS Turno, v.des_receta AS Receta, "
                       "v.Kg_Tot_Sug AS [Kg Sugeridos'], v.Kg_Tot_Real AS [Kg Reales'] FROM lectura_viajes v WHERE ")
            + periodo + QStringLiteral(" ORDER BY v.Fecha, v.id"),
        { filtros[0] },
        QStringLiteral("SELECT d.Descripcion AS Corral, d.Cabezas, d.Kg_Real FROM lectura_descarga d "
                       "WHERE d.id_viaje = columna0 ORDER BY d.Descripcion"));
    // Takes the id of Viajes as its parent, so that report has to be written first.
    const qint64 cargas = reporte(QStringLiteral("Cargas por Alimento"), viajes);
    opcion(cargas, 0, QStringLiteral("Por Alimento"),
        QStringLiteral("SELECT c.Descripcion AS Alimento, Count(*) AS [Cargas'], Sum(c.Kg_Sug) AS [Kg Sugeridos'], "
                       "Sum(c.Kg_Real) AS [Kg Reales'] FROM lectura_viajes v INNER JOIN lectura_carga c "
                       "ON c.id_viaje = v.id WHERE ")
            + periodo + QStringLiteral(" GROUP BY c.Descripcion ORDER BY c.Descripcion"),
        { filtros[0] }, {});
}

} // namespace detail

void generateSampleFeedlot(db::Connection& c, const SampleOptions& o)
{
    detail::World w(o, c);
    {
        // One transaction for the steps up to the cattle. The index comes first since the feeds'
        // prices use it, the recipes before the pens that eat them, the pens before the dated
        // prices that average their feed cost, and the cattle last, as they are bought and sold at
        // those prices.
        db::Transaction tx(c);
        detail::addPeopleAndLookups(w);
        detail::addPriceIndex(w);
        detail::addFeedsAndRecipes(w);
        detail::addPens(w);
        detail::addDatedPrices(w);
        detail::addCattle(w);
        tx.commit();
    }
    detail::addFeeding(w);
    detail::addStock(w); // covers what the feeding loaded
    {
        db::Transaction tx(c);
        detail::addReportDefinitions(w);
        tx.commit();
    }
}

SampleOptions smallSample()
{
    // One year in small: 1200 heads in 60 batches over 12 pens make 20 heads a batch and five
    // batches a pen, and eight recipes give each class one. What is not set here keeps its
    // default.
    SampleOptions o;
    o.years = 1;
    o.pens = 12;
    o.head = 1200;
    o.batches = 60;
    o.feeds = 15;
    o.concentrates = 3;
    o.recipes = 8;
    o.minTripsPerDay = 6;
    o.maxTripsPerDay = 12;
    // 366 days cover the whole year, a leap year included.
    o.prescriptionDays = 366;
    o.batchShareDays = 366;
    o.persons = 200;
    o.localities = 300;
    return o;
}

// Returns the path of a finished sample for these options and key, generating it only when there
// is none yet. The file's name is a hash of what goes into it, so other options lead to another
// file and the old one is left alone.
QString cachedSampleFile(const SampleOptions& o, const QString& key)
{
    // Bump when the generator writes other rows.
    constexpr int kGeneratorVersion = 9;
    QCryptographicHash h(QCryptographicHash::Sha1);
    // An option that changes the rows has to be listed here, or a file made with another value of
    // it would be taken for this one. The three texts go in through a single arg call, so a
    // percent sign in one of them is not read as a placeholder.
    const QString fields = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                               .arg(kGeneratorVersion)
                               .arg(o.seed)
                               .arg(o.lastDay.toString(Qt::ISODate))
                               .arg(o.years)
                               .arg(o.pens)
                               .arg(o.head)
                               .arg(o.batches)
                               .arg(o.feeds)
                               .arg(o.concentrates)
        + QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
              .arg(o.persons)
              .arg(o.localities)
              .arg(o.recipes)
              .arg(o.minTripsPerDay)
              .arg(o.maxTripsPerDay)
              .arg(o.prescriptionDays)
              .arg(o.batchShareDays)
              .arg(o.adminNick, o.adminPassword, key)
        + QStringLiteral("|%1").arg(o.unsettledDays);
    h.addData(fields.toUtf8());
    h.addData(QByteArray::number(db::kNewPageSize)); // the pages a new file gets
    // A change to a table or an index changes the name as well, so a sample with an older
    // structure is not picked up.
    for (const auto& t : schema::tables()) {
        h.addData(schema::createTableSql(t, schema::kCurrent).toUtf8());
        h.addData(schema::createIndexSql(t).join(QLatin1Char(';')).toUtf8());
    }
    const QString path
        = QDir(QDir::tempPath())
              .filePath(QStringLiteral("velmor-sample-%1.db").arg(QString::fromLatin1(h.result().toHex().left(12))));
    if (QFile::exists(path))
        return path;
    // Written under a name of this process, then renamed: another process may be at it too.
    const QString partial = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // A run that was cut short may have left a file under the same process id.
    QFile::remove(partial);
    try {
        db::OpenOptions opts;
        opts.key = key;
        opts.fileLock = false; // renamed when done: no lock file is left under this name
        // The connection lives inside the try block, so it is gone before the file is renamed, and
        // on an exception before it is removed.
        auto c = schema::createNewDatabase(partial, opts);
        generateSampleFeedlot(*c, o);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not replace an existing file, so it fails when another process finished
    // first. Its file was made from the same inputs: this one is dropped and that one returned. It
    // is an error only when there is still no file under the final name.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        if (!QFile::exists(path))
            throw db::DbError(1, QStringLiteral("No se pudo guardar la base de muestra en %1").arg(path));
    }
    return path;
}

} // namespace vf::sample
