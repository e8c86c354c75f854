/*
 * Starts AppDbManager on database files prepared on disk and checks what the start leaves in them.
 * A case builds its files with the fixture, sets a spy on DATABASE_INIT_ERROR, constructs the
 * manager, whose constructor creates, enciphers, copies or upgrades the user's file, and then
 * reads the result through a separate connection. The spy has to exist before the manager, or a
 * report sent from the constructor would be missed. In the locking cases a second thread with its
 * own connection plays another phone window, and atomic flags set the order of the two sides. The
 * last case checks compareVersion alone.
 */
#include "database/AppDbManager.h"
#include "database/DbConnections.h"
#include "database/KeymapColumns.h"
#include "keymap/KeyMappingConfig.h"

#include "BusSpy.h"
#include "DatabaseFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "TestWaits.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace DatabaseFixture;

namespace {
// Kept in lower case and alphabetical order, because startupTables returns its names that way and
// the two lists are compared directly.
const QStringList kStartupLocalTables { "clipboard", "favpos", "joystick", "keymappings",
                                        "keymappings_desc" };

// Lists the user tables of a file in a form fit for comparison: lower case and sorted. SQLite's
// own tables, such as the sqlite_sequence that autoincrement brings, are filtered out by their
// prefix.
QStringList startupTables(const QString &path, const QString &key = getDatabasePassword())
{
    QStringList names;
    for (const QVariantList &row :
         rows(path,
              QStringLiteral(
                  "select name from sqlite_master where type == 'table' and name not like 'sqlite%';"),
              key))
        names << row.value(0).toString().toLower();
    names.sort();
    return names;
}

// The oldest layout a user's file can have: key items 1 to 16 and little else.
QString startupOldestLayout()
{
    QStringList columns { "appName varchar(256)", "keyMappingEnable boolean", "wasd_x integer",
                          "wasd_y integer",       "shot_x integer",           "shot_y integer",
                          "shotView_x integer",   "shotView_y integer" };
    // Three columns for each item: with the 8 above that makes 8 + 16 * 3 = 56, against the 331 of
    // the current layout.
    for (int n = 1; n <= 16; ++n)
        columns
            << QStringLiteral("keyItem_%1_x integer, keyItem_%1_y integer, keyItem_%1_key integer").arg(n);
    return QStringLiteral("create table keymappings(%1);\n").arg(columns.join(QStringLiteral(", ")));
}

// One insert for the oldest layout. The keys of items 1 and 2 are the caller's, as the upgrade
// moves them elsewhere; item 3 is fixed at (100, 200) with key 70 and serves as the item that must
// come through unchanged.
QString startupOldRow(const QString &app, int firstKey, int secondKey)
{
    return QStringLiteral(
               "insert into keymappings(appName, keyMappingEnable, wasd_x, wasd_y, keyItem_1_key, "
               "keyItem_2_key, keyItem_3_x, keyItem_3_y, keyItem_3_key) values('%1', 1, 200, 600, %2, %3, "
               "100, 200, 70);\n")
        .arg(app)
        .arg(firstKey)
        .arg(secondKey);
}
} // namespace

// Each case that touches files makes its own TempAppFolder, so none sees another's database. Where
// a manager stands in an inner block, it is destroyed before the files are examined.
class TestAppDbStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartCreatesKeyedTables();
    void plainFilesAreEncipheredInPlace();
    void formerFileIsCopiedNotMoved_data();
    void formerFileIsCopiedNotMoved();
    void unusableFileIsReportedAndKept_data();
    void unusableFileIsReportedAndKept();
    void oldestLayoutIsBroughtUpToDate();
    void rebuildCopiesByColumnName();
    void failedUpgradeKeepsTheTable();
    void oldJoystickTableGainsItsColumns();
    void tableNamesIgnoreCase();
    void writesWaitForAnotherWindowsLock();
    void startupWaitsForAReaderToLetGo();
    void windowsStartedTogetherMakeEachTableOnce();
    void compareVersionOrders_data();
    void compareVersionOrders();

