// The sample's pens and cattle: each pen takes one class of cattle, and groups of pens receive
// tropas generation after generation, each tropa with its purchase, treatments, weighings,
// deaths, re-categorisation and sale, written in date order as the screens would save them.
#include "core/schema/SampleWorld.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vf::sample::detail {

namespace {

QVariant none()
{
    return db::nullValue();
}

QString numero(int n)
{
    return QStringLiteral("0001-%1").arg(n, 8, 10, QLatin1Char('0'));
}

const double kEntryKg[] = { 170, 160, 250, 240, 330, 380, 280, 450 };
const char* const kBreeds[] = { "Angus", "Hereford", "Braford", "Cruza", "Brangus", "Holando" };
const char* const kCauses[] = { "Neumonia", "Timpanismo", "Acidosis", "Traumatismo" };
// How the pens are shared out between the classes of cattle, by category.
const double kPenShare[] = { 22, 14, 24, 16, 12, 6, 4, 2 };
constexpr int kFill = 20; // days over which a generation of a group of pens arrives
constexpr int kStayMin = 130, kStayMax = 155; // days from intake to sale
constexpr int kCalfGrown[] = { 3, 4 }; // a Ternero becomes a Novillito, a Ternera a Vaquillona

QString sexOf(int category)
{
    return category % 2 == 1 || category >= 7 ? QStringLiteral("Machos") : QStringLiteral("Hembras");
}

} // namespace

void addPens(World& w)
{
    w.say(QStringLiteral("Corrales"));
    auto& c = w.c;
    auto& r = w.rng;
    const int pens = w.o.pens;
    const size_t classes = std::min(w.categories.size(), std::size(kPenShare));

    // Pens per class by the largest remainders of their shares; a small feedlot keeps to its
    // main classes, about one for every four pens.
    std::vector<double> share(kPenShare, kPenShare + classes);
    std::vector<size_t> byShare(classes);
    std::iota(byShare.begin(), byShare.end(), 0);
    std::stable_sort(byShare.begin(), byShare.end(), [&](size_t a, size_t b) { return share[a] > share[b]; });
    for (size_t i = size_t(std::max(2, pens / 4)); i < byShare.size(); ++i)
        share[byShare[i]] = 0;
    const double total = std::accumulate(share.begin(), share.end(), 0.0);
    std::vector<int> count(classes);
    std::vector<std::pair<double, size_t>> rest;
    int given = 0;
    for (size_t k = 0; k < classes; ++k) {
        const double exact = pens * share[k] / total;
        count[k] = int(exact);
        given += count[k];
        rest.emplace_back(exact - count[k], k);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; given < pens; ++i, ++given)
        ++count[rest[i % rest.size()].second];

    std::vector<int> ids(static_cast<size_t>(pens));
    std::iota(ids.begin(), ids.end(), 1);
    for (int i = pens - 1; i > 0; --i)
        std::swap(ids[size_t(i)], ids[size_t(r.uniform(0, i))]);
    std::vector<int> category(size_t(pens) + 1);
    size_t at = 0;
    for (size_t k = 0; k < classes; ++k)
        for (int n = 0; n < count[k]; ++n)
            category[size_t(ids[at++])] = int(k) + 1;
    w.penOrder = ids;

    Inserter rodeos(c, QStringLiteral("rodeos"), 12);
    for (int i = 1; i <= pens; ++i) {
        const int activity = r.chance(0.85) ? 1 : (r.chance(0.6) ? 2 : 3);
        const int corral = activity == 1 ? r.uniform(1, 18) : (activity == 2 ? r.uniform(19, 22) : r.uniform(23, 24));
        Pen p { i, category[size_t(i)], activity, corral };
        // One of the first two recipes made for its class (a trip carries one recipe, so the
        // fewer in use the fuller the trips); the bunk reading asks for the recipe's dry matter.
        std::vector<int> own;
        for (size_t k = 0; k < w.recipes.size() && own.size() < 2; ++k)
            if (w.recipes[k].category == p.category)
                own.push_back(int(k));
        p.recipe = own.empty() ? (p.category - 1) % int(w.recipes.size()) : r.pick(own);
        p.kgcab = round2(w.recipes[size_t(p.recipe)].kgMs);
        p.porc = std::round(r.real(95, 105));
        w.pens.push_back(p);
        rodeos.add({ QString::number(p.id), p.category, QStringLiteral("Corral %1").arg(p.id), false, QString(), false,
            0, 0.0, p.activity, p.corral, p.id % 10, QString() });
    }
}

