/*
 * Checks the two in-memory caches that sit between the key-mapping code and its store: one for
 * records per app package, one for arena game settings. An app without configurations of its own
 * is resolved to the package whose configurations it uses, through an alias table and by cutting
 * trailing parts off the package name; later lookups then go through that mapping. The tests fill
 * a fake store, call the caches and count the store's reads, because each table or row is meant to
 * be read once, even if the read fails or several threads ask together.
 */
#include "FakeKeymapStore.h"

#include "keymap/KeyMappingCache.h"
#include "keymap/MobaConfigCache.h"
#include "TestWaits.h"

#include <QtTest>

#include <memory>

namespace {

const QString kArena = QStringLiteral("com.arena.heroes");
const QString kArenaClient = QStringLiteral("com.arena.heroes.tw");
const QString kShooter = QStringLiteral("com.studio.shooter");

// A fresh pair of caches over one fake store, as a process starts with.
struct Caches
{
    FakeKeymapStore store;
    MobaConfigCache moba{&store};
    KeyMappingCache cache{&store, &moba};
};

} // namespace

class TestKeyMappingCache : public QObject
{
    Q_OBJECT

private slots:
    // New caches for every data row as well; what one test has read or mapped would otherwise
    // change the read counts of the next.
    void init() { c.reset(new Caches); }
    void cleanup() { c.reset(); }

    void parentPackageName_data();
    void parentPackageName();
    void findConfigPackage_data();
    void findConfigPackage();

    void resolveMovesTheUsersConfigurations();
    void resolveKeepsTheAppWhenTheMoveFails();
    void resolveMapsAppsWithoutOwnConfigurations_data();
    void resolveMapsAppsWithoutOwnConfigurations();
    void resolveRunsOncePerPackage();
    void arenaGamesMapToTheirPackage();

    void recordsPerPackage();
    void updateConfigValue_data();
    void updateConfigValue();
    void touchAlgorithmReadsTheTableOnce();
    void shootExtrasPerPackage();
    void mobaConfigReadsEachPackageOnce();
    void failedReadsCountAsRead();
    void firstUseFromManyThreadsReadsOnce();

private:
    std::unique_ptr<Caches> c;
};

void TestKeyMappingCache::parentPackageName_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("parent");
    QTest::newRow("five parts") << "com.a.b.c.d" << "com.a.b.c";
    QTest::newRow("four parts") << "com.a.b.c" << "com.a.b";
    // Three parts are the minimum for a package, so cutting one off gives no parent.
    QTest::newRow("three parts") << "com.a.b" << "";
    QTest::newRow("one part") << "com" << "";
    QTest::newRow("empty") << "" << "";
    // The empty part between the two dots is counted, which makes four parts and leaves a valid
    // parent of three.
    QTest::newRow("empty part counts") << "com..b.c" << "com..b";
}

void TestKeyMappingCache::parentPackageName()
{
    QFETCH(QString, package);
    QFETCH(QString, parent);
    QCOMPARE(KeyMappingCache::parentPackageName(package), parent);
}

void TestKeyMappingCache::findConfigPackage_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("found");
    QTest::newRow("itself") << "com.game.app" << "com.game.app";
    QTest::newRow("alias") << "com.mirror.app" << "com.game.app";
    // One cut is enough here. The next row needs two: com.game.app.cn.beta, com.game.app.cn,
    // com.game.app.
    QTest::newRow("five parts by four") << "com.four.part.app.beta" << "com.four.part.app";
    QTest::newRow("five parts by three") << "com.game.app.cn.beta" << "com.game.app";
    // The two steps combine in either order. Here the parent com.mirror.app has the alias; in the
    // next row the alias leads to com.game.app.hd, whose parent is in the list.
    QTest::newRow("alias of a parent") << "com.mirror.app.cn" << "com.game.app";
    QTest::newRow("parent of an alias") << "com.short.name" << "com.game.app";
    // "com.game" is in the list of packages, but the search stops at com.game.other and never gets
    // down to two parts.
    QTest::newRow("never under three parts") << "com.game.other.cn" << "";
    QTest::newRow("nothing") << "org.nobody.app" << "";
    // The alias leads to com.loop.app.x, whose parent is com.loop.app again. The search has to
    // notice this and end without a result.
    QTest::newRow("aliases going round") << "com.loop.app" << "";
}

