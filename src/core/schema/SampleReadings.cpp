// The sample's stock vouchers and its feeding: the plan, five years of mixer trips with their
// loads and discharges split over the batches in each pen, and the day's prescription.
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"
#include "core/schema/SampleWorld.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include <cmath>
#include <memory>

namespace vf::sample::detail {

namespace {

QVariant none()
{
    return db::nullValue();
}

// A feed's price on a day: the price in force that month.
double priceOn(const World& w, const Feed& f, const QDate& day)
{
    return f.priceIn(w.monthOf(day));
}

// The flags reach the header row in this order, and only `compra` changes what VoucherWriter does.
// Callers fill the struct by position, and since all five are bool, a swapped pair would still
// compile.
struct Voucher {
    QString descripcion;
    QString numero;
    bool ingreso, egreso, compra, produccion, recuento;
};

// Writes one voucher as a header row plus one detail row per feed, with an extra stock_compra row
// per feed for purchases. It keeps three prepared statements for its whole life and only a
// reference to the World, so the World and its connection must outlive it.
class VoucherWriter {
public:
    explicit VoucherWriter(World& w)
        : m_w(w)
        , m_head(w.c, QStringLiteral("Movimientos_stock"), 11)
        , m_line(w.c, QStringLiteral("detalle_Movimiento_stock"), 6)
        , m_layer(w.c, QStringLiteral("stock_compra"), 9)
    { }

