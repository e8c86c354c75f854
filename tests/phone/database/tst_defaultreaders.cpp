/*
 * Checks what AppDbManager and the two caches above it return from the default database when its
 * tables are as shipped, oddly shaped or absent. Each test has its own folder, and where it needs
 * a database it builds the file before it constructs the manager. Several readers fill a container
 * or record passed in by the caller, and they differ in whether they clear it, merge into it or
 * leave it alone. The tests therefore seed these arguments with stale or unusual values and look
 * at what survives.
 */
#include "database/AppDbManager.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/MobaConfigCache.h"

#include "DatabaseFixture.h"

#include <QtTest>

using namespace DatabaseFixture;

namespace {
// Tables of other shapes than the shipped ones: older files, odd rows.
const char kReadersOddTables[] = R"(
create table mobaConfig(pkgName TEXT, resolution TEXT, skillRadius FLOAT, specialCursor BOOLEAN);
insert into mobaConfig values('com.odd.arena', '16-9', 0.3, 0);
create table keymappings(appName TEXT, name TEXT, mouse_navi INT, keyItem_1_x INT, wheel INT, shoot_view_delay INT);
insert into keymappings values('com.odd.game', 'Default', 0, 17, 0, 99);
create table tchsAlgorithm(module INTEGER, logicIds INTEGER, pkgName TEXT);
insert into tchsAlgorithm values(1, 5, 'com.odd.game');
insert into tchsAlgorithm values(1, 7, 'com.odd.game');
insert into tchsAlgorithm values(2, 8, 'com.odd.game');
create table aliasTable(pkgName TEXT, aliasPkgName TEXT);
insert into aliasTable values('com.first', 'com.alias');
insert into aliasTable values('com.second', 'com.alias');
insert into aliasTable values(NULL, 'com.nothing');
create table keydescription(pkgName TEXT, scene INTEGER, language TEXT, itemName TEXT, content TEXT);
insert into keydescription values('com.odd.game', 2, 'cn', 'jump&$&', 'cn text');
insert into keydescription values('com.odd.game', 2, 'en', 'fire&$&aim', 'en text');
)";

// Writes the item names joined by a bar, then an equals sign and the content. An empty last name
// stays visible this way, as in "jump|=cn text".
QStringList readersItemNames(const QList<KeyDescription> &list)
{
    QStringList out;
    for (const KeyDescription &description : list)
        out << description.itemNames.join(QLatin1Char('|')) + QLatin1Char('=') + description.content;
    return out;
}
} // namespace

class TestDefaultReaders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shippedTablesRead();
    void oddTablesRead();
    void missingDatabaseGivesEmptyAnswers();
    void keyDescriptionLanguages_data();
    void keyDescriptionLanguages();
    void keymapApplistsAreKeptOnceFilled();
    void keymapLoadersFallBackToParents();
    void defaultKeymapIsStoredAsCurrent();
    void cachesReadThroughTheStore();

private:
    // Qt keeps only a pointer to an installed translator, so it is a member and lives as long as
    // the tests run.
    ShownDefaultName m_translator;
};

void TestDefaultReaders::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
}

void TestDefaultReaders::shippedTablesRead()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;

    // The stale entry has to vanish: loadAliasTable replaces the whole map. Keys are the aliases,
    // values the packages they stand for.
    QMap<QString, QString> aliases { { "stale", "entry" } };
    manager.loadAliasTable(aliases);
    QCOMPARE(aliases,
             (QMap<QString, QString> { { "com.example.game2", "com.example.game" },
                                       { "com.example.shooterhd", "com.example.shooter" } }));
    QMap<QString, int> timeouts;
    manager.loadGamepadConfig(timeouts);
    QCOMPARE(timeouts, (QMap<QString, int> { { "com.example.game", 80 }, { "com.example.shooter", 40 } }));
    // This reader merges instead. "default" has no rows and stays, while the inner map of a
    // package found in the table is replaced as a whole: arena goes from 9:9 to 2:1 and 3:1.
    QMap<QString, QMap<int, int>> algorithms { { "default", { { 0, 0 } } },
                                               { "com.example.arena", { { 9, 9 } } } };
    manager.loadTchsAlgorithm(algorithms);
    QCOMPARE(algorithms,
             (QMap<QString, QMap<int, int>> { { "default", { { 0, 0 } } },
                                              { "com.example.arena", { { 2, 1 }, { 3, 1 } } },
                                              { "com.example.shooter", { { 1, 2 } } } }));
    // As with the aliases, the list is replaced and not appended to.
    QStringList packages { "stale" };
    manager.mobaConfigPackages(packages);
    QCOMPARE(packages, QStringList { "com.example.arena" });
    const MobaConfig arena = manager.loadMobaConfig(QStringLiteral("com.example.arena"));
    QCOMPARE(arena.skillRadius, 0.2f);
    QCOMPARE(arena.feature, 3);
    QVERIFY(arena.createCancelSkillKey);
    // This package has no row in the table, so the answer is a default-built MobaConfig; the
    // return value itself does not tell the two cases apart.
    const MobaConfig unknown = manager.loadMobaConfig(QStringLiteral("com.example.game"));
    QCOMPARE(unknown.skillRadius, MobaConfig().skillRadius);
    QCOMPARE(unknown.roleY, MobaConfig().roleY);
    QCOMPARE(manager.defaultKeyboardLayout(), QStringLiteral("qwerty"));

    ShootExtras extras;
    // The reader fills the fields but leaves loaded false, so a caller cannot take that flag as a
    // sign that the row was found.
    manager.loadReadOnlyKeymapFields(QStringLiteral("com.example.shooter"), extras);
    QVERIFY(extras.drawDependOnDb && extras.preciseMatch && !extras.loaded);
    QCOMPARE(extras.shootViewDelay, 120);
    QCOMPARE(extras.shootViewEdge, QStringLiteral("10:15:90:85"));
    // With no row for the package the record is left as it came in; the unusual wheel value would
    // show a reset to defaults.
    ShootExtras none;
    none.wheel = 7;
    manager.loadReadOnlyKeymapFields(QStringLiteral("com.example.none"), none);
    QCOMPARE(none.wheel, 7);
}

