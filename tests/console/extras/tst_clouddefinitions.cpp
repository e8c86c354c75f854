/*
 * Runs CloudDefinitions against a local HTTP server and a temporary application folder, and checks
 * which bytes end up on disk. The service's reply names a download address and an MD5 digest; the
 * tests vary that digest, the file already stored and the digest file beside it. They then count
 * the requests for the download and read the files back. A test that goes over HTTP creates the
 * folder and the server and sets gHostAddress before it calls checkDefinitions, which returns once
 * the request has been dealt with, stored or not.
 */
#include "config/DevodGlobals.h"
#include "extras/CloudDefinitions.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Neither value is a database: most tests compare only digests and contents, and the two differ so
// that reading the file tells which one is there.
const QByteArray kOld = "old definitions";
const QByteArray kNew = "new definitions";

// toHex gives 32 lower-case digits; rows that want upper case convert the result themselves.
QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// A file that cannot be opened reads as "<missing>" and not as an empty array, so that an absent
// file and an empty one compare differently.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Plain and enciphered files both go through this driver; only the key differs.
const QLatin1String kDefinitionsDriver("VORNSQLCIPHER");

// Opens the database file with the key (empty: a plain file) and runs one
// statement; for a query, the first column of its first row.
QVariant definitionsStatement(const QString &path, const QString &key, const QString &statement)
{
    // Registration holds for the whole process, so it is done on the first call only. Qt takes
    // ownership of the creator object.
    if (!QSqlDatabase::isDriverAvailable(kDefinitionsDriver))
        QSqlDatabase::registerSqlDriver(kDefinitionsDriver, new QSqlDriverCreator<SQLiteCipherDriver>);
    // Stays invalid when opening or executing fails, which is what callers test with isValid(). A
    // statement without a result row, such as "create table", gives true.
    QVariant value;
    {
        // The inner block ends the life of db and query before removeDatabase below; Qt warns of a
        // connection still in use if either is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDefinitionsDriver, QStringLiteral("definitions-test"));
        db.setDatabaseName(path);
        // The key has to be set before open(), because a connection's settings take effect when it
        // is opened.
        db.setPassword(key);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                value = query.next() ? query.value(0) : QVariant(true);
        }
        db.close();
    }
    // Frees the fixed connection name for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("definitions-test"));
    return value;
}

