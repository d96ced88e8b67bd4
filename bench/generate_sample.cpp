// Writes the large sample feedlot into a new database file:
//   generate_sample [--small] [--seed N] [--last-day YYYY-MM-DD] [--unsettled-days N] [--key KEY]
//                   [--user NICK --password PASS] FILE
// The file is encrypted with this installation's database key (the one the program opens its
// database with) unless --key names another; its days end yesterday unless --last-day fixes them.
// The purchase and sale notes of the last --unsettled-days days (10) are left unsettled.
#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/SampleFeedlot.h"
#include "core/services/Services.h"
#include "core/startup/InstallSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

// Reads all the arguments before touching the database, then creates the file, fills it and prints
// row counts. Exits with 2 for a bad command line, 1 when the installation's settings or the
// database fail, and 0 once the sample is complete.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --small replaces this whole structure, so it goes before --seed, --unsettled-days, --user
    // and --password, whose values it resets. The last day, the key and the file are held apart
    // and keep their values in either order.
    vf::sample::SampleOptions o;
    QString key;
    QString file;
    QDate lastDay = vf::today().addDays(-1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last matches no branch below and ends as an
        // unknown argument.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--small"))
            o = vf::sample::smallSample();
        else if (a == QLatin1String("--seed") && hasValue)
            o.seed = args[++i].toULongLong();
        else if (a == QLatin1String("--last-day") && hasValue) {
            lastDay = QDate::fromString(args[++i], Qt::ISODate);
            // fromString gives an invalid date for text it cannot read and for days that do not
            // exist, such as 2024-02-30.
            if (!lastDay.isValid()) {
                std::fprintf(stderr, "--last-day takes YYYY-MM-DD\n");
                return 2;
            }
        } else if (a == QLatin1String("--unsettled-days") && hasValue)
            o.unsettledDays = std::max(0, args[++i].toInt());
        else if (a == QLatin1String("--key") && hasValue)
            key = args[++i];
        else if (a == QLatin1String("--user") && hasValue)
            o.adminNick = args[++i];
        else if (a == QLatin1String("--password") && hasValue)
            o.adminPassword = args[++i];
        else if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(a));
            return 2;
        }
    }
    // The nick and the password go together: one without the other makes the two isEmpty() results
    // differ and shows the usage.
    if (file.isEmpty() || o.adminNick.isEmpty() != o.adminPassword.isEmpty()) {
        std::fprintf(stderr,
            "usage: generate_sample [--small] [--seed N] [--last-day YYYY-MM-DD] [--unsettled-days N] [--key KEY] "
            "[--user NICK --password PASS] FILE\n");
        return 2;
    }
    o.lastDay = lastDay;
    // The installation's settings are read only without --key, so with a key the tool does not
    // depend on a usable installation.
    if (key.isEmpty()) {
        const auto install = vf::startup::InstallSettings::load();
        if (!install.usable()) {
            std::fprintf(stderr, "%s\n", qPrintable(install.damageText()));
            return 1;
        }
        key = install.databasePassword();
    }
    QElapsedTimer timer;
    timer.start();
    o.progress = [&timer](int, int, const QString& what) {
        std::printf("%7.1f s  %s\n", timer.elapsed() / 1000.0, qPrintable(what));
        // Flushed after each line, so the progress shows at once even when the output goes to a
        // pipe or a file.
        std::fflush(stdout);
        return true;
    };
    try {
        vf::db::OpenOptions opts;
        opts.key = key;
        auto c = vf::schema::createNewDatabase(file, opts);
        vf::sample::generateSampleFeedlot(*c, o);
        // A table name cannot be a query parameter, so these fixed names are joined into the text.
        for (const char* t : { "detalle_rodeos", "lectura_viajes", "lectura_carga", "lectura_descarga",
                 "lectura_detalle_descarga", "Prescripcion_detalle_rodeos", "Remitos_Carne", "Movimientos_stock" })
            std::printf(
                "%-28s %10lld\n", t, c->scalar(QStringLiteral("select count(*) from ") + QLatin1String(t)).toInt());
    } catch (const vf::db::DbError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    std::printf("%7.1f s  done: %s\n", timer.elapsed() / 1000.0, qPrintable(file));
    return 0;
}