private:
    // A member, because installTranslator keeps only the pointer: the object has to live as long
    // as the cases that look up the shown name.
    ShownDefaultName m_translator;
};

void TestAppDbStartup::initTestCase()
{
    // Qt Test runs this once before the other cases, so every manager they construct finds the
    // translator in place.
    QCoreApplication::installTranslator(&m_translator);
}

void TestAppDbStartup::firstStartCreatesKeyedTables()
{
    TempAppFolder folder;
    // Created before the manager, since a failed initialisation is reported while the constructor
    // runs.
    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    {
        AppDbManager manager;
        QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
    }
    // In the installation folder, whatever the working folder.
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath(QStringLiteral("Cloud.db"))));
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
    // The column counts pin the full current layouts. An upgraded keymappings table has to reach
    // the same 331, so a column added to the layout changes both checks.
    QCOMPARE(columnsOf(localPath(folder), QStringLiteral("keymappings")).size(), 331);
    QCOMPARE(columnsOf(localPath(folder), QStringLiteral("joystick")).size(), 153);
    QCOMPARE(columnsOf(localPath(folder), QStringLiteral("keymappings_desc")).size(), 83);
    // Without the key it is no database.
    bool ok = true;
    // The rows alone would not say why a list is empty; ok tells whether the file opened and the
    // statement ran.
    rows(localPath(folder), QStringLiteral("select count(*) from sqlite_master;"), QString(), &ok);
    QVERIFY(!ok);
    // The former file is only ever a source to copy from: a first start must not create one.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Rode.db"))));
}

void TestAppDbStartup::plainFilesAreEncipheredInPlace()
{
    TempAppFolder folder;
    // The empty third argument is the key, so both files start out unenciphered.
    QVERIFY(buildDefaults(folder, QString(), QString()));
    QVERIFY(buildFile(localPath(folder),
                      QStringLiteral("create table favpos(id integer primary key, pointid text);\n"
                                     "insert into favpos(pointid) values('p1');"),
                      QString()));
    {
        AppDbManager manager;
        KeyMappingConfig record;
        QVERIFY(manager.loadKeymap(QStringLiteral("com.example.game"), record, QString(), 0, true));
    }
    bool ok = true;
    // Reading without a key worked before the start and has to fail after it, while the same count
    // with the key still finds the rows.
    rows(defaultPath(folder), QStringLiteral("select count(*) from keymappings;"), QString(), &ok);
    QVERIFY(!ok);
    // No extra statements were passed to buildDefaults, so these 6 rows are those of the
    // checked-in script.
    QCOMPARE(scalar(defaultPath(folder), QStringLiteral("select count(*) from keymappings;")).toInt(), 6);
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select pointid from favpos;")).toString(),
             QStringLiteral("p1"));

    // Enciphered files stay as they are on the next start.
    const QByteArray local = bytesOf(localPath(folder));
    // Taken after the first manager is gone, so the second start is measured against files already
    // enciphered.
    const QByteArray defaults = bytesOf(defaultPath(folder));
    {
        AppDbManager again;
    }
    QCOMPARE(bytesOf(defaultPath(folder)), defaults);
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
    // The default file must be identical byte for byte; for the user's file the tables and the
    // length are compared.
    QCOMPARE(bytesOf(localPath(folder)).size(), local.size());
}

void TestAppDbStartup::formerFileIsCopiedNotMoved_data()
{
    QTest::addColumn<bool>("localExists");
    QTest::newRow("only the former file") << false;
    QTest::newRow("both files: the former is ignored") << true;
}

void TestAppDbStartup::formerFileIsCopiedNotMoved()
{
    QFETCH(bool, localExists);
    TempAppFolder folder;
    const QString former = folder.filePath(QStringLiteral("Rode.db"));
    // The former file is plain and in the oldest layout, so a copy has to be both enciphered and
    // upgraded before the reads below can succeed.
    QVERIFY(buildFile(former, startupOldestLayout() + startupOldRow(QStringLiteral("com.old"), 81, 69),
                      QString()));
    // A file with nothing but a clipboard table is enough to count as the user's own. Its
    // keymappings table is then made new and empty.
    if (localExists)
        QVERIFY(buildFile(localPath(folder), QStringLiteral("create table clipboard(id integer);")));
    const QByteArray formerBytes = bytesOf(former);
    {
        AppDbManager manager;
    }
    QCOMPARE(bytesOf(former), formerBytes);
    // Without a local file the one row of the former file comes over, giving 1. With one, nothing
    // is merged in and the count is 0; a failed read would also turn into 0, which is why the
    // table list is checked as well.
    const QVariant copied = scalar(localPath(folder), QStringLiteral("select count(*) from keymappings;"));
    QCOMPARE(copied.toInt(), localExists ? 0 : 1);
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
}