void TestKeyMappingCache::findConfigPackage()
{
    QFETCH(QString, package);
    QFETCH(QString, found);
    c->store.aliases = {{"com.mirror.app", "com.game.app"},
                        {"com.short.name", "com.game.app.hd"},
                        {"com.loop.app", "com.loop.app.x"}};
    const QStringList packages{"com.game.app", "com.four.part.app", "com.game"};
    // The argument is both input and output: it receives the package found, and is emptied when
    // there is none.
    QString pkg = package;
    QCOMPARE(c->cache.findConfigPackage(pkg, packages), !found.isEmpty());
    QCOMPARE(pkg, found);
}

void TestKeyMappingCache::resolveMovesTheUsersConfigurations()
{
    c->store.aliases = {{"com.mirror.app", "com.game.app"}};
    c->store.defaultKeymaps = {{"com.game.app", 0}};
    // Two configurations belong to the mirror app and one to an unrelated app that must stay as it
    // is.
    c->store.userKeymaps = {{"com.mirror.app", 0}, {"com.mirror.app", 1}, {"com.else.app", 0}};
    c->cache.resolveConfigPackage("com.mirror.app");
    QCOMPARE(c->cache.configPackage("com.mirror.app"), QStringLiteral("com.game.app"));
    // The user's entries now stand under com.game.app. The two moved ones appear as a single
    // package, and com.else.app is unchanged.
    QCOMPARE(c->store.defaultKeymapApps(3, false), QStringList({"com.game.app", "com.else.app"}));
}

void TestKeyMappingCache::resolveKeepsTheAppWhenTheMoveFails()
{
    c->store.aliases = {{"com.mirror.app", "com.game.app"}};
    c->store.defaultKeymaps = {{"com.game.app", 0}};
    c->store.userKeymaps = {{"com.mirror.app", 0}};
    c->store.setFailing(FakeKeymapStore::RenameKeymapApp, true);
    c->cache.resolveConfigPackage("com.mirror.app");
    // The move was tried once. As it failed, the user's configurations are still under the old
    // name, and mapping the app elsewhere would hide them.
    QCOMPARE(c->store.reads(FakeKeymapStore::RenameKeymapApp), 1);
    QCOMPARE(c->cache.configPackage("com.mirror.app"), QStringLiteral("com.mirror.app"));
}

void TestKeyMappingCache::resolveMapsAppsWithoutOwnConfigurations_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("configPackage");
    QTest::newRow("known") << "com.game.app" << "com.game.app";
    QTest::newRow("by its parent") << "com.game.app.hd" << "com.game.app";
    QTest::newRow("alias") << "com.mirror.app" << "com.game.app";
    // With no match at all, a package stands for itself, so configPackage() still gives a usable
    // name.
    QTest::newRow("unknown") << "org.nobody.app" << "org.nobody.app";
    // The user's configurations are already under a package the defaults know, so there is nothing
    // to map or move.
    QTest::newRow("user's own, default knows it too") << "com.mine.app" << "com.mine.app";
}

void TestKeyMappingCache::resolveMapsAppsWithoutOwnConfigurations()
{
    QFETCH(QString, package);
    QFETCH(QString, configPackage);
    c->store.aliases = {{"com.mirror.app", "com.game.app"}};
    c->store.defaultKeymaps = {{"com.game.app", 1}, {"com.mine.app", 0}};
    c->store.userKeymaps = {{"com.mine.app", 0}};
    c->cache.resolveConfigPackage(package);
    QCOMPARE(c->cache.configPackage(package), configPackage);
    // In none of these rows does the user have configurations under a name that has to change, so
    // the store must not be asked to rename anything.
    QCOMPARE(c->store.reads(FakeKeymapStore::RenameKeymapApp), 0);
}

