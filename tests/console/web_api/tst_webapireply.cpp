/*
 * Checks how WebApiReply::parse() turns a raw response body into an object flag, a success flag
 * and a result code. The table feeds resultCode() good, failed and malformed bodies, and
 * dataOfSuccess() reads a field from the payload of a good one. Each row keeps one rule: success
 * goes with rc 0, and a body without a usable integer rc reads as 1, a failure.
 */
#include "web_api/WebApiReply.h"

#include <QtTest>

class TestWebApiReply : public QObject
{
    Q_OBJECT
private slots:
    void resultCode_data();
    void resultCode();
    void dataOfSuccess();
};

void TestWebApiReply::resultCode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("rc");

    QTest::newRow("rc 0") << QByteArray(R"({"rc":0,"data":{}})") << true << true << 0;
    QTest::newRow("service error") << QByteArray(R"({"rc":-37})") << true << false << -37;
    // Replies that once counted as success and overwrote the account.
    QTest::newRow("rc missing") << QByteArray(R"({"data":{"alias":"x"}})") << true << false << 1;
    QTest::newRow("rc as text") << QByteArray(R"({"rc":"0"})") << true << false << 1;
    QTest::newRow("rc null") << QByteArray(R"({"rc":null})") << true << false << 1;
    // Cutting 0.5 down to an int would give 0 and pass for success, so it has to fall back to 1.
    QTest::newRow("rc fractional") << QByteArray(R"({"rc":0.5})") << true << false << 1;
    // 1e12 is a whole number but does not fit a 32-bit int.
    QTest::newRow("rc too large") << QByteArray(R"({"rc":1e12})") << true << false << 1;
    QTest::newRow("empty body") << QByteArray() << false << false << 1;
    QTest::newRow("array body") << QByteArray("[]") << false << false << 1;
    QTest::newRow("not JSON") << QByteArray("<html>") << false << false << 1;
}

void TestWebApiReply::resultCode()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isObject);
    QFETCH(bool, success);
    QFETCH(int, rc);
    const WebApiReply reply = WebApiReply::parse(body);
    QCOMPARE(reply.isObject(), isObject);
    QCOMPARE(reply.isSuccess(), success);
    QCOMPARE(reply.rc(), rc);
}

void TestWebApiReply::dataOfSuccess()
{
    const WebApiReply reply = WebApiReply::parse(R"({"rc":0,"data":{"groupid":42}})");
    QVERIFY(reply.isSuccess());
    QCOMPARE(reply.dataObject().value("groupid").toInt(), 42);
}

QTEST_GUILESS_MAIN(TestWebApiReply)
#include "tst_webapireply.moc"