// The kind picks how Cloud.db is spoilt; what is not "key" or "damaged" falls to the last branch,
// which makes a folder.
void TestAppDbStartup::unusableFileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("another key") << QByteArray("key");
    QTest::newRow("damaged") << QByteArray("damaged");
    QTest::newRow("a folder in its place") << QByteArray("folder");
}

void TestAppDbStartup::unusableFileIsReportedAndKept()
{
    QFETCH(QByteArray, kind);
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    if (kind == "key") {
        // Valid content under a key the manager does not use. It can be read back at the end with
        // that key, to show the user's rows are still there.
        QVERIFY(buildFile(localPath(folder),
                          QStringLiteral("create table keymappings(appName text);\n"
                                         "insert into keymappings values('mine');"),
                          QStringLiteral("another-key")));
    } else if (kind == "damaged") {
        // Fixed filler that is the same on every run and has no SQLite header: byte i is i * 7919
        // mod 251, so the first ones are 0, 138 and 25. The largest product, 8191 * 7919, still
        // fits an int.
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        folder.writeFile(QStringLiteral("Cloud.db"), junk);
    } else {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Cloud.db")));
    }
    const QByteArray before = bytesOf(localPath(folder));

    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    {
        AppDbManager manager;
        // One report for the whole start, however many tables could not be reached.
        QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 1);
        const QString text = errors.lastPayload(QStringLiteral("DATABASE_INIT_ERROR")).toString();
        // The payload has to be a text made for the user: neither empty nor the bare message key.
        QVERIFY2(!text.isEmpty() && text != QLatin1String("Tips_DatabaseInitializationErrorWithSomeErrInfo"),
                 qPrintable(text));

        // Every operation on the user's file fails; the default database still reads.
        KeyMappingConfig record;
        record.setAppName(QStringLiteral("com.example.game"));
        record.setName(QStringLiteral("Mine"));
        QVERIFY(!manager.saveKeymap(record, true));
        QVERIFY(!manager.loadCurrentKeymap(QStringLiteral("com.example.game"), &record));
        QVERIFY(
            !manager.createJoystickConfig(QStringLiteral("com.example.game"), QStringLiteral("Pad"), true));
        QVERIFY(manager.loadDefaultKeymap(QStringLiteral("com.example.game"), &record, true));
        // A successful read of the default database must not bring the user's file back into use:
        // the same load fails before and after it.
        QVERIFY(!manager.loadCurrentKeymap(QStringLiteral("com.example.game"), &record));
    }
    // Neither the start nor the refused operations may have written to the file, replaced it or
    // removed it.
    QCOMPARE(bytesOf(localPath(folder)), before);
    if (kind == "key") {
        QCOMPARE(scalar(localPath(folder), QStringLiteral("select appName from keymappings;"),
                        QStringLiteral("another-key"))
                     .toString(),
                 QStringLiteral("mine"));
    }
}

