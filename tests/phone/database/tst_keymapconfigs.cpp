/*
 * Checks how AppDbManager handles whole keymap configurations: listing, renaming and deleting
 * them, comparing their version with the shipped defaults, and refreshing them from those
 * defaults. A test builds the default database first, then constructs the manager, and only then
 * inserts local rows with plain SQL. The comparison decides whether a refresh is due and the
 * refresh rewrites the local rows, so the later tests call the two in turn and expect a comparison
 * of 0 after a successful refresh. Outcomes are also read straight from the database files, past
 * the manager.
 */
#include "config/VMInfo.h"
#include "database/AppDbManager.h"

#include "DatabaseFixture.h"

#include <QtTest>

#include <memory>

using namespace DatabaseFixture;

namespace {
// Has no row in the defaults that buildDefaults writes by itself; the "no default row" case relies
// on that.
const QString kConfigApp = QStringLiteral("com.test.app");

// A local row of the app with the given version; the rest as the table's
// defaults make it.
void addLocalRow(const TempAppFolder &folder, const QString &app, const QString &name, int mode,
                 const QString &version)
{
    bool ok = false;
    // The keymappings table must exist by now, which is why the callers construct the manager
    // first. Values are pasted between single quotes, so a name with an apostrophe cannot be
    // inserted this way; the test of such a name brings it in through renameKeymap.
    rows(localPath(folder),
         QStringLiteral("insert into keymappings(appName, name, mouse_navi, version, current) "
                        "values('%1', '%2', %3, '%4', 1);")
             .arg(app, name)
             .arg(mode)
             .arg(version),
         getDatabasePassword(), &ok);
    QVERIFY(ok);
}

// For comparing names whose order is not part of what is tested. Duplicates are kept, so a name
// listed twice still fails the comparison.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class TestKeymapConfigs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void configurationsAreManagedWhole();
    void namesFallBackToParentPackages();
    void compareWithDefault_data();
    void compareWithDefault();
    void refreshTakesNewDefaultsAndKeepsUserSettings();
    void refreshOfAppWithoutDefaultRowsChangesNothing();
    void failedRefreshLeavesEverythingForNextStart();

private:
    ShownDefaultName m_translator;
};

void TestKeymapConfigs::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
}

void TestKeymapConfigs::configurationsAreManagedWhole()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // Names typed by the user reach the database as they are.
    const QString quoted = QStringLiteral("Tom's \"best\"; drop table keymappings;--");
    // Mine exists in modes 0 and 1 and again under another app, so a rename or delete that reaches
    // beyond its app, name and mode is noticed.
    addLocalRow(folder, kConfigApp, QStringLiteral("Mine"), 0, "1.0");
    addLocalRow(folder, kConfigApp, QStringLiteral("Mine"), 1, "1.0");
    addLocalRow(folder, kConfigApp, QStringLiteral("Race"), 0, "1.0");
    addLocalRow(folder, QStringLiteral("com.other"), QStringLiteral("Mine"), 0, "1.0");

    QVERIFY(manager.hasKeymap(kConfigApp));
    QVERIFY(!manager.hasKeymap(QStringLiteral("com.none")));
    // Pasted into a query, this text would match any row; taken as a plain package name it matches
    // none.
    QVERIFY(!manager.hasKeymap(QStringLiteral("' or 1=1 --")));

    QVERIFY(manager.renameKeymap(kConfigApp, QStringLiteral("Mine"), quoted, 0));
    QCOMPARE(sorted(manager.keymapNames(kConfigApp, false, 0)), sorted({ quoted, QStringLiteral("Race") }));
    QCOMPARE(manager.keymapNames(kConfigApp, false, 1), QStringList { QStringLiteral("Mine") });

    QVERIFY(manager.deleteKeymap(kConfigApp, quoted, 0));
    QCOMPARE(manager.keymapNames(kConfigApp, false, 0), QStringList { QStringLiteral("Race") });
    QCOMPARE(manager.keymapNames(kConfigApp, false, 1), QStringList { QStringLiteral("Mine") });

    QVERIFY(manager.deleteAllKeymaps(kConfigApp));
    QVERIFY(!manager.hasKeymap(kConfigApp));
    QVERIFY(manager.hasKeymap(QStringLiteral("com.other")));
    // Deleting when the app has no rows left still counts as success.
    QVERIFY(manager.deleteAllKeymaps(kConfigApp));
}

