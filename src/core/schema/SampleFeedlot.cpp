#include "core/schema/SampleFeedlot.h"

#include "core/db/QuoteIdentifier.h"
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

quint64 Rng::next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::uniform(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    return lo + int(next() % quint64(hi - lo + 1));
}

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

Inserter::Inserter(db::Connection& c, const QString& table, int columns)
    : m_conn(c)
    , m_stmt(c.prepareNative(insertSql(c, table, columns)))
{ }

qint64 Inserter::add(const QVariantList& row)
{
    m_stmt.reset();
    m_stmt.bindAll(row);
    m_stmt.execute();
    return m_conn.lastInsertId();
}

namespace {

QVariant none()
{
    return db::nullValue();
}

const char* const kSurnames[]
    = { "Gonzalez", "Rodriguez", "Fernandez", "Lopez", "Martinez", "Garcia", "Perez", "Sanchez", "Romero", "Sosa",
          "Alvarez", "Torres", "Ruiz", "Ramirez", "Flores", "Benitez", "Acosta", "Medina", "Herrera", "Suarez",
          "Aguirre", "Gimenez", "Molina", "Castro", "Ortiz", "Silva", "Nuñez", "Luna", "Juarez", "Cabrera" };
const char* const kFirstNames[] = { "Juan", "Carlos", "Jorge", "Luis", "Miguel", "Roberto", "Daniel", "Marcelo",
    "Sergio", "Pablo", "Ana", "Maria", "Laura", "Silvia", "Claudia" };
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
    static const int weights[] = { 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 };
    for (;;) {
        QString digits = QString::number(prefix);
        for (int i = 0; i < 8; ++i)
            digits += QChar(u'0' + r.uniform(0, 9));
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += (digits[i].unicode() - u'0') * weights[i];
        const int check = 11 - sum % 11;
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
const char* const kMoreSurnames[] = { "Muñoz", "Peña", "Ibáñez", "Ávalos", "Álvarez", "Ordóñez", "Quiñones", "Gómez",
    "Díaz", "Martín", "Núñez", "Cáceres", "Godoy", "Ledesma", "Vega", "Ríos", "Ojeda", "Paz", "Rojas", "Villalba",
    "Aranda", "Bustos", "Correa", "Duarte", "Escobar", "Ferreyra", "Garay", "Luján", "Maidana", "Ñancucheo" };
const char* const kFirms[] = { "%1 Hnos. S.A.", "Agropecuaria %1 S.R.L.", "Estancia %1", "Cabaña %1",
    "Establecimiento %1 S.A.", "Consignataria %1", "Frigorífico %1 S.A.", "Transportes %1", "%1 y Cía." };

void addAddressBook(World& w)
{
    auto& c = w.c;
    Rng r(w.o.seed ^ 0x5eed'0a11'17u);
    const int provinces = int(c.scalar(QStringLiteral("select count(*) from provincias")).toInt());
    const int towns = int(std::size(kTowns));
    Inserter loc(c, QStringLiteral("localidades"), 6);
    for (int nro = towns + 1; nro <= w.o.localities; ++nro) {
        QString name = QString::fromUtf8(kTownRoots[r.uniform(0, int(std::size(kTownRoots)) - 1)]);
        if (r.chance(0.7))
            name = QString::fromUtf8(kTownStarts[r.uniform(0, int(std::size(kTownStarts)) - 1)]) + QLatin1Char(' ')
                + name;
        name += QString::fromUtf8(kTownEnds[r.uniform(0, int(std::size(kTownEnds)) - 1)]);
        loc.add({ nro, name, r.uniform(1, std::max(1, provinces)), QString::number(r.uniform(1000, 9499)),
            r.chance(0.1) ? QString() : QStringLiteral("0") + QString::number(r.uniform(2200, 3899)), r.chance(0.02) });
    }
    const int places = std::max(towns, w.o.localities);

    Inserter prov(c, QStringLiteral("Proveedores"), 13);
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
        const bool owner = r.chance(0.15) || (!supplier && !buyer);
        QString cuitText = cuit(r, firm ? 30 : (r.chance(0.5) ? 20 : 27));
        if (r.chance(0.8))
            cuitText = cuitText.left(2) + QLatin1Char('-') + cuitText.mid(2, 8) + QLatin1Char('-') + cuitText.mid(10);
        else if (r.chance(0.5))
            cuitText.clear();
        prov.add({ nro, name, cuitText, r.uniform(0, 7),
            QStringLiteral("%1 %2")
                .arg(r.chance(0.3) ? QStringLiteral("Ruta %1 Km").arg(r.uniform(1, 40)) : QStringLiteral("Calle"))
                .arg(r.uniform(1, 3000)),
            r.chance(0.1) ? 0 : r.uniform(1, places), QString(),
            QStringLiteral("0%1-4%2").arg(r.uniform(2200, 3899)).arg(r.uniform(10000, 99999)), QString(), 0.0, supplier,
            buyer, owner });
        w.people.push_back(name);
    }
}

} // namespace