void TestAppDbStartup::oldestLayoutIsBroughtUpToDate()
{
    TempAppFolder folder;
    // Default rows give columns added later to the apps they prefix, exactly.
    QVERIFY(buildDefaults(
        folder,
        QStringLiteral("insert into keymappings(appName, name, shoot_view_delay, shoot_view_edge) "
                       "values('com.x', 'Default', 30, '1:2:3:4');\n"
                       "insert into keymappings(appName, name, shoot_view_delay) "
                       "values('com.a_b', 'Default', 40);")));
    // Four apps against default rows for com.x and com.a_b. com.x matches exactly, com.x.lite by
    // prefix and com.y not at all. com.axb is there for the underscore: as a LIKE pattern com.a_b
    // would match it, as plain text it does not.
    QVERIFY(buildFile(localPath(folder),
                      startupOldestLayout() + startupOldRow(QStringLiteral("com.x"), 81, 69)
                          + startupOldRow(QStringLiteral("com.x.lite"), 1, 2)
                          + startupOldRow(QStringLiteral("com.y"), 3, 4)
                          + startupOldRow(QStringLiteral("com.axb"), 5, 6)));

    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    AppDbManager manager;
    QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
    const QStringList columns = columnsOf(localPath(folder), QStringLiteral("keymappings"));
    // The manager's own column list is checked name by name first, so a missing column is named in
    // the failure and not just counted.
    for (const QString &column : manager.keymapColumns())
        QVERIFY2(columns.contains(column), qPrintable(column));
    QCOMPARE(columns.size(), 331);

    const QList<QVariantList> upgraded = rows(
        localPath(folder),
        QStringLiteral(
            "select appName, current, name, mouse_navi, keyItem_tiltleft_key, keyItem_tiltright_key, "
            "keyItem_1_key, keyItem_3_x, keyItem_3_key, keyItem_naviup_key, shoot_view_delay, "
            "shoot_view_edge, wasd_x, transparent, shoot_view_v_sen from keymappings order by appName;"));
    // No row may be lost or doubled by the upgrade. The values below are read by position, so they
    // depend on the order of the columns in the select.
    QCOMPARE(upgraded.size(), 4);
    // The shoot_view_delay expected for each app: 30 from the com.x default row for com.x and
    // com.x.lite, and -1 where no default row is a prefix. A 40 for com.axb would mean the
    // underscore was taken as a wildcard.
    const QMap<QString, int> delays {
        { "com.axb", -1 }, { "com.x", 30 }, { "com.x.lite", 30 }, { "com.y", -1 }
    };
    for (const QVariantList &row : upgraded) {
        const QString app = row.value(0).toString();
        QCOMPARE(row.value(1).toInt(), 1);
        // The old layout had no name column; the upgrade fills in the shown form of the default
        // name, here the translator's and not the stored "Default".
        QCOMPARE(row.value(2).toString(), kShownDefault);
        QCOMPARE(row.value(3).toInt(), 0);
        // The key of item 1 is cleared because it has moved to keyItem_tiltleft_key, as the com.x
        // check below shows.
        QCOMPARE(row.value(6).toInt(), 0);
        QCOMPARE(row.value(7).toInt(), 100);
        QCOMPARE(row.value(8).toInt(), 70);
        QCOMPARE(row.value(9).toInt(), 87);
        QCOMPARE(row.value(10).toInt(), delays.value(app));
        QCOMPARE(row.value(12).toInt(), 200);
        QCOMPARE(row.value(13).toInt(), 100);
        QCOMPARE(row.value(14).toDouble(), 1.0);
        // The keys given to startupOldRow arrive here: 81 from item 1 as the left tilt key and 69
        // from item 2 as the right one. The edge text comes from the default row.
        if (app == QLatin1String("com.x")) {
            QCOMPARE(row.value(4).toInt(), 81);
            QCOMPARE(row.value(5).toInt(), 69);
            QCOMPARE(row.value(11).toString(), QStringLiteral("1:2:3:4"));
        }
    }

    // The upgraded row reads like a new one, under its shown name.
    KeyMappingConfig record;
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.x"), &record));
    QCOMPARE(record.getName(), kShownDefault);
    QCOMPARE(record.getTiltLeftKey(), 81);
    // The record counts items from 0 and the table from 1, so index 2 is keyItem_3_x.
    QCOMPARE(record.getKeyItemX(2), 100);
}

