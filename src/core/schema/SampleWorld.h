#pragma once

// Shared pieces of the sample generator: the random source, bulk inserts and what one part
// of the sample hands to the next.
#include "core/db/Connection.h"
#include "core/schema/SampleFeedlot.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace vf::sample::detail {

// SplitMix64: the same sequence on every platform (the standard distributions are not).
class Rng {
public:
    explicit Rng(quint64 seed)
        : m_state(seed)
    { }
    quint64 next();
    int uniform(int lo, int hi); // lo..hi inclusive
    double real(double lo, double hi);
    bool chance(double p) { return real(0.0, 1.0) < p; }
    // About normal (sum of uniforms), mean 0, deviation 1.
    double gauss();
    template <class T> const T& pick(const std::vector<T>& v) { return v[size_t(uniform(0, int(v.size()) - 1))]; }

private:
    quint64 m_state;
};

// Inserts whole rows (their leading columns; the rest keep their defaults) through one
// prepared statement.
class Inserter {
public:
    Inserter(db::Connection& c, const QString& table, int columns);
    qint64 add(const QVariantList& row);

private:
    db::Connection& m_conn;
    db::Statement m_stmt;
};

double round2(double v);

// What a feed is used for in a ration.
enum class Role { Water, Grain, Silage, Hay, Protein, Byproduct, Mineral, Concentrate, Leftover };

struct Feed {
    int id;
    QString name;
    double ms; // dry matter, a fraction
    Role role;
    double adicionado = 0; // a concentrate's added percentage
    std::vector<double> prices; // price per kg as fed in force each month; empty: none
    bool concentrate() const { return role == Role::Concentrate; }
    bool leftover() const { return role == Role::Leftover; }
    double priceIn(int month) const { return prices.empty() ? 0.0 : prices[size_t(month)]; }
};

// A recipe line as the recipe screen stores it.
struct RecipeLine {
    int feed;
    double kgMs; // Cantidad: dry-matter kilos a head (0 on the water line)
    double porc; // share of the dry matter, percent
    double ctc; // kilos as fed a head
    double ptc; // share as fed, percent
    double share; // part of the as-fed kilos, 0..1 (what a trip loads)
};

struct Recipe {
    int id;
    QString name;
    int category; // the class of cattle it is made for
    double kgMs = 0; // dry-matter kilos a head
    double nominal = 0; // nominal dry matter, percent; 0: none
    double msPercent = 0; // dry matter of the mix, percent, as the stored recipe computes it
    std::vector<RecipeLine> lines;
    std::vector<double> costAsFed; // price of one kilo as fed, each month
};

// A weighing of a batch line: what was weighed and the gain the batch goes on with.
struct Weighing {
    QDate day;
    double kg; // kilos a head weighed
    double realGain; // since the weighing before (or the intake)
    double theoretical; // the batch's gain before it
};

struct BatchLine {
    qint64 id = 0; // ID_det
    int pen;
    int category; // at intake
    QString sexo;
    QString raza;
    int head; // heads at intake
    double kgCab; // kilos a head at intake
    QString tropa;
    qint64 intake = 0;
    int owner;
    double gain; // daily gain typed at intake
    QDate entry;
    QDate exit; // sold that day; invalid while on hand
    double trueGain; // what the cattle really put on a day
    QString estado;
    QDate death; // one head died that day; invalid: none
    QDate recat; // moved to `newCategory` that day; invalid: never
    int newCategory = 0;
    std::vector<Weighing> weighings;

    bool presentOn(const QDate& d) const { return entry <= d && (!exit.isValid() || d < exit); }
    int headsOn(const QDate& d) const { return head - (death.isValid() && death <= d ? 1 : 0); }
    int categoryOn(const QDate& d) const { return recat.isValid() && recat <= d ? newCategory : category; }
    double trueKg(const QDate& d) const { return kgCab + trueGain * double(entry.daysTo(d)); }
    // The weighing in force on `d`; null before the first.
    const Weighing* weighingOn(const QDate& d) const;
    // The batch's kilos a head and daily gain on `d` as the program keeps them: the last weighing
    // (or the intake) grown by its gain day by day.
    double kgOn(const QDate& d) const;
    double gainOn(const QDate& d) const;
};

struct Pen {
    int id;
    int category; // the class of cattle the pen takes
    int activity;
    int corral;
    int recipe = 0; // index into recipes
    double kgcab = 0; // bunk reading: dry-matter kilos a head
    double porc = 100; // and its correction, percent
    std::vector<size_t> batches; // indices into World::batches, by entry
    double dmHead() const { return kgcab * porc / 100; }
};

struct ConcentrateLine {
    int concentrate;
    int feed;
    double prop;
    int orden;
};

// A veterinary product of the catalogue: its dose per animal and price per dose.
struct Product {
    qint64 id;
    QString name;
    double dose;
    double price;
};

struct World {
    World(const SampleOptions& options, db::Connection& conn)
        : o(options)
        , c(conn)
        , rng(options.seed)
        , firstDay(options.lastDay.addYears(-options.years).addDays(1))
        , months(options.years * 12)
    { }
    const SampleOptions& o;
    db::Connection& c;
    Rng rng;
    QDate firstDay;
    int months; // price months after the first; the last one is today's
    std::vector<double> index; // prices of each month against today's
    std::vector<int> dayMonths; // the price month of each day from the first
    std::vector<double> stayPrices; // boarding a head a day, each month
    std::vector<std::vector<double>> categoryPrices; // by category - 1, each month
    std::vector<Feed> feeds; // by id - 1
    std::vector<Recipe> recipes;
    std::vector<Pen> pens; // by id - 1
    std::vector<int> penOrder; // pen ids, the pens of one class together
    std::vector<BatchLine> batches; // every batch line that ever stood in a pen, by entry
    std::vector<int> operators; // usuario ids
    std::vector<ConcentrateLine> concentrateLines;
    std::vector<int> suppliers, buyers, owners;
    std::vector<QString> people; // names by person number
    std::vector<QString> categories;
    std::vector<double> categoryGains;
    std::vector<QString> mixers;
    std::vector<Product> products;

    void say(const QString& what) const { o.progress(0, 0, what); }
    // The price month in force on `d`: prices are dated the first day and every month after.
    int monthOf(const QDate& d) const;
    const Feed& feed(int id) const { return feeds[size_t(id - 1)]; }
    // What a head of the pen eats a day, in kilos as fed and in money.
    double asFedHead(const Pen& p) const;
    double feedCostHead(const Pen& p, int month) const;
};

// Parts of the sample, in the order they run.
void addPeopleAndLookups(World& w);
void addPriceIndex(World& w);
void addFeedsAndRecipes(World& w);
void addPens(World& w);
void addDatedPrices(World& w);
void addCattle(World& w);
void addStock(World& w);
void addFeeding(World& w);

} // namespace vf::sample::detail