void addPeopleAndLookups(World& w)
{
    w.say(QStringLiteral("Personas y tablas auxiliares"));
    auto& c = w.c;
    auto& r = w.rng;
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
    w.people.push_back(QStringLiteral("Propio"));
    for (int i = 1; i <= 80; ++i) {
        const bool company = r.chance(0.4);
        const QString surname = QString::fromUtf8(kSurnames[r.uniform(0, 29)]);
        const QString name = company
            ? QStringLiteral("%1 Hnos. S.A.").arg(surname)
            : QStringLiteral("%1, %2").arg(surname, QString::fromUtf8(kFirstNames[r.uniform(0, 14)]));
        const int role = i <= 30 ? 0 : (i <= 60 ? 1 : 2);
        prov.add({ i, name, cuit(r, company ? 30 : 20), r.uniform(1, 6),
            QStringLiteral("Calle %1 %2").arg(r.uniform(1, 60)).arg(r.uniform(100, 2999)), r.uniform(1, nro - 1),
            QString(), QStringLiteral("0%1-4%2").arg(r.uniform(2200, 3899)).arg(r.uniform(10000, 99999)), QString(),
            0.0, role == 0, role == 1, role == 2 });
        (role == 0 ? w.suppliers : role == 1 ? w.buyers : w.owners).push_back(i);
        w.people.push_back(name);
    }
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
        const double price = std::round(r.real(150, 2500));
        const qint64 id = prod.add(
            { none(), name, QString::number(p.dose, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), price });
        w.products.push_back({ id, name, p.dose, price });
    }

    Inserter cats(c, QStringLiteral("categorias_hacienda"), 4);
    const struct {
        const char* name;
        double gain;
    } categories[] = { { "Ternero", 0.9 }, { "Ternera", 0.8 }, { "Novillito", 1.1 }, { "Vaquillona", 0.95 },
        { "Novillo", 1.2 }, { "Vaca", 0.6 }, { "Torito", 1.0 }, { "Toro", 0.7 } };
    for (const auto& k : categories) {
        cats.add({ none(), QString::fromUtf8(k.name), k.gain, 1.0 });
        w.categories.push_back(QString::fromUtf8(k.name));
    }

    Inserter act(c, QStringLiteral("actividad"), 2);
    for (const char* a : { "Engorde", "Recria", "Cuarentena", "Hoteleria" })
        act.add({ none(), QString::fromUtf8(a) });
    Inserter corral(c, QStringLiteral("Corral"), 3);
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
    for (int i = 1; i <= 10; ++i) {
        const qint64 id = users.add(
            { 0, QString::fromUtf8(kSurnames[r.uniform(0, 29)]), QString::fromUtf8(kFirstNames[r.uniform(0, 9)]),
                r.uniform(20000000, 45000000), QString(), QString(), QString::number(r.uniform(1000, 9999)),
                QStringLiteral("op%1").arg(i, 2, 10, QLatin1Char('0')), true, false, none() });
        w.operators.push_back(int(id));
    }
    if (!w.o.adminNick.isEmpty())
        users.add({ 1, QStringLiteral("Administrador"), w.o.adminNick, 0, QString(), QString(),
            startup::hashPassword(w.o.adminPassword), w.o.adminNick, false, true, none() });

    Inserter notas(c, QStringLiteral("notas"), 3);
    for (int i = 0; i < 20; ++i)
        notas.add({ none(), w.firstDay.addDays(r.uniform(0, int(w.firstDay.daysTo(w.o.lastDay)))),
            QStringLiteral("Revisar bebederos del sector %1 y pedir repuestos.").arg(r.uniform(1, 25)) });
}