void TestKeymapConfigs::namesFallBackToParentPackages()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // Default names come back stored, not shown.
    QCOMPARE(manager.keymapNames(QStringLiteral("com.example.arena.hd"), true, 0),
             QStringList { QStringLiteral("Default") });
    // The local list stays empty: it does not borrow names from the defaults.
    QCOMPARE(manager.keymapNames(QStringLiteral("com.example.arena.hd"), false, 0), QStringList());
    QCOMPARE(manager.keymapNames(QStringLiteral("com.example.shooter"), true, 1),
             QStringList { QStringLiteral("Default") });
    QCOMPARE(manager.keymapNames(QStringLiteral("org.unknown.game.hd"), true, 0), QStringList());
}

// With a local row, the major version alone decides: 1 when the default's is higher, otherwise 0.
// Without one the screen decides. On 16:10, 3:2 and 2:1 screens a row in the ratio table gives 0;
// failing that, the result is 2 for a precise default and -1 for any other. A 16:9 screen gives 0
// even for a precise default, and a portrait one gives 2 if precise and 0 if not.
void TestKeymapConfigs::compareWithDefault_data()
{
    QTest::addColumn<QString>("localVersion"); // null: no local row
    QTest::addColumn<QString>("defaultVersion"); // null: no default row
    QTest::addColumn<bool>("preciseMatch");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("ratioRow"); // the app has a row in the screen's ratio table
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("receivedVersion");

    const QSize tall(720, 1280);
    QTest::newRow("newer major") << "1.3" << "2.0" << false << tall << false << 1 << "2.0";
    // The major number is 1 on both sides, so the newer minor gives no 1, though the default's
    // version is still handed back.
    QTest::newRow("newer minor only") << "1.0" << "1.5" << false << tall << false << 0 << "1.5";
    QTest::newRow("same") << "2.0" << "2.0" << true << tall << false << 0 << "2.0";
    QTest::newRow("local newer") << "3.1" << "2.0" << false << tall << false << 0 << "2.0";
    // A version without a leading number ranks below major 1, so the local row counts as outdated;
    // in the next case the same rule keeps the default from counting as newer.
    QTest::newRow("local no number") << "v7" << "1.0" << false << tall << false << 1 << "1.0";
    QTest::newRow("default no number") << "1.0" << "new" << false << tall << false << 0 << "new";
    // Nothing is found to hand back, so the caller's version keeps the 1.0 it was set to before
    // the call.
    QTest::newRow("no default row") << "1.0" << QString() << true << tall << false << 0 << "1.0";
    // 1280 / 800 is 1.6, which is 16:10. In the same way 1440 / 960 is 1.5 for 3:2, and 1600 / 800
    // is 2 for 2:1.
    QTest::newRow("16:10 with ratio row") << QString() << "1.0" << true << QSize(1280, 800) << true << 0 << "1.0";
    QTest::newRow("16:10 precise") << QString() << "1.0" << true << QSize(1280, 800) << false << 2 << "1.0";
    QTest::newRow("16:10 not precise") << QString() << "1.0" << false << QSize(1280, 800) << false << -1 << "1.0";
    QTest::newRow("3:2 precise") << QString() << "1.0" << true << QSize(1440, 960) << false << 2 << "1.0";
    QTest::newRow("3:2 with ratio row") << QString() << "1.0" << false << QSize(1440, 960) << true << 0 << "1.0";
    QTest::newRow("2:1 not precise") << QString() << "1.0" << false << QSize(1600, 800) << false << -1 << "1.0";
    QTest::newRow("16:9 precise") << QString() << "1.0" << true << QSize(1920, 1080) << false << 0 << "1.0";
    QTest::newRow("portrait precise") << QString() << "1.0" << true << tall << false << 2 << "1.0";
    QTest::newRow("portrait not precise") << QString() << "1.0" << false << tall << false << 0 << "1.0";
}