namespace {

struct Tropa {
    std::vector<size_t> lines; // into the model's lines
    QDate entry, exit; // exit invalid while on hand
    std::vector<QDate> weighings;
    QDate recat;
};

struct Model {
    std::vector<BatchLine> lines;
    std::vector<Tropa> tropas;
};

// The tropas of every generation of every group of pens. Lines are the places of the pens on
// hand (line j stands in the j-th pen of the pen order, round after round); a group of pens
// takes one class, and its generations follow one another.
Model planCattle(World& w)
{
    auto& r = w.rng;
    const int pens = w.o.pens;
    const int days = int(w.firstDay.daysTo(w.o.lastDay));
    const int lines = std::max(2, w.o.batches);

    // The heads on hand spread evenly over the lines, in pairs, so the total is exact.
    std::vector<int> heads(size_t(lines), w.o.head / lines);
    heads.back() += w.o.head - (w.o.head / lines) * lines;
    for (int i = 0; i + 1 < lines; i += 2) {
        const int d = r.uniform(0, std::max(0, heads[size_t(i)] - 5));
        heads[size_t(i)] -= d / 2;
        heads[size_t(i + 1)] += d / 2;
    }

    // Groups of three to six pens of one class, in the pen order.
    auto classAt = [&](int pos) { return w.pens[size_t(w.penOrder[size_t(pos)] - 1)].category; };
    std::vector<std::pair<int, int>> groups;
    for (int pos = 0; pos < pens;) {
        int end = pos + 1;
        const int size = r.uniform(3, 6);
        while (end < pens && end - pos < size && classAt(end) == classAt(pos))
            ++end;
        groups.emplace_back(pos, end);
        pos = end;
    }

    Model m;
    for (const auto& [from, to] : groups) {
        const int category = classAt(from);
        std::vector<int> places;
        for (int j = 0; j < lines; ++j)
            if (j % pens >= from && j % pens < to)
                places.push_back(j);
        if (places.empty())
            continue;
        // Today's generation came in over the last `age` days; the earlier ones, backwards from it.
        // A generation's first arrivals may share the pens with the last of the one before (one
        // class still), except in calf pens, which are emptied before the calves that grew into
        // the next class are followed by new calves.
        const bool calves = category <= int(std::size(kCalfGrown)) && int(w.categories.size()) >= 4;
        const int age = r.uniform(20, 170);
        auto step = [&](int most) {
            return kFill + kStayMax - (calves ? -r.uniform(5, 15) : std::min(most, r.uniform(0, 20)));
        };
        // The earliest generation is the one on hand on the first day.
        std::vector<int> starts;
        for (int s = days - age - step(age - 10); starts.empty() || starts.front() > 0; s -= step(kFill))
            starts.insert(starts.begin(), s);
        const int generations = int(starts.size()) + 1;
        for (int g = 0; g < generations; ++g) {
            const bool onHand = g == generations - 1;
            const size_t first = m.tropas.size();
            for (size_t at = 0; at < places.size();) {
                const size_t n = std::min(places.size() - at, size_t(r.uniform(1, 5)));
                Tropa t;
                if (onHand) {
                    t.entry = w.o.lastDay.addDays(-r.uniform(5, age));
                } else {
                    const int e = starts[size_t(g)] + r.uniform(0, kFill);
                    t.entry = w.firstDay.addDays(std::max(0, e));
                    t.exit = w.firstDay.addDays(std::max(e + r.uniform(kStayMin, kStayMax), r.uniform(30, 50)));
                }
                const QString breed = QString::fromUtf8(kBreeds[r.uniform(0, int(std::size(kBreeds)) - 1)]);
                const int owner = r.chance(0.2) ? r.pick(w.owners) : 0;
                const double kg = std::round(kEntryKg[size_t(category - 1) % std::size(kEntryKg)] + r.gauss() * 15);
                const double gain = w.categoryGains[size_t(category - 1)];
                const double trueGain = gain * r.real(0.85, 1.15);
                const double good = r.real(0, 1);
                const QString estado = good < 0.15
                    ? QStringLiteral("Regular")
                    : (good < 0.85 ? QStringLiteral("Bueno") : QStringLiteral("Muy Bueno"));
                for (size_t k = 0; k < n; ++k) {
                    const int j = places[at + k];
                    BatchLine b;
                    b.pen = w.penOrder[size_t(j % pens)];
                    b.category = category;
                    b.sexo = sexOf(category);
                    b.raza = breed;
                    b.head = heads[size_t(j)];
                    b.kgCab = kg;
                    b.owner = owner;
                    b.gain = gain;
                    b.entry = t.entry;
                    b.exit = t.exit;
                    b.trueGain = trueGain;
                    b.estado = estado;
                    t.lines.push_back(m.lines.size());
                    m.lines.push_back(std::move(b));
                }
                // Now and then a head dies in the first two months; today's heads stay as given.
                if (r.chance(0.1)) {
                    BatchLine& b = m.lines[t.lines.front()];
                    const QDate day = t.entry.addDays(r.uniform(5, 60));
                    if (day <= w.o.lastDay && (onHand || day < t.exit)) {
                        b.death = day;
                        if (onHand)
                            ++b.head;
                    }
                }
                const QDate until = onHand ? w.o.lastDay.addDays(1) : t.exit;
                for (QDate d = t.entry.addDays(r.uniform(35, 60)); d < until; d = d.addDays(r.uniform(45, 70)))
                    t.weighings.push_back(d);
                m.tropas.push_back(std::move(t));
                at += n;
            }
            // Calves grow into the next class once the whole group is in.
            if (calves && m.tropas.size() > first) {
                QDate in = m.tropas[first].entry, out;
                for (size_t k = first; k < m.tropas.size(); ++k) {
                    in = std::max(in, m.tropas[k].entry);
                    if (!onHand)
                        out = out.isValid() ? std::min(out, m.tropas[k].exit) : m.tropas[k].exit;
                }
                const QDate day = in.addDays(r.uniform(60, 90));
                if (day <= w.o.lastDay && (onHand || day < out))
                    for (size_t k = first; k < m.tropas.size(); ++k) {
                        m.tropas[k].recat = day;
                        for (size_t l : m.tropas[k].lines) {
                            m.lines[l].recat = day;
                            m.lines[l].newCategory = kCalfGrown[category - 1];
                        }
                    }
            }
        }
    }

    // The weighings: each line weighed at its true weight, the gain since the weighing before.
    for (const Tropa& t : m.tropas)
        for (size_t l : t.lines) {
            BatchLine& b = m.lines[l];
            for (const QDate& d : t.weighings) {
                const Weighing* last = b.weighings.empty() ? nullptr : &b.weighings.back();
                const double kg = round2(b.trueKg(d) + r.gauss() * 3);
                const double before = last ? last->kg : b.kgCab;
                const qint64 since = (last ? last->day : b.entry).daysTo(d);
                b.weighings.push_back({ d, kg, round2((kg - before) / double(since)), last ? last->realGain : b.gain });
            }
        }
    return m;
}

struct CattleWriters {
    Inserter notes, lines, settlements, settlementLines, batches, weighings, treatments, treated, changes;
    int purchaseNo = 0, saleNo = 0, purchaseLiqNo = 0, saleLiqNo = 0;
    explicit CattleWriters(db::Connection& c)
        : notes(c, QStringLiteral("Remitos_Carne"), 26)
        , lines(c, QStringLiteral("Detalle_Rem_Carne"), 18)
        , settlements(c, QStringLiteral("Liquidaciones"), 6)
        , settlementLines(c, QStringLiteral("Detalle_liq"), 5)
        , batches(c, QStringLiteral("detalle_rodeos"), 14)
        , weighings(c, QStringLiteral("Pesadas"), 17)
        , treatments(c, QStringLiteral("Tratamientos_Sanitarios"), 9)
        , treated(c, QStringLiteral("Detalle_trat_sanit"), 5)
        , changes(c, QStringLiteral("Cambio_categoria"), 11)
    { }
};

enum Kind { Purchase, Sale, Death };

struct NoteLine {
    const BatchLine* b;
    int heads;
    double kg; // a head
    double amount; // settled or valued
};

// One delivery note with its lines and, for a purchase or a sale old enough, its settlement with
// the freight. Returns the note's ID.
qint64 writeNote(World& w, CattleWriters& cw, Kind kind, const QDate& day, int person,
    const std::vector<NoteLine>& lines, double freightShare)
{
    auto& r = w.rng;
    // The last days' notes wait for their settlement: no amounts yet.
    const bool settled = kind != Death && day <= w.o.lastDay.addDays(-w.o.unsettledDays);
    double importe = 0;
    for (const NoteLine& l : lines)
        importe += l.amount;
    QVariantList head(26, QVariant());
    head[1] = 0;
    head[2] = day;
    for (int k : { 15, 16, 17, 18, 20, 21, 23, 24 })
        head[k] = false;
    head[25] = 0.0;
    if (kind != Death) {
        head[3] = person;
        head[4] = w.people[size_t(person)];
        head[5] = QString(); // the CUIT field left empty
        head[7] = r.uniform(1, 24);
        head[8] = r.uniform(1, 20);
        head[9] = QString::number(r.uniform(100000, 999999));
        head[10] = day;
        head[11] = QString::number(r.uniform(10000, 99999));
        head[19] = numero(kind == Purchase ? ++cw.purchaseNo : ++cw.saleNo);
    }
    if (kind == Purchase) {
        head[6] = QStringLiteral("Estancia %1").arg(r.uniform(1, 99));
        head[12] = QStringLiteral("Transportes del Sur");
        head[13] = QStringLiteral("Chofer %1").arg(r.uniform(1, 40));
        head[14] = QStringLiteral("AB%1CD").arg(r.uniform(100, 999));
        head[16] = true;
    } else {
        head[17] = true;
        head[18] = kind == Death;
    }
    if (kind == Sale) {
        head[22] = QStringLiteral("Directa");
        head[20] = r.chance(0.7);
        head[21] = r.chance(0.2);
        head[23] = r.chance(0.8);
        head[24] = !head[23].toBool();
    }
    if (kind == Death)
        head[25] = importe;
    const qint64 note = cw.notes.add(head);
    for (const NoteLine& l : lines) {
        const BatchLine& b = *l.b;
        const int category = kind == Purchase ? b.category : b.categoryOn(day);
        cw.lines.add(
            { note, b.sexo, category, QString::number(b.pen), b.raza, l.heads, l.kg, std::round(l.kg * l.heads),
                kind == Sale ? QStringLiteral("Venta") : (kind == Death ? QStringLiteral("Muerte") : QString()),
                b.tropa, kind == Purchase ? 0 : b.id, kind == Purchase ? 0 : b.intake,
                kind == Purchase ? b.estado : QString(), w.people[size_t(b.owner)], b.owner,
                kind == Purchase ? b.gain : round2(b.gainOn(day)), settled || kind == Death ? l.amount : 0.0,
                kind == Death ? QString::fromUtf8(kCauses[r.uniform(0, int(std::size(kCauses)) - 1)]) : QString() });
    }
    if (!settled)
        return note;
    const int number = kind == Purchase ? ++cw.purchaseLiqNo : ++cw.saleLiqNo;
    const double flete = std::round(importe * freightShare);
    const qint64 liq = cw.settlements.add(
        { none(), day.addDays(r.uniform(0, 10)), numero(number), importe + flete, kind == Purchase, kind == Sale });
    cw.settlementLines.add({ liq, 0, note, QString(), importe });
    cw.settlementLines.add({ liq, 1, 0, QStringLiteral("Flete"), flete });
    w.c.execute(
        QStringLiteral("update Remitos_Carne set id_liq = ?, Importe = ? where ID = ?"), { liq, importe, note });
    return note;
}

struct Event {
    QDate day;
    int kind; // the order of one day's events: purchase, treatment, weighing, re-categorisation, death, sale
    size_t tropa;
    size_t line = 0; // a treatment's or a death's line
    size_t weighing = 0;
};

} // namespace