// Dated prices: a price per kilo per category and a stay price per month, a weekly milk price.
// Their own random stream, so the rest of the sample stays as it was.
void addDatedPrices(World& w)
{
    w.say(QStringLiteral("Precios por categoria, estadia y leche"));
    auto& c = w.c;
    Rng r(w.o.seed ^ 0x9e3779b9ULL);
    const int months = w.o.years * 12;
    const double inflacion = std::pow(1.035, months);
    const std::map<QString, double> finales { { QStringLiteral("Ternero"), 2000 }, { QStringLiteral("Ternera"), 1900 },
        { QStringLiteral("Novillito"), 1850 }, { QStringLiteral("Vaquillona"), 1800 },
        { QStringLiteral("Novillo"), 1700 }, { QStringLiteral("Vaca"), 1200 }, { QStringLiteral("Torito"), 1600 },
        { QStringLiteral("Toro"), 1300 } };
    Inserter cat(c, QStringLiteral("Precio_x_Categoria"), 4);
    for (const db::Row& k : c.query(QStringLiteral("select id_cat, categoria from categorias_hacienda")).rows()) {
        const auto f = finales.find(k[1].toString());
        double p = (f == finales.end() ? 1500 : f->second) / inflacion;
        for (int m = 0; m <= months; ++m) {
            p *= r.real(1.0, 1.07);
            cat.add({ none(), w.firstDay.addMonths(m), k[0].toInt(), std::round(p * 100) / 100 });
        }
    }
    Inserter est(c, QStringLiteral("Precio_x_Estadia"), 3);
    double estadia = 900 / inflacion;
    for (int m = 0; m <= months; ++m) {
        estadia *= r.real(1.0, 1.07);
        est.add({ none(), w.firstDay.addMonths(m), std::round(estadia * 100) / 100 });
    }
    Inserter leche(c, QStringLiteral("Precio_Leche"), 2);
    double litro = 450 / inflacion;
    for (QDate d = w.firstDay; d <= w.o.lastDay; d = d.addDays(7)) {
        litro *= r.real(0.995, 1.018);
        leche.add({ d, std::round(litro * 1000) / 1000 });
    }
}