void TestDefaultReaders::oddTablesRead()
{
    TempAppFolder folder;
    QVERIFY(buildFile(defaultPath(folder), QLatin1String(kReadersOddTables)));
    AppDbManager manager;
    // Columns the table lacks read as 0.
    const MobaConfig odd = manager.loadMobaConfig(QStringLiteral("com.odd.arena"));
    QCOMPARE(odd.skillRadius, 0.3f);
    QVERIFY(!odd.specialCursor);
    QCOMPARE(odd.feature, 0);
    QCOMPARE(odd.roleX, 0.0f);
    // The first row of a package and module wins; other entries stay.
    QMap<QString, QMap<int, int>> algorithms { { "default", { { 0, 0 } } } };
    manager.loadTchsAlgorithm(algorithms);
    // The stored rows are 1:5, 1:7 and 2:8. Module 1 keeps 5 because the later 7 does not
    // overwrite it.
    QCOMPARE(algorithms.value(QStringLiteral("com.odd.game")), (QMap<int, int> { { 1, 5 }, { 2, 8 } }));
    QVERIFY(algorithms.contains(QStringLiteral("default")));
    // The last row of an alias wins; a row without a package is skipped.
    QMap<QString, QString> aliases;
    manager.loadAliasTable(aliases);
    // Both packages claim com.alias. Rows are applied in turn, so com.second replaces com.first.
    QCOMPARE(aliases, (QMap<QString, QString> { { "com.alias", "com.second" } }));
    // Without every shoot-extra column the statement fails and nothing changes.
    ShootExtras extras;
    manager.loadReadOnlyKeymapFields(QStringLiteral("com.odd.game"), extras);
    // The row holds wheel 0 and delay 99. Reading 1 and -1 shows that these are still the struct's
    // own defaults and that nothing was half filled.
    QCOMPARE(extras.wheel, 1);
    QCOMPARE(extras.shootViewDelay, -1);
    // An older row fills what it has; the record keeps its defaults for the rest.
    KeyMappingConfig record;
    // The same row that failed above loads here, because this path takes the columns one by one:
    // 17, 0 and 99 come from the table, and the offset of 65 is a default.
    QVERIFY(manager.loadKeymap(QStringLiteral("com.odd.game"), record, QStringLiteral("Default"), 0, true));
    QCOMPARE(record.getKeyItemX(0), 17);
    QCOMPARE(record.getTransparent(), KeyMappingConfig().getTransparent());
    // The row stores the name "Default", but the record carries the shown form of it.
    QCOMPARE(record.getName(), kShownDefault);
    QVERIFY(record.isShootExtrasLoaded());
    QCOMPARE(record.getWheel(), 0);
    QCOMPARE(record.getShootViewDelay(), 99);
    QCOMPARE(record.getShootViewOffsetX(), 65);
}