void TestKeyMappingCache::resolveRunsOncePerPackage()
{
    c->store.defaultKeymaps = {{"com.game.app", 0}};
    c->cache.resolveConfigPackage("com.game.app.hd");
    const int reads = c->store.reads(FakeKeymapStore::KeymapApps);
    QCOMPARE(reads, 2);
    // The user's configurations change; a second resolve looks at nothing.
    c->store.userKeymaps = {{"com.game.app.hd", 0}};
    c->cache.resolveConfigPackage("com.game.app.hd");
    QCOMPARE(c->store.reads(FakeKeymapStore::KeymapApps), reads);
    QCOMPARE(c->store.reads(FakeKeymapStore::RenameKeymapApp), 0);
    QCOMPARE(c->cache.configPackage("com.game.app.hd"), QStringLiteral("com.game.app"));
}

void TestKeyMappingCache::arenaGamesMapToTheirPackage()
{
    MobaConfig arena;
    arena.roleY = 0.6f;
    c->store.mobaConfigs.insert(kArena, arena);
    // Both games have default keymaps, but just the first has arena settings. That difference
    // decides whether a package takes part in the arena mapping.
    c->store.defaultKeymaps = {{kArena, 0}, {kShooter, 0}};
    c->store.tchsAlgorithm = {{kArena, {{2, 5}}}};

    // The client's name has one part more than the game's, so it resolves by its parent. The
    // checks that follow show the arena settings and the touch algorithm both being found through
    // that mapping.
    c->cache.resolveConfigPackage(kArenaClient);
    QVERIFY(c->moba.hasPackage(kArenaClient));
    QCOMPARE(c->moba.mappedPackage(kArenaClient), kArena);
    QCOMPARE(c->cache.configPackage(kArenaClient), kArena);
    QCOMPARE(c->moba.getConfig(kArenaClient).roleY, 0.6f);
    QCOMPARE(c->cache.touchAlgorithm(2, kArenaClient), 5);
    // The game itself, only ever a mapped-to value, keeps its own records.
    QVERIFY(c->moba.hasPackage(kArena));
    QCOMPARE(c->cache.configPackage(kArena), kArena);
    QCOMPARE(c->moba.getConfig(kArena).roleY, 0.6f);

    // A game without arena settings is mapped to nothing.
    c->cache.resolveConfigPackage(kShooter);
    QVERIFY(!c->moba.hasPackage(kShooter));
    // Mapping to a package without arena settings is ignored, so the game keeps falling back to
    // the default values.
    c->moba.setMappedPackage(kShooter, QStringLiteral("com.not.listed"));
    QVERIFY(!c->moba.hasPackage(kShooter));
    QCOMPARE(c->moba.getConfig(kShooter).roleY, MobaConfig().roleY);
}

