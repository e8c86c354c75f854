/*
 * Keymaps are passed through AppDbManager's exportKeymaps and importKeymaps, and the results are
 * checked by reading both database files directly with SQL. Each test builds its own temporary
 * folder with default databases, then a manager, and only then writes rows into the user's
 * database, because the inserts need the keymappings table to be there. The import tests take a
 * snapshot of the local rows first, so old rows can be told from added ones. Failure tests look at
 * the return value, the error text and the bytes left on disk.
 */
#include "database/AppDbManager.h"

#include "DatabaseFixture.h"

#include <QDir>
#include <QtTest>

using namespace DatabaseFixture;

namespace {
// addExchangeRows spells the same name out in its SQL, so the two have to change together.
const QString kExchangeApp = QStringLiteral("com.example.game");

// Only the success flag of rows is wanted here and the returned rows are dropped. The flag starts
// as false, so a statement counts as done only if rows sets it.
bool execOn(const QString &path, const QString &statement)
{
    bool ok = false;
    rows(path, statement, getDatabasePassword(), &ok);
    return ok;
}

// Rows of the app in modes 0, 1 and 2, one of them current, each with its
// own positions, and a row of another app.
bool addExchangeRows(const QString &local)
{
    // The numbers 11 to 14 and 50 to 80 differ per row, so a comparison shows which row was
    // copied. The mode 2 row and the com.other row are the two an export must leave out.
    return execOn(local,
               QStringLiteral("insert into keymappings(appName, name, mouse_navi, current, keyItem_1_x, transparent, "
                              "version) values "
                              "('com.example.game', 'Race', 0, 1, 11, 50, '1.2'), "
                              "('com.example.game', 'Race', 1, 0, 12, 60, '1.2'), "
                              "('com.example.game', 'Pad', 2, 0, 13, 70, '1.2'), "
                              "('com.other', 'Race', 0, 1, 14, 80, '1.0');"));
}

// Ordering by rowid puts rows added later at the end, which lets a test split the list at its
// former size.
QList<QVariantList> localRows(const QString &local)
{
    return rows(local, QStringLiteral("select appName, name, mouse_navi, current, keyItem_1_x, transparent from "
                                      "keymappings order by rowid;"));
}
} // namespace

// The tests share no members, so any of them can run alone or in another order.
class TestKeymapExchange : public QObject
{
    Q_OBJECT
private slots:
    void exportWritesModesZeroAndOne();
    void importAddsUnmarkedCopiesUnderNewNames();
    void importAdaptsToOtherLayouts();
    // Qt Test pairs this slot with badFilesAreRefused by the _data suffix and runs that test once
    // per row added here.
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void failedExportKeepsTheFormerFile();
};

// Of the four seeded rows only the two 'Race' rows of the app may arrive: 'Pad' is in mode 2 and
// the last row belongs to com.other.
void TestKeymapExchange::exportWritesModesZeroAndOne()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    QVERIFY(addExchangeRows(localPath(folder)));
    // An earlier file there is replaced.
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("out"))));
    // The apostrophe would end a quoted SQL string early if the path went into a statement
    // unescaped. The old content is no database, so the export can't succeed by adding to it.
    const QString file = folder.writeFile(QStringLiteral("out/it's mine.db"), QByteArray("older file"));

    QVERIFY(manager.exportKeymaps(kExchangeApp, file));
    // The mark is exported as it stands, 1 for the first row. Clearing it is left to the import.
    QCOMPARE(rows(file, QStringLiteral("select name, mouse_navi, current, keyItem_1_x, version from keymappings;")),
             (QList<QVariantList> { { "Race", 0, 1, 11, "1.2" }, { "Race", 1, 0, 12, "1.2" } }));
    // The whole column list has to agree, not just the five columns read above.
    QCOMPARE(columnsOf(file, QStringLiteral("keymappings")), columnsOf(localPath(folder), QStringLiteral("keymappings")));
    // Keyed like the user's database: unreadable without the key.
    bool ok = true;
    // ok starts as true, so the check below passes only if rows reports a failure.
    rows(file, QStringLiteral("select count(*) from keymappings;"), QString(), &ok);
    QVERIFY(!ok);
    // No journal or temporary file may stay beside the exported one.
    QCOMPARE(QDir(folder.filePath("out")).entryList(QDir::Files), QStringList { "it's mine.db" });

    // An app without rows is no error: the export succeeds and replaces the two former rows with
    // an empty table.
    QVERIFY(manager.exportKeymaps(QStringLiteral("com.none"), file));
    bool read = false;
    QCOMPARE(rows(file, QStringLiteral("select * from keymappings;"), getDatabasePassword(), &read),
             QList<QVariantList>());
    // An empty list could also come from a failed query, so the flag has to confirm that the table
    // was really read.
    QVERIFY(read);
}