void addFeedsAndRecipes(World& w)
{
    w.say(QStringLiteral("Alimentos, concentrados y dietas"));
    auto& c = w.c;
    auto& r = w.rng;
    const char* const names[] = { "Maiz grano", "Silo de maiz", "Silo de sorgo", "Expeller de soja", "Harina de soja",
        "Afrechillo de trigo", "Burlanda humeda", "Heno de alfalfa", "Rollo de moha", "Pellet de girasol",
        "Cascarilla de soja", "Sorgo grano", "Cebada", "Avena", "Urea", "Sal", "Carbonato de calcio",
        "Nucleo vitaminico", "Monensina", "Gluten feed", "Poroto de soja", "Rollo de pastura", "Silo de pastura",
        "Maiz humedo", "Afrecho de arroz" };
    Inserter ali(c, QStringLiteral("alimentos"), 27);
    Feed agua { 1, QStringLiteral("Agua"), 0.0, 0.0, false, false };
    w.feeds.push_back(agua);
    for (int i = 2; i <= w.o.feeds; ++i) {
        const int base = (i - 2) % 25;
        QString name = QString::fromUtf8(names[base]);
        if (i - 2 >= 25)
            name += QStringLiteral(" lote %1").arg((i - 2) / 25 + 1);
        const double ms = base == 14 || base == 15 || base == 16 ? 0.99 : std::round(r.real(0.30, 0.92) * 100) / 100;
        const double price = std::round(r.real(80, 900) * 100) / 100;
        ali.add({ i, name, ms, r.real(6, 45), r.real(2, 30), r.real(1, 10), r.real(5, 40), r.real(10, 60), r.real(1, 8),
            r.real(50, 85), r.real(2, 4), r.real(1.8, 3.2), r.real(1, 2), r.real(1.2, 2.2), r.real(0.1, 1),
            r.real(0.1, 0.8), r.real(0.1, 0.4), 0, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), none(),
            none(), QString(), true, false, false, false, r.uniform(3, 10) });
        w.feeds.push_back({ i, name, ms, price, false, false });
    }
    // Concentrates: mixtures of plain feeds.
    Inserter conc(c, QStringLiteral("detalle_concentrado"), 4);
    const int plain = int(w.feeds.size());
    for (int k = 1; k <= w.o.concentrates; ++k) {
        const int id = w.o.feeds + k;
        const int parts = r.uniform(3, 6);
        double msSum = 0;
        double priceSum = 0;
        double weights = 0;
        for (int p = 1; p <= parts; ++p) {
            const Feed& f = w.feeds[size_t(r.uniform(1, plain - 1))];
            const double prop = std::round(r.real(5, 60));
            conc.add({ id, f.id, prop, p });
            w.concentrateLines.push_back({ id, f.id, prop, p });
            msSum += f.ms * prop;
            priceSum += f.price * prop;
            weights += prop;
        }
        const QString name = QStringLiteral("Concentrado %1").arg(QChar(u'A' + (k - 1) % 26));
        ali.add({ id, name, msSum / weights, none(), none(), none(), none(), none(), none(), none(), none(), none(),
            none(), none(), none(), none(), none(), 0, QString(), r.real(0, 8), w.firstDay, QString(), false, true,
            r.chance(0.5), false, none() });
        w.feeds.push_back({ id, name, msSum / weights, priceSum / weights, true, false });
    }
    Inserter leftover(c, QStringLiteral("alimentos"), 3);
    for (int k = 1; k <= 2; ++k) {
        const int id = w.o.feeds + w.o.concentrates + k;
        const QString name = QStringLiteral("Sobrante %1").arg(k);
        leftover.add({ id, name, 0.6 });
        c.execute(QStringLiteral("update alimentos set sobrante = -1 where id = ?"), { id });
        w.feeds.push_back({ id, name, 0.6, 0.0, false, true });
    }

    // Monthly prices over the whole period; the newest one is current.
    Inserter price(c, QStringLiteral("precio_x_Alimento"), 6);
    const int months = w.o.years * 12;
    for (int i = 1; i < plain; ++i) {
        Feed& f = w.feeds[size_t(i)];
        double p = f.price / std::pow(1.035, months);
        for (int m = 0; m <= months; ++m) {
            p *= r.real(1.0, 1.07);
            price.add({ f.id, w.firstDay.addMonths(m), 3, std::round(p * 100) / 100, m == months, none() });
        }
        f.price = std::round(p * 100) / 100;
    }

    // Recipes and an older version of each.
    Inserter diet(c, QStringLiteral("dietas"), 5);
    Inserter line(c, QStringLiteral("detalle_dieta"), 7);
    Inserter hdiet(c, QStringLiteral("H_dietas"), 6);
    Inserter hline(c, QStringLiteral("detalle_h_dieta"), 9);
    const int feedCount = int(w.feeds.size()) - 2; // without the leftovers
    for (int k = 1; k <= w.o.recipes; ++k) {
        Recipe rec;
        rec.id = k;
        rec.name = QStringLiteral("Dieta %1 %2")
                       .arg(w.categories[size_t((k - 1) % w.categories.size())])
                       .arg((k - 1) / 8 + 1);
        const int n = r.uniform(4, 8);
        double total = 0;
        for (int i = 0; i < n; ++i) {
            RecipeLine l { w.feeds[size_t(r.uniform(1, feedCount - 1))].id, r.real(1, 40) };
            total += l.share;
            rec.lines.push_back(l);
        }
        double ms = 0;
        for (auto& l : rec.lines) {
            l.share /= total;
            for (const auto& f : w.feeds)
                if (f.id == l.feed)
                    ms += l.share * f.ms * 100;
        }
        rec.msPercent = ms;
        diet.add({ k, rec.name, w.firstDay, false, std::round(ms) });
        const qint64 h
            = hdiet.add({ none(), k, rec.name, w.firstDay.addDays(w.o.years * 365 / 2), false, std::round(ms) });
        int orden = 1;
        for (const auto& l : rec.lines) {
            const double qty = std::round(l.share * 1000) / 10;
            line.add({ k, l.feed, qty, qty, orden, qty, l.share * 100 });
            hline.add({ h, k, QStringLiteral("Alimento %1").arg(l.feed), l.feed, qty, qty, orden, qty, l.share * 100 });
            ++orden;
        }
        w.recipes.push_back(std::move(rec));
    }
}