void TestKeyMappingCache::recordsPerPackage()
{
    KeyMappingConfig out;
    out.setName(QStringLiteral("untouched"));
    // A miss returns false and leaves the output as it was, so callers can fill it with their own
    // defaults first.
    QVERIFY(!c->cache.getConfig(kShooter, &out));
    QCOMPARE(out.getName(), QStringLiteral("untouched"));
    QCOMPARE(c->cache.getConfigName(kShooter), QString());

    KeyMappingConfig mine;
    mine.setName(QStringLiteral("Mine"));
    mine.setKeyItemKey(0, Qt::Key_F);
    c->cache.setConfig(kShooter, mine);
    QVERIFY(c->cache.getConfig(kShooter, &out));
    QCOMPARE(out.getKeyItemKey(0), int(Qt::Key_F));
    QCOMPARE(c->cache.getConfigName(kShooter), QStringLiteral("Mine"));
    c->cache.removeConfig(kShooter);
    QVERIFY(!c->cache.getConfig(kShooter, &out));

    JoystickConfig pad;
    // Renaming a record that is not cached does nothing; unlike updateConfigValue(), it does not
    // create one.
    c->cache.setJoystickConfigName(kShooter, QStringLiteral("ignored"));
    QVERIFY(!c->cache.getJoystickConfig(kShooter, &pad));
    pad.pkgName = kShooter;
    pad.name = QStringLiteral("Pad");
    c->cache.setJoystickConfig(kShooter, pad);
    c->cache.setJoystickConfigName(kShooter, QStringLiteral("Pad 2"));
    QCOMPARE(c->cache.getJoystickConfigName(kShooter), QStringLiteral("Pad 2"));
    // The local pad still carries the name "Pad" at this point; reading it back shows that the new
    // name went into the cached record.
    QVERIFY(c->cache.getJoystickConfig(kShooter, &pad));
    QCOMPARE(pad.pkgName, kShooter);
    QCOMPARE(pad.name, QStringLiteral("Pad 2"));
}

void TestKeyMappingCache::updateConfigValue_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::newRow("transparent") << "transparent" << QVariant(40) << "transparent" << 40;
    // The mode columns are stored as on or off: 2 becomes 1 here and 3 becomes 1 for the sprint
    // mode, while transparent keeps its number.
    QTest::newRow("mouse move mode as bool") << "mouse_move_mode" << QVariant(2) << "mouseMoveMode" << 1;
    QTest::newRow("mouse move mode off") << "mouse_move_mode" << QVariant(0) << "mouseMoveMode" << 0;
    QTest::newRow("sprint mode as bool") << "sprint_mode" << QVariant(3) << "sprintMode" << 1;
    QTest::newRow("medicine mode") << "take_medicine_mode" << QVariant(true) << "takeMedicineMode" << 1;
    QTest::newRow("key mapping off") << "keyMappingEnable" << QVariant(false) << "keyMappingEnable" << 0;
    QTest::newRow("display off") << "display" << QVariant(false) << "display" << 0;
    // A column that is not handled leaves the record alone, so transparent still has its default
    // of 70.
    QTest::newRow("other column") << "name" << QVariant(5) << "transparent" << 70;
    QTest::newRow("case matters") << "Transparent" << QVariant(5) << "transparent" << 70;
}

void TestKeyMappingCache::updateConfigValue()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(int, stored);
    auto fieldOf = [&field](const KeyMappingConfig &r) {
        const QMap<QString, int> fields{{"transparent", r.getTransparent()},
                                        {"mouseMoveMode", r.getMouseMoveMode()},
                                        {"sprintMode", r.getSprintMode()},
                                        {"takeMedicineMode", r.getTakeMedicineMode()},
                                        {"keyMappingEnable", r.getKeyMappingEnable()},
                                        {"display", r.getDisplay()}};
        // value() gives 0 for a name missing from the map, so a data row for another field needs
        // an entry above, or an expected 0 would pass unnoticed.
        return fields.value(field);
    };

    // Nothing cached: a default record is stored with the value.
    c->cache.updateConfigValue(kShooter, column, value);
    KeyMappingConfig out;
    // This holds for the unhandled columns too: the call stores a default record even when it
    // changes no value.
    QVERIFY(c->cache.getConfig(kShooter, &out));
    QCOMPARE(fieldOf(out), stored);
    QCOMPARE(out.getName(), QString());

    // A cached record keeps everything else.
    KeyMappingConfig mine;
    // Its tested fields are still at their defaults, so the same expected number fits both the new
    // and the cached record.
    mine.setName(QStringLiteral("Mine"));
    mine.setWasdX(300);
    c->cache.setConfig(kArena, mine);
    c->cache.updateConfigValue(kArena, column, value);
    QVERIFY(c->cache.getConfig(kArena, &out));
    QCOMPARE(fieldOf(out), stored);
    QCOMPARE(out.getName(), QStringLiteral("Mine"));
    QCOMPARE(out.getWasdX(), 300);
}