void TestKeymapExchange::importAddsUnmarkedCopiesUnderNewNames()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    const QString local = localPath(folder);
    QVERIFY(addExchangeRows(local));
    const QString file = folder.filePath(QStringLiteral("game.db"));
    QVERIFY(manager.exportKeymaps(kExchangeApp, file));
    const QList<QVariantList> before = localRows(local);

    // The package argument doesn't decide where the rows go: they keep the appName stored in the
    // file. Importing the same file three times forces a new name each time.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(manager.importKeymaps(QStringLiteral("any.package"), file), qPrintable(manager.lastExchangeError()));

    const QList<QVariantList> after = localRows(local);
    QCOMPARE(after.mid(0, before.size()), before);
    // The word is looked up in AppDbManager's own translation context, so the expected names
    // follow the text the import uses.
    const QString word = AppDbManager::tr("Tips_Import_DB");
    // The first copy has no number and counting starts at 2: 'Race' becomes "Race (word)", then
    // "Race (word 2)", then "Race (word 3)".
    const QStringList suffixes { " (" + word + ")", " (" + word + " 2)", " (" + word + " 3)" };
    QList<QVariantList> expected;
    // Both modes of 'Race' get the same suffix within one import, so they still share a name. The
    // third value is the mode and the fourth is the mark, 0 even for the row exported with 1.
    for (const QString &suffix : suffixes) {
        expected << QVariantList { kExchangeApp, "Race" + suffix, 0, 0, 11, 50 };
        expected << QVariantList { kExchangeApp, "Race" + suffix, 1, 0, 12, 60 };
    }
    QCOMPARE(after.mid(before.size()), expected);
    // The app keeps its one marked configuration.
    QCOMPARE(scalar(local, QStringLiteral("select count(*) from keymappings where appName == '%1' and current == 1;")
                               .arg(kExchangeApp)),
             QVariant(1));
    // After three imports the helper table must be gone from the default connection.
    QVERIFY(!QSqlDatabase::database().tables().contains(QStringLiteral("keymappings_temp")));
}

void TestKeymapExchange::importAdaptsToOtherLayouts()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    const QString local = localPath(folder);
    const QString word = AppDbManager::tr("Tips_Import_DB");
    const QString imported = " (" + word + ")";
    // These two rows take rowids 1 and 2 and use up both 'A' and the first suffixed name, so the
    // import has to go on with number 2.
    QVERIFY(execOn(local, QStringLiteral("insert into keymappings(appName, name, mouse_navi) values('com.old', 'A', 0), "
                                      "('com.old', 'A%1', 0);")
                           .arg(imported)));
    // An older installation's file lacks most columns and has one of its own;
    // two of its rows share a name, and names hold quotes.
    const QString file = folder.filePath(QStringLiteral("old.db"));
    // The doubled quotes are SQL escapes: the stored name is Tom's "pad" and the extra column is
    // called odd " column.
    QVERIFY(buildFile(file, QStringLiteral(
                                "create table keymappings(appName TEXT, name TEXT, mouse_navi INT, keyItem_1_x INT, "
                                "current INT, \"odd \"\" column\" TEXT);\n"
                                "insert into keymappings values('com.old', 'A', 0, 5, 1, 'x');\n"
                                "insert into keymappings values('com.old', 'A', 0, 6, 1, 'y');\n"
                                "insert into keymappings values('com.old', 'Tom''s \"pad\"', 1, 7, 0, 'z');\n")));

    QVERIFY2(manager.importKeymaps(QString(), file), qPrintable(manager.lastExchangeError()));
    // The first 'A' becomes number 2, and the second must see that name as taken and becomes
    // number 3. Columns the file lacks stay null, and the marks of 1 arrive as 0.
    QCOMPARE(rows(local, QStringLiteral("select name, mouse_navi, keyItem_1_x, current, transparent is null, "
                                        "version is null from keymappings where rowid > 2 order by rowid;")),
             (QList<QVariantList> { { "A (" + word + " 2)", 0, 5, 0, 1, 1 },
                                    { "A (" + word + " 3)", 0, 6, 0, 1, 1 },
                                    { "Tom's \"pad\"" + imported, 1, 7, 0, 1, 1 } }));
    // A column known only to the file is dropped; the local table doesn't grow to take it.
    QVERIFY(!columnsOf(local, QStringLiteral("keymappings")).contains(QStringLiteral("odd \" column")));
}