namespace {

QString remito(int n)
{
    return QStringLiteral("0001-%1").arg(n, 8, 10, QLatin1Char('0'));
}

struct CattleWriters {
    Inserter notes, lines, settlements, settlementLines, weighings, treatments, treated;
    int noteNo = 0;
    CattleWriters(db::Connection& c)
        : notes(c, QStringLiteral("Remitos_Carne"), 26)
        , lines(c, QStringLiteral("Detalle_Rem_Carne"), 18)
        , settlements(c, QStringLiteral("Liquidaciones"), 6)
        , settlementLines(c, QStringLiteral("Detalle_liq"), 5)
        , weighings(c, QStringLiteral("Pesadas"), 17)
        , treatments(c, QStringLiteral("Tratamientos_Sanitarios"), 9)
        , treated(c, QStringLiteral("Detalle_trat_sanit"), 5)
    { }
};

const double kEntryKg[] = { 170, 160, 250, 240, 330, 380, 280, 450 };
const char* const kBreeds[] = { "Angus", "Hereford", "Braford", "Cruza", "Brangus", "Holando" };

// One delivery note with its lines and its settlement. kind: 0 purchase, 1 sale, 2 death.
qint64 writeNote(World& w, CattleWriters& cw, int kind, const QDate& day, int person,
    const std::vector<const BatchLine*>& lines, const std::vector<int>& heads, double kgFactor)
{
    auto& r = w.rng;
    const double pricePerKg = std::round(r.real(1400, 2600));
    // The last days' notes wait for their settlement: no amounts yet.
    const bool settled = day <= w.o.lastDay.addDays(-w.o.unsettledDays);
    double importe = 0;
    const qint64 note = cw.notes.add({ none(), 0, day, person, w.people[size_t(person)], QString(),
        QStringLiteral("Estancia %1").arg(r.uniform(1, 99)), r.uniform(1, 24), r.uniform(1, 20),
        QStringLiteral("%1").arg(r.uniform(100000, 999999)), day, QString::number(r.uniform(10000, 99999)),
        QStringLiteral("Transportes del Sur"), QStringLiteral("Chofer %1").arg(r.uniform(1, 40)),
        QStringLiteral("AB%1CD").arg(r.uniform(100, 999)), false, kind == 0, kind != 0, kind == 2, remito(++cw.noteNo),
        kind == 1 && r.chance(0.7), kind == 1 && r.chance(0.2), kind == 1 ? QStringLiteral("Frigorifico") : QString(),
        kind == 1, false, 0.0 });
    for (size_t i = 0; i < lines.size(); ++i) {
        const BatchLine& b = *lines[i];
        const double kg = b.kgCab * kgFactor;
        const double total = std::round(kg * heads[i]);
        const double amount = kind == 2 ? 0.0 : std::round(total * pricePerKg);
        importe += amount;
        cw.lines.add({ note, b.sexo, b.category, QString::number(b.pen), b.raza, heads[i], kg, total,
            kind == 2 ? QStringLiteral("Muerte") : QString(), b.tropa, b.id, b.intake,
            kind == 1 ? QStringLiteral("Vendido") : QString(), b.owner ? w.people[size_t(b.owner)] : QString(), b.owner,
            b.gain, settled || kind == 2 ? amount : 0.0, kind == 2 ? QStringLiteral("Neumonia") : QString() });
    }
    if (kind == 2)
        return note;
    const QDate settledOn = day.addDays(r.uniform(0, 10));
    const double freightShare = r.real(0.01, 0.03);
    if (!settled)
        return note;
    const qint64 liq = cw.settlements.add({ none(), settledOn, remito(cw.noteNo), 0.0, kind == 0, kind == 1 });
    cw.settlementLines.add({ liq, 0, note, QString(), importe });
    const double flete = std::round(importe * freightShare);
    cw.settlementLines.add({ liq, 1, 0, QStringLiteral("Flete"), flete });
    w.c.execute(QStringLiteral("update Liquidaciones set Importe = ? where ID_Liq = ?"), { importe + flete, liq });
    w.c.execute(
        QStringLiteral("update Remitos_Carne set id_liq = ?, Importe = ? where ID = ?"), { liq, importe, note });
    return note;
}

void writeHealthAndWeighings(World& w, CattleWriters& cw, const std::vector<BatchLine>& tropa, const QDate& until)
{
    auto& r = w.rng;
    // About 1.3 treatment lines a tropa (some 30 a week): a line per product and pen, on the
    // batch of the tropa standing in it, at intake and now and then a later one.
    auto treat = [&](const BatchLine& b, const QDate& day) {
        if (day > until)
            return;
        const Product& p = r.pick(w.products);
        const qint64 t = cw.treatments.add({ none(), day, QString::number(b.pen), p.id, p.name,
            QString::number(p.dose, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), p.price, b.head,
            std::round(p.dose * p.price * b.head * 100) / 100 });
        cw.treated.add({ t, b.tropa, w.categories[size_t(b.category - 1)], b.raza, b.head });
    };
    for (const auto& b : tropa) {
        if (r.chance(0.35))
            treat(b, b.entry.addDays(1));
        if (r.chance(0.1))
            treat(b, b.entry.addDays(r.uniform(21, 90)));
    }
    for (const auto& b : tropa) {
        for (int k = 0; k < 2; ++k) {
            const QDate day = b.entry.addDays(k == 0 ? 0 : r.uniform(40, 90));
            if (day > until)
                break;
            const double kg = b.kgCab + b.gain * b.entry.daysTo(day) + r.gauss() * 4;
            cw.weighings.add({ none(), day, b.head, QString::number(b.pen), b.id, b.category, b.sexo, b.raza, b.head,
                std::round(kg * 10) / 10, std::round(kg * b.head), b.tropa, b.intake, b.owner, b.gain, b.category,
                k == 0 ? 0.0 : std::round((b.gain + r.gauss() * 0.1) * 100) / 100 });
        }
    }
}

// A tropa: the lines of one purchase, over consecutive pens.
std::vector<BatchLine> makeTropa(
    World& w, int tropaNo, const QDate& entry, const std::vector<int>& heads, const std::vector<int>& pens)
{
    auto& r = w.rng;
    const int category = r.uniform(1, int(w.categories.size()));
    const bool male = category % 2 == 1 || category >= 7;
    const int owner = r.chance(0.2) ? r.pick(w.owners) : 0;
    const QString breed = QString::fromUtf8(kBreeds[r.uniform(0, 5)]);
    const double kg = kEntryKg[category - 1] + r.gauss() * 15;
    std::vector<BatchLine> lines;
    for (size_t i = 0; i < heads.size(); ++i)
        lines.push_back({ 0, pens[i], category, male ? QStringLiteral("Macho") : QStringLiteral("Hembra"), breed,
            heads[i], std::round(kg * 10) / 10, QString::number(tropaNo), 0, owner,
            std::round(r.real(0.8, 1.3) * 100) / 100, entry });
    return lines;
}

// Buys a tropa on `entry`: its lines on pens `order[first..]`, with their purchase note.
std::vector<BatchLine> buyTropa(World& w, CattleWriters& cw, int tropaNo, const QDate& entry,
    const std::vector<int>& heads, const std::vector<int>& order, int first)
{
    std::vector<int> pens;
    for (size_t k = 0; k < heads.size(); ++k)
        pens.push_back(order[(size_t(first) + k) % order.size()]);
    std::vector<BatchLine> tropa = makeTropa(w, tropaNo, entry, heads, pens);
    std::vector<const BatchLine*> refs;
    for (auto& b : tropa)
        refs.push_back(&b);
    const qint64 intake = writeNote(w, cw, 0, entry, w.rng.pick(w.suppliers), refs, heads, 1.0);
    for (auto& b : tropa)
        b.intake = intake;
    return tropa;
}

} // namespace

