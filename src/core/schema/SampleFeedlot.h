#pragma once

#include "core/services/Progress.h"

#include <QDate>
#include <QString>

namespace vf::db {
class Connection;
}

// A large, realistic and deterministic feedlot for benchmarks and for trying the program:
// pens of one class of cattle each with their batches, feeds, concentrates and recipes of
// 8-12 kg of dry matter a head, five years of mixer trips with their loads and discharges and
// the day's prescription, stock vouchers, cattle notes, weighings, treatments and settlements,
// at prices that leave each batch a result a few percent either side of zero. The same options
// always give the same rows.
namespace vf::sample {

struct SampleOptions {
    quint64 seed = 20240601;
    QDate lastDay { 2024, 12, 31 }; // the newest day with data
    int years = 5;
    int pens = 200;
    int head = 50000; // cattle on hand on the last day
    int batches = 2000; // batch lines (detalle_rodeos rows) on hand
    int feeds = 60; // plain feeds, water included
    int concentrates = 15;
    int recipes = 30;
    int minTripsPerDay = 40; // a trip carries one recipe: each turn has at least one per recipe fed
    int maxTripsPerDay = 60;
    int prescriptionDays = 100 * 366; // the last days that keep their prescription snapshot (all)
    int batchShareDays = 100 * 366; // the last days whose discharges are split per batch (all)
    int unsettledDays = 10; // the last days whose purchase and sale notes are not settled yet
    int persons = 3000; // proveedores rows, person 0 included
    int localities = 5000; // localidades rows, a few of them blocked
    // An administrator to sign in with (optional; the password is stored hashed).
    QString adminNick;
    QString adminPassword;
    // Told what is being written, now and then (no steps counted); the answer is not taken.
    Progress progress;
};

// Fills a database that has the current schema and nothing but its seed rows.
void generateSampleFeedlot(db::Connection& c, const SampleOptions& options = {});

// The same on a small scale (a dozen pens, one year) for tests that want real-looking rows.
SampleOptions smallSample();

// A sample database file with these options, encrypted with `key`: generated once into the
// temporary folder and kept there for later runs (benchmarks share it). Returns its path.
QString cachedSampleFile(const SampleOptions& options, const QString& key);

} // namespace vf::sample