void TestAppDbStartup::rebuildCopiesByColumnName()
{
    TempAppFolder folder;
    // Columns in another order, one the layout does not know, one it lacks.
    const QString table = QStringLiteral(
        "create table keymappings(keyItem_2_key integer, appName varchar(256), legacy_flag integer, wasd_y "
        "integer, "
        "wasd_x integer, keyItem_1_key integer, keyMappingEnable boolean, simuTrack_8_key integer, "
        "keyItem_32_key integer, "
        "gravityAccl_x integer, keyItem_navi_range integer, gps_x integer, keyItem_gps_range integer, "
        "keyItem_touch_slide_6_x integer, attack_x integer);\n"
        "insert into keymappings(appName, wasd_x, wasd_y, keyItem_1_key, keyItem_2_key, legacy_flag, "
        "attack_x) "
        "values('com.shape', 11, 22, 33, 44, 9, 55);");
    // The first column is keyItem_2_key and the second appName, so a copy by position would put
    // values under the wrong names.
    QVERIFY(buildFile(localPath(folder), table));
    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    AppDbManager manager;
    QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
    const QList<QVariantList> found
        = rows(localPath(folder),
               QStringLiteral("select appName, wasd_x, wasd_y, keyItem_1_key, keyItem_2_key, "
                              "mouse_navi from keymappings;"));
    QCOMPARE(found.size(), 1);
    // Every known value is found under its own name, and mouse_navi, which the old table lacked,
    // starts at 0. Items 1 and 2 keep their keys 33 and 44 here, unlike those of the oldest
    // layout, which go to the tilt keys.
    QCOMPARE(found.first(), (QVariantList { "com.shape", 11, 22, 33, 44, 0 }));
    // A column the layout does not know is dropped in the rebuild, together with its value 9.
    QVERIFY(
        !columnsOf(localPath(folder), QStringLiteral("keymappings")).contains(QStringLiteral("legacy_flag")));
}

void TestAppDbStartup::failedUpgradeKeepsTheTable()
{
    TempAppFolder folder;
    // A view in the way of the rebuild's work table makes that step fail.
    QVERIFY(buildFile(localPath(folder),
                      startupOldestLayout() + startupOldRow(QStringLiteral("com.keep"), 81, 69)
                          + QStringLiteral("create view keymappings_temp as select 1;")));
    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    {
        AppDbManager manager;
        // A failed step counts as a failed initialisation, reported once.
        QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 1);
    }
    // mouse_navi comes only with the rebuild that fails, attack_x with an earlier step. The pair
    // shows how far the upgrade got.
    const QStringList columns = columnsOf(localPath(folder), QStringLiteral("keymappings"));
    QVERIFY(!columns.contains(QStringLiteral("mouse_navi")));
    // Steps before the failed one stay; its own left nothing behind.
    QVERIFY(columns.contains(QStringLiteral("attack_x")));
    // The row survives in its half-upgraded state: key 81 has already moved to the tilt column,
    // and item 3 is where it was.
    QCOMPARE(rows(localPath(folder),
                  QStringLiteral("select appName, keyItem_tiltleft_key, keyItem_3_x from keymappings;")),
             (QList<QVariantList> { { "com.keep", 81, 100 } }));
    // The tables after the failed step are not looked at.
    QVERIFY(!startupTables(localPath(folder)).contains(QStringLiteral("keymappings_desc")));
}

void TestAppDbStartup::oldJoystickTableGainsItsColumns()
{
    TempAppFolder folder;
    // An old joystick table with 4 + 32 * 3 = 100 columns, against 153 in the current one. The
    // button macros and the modified column are among those missing.
    QStringList columns { "pkgName TEXT", "name TEXT", "current INT", "LStickX FLOAT" };
    for (int n = 1; n <= 32; ++n)
        columns << QStringLiteral("btn%1X FLOAT, btn%1Y FLOAT, btn%1Key INT").arg(n);
    QVERIFY(buildFile(localPath(folder),
                      QStringLiteral("create table joystick(%1);\n"
                                     "insert into joystick(pkgName, name, current, LStickX, btn3Key) "
                                     "values('com.pad', 'Mine', 1, 0.25, 7);")
                          .arg(columns.join(QStringLiteral(", ")))));
    AppDbManager manager;
    const QStringList upgraded = columnsOf(localPath(folder), QStringLiteral("joystick"));
    QVERIFY(upgraded.contains(QStringLiteral("btn32Macros")));
    QVERIFY(upgraded.contains(QStringLiteral("modified")));
    JoystickConfig record;
    // Filled beforehand so that the check below proves the load overwrites it: the added column
    // holds nothing for this old row, and the record must end up empty there.
    record.btnMacros[0] = QStringLiteral("untouched");
    QVERIFY(manager.loadCurrentJoystickConfig(QStringLiteral("com.pad"), &record));
    // The record's arrays start at 0, so btn3Key is index 2.
    QCOMPARE(record.btnKey[2], 7);
    // 0.25 has an exact binary form, so it passes through the FLOAT column without rounding.
    QCOMPARE(record.stickX[0], 0.25f);
    QCOMPARE(record.btnMacros[0], QString());
    QCOMPARE(record.modified, 0);
}