void TestDefaultReaders::missingDatabaseGivesEmptyAnswers()
{
    TempAppFolder folder;
    AppDbManager manager;
    QMap<QString, QString> aliases { { "stale", "entry" } };
    // The map is emptied even though there is nothing to read, while the algorithm map below keeps
    // its entry. Callers of the two get different results from a missing file.
    manager.loadAliasTable(aliases);
    QVERIFY(aliases.isEmpty());
    QMap<QString, QMap<int, int>> algorithms { { "default", { { 0, 0 } } } };
    manager.loadTchsAlgorithm(algorithms);
    QCOMPARE(algorithms.size(), 1);
    QCOMPARE(manager.loadMobaConfig(QStringLiteral("com.example.arena")).feature, MobaConfig().feature);
    QVERIFY(manager.defaultKeyboardLayout().isEmpty());
    QVERIFY(
        manager.loadKeyDescription(QStringLiteral("com.example.game"), QStringLiteral("en"), 0).isEmpty());
    QVERIFY(manager.defaultKeymapApps(3, true).isEmpty());
    KeyMappingConfig record;
    QVERIFY(!manager.loadDefaultKeymap(QStringLiteral("com.example.game"), &record, true));
    // Looking did not leave a file behind.
    QVERIFY(!QFile::exists(defaultPath(folder)));
}

// Each row names a package, language and scene and the texts expected for them. A language without
// a text of its own may take another one: zh takes cn and ko takes en. The step is not general,
// since cn gets nothing for scene 1 although the ko row shows that an English text exists there.
void TestDefaultReaders::keyDescriptionLanguages_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("its language") << "com.example.game"
                                  << "cn" << 0 << QStringList { "touch1|touch2=跳过缺口后攻击" };
    QTest::newRow("zh takes cn") << "com.example.game"
                                 << "zh" << 0 << QStringList { "touch1|touch2=跳过缺口后攻击" };
    QTest::newRow("ko takes en") << "com.example.game"
                                 << "ko" << 1 << QStringList { "touch3=The skill opens the door" };
    QTest::newRow("cn does not take en") << "com.example.game"
                                         << "cn" << 1 << QStringList();
    QTest::newRow("en has no fall-back") << "com.odd.game"
                                         << "en" << 1 << QStringList();
    // The stored "jump&$&" is split at "&$&" into "jump" and an empty string, and the empty part
    // is kept.
    QTest::newRow("trailing separator: an empty last name") << "com.odd.game"
                                                            << "zh" << 2 << QStringList { "jump|=cn text" };
    QTest::newRow("other scene") << "com.example.game"
                                 << "en" << 7 << QStringList();
}

void TestDefaultReaders::keyDescriptionLanguages()
{
    QFETCH(QString, package);
    QFETCH(QString, language);
    QFETCH(int, scene);
    QFETCH(QStringList, read);
    TempAppFolder folder;
    // Takes everything after the words that open the last table. The call below then drops the
    // rest of that line, the column list, so only the two insert statements remain. They go into
    // the table buildDefaults has already made, where a second create would fail.
    const QString odd
        = QString::fromLatin1(kReadersOddTables).section(QStringLiteral("create table keydescription"), 1);
    QVERIFY(buildDefaults(folder, odd.section(QLatin1Char('\n'), 1)));
    AppDbManager manager;
    QCOMPARE(readersItemNames(manager.loadKeyDescription(package, language, scene)), read);
}

void TestDefaultReaders::keymapApplistsAreKeptOnceFilled()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // Modes 4 and -1 give an empty list and not an error.
    QVERIFY(manager.defaultKeymapApps(4, true).isEmpty());
    QVERIFY(manager.defaultKeymapApps(-1, false).isEmpty());
    // Mode 3 spans the navigation modes: it lists the arena package, loaded with mode 1 elsewhere
    // in these tests, next to the game package, loaded with mode 0. The result is sorted because
    // the comparison must not depend on row order.
    QStringList apps = manager.defaultKeymapApps(3, true);
    apps.sort();
    QCOMPARE(apps, (QStringList { "com.example.arena", "com.example.game", "com.example.shooter" }));

    // An empty answer is asked again; a filled one is kept for the process.
    QVERIFY(manager.defaultKeymapApps(0, false).isEmpty());
    KeyMappingConfig record;
    record.setAppName(QStringLiteral("com.first"));
    QVERIFY(manager.saveKeymap(record, true));
    QCOMPARE(manager.defaultKeymapApps(0, false), QStringList { "com.first" });
    record.setAppName(QStringLiteral("com.second"));
    QVERIFY(manager.saveKeymap(record, true));
    // com.second is stored by now but missing from the list, because the answer for mode 0 was
    // fixed when it was first filled.
    QCOMPARE(manager.defaultKeymapApps(0, false), QStringList { "com.first" });
    // Lists are kept separately for each mode. This one is asked for the first time, after both
    // saves, so it has both packages.
    QCOMPARE(manager.defaultKeymapApps(3, false).size(), 2);
}