void TestKeymapExchange::badFilesAreRefused_data()
{
    QTest::addColumn<QString>("sql"); // null: the bytes below instead
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("bytes");

    // This content would be importable under the right key, so the first two cases can fail only
    // because of how the file is keyed.
    const QString good = QStringLiteral("create table keymappings(appName TEXT, name TEXT, mouse_navi INT);\n"
                                        "insert into keymappings values('com.example.game', 'A', 0);\n");
    QTest::newRow("plain") << good << QString() << QByteArray();
    QTest::newRow("other key") << good << QStringLiteral("another key") << QByteArray();
    QTest::newRow("not a database") << QString() << QString() << QByteArray(4096, 'x');
    // SQLite opens a file of zero bytes as an empty database, so opening it without an error is
    // not enough to accept it.
    QTest::newRow("empty file") << QString() << QString() << QByteArray();
    // From here on the key is right and the file can be read; the missing table or column has to
    // cause the refusal.
    QTest::newRow("no keymappings") << QStringLiteral("create table other(a TEXT);\n") << getDatabasePassword()
                                    << QByteArray();
    QTest::newRow("no name column") << QStringLiteral("create table keymappings(appName TEXT, mouse_navi INT);\n"
                                                      "insert into keymappings values('com.example.game', 0);\n")
                                    << getDatabasePassword() << QByteArray();
}

void TestKeymapExchange::badFilesAreRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, key);
    QFETCH(QByteArray, bytes);

    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    const QString local = localPath(folder);
    QVERIFY(addExchangeRows(local));
    const QList<QVariantList> before = localRows(local);
    const QString file = folder.filePath(QStringLiteral("bad.db"));
    // A null sql string, not merely an empty one, selects the raw bytes.
    if (sql.isNull())
        folder.writeFile(QStringLiteral("bad.db"), bytes);
    else
        QVERIFY(buildFile(file, sql, key));
    // Taken before the import to show that a refused file isn't written to either.
    const QByteArray fileBefore = bytesOf(file);

    QVERIFY(!manager.importKeymaps(kExchangeApp, file));
    QVERIFY(!manager.lastExchangeError().isEmpty());
    QCOMPARE(localRows(local), before);
    QCOMPARE(bytesOf(file), fileBefore);
    QVERIFY(!QSqlDatabase::database().tables().contains(QStringLiteral("keymappings_temp")));
    // SQLite by default creates a missing file when it opens one, so the refusal must also leave
    // no new file behind.
    QVERIFY(!manager.importKeymaps(kExchangeApp, folder.filePath(QStringLiteral("missing.db"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing.db"))));
}

void TestKeymapExchange::failedExportKeepsTheFormerFile()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    const QString file = folder.filePath(QStringLiteral("game.db"));
    QByteArray exported;
    {
        // The manager lives only in this block, so the checks after it see the files as they are
        // once it has been destroyed.
        AppDbManager manager;
        QVERIFY(addExchangeRows(localPath(folder)));
        QVERIFY(manager.exportKeymaps(kExchangeApp, file));
        exported = bytesOf(file);
        // Without the user's database there is nothing to copy.
        QVERIFY(QFile::remove(localPath(folder)));
        QVERIFY(!manager.exportKeymaps(kExchangeApp, file));
        QVERIFY(!manager.lastExchangeError().isEmpty());
    }
    QCOMPARE(bytesOf(file), exported);
    // The pattern also catches companions such as game.db-journal, so a half-written export would
    // show up.
    QCOMPARE(QDir(folder.path()).entryList({ "game.db*" }, QDir::Files), QStringList { "game.db" });
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestKeymapExchange)
#include "tst_keymapexchange.moc"