void TestAppDbStartup::tableNamesIgnoreCase()
{
    TempAppFolder folder;
    // The table has the full current layout, only its name is in capitals. SQLite ignores case in
    // table names, so a start-up that compared them exactly would think the table missing and fail
    // to create it.
    QVERIFY(buildFile(localPath(folder),
                      KeymapColumns::createStatement(QStringLiteral("KEYMAPPINGS"))
                          + QStringLiteral("\ninsert into KEYMAPPINGS(appName, name, current) "
                                           "values('com.case', 'Mine', 1);")));
    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    AppDbManager manager;
    QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
    KeyMappingConfig record;
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.case"), &record));
    QCOMPARE(record.getName(), QStringLiteral("Mine"));
}

void TestAppDbStartup::writesWaitForAnotherWindowsLock()
{
    TempAppFolder folder;
    // Constructed before the lock is taken, so only the store below meets it and not the start-up.
    AppDbManager manager;
    // locked tells the test that the write lock is held; release tells the thread to let go. The
    // thread also sets release itself at the end, so a failure to open or lock ends the wait below
    // early.
    std::atomic<bool> locked { false };
    std::atomic<bool> release { false };
    // Another phone window in the middle of a write to the same file.
    std::thread other([&] {
        const QString name = QStringLiteral("other-window");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
            db.setDatabaseName(localPath(folder));
            db.setPassword(getDatabasePassword());
            QSqlQuery query(db);
            // "begin immediate" takes the write lock at once, without waiting for a first write.
            if (db.open() && query.exec(QStringLiteral("begin immediate;"))) {
                locked = true;
                while (!release)
                    std::this_thread::yield();
                query.exec(QStringLiteral("commit;"));
            }
            release = true;
        }
        // Outside the block, because Qt wants all QSqlDatabase and QSqlQuery objects of a
        // connection gone before it is removed. Opening and removing both happen in this thread,
        // as a connection may be used only in the thread that made it.
        QSqlDatabase::removeDatabase(name);
    });
    QTRY_VERIFY_WITH_TIMEOUT(locked || release, TestWaits::reply);
    // Tells a lock really held from a thread that gave up, since either one ends the wait above.
    QVERIFY(locked);

    KeyMappingConfig record;
    record.setAppName(QStringLiteral("com.lock"));
    record.setName(QStringLiteral("Mine"));
    QElapsedTimer waited;
    waited.start();
    // The store has to fail, and not at once: with a lock wait of T, five attempts take about 5T,
    // and the check asks for at least 4T to leave room for timing.
    QVERIFY(!manager.storeKeymap(record, true));
    // Five attempts, each after the driver's wait for the lock.
    QVERIFY2(waited.elapsed() >= 4 * AppDbFiles::kBusyTimeoutMs,
             qPrintable(QString::number(waited.elapsed())));
    release = true;
    // Joined before the next store, so the other window's commit is over and the lock is free.
    other.join();

    // The refused store left no row behind. The same record is then stored again, so it must still
    // carry its app and name after the failed load.
    QVERIFY(!manager.loadCurrentKeymap(QStringLiteral("com.lock"), &record));
    QVERIFY(manager.storeKeymap(record, true));
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.lock"), &record));
}

