#include "config/DevodGlobals.h"
#include "extras/CloudDefinitions.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QByteArray kOld = "old definitions";
const QByteArray kNew = "new definitions";

QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class TestCloudDefinitions : public QObject
{
    Q_OBJECT
private slots:
    void digestDecides_data();
    void digestDecides();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void storeReplacesWholeFileOrNothing();
};

void TestCloudDefinitions::digestDecides_data()
{
    QTest::addColumn<bool>("localExists");
    // The digest kept beside the file when it was stored; empty for none.
    QTest::addColumn<QString>("storedMd5");
    QTest::addColumn<QString>("dbMd5");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("missing file") << false << QString() << md5Of(kNew) << true << kNew;
    QTest::newRow("changed file") << true << QString() << md5Of(kNew) << true << kNew;
    QTest::newRow("current file") << true << QString() << md5Of(kOld) << false << kOld;
    QTest::newRow("current, upper case") << true << QString() << md5Of(kOld).toUpper() << false << kOld;
    // A phone window enciphered the stored file in place: still the service's file.
    QTest::newRow("changed in place since stored") << true << md5Of(kNew) << md5Of(kNew) << false << kOld;
    QTest::newRow("stored under an older digest") << true << md5Of(kOld) << md5Of(kNew) << true << kNew;
    QTest::newRow("digest kept, file gone") << false << md5Of(kNew) << md5Of(kNew) << true << kNew;
    // A prefix once counted as a match; now it is no digest at all.
    QTest::newRow("prefix of current") << true << QString() << md5Of(kOld).left(8) << false << kOld;
    QTest::newRow("prefix, file missing") << false << QString() << md5Of(kNew).left(8) << false
                                          << QByteArray("<missing>");
    QTest::newRow("not hex") << true << QString() << QString(32, QLatin1Char('z')) << false << kOld;
    QTest::newRow("empty") << false << QString() << QString() << false << QByteArray("<missing>");
}

void TestCloudDefinitions::digestDecides()
{
    QFETCH(bool, localExists);
    QFETCH(QString, storedMd5);
    QFETCH(QString, dbMd5);
    QFETCH(bool, downloads);
    QFETCH(QByteArray, result);
    TempAppFolder folder;
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    const QString path = CloudDefinitions::databasePath();
    QCOMPARE(path, folder.filePath(QStringLiteral("RaVadurDef.db")));
    if (localExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kOld);
    }
    if (!storedMd5.isEmpty())
        folder.writeFile(QStringLiteral("RaVadurDef.db.md5"), storedMd5.toLatin1());
    server.setReply(QStringLiteral("/new_market/service.php"),
                    FakeHttpReply::json({{"rc", 0},
                                         {"data", QVariantMap{{"dbUrl", server.url("/files/def.db").toString()},
                                                              {"dbMd5", dbMd5}}}}));
    server.setReply(QStringLiteral("/files/def.db"), FakeHttpReply::text(kNew, "application/octet-stream"));

    CloudDefinitions definitions;
    QSignalSpy handled(&definitions, &CloudDefinitions::replyHandled);
    definitions.requestCloudDefinitions();
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, TestWaits::reply);
    QCOMPARE(server.lastRequest(QStringLiteral("/new_market/service.php")).query.value("action").toString(),
             QStringLiteral("getRaVadurDef"));
    QCOMPARE(server.requestCount(QStringLiteral("/files/def.db")), downloads ? 1 : 0);
    QCOMPARE(readFile(path), result);
    if (downloads)
        QCOMPARE(readFile(CloudDefinitions::digestPath()), md5Of(kNew).toLatin1());
}

void TestCloudDefinitions::failuresKeepTheOldFile_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("status");
    QTest::newRow("damaged download") << QByteArray("damaged") << 200;
    QTest::newRow("server error") << QByteArray() << 500;
    QTest::newRow("empty download") << QByteArray() << 200;
}

void TestCloudDefinitions::failuresKeepTheOldFile()
{
    QFETCH(QByteArray, served);
    QFETCH(int, status);
    TempAppFolder folder;
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    QFile file(CloudDefinitions::databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kOld);
    file.close();
    server.setReply(QStringLiteral("/new_market/service.php"),
                    FakeHttpReply::json({{"rc", 0},
                                         {"data", QVariantMap{{"dbUrl", server.url("/files/def.db").toString()},
                                                              {"dbMd5", md5Of(kNew)}}}}));
    server.setReply(QStringLiteral("/files/def.db"), FakeHttpReply::text(served, "application/octet-stream", status));

    CloudDefinitions definitions;
    QSignalSpy handled(&definitions, &CloudDefinitions::replyHandled);
    definitions.requestCloudDefinitions();
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, TestWaits::reply);
    QCOMPARE(readFile(CloudDefinitions::databasePath()), kOld);
    // Nothing is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"RaVadurDef.db"});
}

void TestCloudDefinitions::storeReplacesWholeFileOrNothing()
{
    TempAppFolder folder;
    const QString path = CloudDefinitions::databasePath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kOld);
    file.close();
    // A reader holding the old file keeps reading the old bytes.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QVERIFY(!CloudDefinitions::storeDefinitions(kNew, md5Of(kOld)));
    QCOMPARE(readFile(path), kOld);
    QVERIFY(CloudDefinitions::storeDefinitions(kNew, md5Of(kNew).toUpper()));
    QCOMPARE(readFile(path), kNew);
    QCOMPARE(reader.readAll(), kOld);
}

QTEST_GUILESS_MAIN(TestCloudDefinitions)
#include "tst_clouddefinitions.moc"
