// Times the phone window's key-mapping database: start-up over a file with
// many stored configurations, loading an app's current configuration, a save
// with its descriptions and an app's first load from the default database
// (stored locally with its descriptions). The floor beside each figure is
// opening the keyed file and running one trivial statement.
// Usage: bench_keymapdb [configurations] [rounds]
#include "BenchFigures.h"
#include "DefaultDbScript.h"

#include "database/AppDbManager.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeymapStore.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"
#include "util/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
// Runs the work once on the calling thread; dividing nanoseconds by 1e6 keeps the fractions of a
// millisecond.
double benchMsecs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// Opening the keyed file and one trivial statement.
double openFloor(const QString &path)
{
    return benchMsecs([&path] {
        {
            // The inner block destroys the query and the handle before removeDatabase, which Qt
            // requires: a connection still in use there brings a warning and broken queries. The
            // connection takes ownership of the driver.
            QSqlDatabase db
                = QSqlDatabase::addDatabase(new SQLiteCipherDriver, QStringLiteral("bench-floor"));
            db.setDatabaseName(path);
            db.setPassword(getDatabasePassword());
            QSqlQuery query(db);
            if (!db.open() || !query.exec(QStringLiteral("select 1;")))
                std::fprintf(stderr, "floor: cannot open %s\n", qPrintable(path));
        }
        // Frees the connection name for the next round; the removal is part of the measured floor.
        QSqlDatabase::removeDatabase(QStringLiteral("bench-floor"));
    });
}

// The seed shifts the coordinates, so records with different seeds differ: with seed 3, item 2
// gets x 5, y 7 and key 67. An odd seed also sets mouse navi to 1.
KeyMappingConfig benchRecord(const QString &app, const QString &name, int seed)
{
    KeyMappingConfig record;
    record.setAppName(app);
    record.setName(name);
    record.setMouseNavi(seed % 2);
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        record.setKeyItemX(i, seed + i);
        record.setKeyItemY(i, seed + 2 * i);
        // Key codes run from 65 to 90 and then repeat, so item 26 has 65 again.
        record.setKeyItemKey(i, 65 + i % 26);
        record.setKeyItemDesc(i, QStringLiteral("key %1").arg(i));
    }
    record.setShootExtrasValues(false, false, 1, -1, 0, 65, 65, QString(), QString());
    return record;
}

// Takes its own copy of the samples to sort. They must not be empty, as front and back are read;
// each caller runs at least one round. The floor is printed beside the median but not subtracted
// before the comparison with the target.
void benchReport(const char *what, std::vector<double> samples, const std::vector<double> &floors,
                 double target)
{
    std::sort(samples.begin(), samples.end());
    const double median = BenchFigures::median(samples);
    std::printf("%-44s median %7.2f ms (min %7.2f, max %7.2f); floor %5.2f ms; target under %3.0f ms: %s\n",
                what, median, samples.front(), samples.back(), BenchFigures::median(floors), target,
                median < target ? "met" : "missed");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int configurations = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    // Declared before the managers, so it is destroyed after them and the folder goes only once
    // they are gone.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // Must come before the first AppDbManager, whose constructor is given no path.
    AppFolder::setOverride(folder.path());
    const QString local = QDir(folder.path()).filePath(QStringLiteral("Cloud.db"));
    QString error;
    // The first-load figures at the end read from this database.
    if (!DefaultDbScript::build(QDir(folder.path()).filePath(QStringLiteral("RaVadurDef.db")),
                                DefaultDbScript::sql(), getDatabasePassword(), &error)) {
        std::fprintf(stderr, "default database: %s\n", qPrintable(error));
        return 1;
    }
    {
        // The block ends the filler's life before any start-up is timed.
        AppDbManager filler;
        for (int i = 0; i < configurations; ++i) {
            // Four configurations share an app, and the flag is true for the first of each four:
            // 2000 configurations make 500 apps, and numbers 4 to 7 belong to app 1.
            if (!filler.storeKeymap(benchRecord(QStringLiteral("com.bench.app%1").arg(i / 4),
                                                QStringLiteral("Config %1").arg(i), i),
                                    i % 4 == 0)) {
                std::fprintf(stderr, "cannot store configuration %d\n", i);
                return 1;
            }
        }
    }
    std::printf("%d configurations stored, %d rounds\n", configurations, rounds);

    std::vector<double> floors;
    std::vector<double> startups;
    for (int round = 0; round < rounds; ++round) {
        // One floor sample per round, taken just before the start-up; the later reports reuse the
        // same floors.
        floors.push_back(openFloor(local));
        // Held outside the timed call, so destroying the manager is not measured. It goes at the
        // end of the round, before the next floor.
        std::unique_ptr<AppDbManager> manager;
        startups.push_back(benchMsecs([&manager] { manager = std::make_unique<AppDbManager>(); }));
    }
    benchReport("start-up", startups, floors, 300);

    AppDbManager manager;
    // The store is given the address of a local object, so it is reset before main returns.
    KeymapStore::setCurrent(&manager);
    std::vector<double> loads;
    // At least 20 samples, even with the default 5 rounds.
    for (int round = 0; round < std::max(rounds, 20); ++round) {
        KeyMappingConfig record;
        // Steps through the apps instead of reloading one: with 500 apps the rounds take 0, 37,
        // 74, and round 14 wraps to 18. The max keeps the divisor at 1 when fewer than four
        // configurations are stored.
        const QString appName
            = QStringLiteral("com.bench.app%1").arg((round * 37) % std::max(1, configurations / 4));
        loads.push_back(benchMsecs([&] { manager.loadCurrentKeymap(appName, &record); }));
    }
    benchReport("loading an app's current configuration", loads, floors, 10);

    std::vector<double> saves;
    for (int round = 0; round < rounds; ++round) {
        // Same app and name each round but a new seed, so the coordinates change from save to
        // save. The record is built outside the timing.
        KeyMappingConfig record
            = benchRecord(QStringLiteral("com.example.game"), QStringLiteral("Default"), round * 2);
        record.setLanguage(QStringLiteral("en"));
        saves.push_back(benchMsecs([&] {
            if (!manager.saveKeymap(record, true))
                std::fprintf(stderr, "save failed\n");
        }));
    }
    benchReport("a save with its descriptions", saves, floors, 50);

    std::vector<double> firstLoads;
    for (int round = 0; round < rounds; ++round) {
        // A new edition of a shipped game: found under its parent package.
        const QString edition = QStringLiteral("com.example.game.edition%1").arg(round);
        // Both steps count as one first load. The descriptions are looked up with the record the
        // first call filled, so they are skipped if that call fails.
        firstLoads.push_back(benchMsecs([&] {
            KeyMappingConfig record;
            if (!manager.loadDefaultKeymap(edition, &record, true)
                || !manager.loadDefaultKeymapDesc(record, QStringLiteral("en"), true))
                std::fprintf(stderr, "first load failed\n");
        }));
    }
    benchReport("an app's first load from the default database", firstLoads, floors, 100);
    KeymapStore::setCurrent(nullptr);
    return 0;
}