// Asks for the definitions once and waits until that was dealt with.
bool checkDefinitions()
{
    // A new object on each call plays the part of a new start of the program.
    CloudDefinitions definitions;
    // The spy is attached before the request goes out, so the signal cannot be missed.
    QSignalSpy handled(&definitions, &CloudDefinitions::replyHandled);
    definitions.requestCloudDefinitions();
    // True means only that the reply was handled. Rejected downloads end here with true as well,
    // so callers must look at the files to learn the outcome.
    return QTest::qWaitFor([&handled] { return handled.count() == 1; }, TestWaits::reply);
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot of the same name without that ending runs once for each row.
class TestCloudDefinitions : public QObject
{
    Q_OBJECT
private slots:
    void digestDecides_data();
    void digestDecides();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void storeReplacesWholeFileOrNothing();
    void plainDatabaseIsStoredEnciphered();
};

void TestCloudDefinitions::digestDecides_data()
{
    // With localExists the file holds kOld beforehand.
    QTest::addColumn<bool>("localExists");
    // What is kept beside the file since it was stored; empty for nothing.
    QTest::addColumn<QByteArray>("side");
    // The digest the service announces, followed by whether a download is expected and what the
    // file must hold at the end.
    QTest::addColumn<QString>("dbMd5");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<QByteArray>("result");
    const QByteArray none;
    QTest::newRow("missing file") << false << none << md5Of(kNew) << true << kNew;
    QTest::newRow("changed file") << true << none << md5Of(kNew) << true << kNew;
    // The announced digest is that of kOld, which is on disk, so nothing is fetched.
    QTest::newRow("current file") << true << none << md5Of(kOld) << false << kOld;
    QTest::newRow("current, upper case") << true << none << md5Of(kOld).toUpper() << false << kOld;
    // Stored enciphered: the service's digest with that of the file as stored.
    const QByteArray pair = (md5Of(kNew) + "\n" + md5Of(kOld) + "\n").toLatin1();
    // The first line equals the announced digest and the second equals the digest of kOld on disk,
    // so the file counts as current although its own digest is not the announced one.
    QTest::newRow("stored enciphered") << true << pair << md5Of(kNew) << false << kOld;
    QTest::newRow("stored enciphered, upper case") << true << pair.toUpper() << md5Of(kNew) << false << kOld;
    // The second line still fits the file, but the first names another release, so the file is
    // outdated.
    QTest::newRow("stored enciphered, service moved on")
        << true << (md5Of("an older release") + "\n" + md5Of(kOld) + "\n").toLatin1() << md5Of(kNew) << true << kNew;
    // Here the first line fits and the second does not: the file on disk is not the one that was
    // stored.
    QTest::newRow("stored enciphered, file changed since")
        << true << (md5Of(kNew) + "\n" + md5Of("what was stored") + "\n").toLatin1() << md5Of(kNew) << true << kNew;
    // A service digest alone vouches for no file: whatever lies there is fetched anew.
    QTest::newRow("service digest alone") << true << md5Of(kNew).toLatin1() << md5Of(kNew) << true << kNew;
    // Both lines are as in the matching case, yet without the file itself they count for nothing.
    QTest::newRow("digest kept, file gone") << false << pair << md5Of(kNew) << true << kNew;
    // A prefix once counted as a match; now it is no digest at all.
    QTest::newRow("prefix of current") << true << none << md5Of(kOld).left(8) << false << kOld;
    // Eight digits instead of 32 start no download, even with no file to fall back on.
    QTest::newRow("prefix, file missing") << false << none << md5Of(kNew).left(8) << false
                                          << QByteArray("<missing>");
    // The length is right, but z is no hexadecimal digit.
    QTest::newRow("not hex") << true << none << QString(32, QLatin1Char('z')) << false << kOld;
    QTest::newRow("empty") << false << none << QString() << false << QByteArray("<missing>");
}

void TestCloudDefinitions::digestDecides()
{
    QFETCH(bool, localExists);
    QFETCH(QByteArray, side);
    QFETCH(QString, dbMd5);
    QFETCH(bool, downloads);
    QFETCH(QByteArray, result);
    TempAppFolder folder;
    FakeHttpServer server;
    // Points the client at the fake server, so it must be set before the check starts.
    gHostAddress = server.baseUrl().toString();
    const QString path = CloudDefinitions::databasePath();
    // Confirms first that the path lies in the temporary folder, so the test works on no other
    // file.
    QCOMPARE(path, folder.filePath(QStringLiteral("RaVadurDef.db")));
    if (localExists)
        folder.writeFile(QStringLiteral("RaVadurDef.db"), kOld);
    if (!side.isEmpty())
        folder.writeFile(QStringLiteral("RaVadurDef.db.md5"), side);
    server.setReply(QStringLiteral("/new_market/service.php"),
                    FakeHttpReply::json({{"rc", 0},
                                         {"data", QVariantMap{{"dbUrl", server.url("/files/def.db").toString()},
                                                              {"dbMd5", dbMd5}}}}));
    // Served in every row, also where no download is expected: a needless fetch would then show in
    // the count and in the file's contents.
    server.setReply(QStringLiteral("/files/def.db"), FakeHttpReply::text(kNew, "application/octet-stream"));

    QVERIFY(checkDefinitions());
    QCOMPARE(server.lastRequest(QStringLiteral("/new_market/service.php")).query.value("action").toString(),
             QStringLiteral("getRaVadurDef"));
    QCOMPARE(server.requestCount(QStringLiteral("/files/def.db")), downloads ? 1 : 0);
    QCOMPARE(readFile(path), result);
    // A file stored as downloaded is its own digest: nothing is kept beside it.
    if (downloads) {
        // Rows that began with a digest file show here that it is removed when the new file is
        // stored.
        QVERIFY(!QFile::exists(CloudDefinitions::digestPath()));
        QVERIFY(!QFile::exists(CloudDefinitions::downloadPath()));
    }
}

void TestCloudDefinitions::failuresKeepTheOldFile_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("status");
    // What the download file holds afterwards; empty when there is none.
    QTest::addColumn<QByteArray>("leftover");
    // Bytes with the wrong digest stay in the download file, while a server error or an empty body
    // writes nothing there.
    QTest::newRow("damaged download") << QByteArray("damaged") << 200 << QByteArray("damaged");
    QTest::newRow("server error") << QByteArray() << 500 << QByteArray();
    QTest::newRow("empty download") << QByteArray() << 200 << QByteArray();
}