void TestDefaultReaders::keymapLoadersFallBackToParents()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // The parent is found by dropping the last part of the name: com.example.arena.hd.eu, then
    // com.example.arena.hd, then com.example.arena, which has the row. The record still carries
    // the name that was asked for.
    const QString edition = QStringLiteral("com.example.arena.hd.eu");
    KeyMappingConfig record;
    QVERIFY(manager.loadKeymap(edition, record, kShownDefault, 1, true));
    QCOMPARE(record.getAppName(), edition);
    QCOMPARE(record.getMouseNavi(), 1);
    QCOMPARE(record.getSkillKey(0), 81);
    QCOMPARE(record.getName(), kShownDefault);
    // An empty name takes the first of the mode; the user's file has no fall-back.
    KeyMappingConfig first;
    QVERIFY(manager.loadKeymap(QStringLiteral("com.example.game"), first, QString(), 0, true));
    QCOMPARE(first.getKeyItemKey(0), 32);
    // One record goes through all the failing calls below, and its name is checked at the end, so
    // a failed load that changed the name would be noticed.
    KeyMappingConfig untouched;
    untouched.setName(QStringLiteral("as it was"));
    QVERIFY(!manager.loadKeymap(edition, untouched, kShownDefault, 1, false));
    // The search only shortens a name. It does not go from com.example to longer packages such as
    // com.example.game.
    QVERIFY(!manager.loadKeymap(QStringLiteral("com.example"), untouched, kShownDefault, 1, true));
    // The table argument must be a plain table name; text that carries more of a statement makes
    // the call return false. The next call does the same for a database name that leads out of the
    // folder.
    QVERIFY(!manager.loadFirstKeymap(edition, &untouched, QStringLiteral("RaVadurDef.db"),
                                     QStringLiteral("keymappings where 1; --")));
    QVERIFY(!manager.readKeymapQuery(edition, &untouched, QStringLiteral("select * from keymappings;"), {},
                                     QStringLiteral("../elsewhere.db")));
    QCOMPARE(untouched.getName(), QStringLiteral("as it was"));
}

void TestDefaultReaders::defaultKeymapIsStoredAsCurrent()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    KeyMappingConfig record;
    // The lite package has no row of its own, so the record comes from its parent,
    // com.example.shooter.
    QVERIFY(manager.loadDefaultKeymap(QStringLiteral("com.example.shooter.lite"), &record, true));
    // The highest navigation mode of the nearest package.
    QCOMPARE(record.getMouseNavi(), 1);
    QCOMPARE(record.getVersion(), QStringLiteral("2.0"));
    KeyMappingConfig current;
    // Nothing is saved explicitly in this test. The record is found because loadDefaultKeymap also
    // stored it as the current one, under the package asked for and not under the parent.
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.example.shooter.lite"), &current));
    QCOMPARE(current.getName(), kShownDefault);
    QVERIFY(current.isSame(record));
}

void TestDefaultReaders::cachesReadThroughTheStore()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // The caches are given pointers to the manager and to each other, so the declaration order
    // matters: what is used is built first and destroyed last.
    MobaConfigCache moba(&manager);
    KeyMappingCache cache(&manager, &moba);
    // configPackage only looks up what has been resolved, and until then returns the name it was
    // given. resolveConfigPackage must run first for the alias to take effect.
    QCOMPARE(cache.configPackage(QStringLiteral("com.example.game2")), QStringLiteral("com.example.game2"));
    cache.resolveConfigPackage(QStringLiteral("com.example.game2"));
    QCOMPARE(cache.configPackage(QStringLiteral("com.example.game2")), QStringLiteral("com.example.game"));
    // The shooter's row maps module 1 to algorithm 2, the same pair the direct read gives.
    QCOMPARE(cache.touchAlgorithm(1, QStringLiteral("com.example.shooter")), 2);
    QCOMPARE(cache.shootExtras(QStringLiteral("com.example.shooter")).shootViewOffsetY, 70);
    QCOMPARE(moba.packages(), QStringList { "com.example.arena" });

    // The user's own configurations follow the app to the package the defaults file it under.
    KeyMappingConfig mine;
    mine.setAppName(QStringLiteral("com.example.arena.hd"));
    mine.setName(QStringLiteral("Mine"));
    QVERIFY(manager.saveKeymap(mine, true));
    // A new cache starts with nothing resolved. Resolving is more than a lookup here: the
    // configuration saved under com.example.arena.hd can afterwards be loaded as the current one
    // of com.example.arena.
    KeyMappingCache fresh(&manager, &moba);
    fresh.resolveConfigPackage(QStringLiteral("com.example.arena.hd"));
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.example.arena"), &mine));
    QCOMPARE(mine.getName(), QStringLiteral("Mine"));
}

QTEST_GUILESS_MAIN(TestDefaultReaders)
#include "tst_defaultreaders.moc"