// Windows the console starts together find the same new file: one that makes
// a table while another is about to must not cost the other its store.
void TestAppDbStartup::windowsStartedTogetherMakeEachTableOnce()
{
    TempAppFolder folder;
    // Gives the file one table, so that it exists and opens with the key before either window
    // starts.
    QVERIFY(buildFile(localPath(folder),
                      QStringLiteral("create table [favpos]([id] integer primary key autoincrement, [pointid] "
                                     "varchar(20), [vmname] varchar(1024), [posname] varchar(1024), [lat] double, "
                                     "[lng] double);")));
    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    // holding says the other window has its uncommitted table, or has failed; starting says the
    // manager is about to be constructed; failed carries the thread's result back for a check
    // after the join.
    std::atomic<bool> holding { false };
    std::atomic<bool> starting { false };
    std::atomic<bool> failed { false };
    // The other window holds the write lock with its table made but not yet
    // committed, so this window's start-up does not see it in its list.
    std::thread other([&] {
        const QString name = QStringLiteral("other-window-start");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
            db.setDatabaseName(localPath(folder));
            db.setPassword(getDatabasePassword());
            QSqlQuery query(db);
            if (db.open() && query.exec(QStringLiteral("begin immediate;"))
                && query.exec(QStringLiteral("create table clipboard(id integer primary key autoincrement, "
                                             "clipboard varchar(65536), lock boolean);"))) {
                holding = true;
                while (!starting)
                    std::this_thread::yield();
                // Long enough for the start-up to list the tables and wait
                // for the lock; shorter would only make the case not arise.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                failed = !query.exec(QStringLiteral("commit;"));
            } else {
                failed = true;
            }
            // Set on the failure path too, so the test does not sit out its time-out when the
            // thread could not get the lock.
            holding = true;
        }
        QSqlDatabase::removeDatabase(name);
    });
    QTRY_VERIFY_WITH_TIMEOUT(holding, TestWaits::reply);
    // Set right before the constructor: the other window commits some 300 ms later, while the
    // start-up is under way.
    starting = true;
    {
        AppDbManager manager;
        // The clipboard table turns up between listing and creating. Finding it already made must
        // not count as an initialisation error.
        QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
        KeyMappingConfig record;
        record.setAppName(QStringLiteral("com.together"));
        record.setName(QStringLiteral("Mine"));
        // A working store shows that the file stayed in use: after a failed initialisation,
        // operations on it are refused.
        QVERIFY(manager.storeKeymap(record, true));
    }
    other.join();
    // Read only after the join, when the thread has written its final value.
    QVERIFY(!failed);
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
}