void addCattle(World& w)
{
    w.say(QStringLiteral("Tropas, pesadas, sanidad y ventas"));
    auto& c = w.c;
    auto& r = w.rng;
    Model m = planCattle(w);

    // Tropas numbered in the order they came in; the lines kept in that order.
    std::vector<size_t> byEntry(m.tropas.size());
    std::iota(byEntry.begin(), byEntry.end(), 0);
    std::stable_sort(
        byEntry.begin(), byEntry.end(), [&](size_t a, size_t b) { return m.tropas[a].entry < m.tropas[b].entry; });
    std::vector<Tropa> tropas;
    for (size_t k : byEntry) {
        Tropa t = m.tropas[k];
        const QString number = QString::number(1001 + tropas.size());
        for (size_t& l : t.lines) {
            BatchLine b = m.lines[l];
            b.tropa = number;
            l = w.batches.size();
            w.batches.push_back(std::move(b));
        }
        tropas.push_back(std::move(t));
    }
    for (size_t i = 0; i < w.batches.size(); ++i)
        w.pens[size_t(w.batches[i].pen - 1)].batches.push_back(i);

    std::vector<Event> events;
    for (size_t t = 0; t < tropas.size(); ++t) {
        const Tropa& tr = tropas[t];
        events.push_back({ tr.entry, 0, t });
        for (size_t l : tr.lines) {
            const BatchLine& b = w.batches[l];
            // About 1.3 treatments a tropa: at intake and now and then a later one.
            for (const QDate& d : { r.chance(0.35) ? b.entry.addDays(1) : QDate(),
                     r.chance(0.1) ? b.entry.addDays(r.uniform(21, 90)) : QDate() })
                if (d.isValid() && d <= w.o.lastDay && b.presentOn(d))
                    events.push_back({ d, 1, t, l });
            if (b.death.isValid())
                events.push_back({ b.death, 4, t, l });
        }
        for (size_t k = 0; k < tr.weighings.size(); ++k)
            events.push_back({ tr.weighings[k], 2, t, 0, k });
        if (tr.recat.isValid())
            events.push_back({ tr.recat, 3, t });
        if (tr.exit.isValid())
            events.push_back({ tr.exit, 5, t });
    }
    std::stable_sort(events.begin(), events.end(),
        [](const Event& a, const Event& b) { return a.day != b.day ? a.day < b.day : a.kind < b.kind; });

    CattleWriters cw(c);
    std::vector<double> cost(tropas.size()); // what each tropa has cost so far, as its result counts it
    for (const Event& e : events) {
        Tropa& t = tropas[e.tropa];
        const int month = w.monthOf(e.day);
        switch (e.kind) {
        case 0: { // the purchase note, its settlement and the batches it creates
            // Bought a little above the month's price of the class: valued later, at newer prices,
            // the cattle on hand would otherwise all come out ahead.
            const BatchLine& first = w.batches[t.lines.front()];
            const double price
                = std::round(w.categoryPrices[size_t(first.category - 1)][size_t(month)] * r.real(0.99, 1.05));
            std::vector<NoteLine> lines;
            for (size_t l : t.lines) {
                const BatchLine& b = w.batches[l];
                lines.push_back({ &b, b.head, b.kgCab, std::round(std::round(b.kgCab * b.head) * price) });
            }
            const double freight = r.real(0.01, 0.03);
            const qint64 note = writeNote(w, cw, Purchase, t.entry, r.pick(w.suppliers), lines, freight);
            for (const NoteLine& l : lines)
                cost[e.tropa] += l.amount * (1 + freight);
            for (size_t l : t.lines) {
                BatchLine& b = w.batches[l];
                b.intake = note;
                b.id = cw.batches.add({ QString::number(b.pen), none(), b.category, b.sexo, b.raza, b.head, b.kgCab,
                    round2(b.kgCab * b.head), b.tropa, note, b.owner, b.gain, b.entry, b.entry });
            }
            break;
        }
        case 1: { // a treatment line of the pen's batch
            const BatchLine& b = w.batches[e.line];
            const Product& p = r.pick(w.products);
            const int heads = b.headsOn(e.day);
            const double total = round2(p.dose * p.price * heads);
            const qint64 id = cw.treatments.add({ none(), e.day, QString::number(b.pen), p.id, p.name,
                QString::number(p.dose, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), p.price, heads, total });
            cw.treated.add({ id, b.tropa, w.categories[size_t(b.categoryOn(e.day) - 1)], b.raza, heads });
            cost[e.tropa] += total;
            break;
        }
        case 2: // every line weighed; the batch goes on from the weighed kilos with the real gain
            for (size_t l : t.lines) {
                const BatchLine& b = w.batches[l];
                const Weighing& x = b.weighings[e.weighing];
                const int heads = b.headsOn(e.day);
                cw.weighings.add(
                    { none(), e.day, heads, QString::number(b.pen), b.id, b.categoryOn(e.day), b.sexo, b.raza, heads,
                        x.kg, round2(x.kg * heads), b.tropa, b.intake, b.owner, x.theoretical, 0, x.realGain });
            }
            break;
        case 3: // the re-categorisation screen's rows
            for (size_t l : t.lines) {
                const BatchLine& b = w.batches[l];
                cw.changes.add({ none(), e.day, b.tropa, QString::number(b.pen), b.id, b.category, b.newCategory,
                    QStringLiteral("Administrador"), b.headsOn(e.day), round2(b.kgOn(e.day)),
                    round2(b.gainOn(e.day)) });
            }
            break;
        case 4: { // a death note valued at the class's price
            const BatchLine& b = w.batches[e.line];
            const double kg = round2(b.kgOn(e.day));
            writeNote(w, cw, Death, e.day, 0,
                { { &b, 1, kg, round2(kg * w.categoryPrices[size_t(b.categoryOn(e.day) - 1)][size_t(month)]) } }, 0);
            break;
        }
        case 5: { // the sale: priced so that the tropa ends a few percent either side of zero
            double sold = 0;
            for (size_t l : t.lines) {
                const BatchLine& b = w.batches[l];
                sold += std::round(round2(b.trueKg(e.day)) * b.headsOn(e.day));
                for (QDate d = b.entry; d < e.day; d = d.addDays(1)) {
                    const int k = w.monthOf(d);
                    cost[e.tropa]
                        += b.headsOn(d) * (w.feedCostHead(w.pens[size_t(b.pen - 1)], k) + w.stayPrices[size_t(k)]);
                }
            }
            const double freight = r.real(0.01, 0.03);
            const double margin = r.real(-0.05, 0.06);
            const double price = std::round(cost[e.tropa] / (1 - freight - margin) / std::max(1.0, sold));
            std::vector<NoteLine> lines;
            for (size_t l : t.lines) {
                const BatchLine& b = w.batches[l];
                const double kg = round2(b.trueKg(e.day));
                const int heads = b.headsOn(e.day);
                lines.push_back({ &b, heads, kg, std::round(std::round(kg * heads) * price) });
            }
            writeNote(w, cw, Sale, e.day, r.pick(w.buyers), lines, freight);
            for (size_t l : t.lines)
                c.execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { w.batches[l].id });
            break;
        }
        default:
            break;
        }
    }

    // The batches on hand as the daily gain update leaves them today, and the pens' totals.
    const QDate today = w.o.lastDay;
    for (Pen& p : w.pens) {
        int heads = 0;
        double kilos = 0;
        int category = p.category;
        for (size_t i : p.batches) {
            const BatchLine& b = w.batches[i];
            if (!b.presentOn(today))
                continue;
            const int n = b.headsOn(today);
            const double kg = round2(b.kgOn(today));
            category = b.categoryOn(today);
            c.execute(QStringLiteral("update detalle_rodeos set id_cat = ?, cabezas = ?, Kg_Cab = ?, Kg_Tot = ?, "
                                     "Engorde_D = ?, Actualizado = ? where ID_det = ?"),
                { category, n, kg, round2(kg * n), round2(b.gainOn(today)), today, b.id });
            heads += n;
            kilos += round2(kg * n);
        }
        c.execute(QStringLiteral("update rodeos set id_cat = ?, cabezas = ?, produccion = ? where id = ?"),
            { category, heads, kilos, QString::number(p.id) });
    }
}

} // namespace vf::sample::detail