void TestCloudDefinitions::failuresKeepTheOldFile()
{
    QFETCH(QByteArray, served);
    QFETCH(int, status);
    QFETCH(QByteArray, leftover);
    TempAppFolder folder;
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    folder.writeFile(QStringLiteral("RaVadurDef.db"), kOld);
    // What an earlier rejected download left is replaced by this attempt's.
    folder.writeFile(QStringLiteral("RaVadurDef.tmp"), "an earlier attempt");
    // The announced digest is that of kNew, which no row serves, so no attempt may succeed.
    server.setReply(QStringLiteral("/new_market/service.php"),
                    FakeHttpReply::json({{"rc", 0},
                                         {"data", QVariantMap{{"dbUrl", server.url("/files/def.db").toString()},
                                                              {"dbMd5", md5Of(kNew)}}}}));
    server.setReply(QStringLiteral("/files/def.db"), FakeHttpReply::text(served, "application/octet-stream", status));

    QVERIFY(checkDefinitions());
    QCOMPARE(readFile(CloudDefinitions::databasePath()), kOld);
    // In name order, as entryList sorts by default. Hidden files are listed too, so a stray
    // temporary or digest file would fail the comparison.
    QStringList expected{"RaVadurDef.db", "RaVadurDef.tmp"};
    // An empty leftover means that this attempt wrote nothing and the earlier attempt's bytes are
    // still there.
    if (leftover.isEmpty())
        QCOMPARE(readFile(CloudDefinitions::downloadPath()), QByteArray("an earlier attempt"));
    else
        QCOMPARE(readFile(CloudDefinitions::downloadPath()), leftover);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

// Calls storeDefinitions directly, without a server: first with a digest that does not fit, then
// with the right one in upper case.
void TestCloudDefinitions::storeReplacesWholeFileOrNothing()
{
    TempAppFolder folder;
    const QString path = folder.writeFile(QStringLiteral("RaVadurDef.db"), kOld);
    // A reader holding the old file keeps reading the old bytes.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    // The refusal leaves the stored file alone and keeps the rejected bytes in the download file.
    QVERIFY(!CloudDefinitions::storeDefinitions(kNew, md5Of(kOld)));
    QCOMPARE(readFile(path), kOld);
    QCOMPARE(readFile(CloudDefinitions::downloadPath()), kNew);
    QVERIFY(CloudDefinitions::storeDefinitions(kNew, md5Of(kNew).toUpper()));
    QCOMPARE(readFile(path), kNew);
    QVERIFY(!QFile::exists(CloudDefinitions::downloadPath()));
    // The reader was opened before the replacement. Had the new bytes been written into the same
    // file, it would read kNew here.
    QCOMPARE(reader.readAll(), kOld);
}

void TestCloudDefinitions::plainDatabaseIsStoredEnciphered()
{
    TempAppFolder folder;
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    // The service's file: a plain database.
    QTemporaryDir source;
    const QString plainPath = source.filePath(QStringLiteral("plain.db"));
    // An empty key makes a plain file. The create statement returns no row, so success shows as a
    // valid true.
    QVERIFY(definitionsStatement(plainPath, QString(), "create table keymap(name text)").isValid());
    QVERIFY(definitionsStatement(plainPath, QString(), "insert into keymap values('demo game')").isValid());
    const QByteArray plain = readFile(plainPath);
    // A plain SQLite file begins with this text; its absence from the stored file below shows that
    // the contents were converted.
    QVERIFY(plain.startsWith("SQLite format 3"));
    server.setReply(QStringLiteral("/new_market/service.php"),
                    FakeHttpReply::json({{"rc", 0},
                                         {"data", QVariantMap{{"dbUrl", server.url("/files/def.db").toString()},
                                                              {"dbMd5", md5Of(plain)}}}}));
    server.setReply(QStringLiteral("/files/def.db"), FakeHttpReply::text(plain, "application/octet-stream"));

    // Stored enciphered under the database key, as the phone windows read it.
    QVERIFY(checkDefinitions());
    QCOMPARE(server.requestCount(QStringLiteral("/files/def.db")), 1);
    const QString path = CloudDefinitions::databasePath();
    const QByteArray stored = readFile(path);
    QVERIFY(!stored.startsWith("SQLite format 3"));
    QCOMPARE(definitionsStatement(path, getDatabasePassword(), "select name from keymap").toString(),
             QStringLiteral("demo game"));
    // First line: digest of the file as the service sent it. Second line: digest of the file as
    // stored. The next check needs both to recognise the file.
    QCOMPARE(readFile(CloudDefinitions::digestPath()), (md5Of(plain) + "\n" + md5Of(stored) + "\n").toLatin1());

    // The next start finds it current.
    QVERIFY(checkDefinitions());
    QCOMPARE(server.requestCount(QStringLiteral("/files/def.db")), 1);
    QCOMPARE(readFile(path), stored);

    // Two bytes appended: the file is no longer what was stored, so it is fetched again.
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::Append));
    // The length is given because the text begins with a zero byte, at which the overload without
    // a length would stop and write nothing.
    damaged.write("\0\1", 2);
    damaged.close();
    QVERIFY(checkDefinitions());
    // The count runs over all three checks: one download at first, none for the second check, one
    // for the altered file.
    QCOMPARE(server.requestCount(QStringLiteral("/files/def.db")), 2);
    QCOMPARE(definitionsStatement(path, getDatabasePassword(), "select name from keymap").toString(),
             QStringLiteral("demo game"));
    QVERIFY(CloudDefinitions::isCurrent(md5Of(plain)));
}

// No widgets are used, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestCloudDefinitions)
#include "tst_clouddefinitions.moc"
