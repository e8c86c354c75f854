/*
 * Checks the JSON that buildUsageReport makes from a record, then sends reports to a fake HTTP
 * server to see that the caller is not held up. The first two cases need neither a folder nor a
 * server. The delivery case points usage_report_url at an endpoint that stalls and inspects the
 * requests that arrived; the last case sends with no address configured.
 */
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>

// Usage reports: the report object and its delivery, which nothing waits for.
class TestUsageReport : public QObject
{
    Q_OBJECT
private slots:
    void clickReportCarriesTheFixedKeys();
    void showReportCarriesThePackage();
    void clickIsDeliveredWithoutWaiting();
    void noEndpointSendsNothing();
};

void TestUsageReport::clickReportCarriesTheFixedKeys()
{
    UsageRecord record;
    record.fields[UsageRecord::Module] = QStringLiteral("cloud-gps");
    record.fields[UsageRecord::Operation] = QStringLiteral("click");
    const QByteArray json = QJsonDocument(buildUsageReport(record)).toJson(QJsonDocument::Compact);
    // The whole text can be compared byte for byte because QJsonObject keeps its keys sorted. Only
    // two fields of the record are set; the ones never set come out as "-1".
    QCOMPARE(json, QByteArray("{\"action\":\"postpcmanagementop\",\"appFrom\":\"-1\",\"appId\":\"-1\",\"appName\":\"-1\","
                              "\"marketVersion\":\"-1\",\"module\":\"cloud-gps\",\"op\":\"click\",\"packageAppName\":\"-1\","
                              "\"position\":\"-1\",\"resourceType\":\"-1\",\"userName\":\"-1\",\"version\":\"1.6.7\"}"));

    // A field set to an empty string has to stay empty and not turn into "-1" like one that was
    // never set.
    record.fields[UsageRecord::Module] = QString();
    QCOMPARE(buildUsageReport(record).value("module").toString(), QString());
}

void TestUsageReport::showReportCarriesThePackage()
{
    UsageRecord record;
    record.fields[UsageRecord::Operation] = QStringLiteral("show");
    record.fields[UsageRecord::PackageName] = QStringLiteral("com.example.app");
    const QJsonObject report = buildUsageReport(record);
    QCOMPARE(report.value("packageName").toString(), QStringLiteral("com.example.app"));
    // A "show" report names the app under packageName; the packageAppName and resourceType keys of
    // a click must be absent.
    QVERIFY(!report.contains("packageAppName") && !report.contains("resourceType"));
}

void TestUsageReport::clickIsDeliveredWithoutWaiting()
{
    TempAppFolder folder;
    FakeHttpServer server;
    QVERIFY(server.isListening());
    // The endpoint never answers: the caller must not notice.
    server.setReply(QStringLiteral("/report"), FakeHttpReply::stalled());
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::usage_report_url,
                                             server.url(QStringLiteral("/report")).toString());
    QElapsedTimer timer;
    timer.start();
    reportClickEvent(QStringLiteral("cloud-shake"));
    reportClickEvent(QStringLiteral("cloud-shake"));
    // A call that waited would wait out the 10 s delivery time-out.
    QVERIFY(timer.elapsed() < 10000);
    // Delivery goes on after the calls have returned, so both arrivals are awaited before the list
    // of requests is read.
    QVERIFY(server.waitForRequests(2, TestWaits::reply, QStringLiteral("/report")));
    const QList<FakeHttpRequest> requests = server.requests(QStringLiteral("/report"));
    for (const FakeHttpRequest &request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("module").toString(), QStringLiteral("cloud-shake"));
        QCOMPARE(body.value("op").toString(), QStringLiteral("click"));
    }
    server.releaseStalled();
    // Let the report threads see their connections close before the server goes.
    QTest::qWait(300);
}

void TestUsageReport::noEndpointSendsNothing()
{
    TempAppFolder folder;
    // With a fresh folder no report address is configured, which the send below relies on.
    QVERIFY(usageReportUrl().isEmpty());
    UsageRecord record;
    QElapsedTimer timer;
    timer.start();
    sendUsageReport(record);
    QVERIFY(timer.elapsed() < 10000);
}

QTEST_GUILESS_MAIN(TestUsageReport)
#include "tst_usagereport.moc"