void TestKeymapConfigs::compareWithDefault()
{
    QFETCH(QString, localVersion);
    QFETCH(QString, defaultVersion);
    QFETCH(bool, preciseMatch);
    QFETCH(QSize, screen);
    QFETCH(bool, ratioRow);
    QFETCH(int, expected);
    QFETCH(QString, receivedVersion);

    TempAppFolder folder;
    QString extra = QStringLiteral("create table keymappings_16_10(appName TEXT, version TEXT);\n"
                                   "create table keymappings_3_2(appName TEXT, version TEXT);\n"
                                   "create table keymappings_2_1(appName TEXT, version TEXT);\n");
    // isNull and not isEmpty: the data rows use a null string to say that there is no row at all.
    if (!defaultVersion.isNull())
        extra += QStringLiteral("insert into keymappings(appName, name, mouse_navi, version, precise_match) "
                                "values('%1', 'Default', 0, '%2', %3);\n")
                     .arg(kConfigApp, defaultVersion)
                     .arg(preciseMatch ? 1 : 0);
    if (ratioRow) {
        // The app goes into all three tables, so the row is there whichever one the screen's ratio
        // selects.
        for (const char *table : { "keymappings_16_10", "keymappings_3_2", "keymappings_2_1" })
            extra += QStringLiteral("insert into %1 values('%2', '1.0');\n").arg(QLatin1String(table), kConfigApp);
    }
    QVERIFY(buildDefaults(folder, extra));
    AppDbManager manager;
    if (!localVersion.isNull())
        addLocalRow(folder, kConfigApp, QStringLiteral("Mine"), 0, localVersion);
    // The object is not passed to the manager, yet the expected results depend on its size. The
    // size must therefore be set before the comparisons, and the object stays in scope through
    // both.
    VMInfo info("a1b2c3d4", "127.0.0.1", 1, QString(), 1.0);
    info.phoneWidth = screen.width();
    info.phoneHeight = screen.height();

    QString version = QStringLiteral("1.0");
    QCOMPARE(manager.compareWithDefault(kConfigApp, &version), expected);
    QCOMPARE(version, receivedVersion);
    // The version pointer is optional; leaving it out must not change the result.
    QCOMPARE(manager.compareWithDefault(kConfigApp, nullptr), expected);
}

void TestKeymapConfigs::refreshTakesNewDefaultsAndKeepsUserSettings()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    const QString app = QStringLiteral("com.example.shooter");
    const QString local = localPath(folder);
    // A copy of the shipped configuration under its shown name, changed by
    // the user, and one of the user's own.
    addLocalRow(folder, app, kShownDefault, 0, "1.3");
    addLocalRow(folder, app, QStringLiteral("Mine"), 0, "1.3");
    bool ok = false;
    // Gives both rows values that can be told apart afterwards. The first four settings and
    // shoot_view_sen belong to the user and must survive; the two positions and the stop_move flag
    // must give way to the shipped ones.
    rows(local,
         QStringLiteral("update keymappings set transparent = 40, display = 0, wheel = 0, mouse_move_mode = 3, "
                        "shoot_view_sen = 2.5, keyItem_1_x = 7, shot_x = 8, keyItem_touch_slide_1_stop_move = 1 "
                        "where appName == '%1';")
             .arg(app),
         getDatabasePassword(), &ok);
    QVERIFY(ok);

    QString version;
    QCOMPARE(manager.compareWithDefault(app, &version), 1);
    QCOMPARE(version, QStringLiteral("2.0"));
    // The local row carries the shown name and the default row the stored one, so the refresh has
    // to match them across the two forms.
    QCOMPARE(manager.updateKeymapsFromDefault(app, "keymappings", "keymappings"), 0);

    const QString columns = QStringLiteral("keyItem_1_x, shot_x, keyItem_touch_slide_1_stop_move, transparent, "
                                           "display, wheel, mouse_move_mode, shoot_view_sen, current, version");
    const QVariantList shipped = rows(defaultPath(folder),
                                      QStringLiteral("select keyItem_1_x, shot_x from keymappings where appName == "
                                                     "'%1' and mouse_navi == 0;")
                                          .arg(app))
                                     .value(0);
    // value(0) gives an empty list when the query finds nothing, so the size is checked before
    // single elements are used.
    QCOMPARE(shipped.size(), 2);
    const QVariantList refreshed = rows(local, QStringLiteral("select %1 from keymappings where name == '%2';")
                                                   .arg(columns, kShownDefault))
                                       .value(0);
    QCOMPARE(refreshed.size(), 10);
    QCOMPARE(refreshed.mid(0, 2), shipped);
    QCOMPARE(refreshed.at(2).toInt(), 0);
    // Positions follow the columns string: 3 to 6 are transparent, display, wheel and
    // mouse_move_mode, 7 is shoot_view_sen and 8 is current.
    QCOMPARE(refreshed.mid(3, 4), (QVariantList { 40, 0, 0, 3 }));
    QCOMPARE(refreshed.at(7).toDouble(), 2.5);
    QCOMPARE(refreshed.at(8).toInt(), 1);
    // Every row of the app, also the one without a default, is now current
    // with the defaults.
    QCOMPARE(rows(local, QStringLiteral("select version from keymappings where appName == '%1';").arg(app)),
             (QList<QVariantList> { { "2.0" }, { "2.0" } }));
    // Mine has no shipped counterpart, so only its version moved; the user's 7 is still there.
    QCOMPARE(rows(local, QStringLiteral("select keyItem_1_x from keymappings where name == 'Mine';")),
             QList<QVariantList> { { 7 } });
    QCOMPARE(manager.compareWithDefault(app, nullptr), 0);
}

