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

struct Feed {
    int id;
    QString name;
    double ms; // dry matter, a fraction
    double price; // current price per kg
    bool concentrate;
    bool leftover;
};

struct RecipeLine {
    int feed;
    double share; // part of the as-fed kilos, 0..1
};

struct Recipe {
    int id;
    QString name;
    double msPercent; // dry matter of the mix, a percentage
    std::vector<RecipeLine> lines;
};

struct BatchLine {
    qint64 id; // ID_det
    int pen;
    int category;
    QString sexo;
    QString raza;
    int head;
    double kgCab;
    QString tropa;
    qint64 intake;
    int owner;
    double gain;
    QDate entry;
};

struct Pen {
    int id;
    int category;
    int activity;
    int corral;
    int recipe; // index into recipes
    int head = 0;
    double kilos = 0;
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
    { }
    const SampleOptions& o;
    db::Connection& c;
    Rng rng;
    QDate firstDay;
    std::vector<Feed> feeds;
    std::vector<Recipe> recipes;
    std::vector<Pen> pens;
    std::vector<BatchLine> batches;
    std::vector<int> operators; // usuario ids
    std::vector<ConcentrateLine> concentrateLines;
    std::vector<int> suppliers, buyers, owners;
    std::vector<QString> people; // names by person number
    std::vector<QString> categories;
    std::vector<QString> mixers;
    std::vector<Product> products;

    void say(const QString& what) const { o.progress(0, 0, what); }
};

// Parts of the sample, in the order they run.
void addPeopleAndLookups(World& w);
void addFeedsAndRecipes(World& w);
void addPensAndCattle(World& w);
void addStock(World& w);
void addFeeding(World& w);

} // namespace vf::sample::detail