void addPensAndCattle(World& w)
{
    w.say(QStringLiteral("Corrales, tropas y movimientos de hacienda"));
    auto& c = w.c;
    auto& r = w.rng;
    const int days = int(w.firstDay.daysTo(w.o.lastDay));

    for (int i = 1; i <= w.o.pens; ++i) {
        const int activity = r.chance(0.85) ? 1 : (r.chance(0.6) ? 2 : 3);
        const int corral = activity == 1 ? r.uniform(1, 18) : (activity == 2 ? r.uniform(19, 22) : r.uniform(23, 24));
        w.pens.push_back({ i, 1, activity, corral, 0 });
    }

    // The lines on hand: the head spread evenly, in pairs, so the total is exact.
    const int lines = std::max(2, w.o.batches);
    std::vector<int> heads(size_t(lines), w.o.head / lines);
    heads.back() += w.o.head - (w.o.head / lines) * lines;
    for (int i = 0; i + 1 < lines; i += 2) {
        const int d = r.uniform(0, std::max(0, heads[size_t(i)] - 5));
        heads[size_t(i)] -= d / 2;
        heads[size_t(i + 1)] += d / 2;
    }
    std::vector<int> order(size_t(w.o.pens));
    for (int i = 0; i < w.o.pens; ++i)
        order[size_t(i)] = i + 1;
    for (int i = w.o.pens - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[size_t(r.uniform(0, i))]);

    // Pens first (their batches refer to them); totals and category once the batches are in.
    Inserter pens(c, QStringLiteral("rodeos"), 12);
    for (const auto& p : w.pens)
        pens.add({ QString::number(p.id), 0, QStringLiteral("Corral %1").arg(p.id), false, QString(), false, 0, 0.0,
            p.activity, p.corral, p.id % 10, QString() });

    CattleWriters cw(c);
    Inserter batchIns(c, QStringLiteral("detalle_rodeos"), 14);
    int tropaNo = 1000;
    const int stay = 200; // days a tropa stays, about

    // Tropas already sold: one generation of pens every `stay` days before the current one.
    const int generations = std::max(0, (days - stay) / stay);
    for (int g = 0; g < generations; ++g) {
        int j = 0;
        while (j < lines) {
            const int n = std::min(r.uniform(1, 5), lines - j);
            const QDate entry = w.firstDay.addDays(g * stay + r.uniform(0, stay / 4));
            std::vector<int> hs(heads.begin() + j, heads.begin() + j + n);
            std::vector<BatchLine> tropa = buyTropa(w, cw, ++tropaNo, entry, hs, order, j);
            std::vector<const BatchLine*> refs;
            for (auto& b : tropa)
                refs.push_back(&b);
            const QDate sale = entry.addDays(stay - r.uniform(0, 30));
            if (r.chance(0.1)) {
                writeNote(w, cw, 2, entry.addDays(r.uniform(5, 60)), 0, { refs[0] }, { 1 }, 1.0);
                hs[0] -= 1;
            }
            writeNote(
                w, cw, 1, sale, r.pick(w.buyers), refs, hs, 1.0 + tropa[0].gain * entry.daysTo(sale) / tropa[0].kgCab);
            writeHealthAndWeighings(w, cw, tropa, sale);
            j += n;
        }
        w.say(QStringLiteral("Tropas vendidas: generación %1 de %2").arg(g + 1).arg(generations));
    }

    // The tropas on hand.
    int j = 0;
    while (j < lines) {
        const int n = std::min(r.uniform(1, 5), lines - j);
        const QDate entry = w.o.lastDay.addDays(-r.uniform(5, std::min(days, stay - 10)));
        const std::vector<int> hs(heads.begin() + j, heads.begin() + j + n);
        std::vector<BatchLine> tropa = buyTropa(w, cw, ++tropaNo, entry, hs, order, j);
        for (auto& b : tropa) {
            const double kgNow = b.kgCab + b.gain * entry.daysTo(w.o.lastDay);
            b.id = batchIns.add(
                { QString::number(b.pen), none(), b.category, b.sexo, b.raza, b.head, std::round(kgNow * 10) / 10,
                    std::round(kgNow * b.head), b.tropa, b.intake, b.owner, b.gain, b.entry, w.o.lastDay });
            Pen& p = w.pens[size_t(b.pen - 1)];
            p.head += b.head;
            p.kilos += std::round(kgNow * b.head);
            p.category = b.category;
            w.batches.push_back(b);
        }
        writeHealthAndWeighings(w, cw, tropa, w.o.lastDay);
        j += n;
    }
    c.execute(QStringLiteral("update Detalle_Rem_Carne set ID_Det_Hac = 0 where Estado = 'Vendido'"));

    // Pen totals; each pen eats one of its category's recipes.
    for (auto& p : w.pens) {
        const int perCategory = std::max(1, int(w.recipes.size()) / int(w.categories.size()));
        p.recipe
            = ((p.category - 1) + int(w.categories.size()) * r.uniform(0, perCategory - 1)) % int(w.recipes.size());
        c.execute(QStringLiteral("update rodeos set id_cat = ?, cabezas = ?, produccion = ? where id = ?"),
            { p.category, p.head, p.kilos, QString::number(p.id) });
    }

    // Re-categorisations now and then.
    Inserter cambio(c, QStringLiteral("Cambio_categoria"), 11);
    for (int i = 0; i < std::min(500, int(w.batches.size())); ++i) {
        const BatchLine& b = w.batches[size_t(r.uniform(0, int(w.batches.size()) - 1))];
        cambio.add({ none(), b.entry.addDays(r.uniform(0, 30)), b.tropa, QString::number(b.pen), b.id, b.category,
            b.category, QStringLiteral("Administrador"), b.head, b.kgCab, b.gain });
    }
}