void TestKeyMappingCache::touchAlgorithmReadsTheTableOnce()
{
    c->store.tchsAlgorithm = {{kShooter, {{1, 5}, {3, 2}}}, {"default", {{1, 9}}}};
    c->store.aliases = {{"com.mirror.shooter", kShooter}};
    // Needed for the alias below: the mirror app resolves to the shooter because the shooter has a
    // keymap.
    c->store.defaultKeymaps = {{kShooter, 0}};
    QCOMPARE(c->cache.touchAlgorithm(1, kShooter), 5);
    QCOMPARE(c->cache.touchAlgorithm(3, kShooter), 2);
    // Neither an index missing from a package's entry nor a package missing from the table is an
    // error; both give 0.
    QCOMPARE(c->cache.touchAlgorithm(2, kShooter), 0);
    // Read through the configuration package; no fall-back to "default".
    c->cache.resolveConfigPackage("com.mirror.shooter");
    QCOMPARE(c->cache.touchAlgorithm(1, "com.mirror.shooter"), 5);
    QCOMPARE(c->cache.touchAlgorithm(1, "org.nobody.app"), 0);
    // Five lookups over three package names, including two misses, cost a single read of the whole
    // table.
    QCOMPARE(c->store.reads(FakeKeymapStore::TchsAlgorithm), 1);
}

void TestKeyMappingCache::shootExtrasPerPackage()
{
    ShootExtras shooter;
    shooter.wheel = 0;
    shooter.shootViewRepair = 3;
    shooter.shootViewEdgeEx = QStringLiteral("1:2:3:4");
    c->store.readOnlyFields.insert(kShooter, shooter);

    const ShootExtras game = c->cache.shootExtras(kShooter);
    QVERIFY(game.loaded);
    QCOMPARE(game.wheel, 0);
    QCOMPARE(game.shootViewRepair, 3);
    QCOMPARE(game.shootViewEdgeEx, QStringLiteral("1:2:3:4"));
    const ShootExtras none = c->cache.shootExtras(kArena);
    // loaded means that the read was done, not that a row was found; the arena game has none and
    // gets the defaults.
    QVERIFY(none.loaded);
    QCOMPARE(none.wheel, 1);
    QCOMPARE(none.shootViewDelay, -1);
    QCOMPARE(none.shootViewOffsetX, 65);
    QCOMPARE(none.shootViewOffsetY, 65);
    // Asking again for both must not reach the store: two packages, two reads, whether or not a
    // row existed.
    c->cache.shootExtras(kShooter);
    c->cache.shootExtras(kArena);
    QCOMPARE(c->store.reads(FakeKeymapStore::ReadOnlyKeymapFields), 2);
}

void TestKeyMappingCache::mobaConfigReadsEachPackageOnce()
{
    MobaConfig arena;
    arena.feature = 3;
    c->store.mobaConfigs.insert(kArena, arena);
    // The package list and the settings rows are read separately and counted separately below.
    QCOMPARE(c->moba.packages(), QStringList{kArena});
    QCOMPARE(c->moba.loadConfig(kArena).feature, 3);
    QCOMPARE(c->moba.loadConfig(kArena).feature, 3);
    // A package without a row is stored with the defaults, also read once.
    QCOMPARE(c->moba.loadConfig(kShooter).skillRadius, 0.18f);
    QCOMPARE(c->moba.loadConfig(kShooter).feature, 0);
    // An app without arena settings gets the built-in entry, read from nowhere.
    const MobaConfig fallback = c->moba.getConfig(QStringLiteral("org.nobody.app"));
    QCOMPARE(fallback.roleY, 0.5417f);
    QCOMPARE(fallback.skillSp4OffsetX, 0.1528f);
    QVERIFY(fallback.specialCursor && !fallback.createCancelSkillKey);
    // One read for the arena game and one for the shooter. The repeated calls and the app outside
    // the list add none.
    QCOMPARE(c->store.reads(FakeKeymapStore::MobaConfigRow), 2);
    c->moba.packages();
    QCOMPARE(c->store.reads(FakeKeymapStore::MobaConfigPackages), 1);
}