void TestAppDbStartup::startupWaitsForAReaderToLetGo()
{
    TempAppFolder folder;
    QVERIFY(buildFile(localPath(folder),
                      QStringLiteral("create table clipboard(id integer primary key autoincrement, "
                                     "clipboard varchar(65536), lock boolean);")));
    // reading: the reader holds its lock. sawWriterWait: the start-up was seen waiting for it.
    // writerStillWaited: it was still waiting four time-outs later. done: the thread has finished,
    // whether it succeeded or not.
    std::atomic<bool> reading { false };
    std::atomic<bool> sawWriterWait { false };
    std::atomic<bool> writerStillWaited { false };
    std::atomic<bool> done { false };
    // Another phone window (or any reader) in the middle of a read when this
    // window's start-up wants to write: it lets go four writes' waits later
    // than the start-up began waiting for it.
    std::thread other([&] {
        const QString name = QStringLiteral("startup-reader");
        const QString probeName = QStringLiteral("startup-probe");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
            db.setDatabaseName(localPath(folder));
            db.setPassword(getDatabasePassword());
            // Without a wait of its own: a read refused at once means a
            // writer holds the file's pending lock, waiting for this reader.
            QSqlDatabase probe = QSqlDatabase::addDatabase(new SQLiteCipherDriver, probeName);
            probe.setDatabaseName(localPath(folder));
            probe.setPassword(getDatabasePassword());
            probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            const auto writerWaits = [&probe] {
                // Native code 5 is SQLite's "busy". A read that fails for another reason does not
                // count as a waiting writer.
                QSqlQuery read(probe);
                return !read.exec(QStringLiteral("select count(*) from sqlite_master;"))
                    && read.lastError().nativeErrorCode().toInt() == 5;
            };
            QSqlQuery query(db);
            // A plain "begin" takes no lock yet; the first row read takes the shared lock, and the
            // open transaction keeps it until the commit.
            if (db.open() && probe.open() && query.exec(QStringLiteral("begin;"))
                && query.exec(QStringLiteral("select count(*) from clipboard;")) && query.next()) {
                reading = true;
                QDeadlineTimer deadline(TestWaits::reply);
                // Polls every 5 ms and stores the answer as it goes, so after the loop
                // sawWriterWait tells whether a writer was seen or the deadline ran out.
                while (!deadline.hasExpired() && !(sawWriterWait = writerWaits()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (sawWriterWait) {
                    // Longer than a single lock wait, so a start-up that tried once would have
                    // given up by now. The second probe shows that it has not.
                    std::this_thread::sleep_for(std::chrono::milliseconds(4 * AppDbFiles::kBusyTimeoutMs));
                    writerStillWaited = writerWaits();
                }
                // Ends the open select first, so that it does not keep the shared lock past the
                // commit.
                query.finish();
                query.exec(QStringLiteral("commit;"));
            }
            probe.close();
            db.close();
            done = true;
        }
        QSqlDatabase::removeDatabase(probeName);
        QSqlDatabase::removeDatabase(name);
    });
    // QVERIFY and QCOMPARE return from the function when they fail, and destroying a joinable
    // std::thread ends the program. The guard is declared after the thread, so it runs first; on
    // the normal path it finds the thread already joined.
    auto joinOther = qScopeGuard([&other] {
        if (other.joinable())
            other.join();
    });
    // done ends the wait as well, so a reader that could not start fails the next check without a
    // time-out.
    QTRY_VERIFY_WITH_TIMEOUT(reading || done, TestWaits::reply);
    QVERIFY(reading);

    BusSpy errors({ QStringLiteral("DATABASE_INIT_ERROR") });
    {
        AppDbManager manager;
        // The flags checked below get their final values in the thread, so it is joined first.
        other.join();
        QCOMPARE(errors.count(QStringLiteral("DATABASE_INIT_ERROR")), 0);
        // Without this the case could pass although the start-up never met the reader.
        QVERIFY(sawWriterWait);
        QVERIFY(writerStillWaited);
    }
    QCOMPARE(startupTables(localPath(folder)), kStartupLocalTables);
}

void TestAppDbStartup::compareVersionOrders_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // 0 means the second version is not newer than the first, 1 that its major number is higher, 2
    // that the majors are equal and its minor number is higher.
    QTest::addColumn<int>("result");
    // 10 is more than 9, so the result is 2; compared as text or as decimals, 1.10 would come
    // before 1.9.
    QTest::newRow("minor numbers compare as numbers") << "1.9"
                                                      << "1.10" << 2;
    QTest::newRow("missing minor") << "2"
                                   << "2.1" << 2;
    QTest::newRow("equal") << "1.2"
                           << "1.2" << 0;
    QTest::newRow("newer major") << "1.5"
                                 << "2.0" << 1;
    // The major number decides first: 2 is less than 3, so the higher minor 9 does not count and
    // the result is 0.
    QTest::newRow("older") << "3.0"
                           << "2.9" << 0;
    QTest::newRow("empty is 0.0") << ""
                                  << "0.1" << 2;
    // Both parts of "x.y" read as 0, and major 1 against 0 gives 1.
    QTest::newRow("no number counts as 0") << "x.y"
                                           << "1" << 1;
    QTest::newRow("third part ignored") << "1.2.9"
                                        << "1.2.1" << 0;
}

void TestAppDbStartup::compareVersionOrders()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);
    // The order of the arguments matters: 1.5 against 2.0 gives 1, while 3.0 against 2.9 gives 0.
    QCOMPARE(compareVersion(first, second), result);
}

QTEST_GUILESS_MAIN(TestAppDbStartup)
#include "tst_appdbstartup.moc"
