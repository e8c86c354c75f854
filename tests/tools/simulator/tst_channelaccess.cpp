/*
 * Checks which phones a channel token may open or view. Each test loads the demo account, sets the
 * list of phones lent to its first child, and passes the data to a ChannelAccess through update
 * before asking it. One test goes through a table of tokens and phones; the other changes the
 * child's list, then removes the child, and updates again after each change.
 */
#include "SimulatorTestData.h"
#include "agent/ChannelAccess.h"

#include "util/Md5.h"

#include <QJsonArray>
#include <QtTest>

// Which simulated phones a token opens: the account's every one, a child's
// those lent to it and the account's storage phone, as it is lent now.
class TestChannelAccess : public QObject
{
    Q_OBJECT
private slots:
    void tokensOpenTheirPhones_data();
    void tokensOpenTheirPhones();
    void followsWhatIsLentNow();
};

namespace {
const QByteArray kAccountToken = "demo-channel-token";
const QByteArray kChildToken = "demo-helper-channel-token";

// The demo account with its child lent one phone.
bool loadLentDemo(SimulatorData &data, const QStringList &lent)
{
    QString error;
    if (!data.load(SimulatorTestData::demoData(), &error))
        return false;
    // JSON objects are handed out as copies, so the changed child must be put back with replace or
    // the account keeps its old list.
    QJsonObject child = data.account().children.first().toObject();
    child.insert(QStringLiteral("list"), QJsonArray::fromStringList(lent));
    data.account().children.replace(0, child);
    return true;
}
} // namespace

void TestChannelAccess::tokensOpenTheirPhones_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("opens");
    QTest::newRow("account, any phone") << kAccountToken << "demo0030" << true;
    QTest::newRow("account, storage phone") << kAccountToken << "demostorage" << true;
    QTest::newRow("child, its phone") << kChildToken << "demo0003" << true;
    QTest::newRow("child, storage phone") << kChildToken << "demostorage" << true;
    QTest::newRow("child, a phone not lent") << kChildToken << "demo0004" << false;
    // The child's login token is a different one from its channel token and opens nothing, even
    // for a phone the child has.
    QTest::newRow("child's login token") << QByteArray("demo-helper-user-token") << "demo0003" << false;
    QTest::newRow("no token") << QByteArray() << "demo0003" << false;
}

void TestChannelAccess::tokensOpenTheirPhones()
{
    QFETCH(QByteArray, token);
    QFETCH(QString, uuid);
    QFETCH(bool, opens);
    SimulatorData data;
    QVERIFY(loadLentDemo(data, {QStringLiteral("demo0003")}));
    ChannelAccess access;
    access.update(data);
    QCOMPARE(access.mayOpen(token, uuid), opens);
    // Viewing is asked with the MD5 of the token instead of the token, yet must give the same
    // answer: for the child, yes for demo0003 and no for demo0004.
    QCOMPARE(access.mayView(getMd5(QString::fromUtf8(token)).toLatin1(), uuid), opens && !token.isEmpty());
    // The known tokens are the two channel tokens, whatever phone the row asks for; the login
    // token and the empty one must be absent.
    QCOMPARE(access.tokens().contains(token), token == kAccountToken || token == kChildToken);
}

void TestChannelAccess::followsWhatIsLentNow()
{
    SimulatorData data;
    QVERIFY(loadLentDemo(data, {QStringLiteral("demo0003")}));
    ChannelAccess access;
    access.update(data);
    QVERIFY(!access.mayOpen(kChildToken, QStringLiteral("demo0010")));

    QJsonObject child = data.account().children.first().toObject();
    child.insert(QStringLiteral("list"), QJsonArray{QStringLiteral("demo0010")});
    data.account().children.replace(0, child);
    access.update(data);
    QVERIFY(access.mayOpen(kChildToken, QStringLiteral("demo0010")));
    // The new list replaces the old one, so the phone lent before is closed to the child.
    QVERIFY(!access.mayOpen(kChildToken, QStringLiteral("demo0003")));

    // A child removed takes its token with it.
    data.account().children = QJsonArray();
    access.update(data);
    QVERIFY(!access.mayOpen(kChildToken, QStringLiteral("demo0010")));
    // Compares the whole list, so a leftover child token would show up here as well.
    QCOMPARE(access.tokens(), QList<QByteArray>{kAccountToken});
}

QTEST_MAIN(TestChannelAccess)
#include "tst_channelaccess.moc"