// A few report definitions over the readings, so "Reportes Creados" lists something to run:
// the rows the designer's store writes (a report, its options and their grouping rows).
void addReportDefinitions(World& w)
{
    db::Connection& c = w.c;
    const QDate d = w.o.lastDay;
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
    const std::vector<Filtro> filtros { Filtro { QStringLiteral("Periodo"), QStringLiteral("Fecha"), periodo, {} },
        Filtro { QStringLiteral("Corral:"), QStringLiteral("Texto"), corral, corrales } };

    const qint64 descargas = reporte(QStringLiteral("Descargas"), db::nullValue());
    opcion(descargas, 0, QStringLiteral("Por Dia"),
        QStringLiteral("SELECT v.Fecha, d.Kg_Sug AS [Kg Sugeridos'], d.Kg_Real AS [Kg Reales'], "
                       "d.Cabezas AS [Cabezas^], 0 AS [Desvio %]")
            + desdeDescargas + periodo + QStringLiteral(" AND ") + corral + QStringLiteral(" ORDER BY v.Fecha"),
        filtros, {});
    agrupa(descargas, 0, QStringLiteral("Fecha"), QStringLiteral("agrupa"));
    agrupa(descargas, 0, QStringLiteral("Kg Sugeridos"), QStringLiteral("Suma"));
    agrupa(descargas, 0, QStringLiteral("Kg Reales"), QStringLiteral("Suma"));
    agrupa(descargas, 0, QStringLiteral("Cabezas"), QStringLiteral("Promedia"));
    agrupa(descargas, 0, QStringLiteral("Desvio %"), QStringLiteral("((2) - (1)) / (1) * 100"));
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
        db::Transaction tx(c);
        detail::addPeopleAndLookups(w);
        detail::addFeedsAndRecipes(w);
        detail::addDatedPrices(w);
        detail::addPensAndCattle(w);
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
    SampleOptions o;
    o.years = 1;
    o.pens = 12;
    o.head = 1200;
    o.batches = 60;
    o.feeds = 15;
    o.concentrates = 3;
    o.recipes = 8;
    o.minTripsPerDay = 4;
    o.maxTripsPerDay = 6;
    o.prescriptionDays = 10;
    o.batchShareDays = 10;
    o.persons = 200;
    o.localities = 300;
    return o;
}

QString cachedSampleFile(const SampleOptions& o, const QString& key)
{
    // Bump when the generator writes other rows.
    constexpr int kGeneratorVersion = 8;
    QCryptographicHash h(QCryptographicHash::Sha1);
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
    QFile::remove(partial);
    try {
        db::OpenOptions opts;
        opts.key = key;
        opts.fileLock = false; // renamed when done: no lock file is left under this name
        auto c = schema::createNewDatabase(partial, opts);
        generateSampleFeedlot(*c, o);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        if (!QFile::exists(path))
            throw db::DbError(1, QStringLiteral("No se pudo guardar la base de muestra en %1").arg(path));
    }
    return path;
}

} // namespace vf::sample