    // lines: feed index and kilos.
    void write(const Voucher& v, const QDate& day, const std::vector<std::pair<int, double>>& lines)
    {
        // The totals are summed before anything is inserted, because the header stores them as
        // formatted text.
        double kg = 0;
        double money = 0;
        for (const auto& l : lines) {
            kg += l.second;
            money += l.second * priceOn(m_w, m_w.feeds[size_t(l.first)], day);
        }
        // The header goes in first because its returned id links the detail and stock_compra rows
        // to it.
        const qint64 id = m_head.add({ none(), v.descripcion, v.numero, day, v.ingreso, v.egreso, v.compra,
            v.produccion, v.recuento, fmt::Format(kg, QStringLiteral("#,##0.00")) + QStringLiteral(" Kg"),
            fmt::Format(money, QStringLiteral("$ #,##0.00")) });
        for (const auto& l : lines) {
            const Feed& f = m_w.feeds[size_t(l.first)];
            const double unit = priceOn(m_w, f, day);
            m_line.add({ id, f.id, l.second, unit, round2(unit * l.second), f.name });
            // Only purchases open a stock_compra row; production, counts and exits do not. It
            // holds 40 % of the kilos, rounded, beside the full amount: 12000 kg gives 4800 and
            // 12000.
            if (v.compra)
                m_layer.add({ none(), id, f.id, none(), day, std::round(l.second * 0.4), l.second, 0.0, unit });
        }
    }

private:
    World& m_w;
    Inserter m_head, m_line, m_layer;
};

} // namespace

// Derives purchases and production from the loads already in lectura_carga and lectura_viajes, so
// the trips must have been written by addFeeding beforehand. Without them `byWeek` stays empty and
// only the monthly counts and shrinkage are produced. Consumption is gathered into memory first,
// then the period is walked week by week inside one transaction.
void addStock(World& w)
{
    w.say(QStringLiteral("Comprobantes de stock"));
    auto& r = w.rng;
    // What the mixers loaded of each feed, per week: purchases (and the production of the
    // concentrates) come ahead of it and cover it, so stocks stay above zero as on a real feedlot.
    QHash<int, int> indexOf;
    // The query returns feed ids, while voucher lines carry positions in `w.feeds`, so this map
    // translates between them.
    for (size_t k = 0; k < w.feeds.size(); ++k)
        indexOf.insert(w.feeds[k].id, int(k));
    // Trip dates are compared as OLE day numbers, so the first day is turned into one too. The
    // query's integer division then numbers the weeks from 0: days 0 to 6 after the first day are
    // week 0, and day 13 is week 1.
    const qint64 firstOle = db::kOleEpoch.daysTo(w.firstDay);
    QHash<qint64, std::vector<std::pair<int, double>>> byWeek; // week -> (feed index, kilos)
    for (const auto& row : w.c.queryNative(QStringLiteral("SELECT l.id_alim, (CAST(v.Fecha AS INTEGER) - ?) / 7, "
                                                          "sum(l.Kg_Real) FROM lectura_carga l JOIN lectura_viajes v "
                                                          "ON l.id_viaje = v.id GROUP BY 1, 2"),
                                  { firstOle })
                               .rows()) {
        // Loads of a feed id that is not in the list, and weeks with no positive total, give no
        // voucher line.
        const auto it = indexOf.constFind(int(row.at(0).toInt()));
        if (it != indexOf.constEnd() && row.at(2).toDouble() > 0)
            byWeek[row.at(1).toInt()].emplace_back(*it, row.at(2).toDouble());
    }

    db::Transaction tx(w.c);
    VoucherWriter vw(w);
    const int plainFeeds = w.o.feeds;
    int purchaseNo = 0;
    int countNo = 0;
    int productionNo = 0;
    qint64 week = 0;
    // `day` and `week` advance together, which keeps `week` equal to the number the query worked
    // out for the seven days starting at `day`. Changing the step means changing the divisor in
    // the query as well.
    for (QDate day = w.firstDay; day <= w.o.lastDay; day = day.addDays(7), ++week) {
        std::vector<std::pair<int, double>> bought, made;
        // For a week that used 10300 kg, the margin gives 10712 to 11536 kg, which rounds up to 11
        // or 12 tonnes. A week without loads has an empty list and so no purchase or production.
        for (const auto& [feed, kg] : byWeek.value(week)) {
            // A little more than the week takes, in whole tonnes.
            const double kilos = std::ceil(kg * r.real(1.04, 1.12) / 1000) * 1000;
            // Concentrates are made on the feedlot and water comes from its own well.
            const Feed& f = w.feeds[size_t(feed)];
            (f.concentrate() || f.role == Role::Water ? made : bought).emplace_back(feed, kilos);
        }
        // Bought the day before the week starts, a few feeds per delivery note.
        for (size_t at = 0; at < bought.size();) {
            // Each note takes one to three feeds, capped by what is left, so the last note may be
            // shorter and the slice never runs past the end.
            const size_t parts = std::min(bought.size() - at, size_t(r.uniform(1, 3)));
            const std::vector<std::pair<int, double>> lines(
                bought.begin() + long(at), bought.begin() + long(at + parts));
            vw.write({ QStringLiteral("Compra"), QStringLiteral("0002-%1").arg(++purchaseNo, 8, 10, QLatin1Char('0')),
                         true, false, true, false, false },
                day.addDays(-1), lines);
            at += parts;
        }
        // All the concentrates and the water of the week share a single production voucher, dated
        // like the purchases.
        if (!made.empty())
            vw.write({ QStringLiteral("Produccion"), QStringLiteral("%1").arg(++productionNo, 8, 10, QLatin1Char('0')),
                         true, false, false, true, false },
                day.addDays(-1), made);
        // In steps of seven days exactly one date per calendar month falls on days 1 to 7, so this
        // runs once a month without remembering the last count.
        if (day.day() <= 7) {
            std::vector<std::pair<int, double>> count;
            // Counting starts at index 1 and stops before `plainFeeds`, so the feed at index 0 and
            // those from `plainFeeds` up are left out.
            for (int k = 1; k < plainFeeds; ++k)
                count.emplace_back(k, std::round(r.real(0, 4000)));
            vw.write({ QStringLiteral("Recuento"), QStringLiteral("%1").arg(++countNo, 8, 10, QLatin1Char('0')), true,
                         false, false, false, true },
                day, count);
            // The shrinkage follows a day after the count and takes its number from the same
            // counter: count 1, shrinkage 2, next count 3.
            vw.write({ QStringLiteral("Egreso por merma"), QStringLiteral("%1").arg(++countNo, 8, 10, QLatin1Char('0')),
                         false, true, false, false, true },
                day.addDays(1), { { r.uniform(1, plainFeeds - 1), std::round(r.real(100, 1500)) } });
        }
    }
    tx.commit();
}

namespace {

// One prepared statement per table, opened once and reused for every day of the run. Each number
// is how many leading columns a row supplies, so it has to change together with the matching `add`
// list. The `pres` group is used only on days that get a snapshot.
struct FeedingWriters {
    Inserter trips, loads, discharges, shares, history, events;
    Inserter pres, presTrips, presLoads, presDischarges, presOperators, presFeeds, presConc, presPens, presBatches,
        presBunks;
    explicit FeedingWriters(db::Connection& c)
        : trips(c, QStringLiteral("lectura_viajes"), 12)
        , loads(c, QStringLiteral("lectura_carga"), 13)
        , discharges(c, QStringLiteral("lectura_descarga"), 18)
        , shares(c, QStringLiteral("lectura_detalle_descarga"), 12)
        , history(c, QStringLiteral("historial_modificaciones"), 9)
        , events(c, QStringLiteral("sucesos"), 3)
        , pres(c, QStringLiteral("Prescripcion"), 4)
        , presTrips(c, QStringLiteral("Prescripcion_Viajes"), 11)
        , presLoads(c, QStringLiteral("Prescripcion_Detalle_alimentos"), 6)
        , presDischarges(c, QStringLiteral("Prescripcion_DESCARGA"), 6)
        , presOperators(c, QStringLiteral("Prescripcion_operarios"), 4)
        , presFeeds(c, QStringLiteral("prescripcion_alimentos"), 6)
        , presConc(c, QStringLiteral("prescripcion_detalle_concentrado"), 5)
        , presPens(c, QStringLiteral("prescripcion_rodeos"), 11)
        , presBatches(c, QStringLiteral("Prescripcion_detalle_rodeos"), 15)
        , presBunks(c, QStringLiteral("prescripcion_Lectura_Comederos"), 6)
    { }
};

// One bunk reading. What the pen should eat is `kgcab` corrected by `porc` percent, so 10 kg at 95
// % means 9.5 kg of dry matter a head. A pen can have more than one, told apart by `escenario`.
struct Bunk {
    int pen;
    int escenario;
    double kgcab;
    double porc;
};

// A pen on one day: the batches standing in it, their heads and kilos, and its class.
struct PenDay {
    // These point into `World::batches`, so that vector must not grow or be reordered while a
    // PenDay is in use.
    std::vector<const BatchLine*> batches;
    int heads = 0;
    double kilos = 0;
    int category = 0;
};

// Refills `herd` for one day, reusing its storage. The caller must have sized it to one entry per
// pen, as entries are found by pen id - 1. Both the snapshot and the trips read the result, so it
// has to run before them each day.
void herdOn(const World& w, const QDate& day, std::vector<PenDay>& herd)
{
    for (const Pen& p : w.pens) {
        PenDay& h = herd[size_t(p.id - 1)];
        h.batches.clear();
        h.heads = 0;
        h.kilos = 0;
        // A pen with no cattle that day keeps its own class; otherwise a batch present replaces it
        // below.
        h.category = p.category;
        for (size_t i : p.batches) {
            const BatchLine& b = w.batches[i];
            // The pen's batches are sorted by entry, so the first one still to come ends the
            // search. With unsorted batches this would drop cattle that are already there.
            if (b.entry > day)
                break;
            if (!b.presentOn(day))
                continue;
            const int n = b.headsOn(day);
            h.batches.push_back(&b);
            h.heads += n;
            // Kilos a head are rounded before multiplying and again after, exactly as the batch
            // rows of the snapshot do, so the pen's kilos match the sum of its batches. For
            // example, 350.126 becomes 350.13, and 100 heads make 35013.
            h.kilos += round2(round2(b.kgOn(day)) * n);
            // With several batches in the pen, the one that entered last decides the class.
            h.category = b.categoryOn(day);
        }
    }
}

// The day's prescription: a header and copies of every feed with its price, concentrate line,
// pen, batch and bunk reading as they stood that day.
qint64 writeSnapshot(
    World& w, FeedingWriters& fw, const QDate& day, const std::vector<PenDay>& herd, const std::vector<Bunk>& bunks)
{
    // The header comes first, since every other row of the snapshot carries its id.
    const qint64 id = fw.pres.add({ none(), day, db::calendarDateTime(day, QTime(6, 0)), 0.0 });
    const int month = w.monthOf(day);
    for (const auto& f : w.feeds)
        fw.presFeeds.add({ id, f.id, f.name,
            f.concentrate() ? QStringLiteral("Concentrado")
                            : (f.leftover() ? QStringLiteral("Sobrante") : QStringLiteral("Alimento")),
            f.priceIn(month), f.ms });
    for (const auto& l : w.concentrateLines)
        fw.presConc.add({ id, l.concentrate, l.feed, l.prop, l.orden });
    for (const auto& p : w.pens) {
        const PenDay& h = herd[size_t(p.id - 1)];
        fw.presPens.add({ id, QString::number(p.id), h.category, QStringLiteral("Corral %1").arg(p.id), false,
            QString(), false, h.heads, h.kilos, p.activity, p.corral });
    }
    for (const Bunk& b : bunks)
        fw.presBunks.add({ id, QString::number(b.pen), b.escenario, b.kgcab, b.porc, round2(b.kgcab * b.porc / 100) });
    // Empty pens have a row in prescripcion_rodeos with zero heads but add nothing here.
    for (const PenDay& h : herd)
        for (const BatchLine* b : h.batches) {
            const int n = b->headsOn(day);
            const double kg = round2(b->kgOn(day));
            fw.presBatches.add({ id, QString::number(b->pen), b->id, b->categoryOn(day), b->sexo, b->raza, n, kg,
                round2(kg * n), b->tropa, b->intake, b->owner, round2(b->gainOn(day)), b->entry, day });
        }
    // The caller puts this id on the day's trips and on their prescription rows.
    return id;
}

// Writes the standing plan: the bunk readings, one trip per recipe in each of two turns, and a few
// automatic exits. It opens no transaction of its own; addFeeding wraps the call in one.
void writePlan(World& w, const std::vector<Bunk>& bunks)
{
    auto& c = w.c;
    auto& r = w.rng;
    Inserter bunkRows(c, QStringLiteral("lectura_comederos"), 4);
    for (const Bunk& b : bunks)
        bunkRows.add({ QString::number(b.pen), b.escenario, b.kgcab, b.porc });
    Inserter trips(c, QStringLiteral("viajes"), 9);
    Inserter pens(c, QStringLiteral("viajes_descarga"), 5);
    Inserter ops(c, QStringLiteral("viajes_Operarios"), 2);
    for (int turn = 1; turn <= 2; ++turn) {
        for (size_t k = 0; k < w.recipes.size(); ++k) {
            std::vector<const Pen*> eaters;
            // `Pen::recipe` is a position in `w.recipes`, not a recipe id, so it is compared with
            // the loop index.
            for (const auto& p : w.pens)
                if (p.recipe == int(k))
                    eaters.push_back(&p);
            // A recipe that no pen eats gets no trip, which would otherwise have no discharges.
            if (eaters.empty())
                continue;
            const Recipe& rec = w.recipes[k];
            const qint64 id = trips.add({ none(), rec.name, w.o.lastDay, QTime(turn == 1 ? 7 : 15, 0),
                QString::number(turn), rec.id, 1, 1, false });
            int orden = 1;
            // Every pen is listed in both turns at 50 %, which together make its whole ration.
            for (const Pen* p : eaters)
                pens.add({ id, QString::number(p->id), 50.0, orden++, true });
            ops.add({ id, r.pick(w.operators) });
        }
    }
    // A few automatic exits.
    Inserter autoTrips(c, QStringLiteral("Viajes_Automaticos"), 12);
    Inserter autoLoads(c, QStringLiteral("Cargas_Automaticos"), 8);
    Inserter autoPens(c, QStringLiteral("Descargas_Automaticos"), 8);
    // Recipes and pens are paired by position, so there must be at least as many pens as automatic
    // exits written here.
    for (int i = 0; i < 3 && i < int(w.recipes.size()); ++i) {
        const Recipe& rec = w.recipes[size_t(i)];
        const qint64 id = autoTrips.add(
            { none(), 0, rec.id, rec.name, w.o.lastDay.addDays(1), 0, 0.0, 0.0, 0, none(), 0.0, w.o.lastDay });
        for (const auto& l : rec.lines)
            autoLoads.add(
                { id, l.feed, w.feed(l.feed).name, round2(l.share * 100), 0.0, 0.0, QTime(8, 0), r.pick(w.operators) });
        autoPens.add({ id, w.pens[size_t(i)].id, QStringLiteral("Corral %1").arg(w.pens[size_t(i)].id), 0, 0, 0, 0,
            round2(w.pens[size_t(i)].dmHead()) });
    }
}

} // namespace

// Writes the plan, then walks the days in order: refresh the herd, take the snapshot, group the
// pens into trips, and write each trip with its loads, discharges and batch shares. All random
// values come from the one generator in `w`, so adding, removing or moving a draw changes every
// row after it for the same seed.
void addFeeding(World& w)
{
    auto& c = w.c;
    auto& r = w.rng;
    // Each pen's bunk reading asks for its recipe's dry matter; the even pens have a second scenario.
    std::vector<Bunk> bunks;
    for (const Pen& p : w.pens) {
        // Only this first reading matches what the trips deliver, because they use the pen's own
        // `kgcab` and `porc`. The second scenario is recorded in the plan and the snapshots and
        // feeds nobody.
        bunks.push_back({ p.id, 1, p.kgcab, p.porc });
        if (p.id % 2 == 0)
            bunks.push_back({ p.id, 2, round2(p.kgcab * 1.1), round2(r.real(90, 110)) });
    }
    {
        // The inner block ends this transaction before the monthly ones begin.
        db::Transaction tx(c);
        writePlan(w, bunks);
        tx.commit();
    }

    FeedingWriters fw(c);
    std::vector<PenDay> herd(w.pens.size());
    // The last day counts as one of the days kept: 1 gives just the last day, and a number longer
    // than the whole period covers every day.
    const QDate presFrom = w.o.lastDay.addDays(1 - w.o.prescriptionDays);
    const QDate sharesFrom = w.o.lastDay.addDays(1 - w.o.batchShareDays);
    const int turnHour[] = { 6, 11, 16 };
    // Trip ids are numbered here from 1 and not taken from the insert, so lectura_viajes must hold
    // no trips beforehand.
    qint64 cloudId = 0;
    int month = -1;
    std::unique_ptr<db::Transaction> tx;
    for (QDate day = w.firstDay; day <= w.o.lastDay; day = day.addDays(1)) {
        // One transaction per calendar month. The starting value -1 matches no month, so the first
        // day always opens one. The old one must be committed before the new one is built, since
        // the assignment destroys the old object only afterwards.
        if (day.month() != month) {
            if (tx)
                tx->commit();
            tx = std::make_unique<db::Transaction>(c);
            month = day.month();
            w.say(QStringLiteral("Viajes de %1").arg(day.toString(QStringLiteral("MM/yyyy"))));
        }
        herdOn(w, day, herd);
        const int tripsToday = r.uniform(w.o.minTripsPerDay, w.o.maxTripsPerDay);
        // 0 stands for no snapshot that day: the trip then stores null and the prescription tables
        // are skipped.
        const qint64 presId = day >= presFrom ? writeSnapshot(w, fw, day, herd, bunks) : 0;
        // Every pen gets its whole ration: in two halves, or 40 %, 40 % and a third turn of 20 %
        // every other day.
        auto third = [&](const Pen& p) { return (p.id + day.day()) % 2 == 0; };
        // `turn` counts from 0 here. A ration of 8000 kg goes out as 4000 and 4000, or as 3200,
        // 3200 and 1600.
        auto shareOf = [&](const Pen& p, int turn) { return third(p) ? (turn < 2 ? 0.4 : 0.2) : 0.5; };
        int tripNo = 0;
        int done = 0;
        for (int turn = 0; turn < 3; ++turn) {
            // The turn's pens with cattle by recipe: a trip carries one recipe, and the turn's trips
            // are shared out over the recipes by their pens, at least one each.
            std::vector<std::vector<const Pen*>> byRecipe;
            // Gives each recipe's position in `byRecipe`, or -1 until its first pen turns up, so
            // `byRecipe` has no empty groups.
            std::vector<int> recipeAt(w.recipes.size(), -1);
            for (const auto& p : w.pens)
                if (herd[size_t(p.id - 1)].heads > 0 && (turn < 2 || third(p))) {
                    int& at = recipeAt[size_t(p.recipe)];
                    if (at < 0) {
                        at = int(byRecipe.size());
                        byRecipe.emplace_back();
                    }
                    byRecipe[size_t(at)].push_back(&p);
                }
            // The first two turns take two fifths each, rounded down, and the third takes the
            // rest: 52 trips split into 20, 20 and 12.
            const int allotted = turn < 2 ? tripsToday * 2 / 5 : tripsToday - done;
            done += allotted;
            // No pen may be fed on a turn (the third one, when no pen with cattle takes it).
            std::vector<size_t> count(byRecipe.size(), 1);
            // Hands out the trips left after each recipe has one. With more recipes than allotted
            // trips the loop does not run, and the turn makes more trips than allotted.
            for (int more = allotted - int(byRecipe.size()); more > 0 && !byRecipe.empty(); --more) {
                size_t best = 0; // the recipe with the most pens a trip
                // Compares pens per trip by cross-multiplying, which avoids fractions: 9 pens in 2
                // trips against 5 pens in 1 compares 9 with 10, so the second recipe gets the next
                // trip. On a tie the earlier one stays.
                for (size_t k = 1; k < byRecipe.size(); ++k)
                    if (byRecipe[k].size() * count[best] > byRecipe[best].size() * count[k])
                        best = k;
                // Once the most crowded recipe has a trip for each pen, so do the others, and
                // further trips would have nobody to feed.
                if (count[best] >= byRecipe[best].size())
                    break;
                ++count[best];
            }
            std::vector<std::vector<const Pen*>> trips;
            for (size_t k = 0; k < byRecipe.size(); ++k) {
                const auto& eaters = byRecipe[k];
                // Pens per trip, rounded up so that none is left over. This may use fewer trips
                // than counted: 5 pens over 4 trips gives 2 a trip, hence 3 trips of 2, 2 and 1.
                const size_t per = (eaters.size() + count[k] - 1) / count[k];
                for (size_t from = 0; from < eaters.size(); from += per)
                    trips.emplace_back(
                        eaters.begin() + long(from), eaters.begin() + long(std::min(eaters.size(), from + per)));
            }
            for (const std::vector<const Pen*>& fed : trips) {
                // Every pen in a trip eats the same recipe and no trip is empty, so the first pen
                // identifies it.
                const Recipe& rec = w.recipes[size_t(fed.front()->recipe)];
                const int op = r.pick(w.operators);
                // Trips start 12 minutes apart and return to the turn's hour after 20. `tripNo`
                // runs on through the day, so a later turn need not begin on the hour. The latest
                // start is 3 h 48 min in, before the next turn.
                const QTime start = QTime(turnHour[turn], 0).addSecs(int(tripNo % 20) * 12 * 60);
                ++tripNo;
                double sug = 0;
                int head = 0;
                std::vector<double> penKg;
                for (const Pen* pen : fed) {
                    const Pen& p = *pen;
                    const int n = herd[size_t(p.id - 1)].heads;
                    // Turns dry matter into kilos as fed: 250 heads at 9 kg for half a ration are
                    // 1125 kg dry, and at 60 % dry matter that is 1875 kg to load.
                    const double kg = std::round(n * p.dmHead() * shareOf(p, turn) / (rec.msPercent / 100));
                    penKg.push_back(kg);
                    sug += kg;
                    head += n;
                }
                // What the mixer really carried strays from the suggested kilos with a deviation
                // of 2 %; the discharges below are scaled to it.
                const double real = std::round(sug * (1 + r.gauss() * 0.02));
                const qint64 trip = ++cloudId;
                fw.trips.add({ trip, QString::number(turn + 1), rec.id, rec.name, day, head, sug, real, tripNo,
                    presId ? QVariant(presId) : none(), sug, r.pick(w.mixers) });
                if (presId) {
                    fw.presTrips.add({ presId, tripNo, rec.name, day, db::calendarDateTime(day, start),
                        QString::number(turn + 1), rec.id, QStringLiteral("General"), 1, sug, rec.msPercent });
                    fw.presOperators.add({ presId, tripNo, op, QStringLiteral("op%1").arg(op) });
                }
                // One clock runs through the trip, four minutes per load and then three per
                // discharge: with five loads from 6:00, the first discharge is at 6:20.
                QTime clock = start;
                for (const auto& l : rec.lines) {
                    const double ks = std::round(sug * l.share);
                    const double kr = std::round(ks * (1 + r.gauss() * 0.03));
                    const QString& name = w.feed(l.feed).name;
                    const qint64 mod = fw.loads.add({ trip, l.feed, name, round2(l.share * 100), ks, kr, clock, op,
                        QStringLiteral("T%1").arg(op), QStringLiteral("Tablet %1").arg(op), ks, none(), QString() });
                    // About one load in 2000 gets a change record, which refers to the load by the
                    // id just returned.
                    if (r.chance(0.0005))
                        fw.history.add({ none(), QStringLiteral("lectura_carga"), mod, day.addDays(1),
                            QStringLiteral("Administrador"), QStringLiteral("Kg Real"), kr, std::round(kr * 1.05),
                            QStringLiteral("10:15") });
                    if (presId)
                        fw.presLoads.add({ presId, tripNo, l.feed, name, round2(l.share * 100), ks });
                    clock = clock.addSecs(4 * 60);
                }
                for (size_t i = 0; i < fed.size(); ++i) {
                    const Pen& p = *fed[i];
                    const PenDay& h = herd[size_t(p.id - 1)];
                    const double ks = penKg[i];
                    // Splits the real kilos in proportion to each pen's suggestion: with 6000 kg
                    // suggested and 6120 real, a pen due 1500 gets 1530. The floor of 1 avoids
                    // dividing by zero when the suggestions round to nothing.
                    const double kr = std::round(ks * real / std::max(1.0, sug));
                    const qint64 mod = fw.discharges.add({ trip, p.id, QStringLiteral("Corral %1").arg(p.id), h.heads,
                        h.category, p.activity, p.corral, ks, kr, clock, op, QStringLiteral("T%1").arg(op),
                        QStringLiteral("Tablet %1").arg(op), QString(), ks, none(), QString(), QString() });
                    clock = clock.addSecs(3 * 60);
                    if (presId)
                        fw.presDischarges.add({ presId, tripNo, QString::number(p.id),
                            QStringLiteral("Corral %1").arg(p.id), round2(ks / sug * 100), ks });
                    // The rows are tied to the discharge through `mod` and describe each batch as
                    // it stood that day, with no kilos of its own.
                    if (day >= sharesFrom)
                        for (const BatchLine* b : h.batches)
                            fw.shares.add({ mod, b->id, b->categoryOn(day), b->sexo, b->raza, b->headsOn(day), b->tropa,
                                b->intake, b->owner, round2(b->gainOn(day)), b->entry, day });
                }
            }
        }
        if (r.chance(0.3))
            fw.events.add({ none(), db::calendarDateTime(day, QTime(r.uniform(6, 20), r.uniform(0, 59))),
                QStringLiteral("Descarga de viajes: %1 viajes leidos").arg(tripNo) });
    }
    // The loop commits a month only when the next one starts, so the last month has to be
    // committed here.
    if (tx)
        tx->commit();
}

} // namespace vf::sample::detail