void TestKeyMappingCache::failedReadsCountAsRead()
{
    // Data is put in the store as well, so the empty and default results below can come from
    // nothing but the failed reads.
    for (int op = 0; op < FakeKeymapStore::OpCount; ++op)
        c->store.setFailing(FakeKeymapStore::Op(op), true);
    c->store.aliases = {{"com.mirror.app", "com.game.app"}};
    c->store.mobaConfigs.insert(kArena, MobaConfig());
    c->store.tchsAlgorithm = {{kShooter, {{1, 5}}}};
    // The second round shows that a failure is remembered: a retry would raise the counts checked
    // below to 2.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(c->cache.aliases().isEmpty());
        QCOMPARE(c->cache.touchAlgorithm(1, kShooter), 0);
        QCOMPARE(c->cache.shootExtras(kShooter).wheel, 1);
        QVERIFY(c->cache.shootExtras(kShooter).loaded);
        QVERIFY(c->moba.packages().isEmpty());
        QCOMPARE(c->moba.loadConfig(kArena).roleX, 0.5f);
    }
    for (auto op : {FakeKeymapStore::AliasTable, FakeKeymapStore::TchsAlgorithm,
                    FakeKeymapStore::ReadOnlyKeymapFields, FakeKeymapStore::MobaConfigPackages,
                    FakeKeymapStore::MobaConfigRow})
        QCOMPARE(c->store.reads(op), 1);
}

void TestKeyMappingCache::firstUseFromManyThreadsReadsOnce()
{
    c->store.aliases = {{"com.mirror.app", "com.game.app"}};
    c->store.mobaConfigs.insert(kArena, MobaConfig());
    c->store.tchsAlgorithm = {{kShooter, {{1, 5}}}};
    // The slow reads keep the first one running while the other threads arrive, so a cache that
    // checks without locking would read more than once.
    c->store.setReadDelay(20);
    QAtomicInt ready = 0;
    QList<QThread *> threads;
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        threads << QThread::create([this, &ready] {
            // A starting gate: each thread reports in and spins until all six have, so that the
            // calls below overlap. Without it, the first thread could be finished before the last
            // one starts.
            ready.fetchAndAddOrdered(1);
            while (ready.loadAcquire() < count) {
            }
            // What a macro thread reaches through the skill geometry, and the
            // first readers on the GUI thread.
            c->moba.getConfig(kArenaClient);
            c->moba.loadConfig(kArena);
            c->moba.setMappedPackage(kArenaClient, kArena);
            c->cache.touchAlgorithm(1, kShooter);
            c->cache.shootExtras(kShooter);
            c->cache.aliases();
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Joining comes before the counts are read, and also before ready, which the threads hold
        // by reference, goes out of scope.
        QVERIFY(thread->wait(TestWaits::reply));
        delete thread;
    }
    for (auto op : {FakeKeymapStore::AliasTable, FakeKeymapStore::TchsAlgorithm,
                    FakeKeymapStore::ReadOnlyKeymapFields, FakeKeymapStore::MobaConfigPackages,
                    FakeKeymapStore::MobaConfigRow})
        QCOMPARE(c->store.reads(op), 1);
    // resolveConfigPackage() was never called here, so this answer comes from the mapping set on
    // the arena cache, which configPackage() evidently consults.
    QCOMPARE(c->cache.configPackage(kArenaClient), kArena);
}

// This creates a QCoreApplication without a GUI, so tests added here cannot use widgets.
QTEST_GUILESS_MAIN(TestKeyMappingCache)
#include "tst_keymappingcache.moc"