void TestKeymapConfigs::refreshOfAppWithoutDefaultRowsChangesNothing()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    addLocalRow(folder, QStringLiteral("com.example.shooter"), QStringLiteral("Mine"), 0, "1.3");
    // The app does have default rows, but none is called Mine. With no row to refresh the result
    // is -1 and the version stays at 1.3, unlike in the test above, where a matching row next to
    // it let Mine move to 2.0.
    QCOMPARE(manager.updateKeymapsFromDefault(QStringLiteral("com.example.shooter"), "keymappings", "keymappings"),
             -1);
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select version from keymappings;")), QVariant("1.3"));
    QCOMPARE(manager.updateKeymapsFromDefault(QStringLiteral("com.none"), "keymappings", "keymappings"), -1);
    // Table names come from the fixed list only.
    QCOMPARE(manager.updateKeymapsFromDefault(QStringLiteral("com.example.shooter"), "keymappings; drop table x",
                                              "keymappings"),
             -1);
}

void TestKeymapConfigs::failedRefreshLeavesEverythingForNextStart()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    const QString app = QStringLiteral("com.example.shooter");
    const QString local = localPath(folder);
    addLocalRow(folder, app, kShownDefault, 0, "1.3");
    addLocalRow(folder, app, kShownDefault, 1, "1.3");
    bool ok = false;
    // Must run before the trigger exists, because it updates the mode 1 row too and would be
    // refused.
    rows(local, QStringLiteral("update keymappings set keyItem_1_x = 7;"), getDatabasePassword(), &ok);
    QVERIFY(ok);
    // The second row's write fails.
    rows(local,
         QStringLiteral("create trigger refuse before update on keymappings when old.mouse_navi == 1 "
                        "begin select raise(abort, 'refused'); end;"),
         getDatabasePassword(), &ok);
    QVERIFY(ok);

    // The abort undoes only the statement that failed. For both rows to keep 7 and 1.3, the
    // refresh has to treat all its writes as one unit and roll back the whole.
    QCOMPARE(manager.updateKeymapsFromDefault(app, "keymappings", "keymappings"), -1);
    QCOMPARE(rows(local, QStringLiteral("select keyItem_1_x, version from keymappings;")),
             (QList<QVariantList> { { 7, "1.3" }, { 7, "1.3" } }));
    // The old version is still in place, so the comparison keeps asking for the refresh. Once the
    // trigger is gone, the same call succeeds.
    QCOMPARE(manager.compareWithDefault(app, nullptr), 1);

    rows(local, QStringLiteral("drop trigger refuse;"), getDatabasePassword(), &ok);
    QVERIFY(ok);
    QCOMPARE(manager.updateKeymapsFromDefault(app, "keymappings", "keymappings"), 0);
    QCOMPARE(manager.compareWithDefault(app, nullptr), 0);
}

QTEST_MAIN(TestKeymapConfigs)
#include "tst_keymapconfigs.moc"
