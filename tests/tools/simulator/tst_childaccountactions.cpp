#include "ChildAccountActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "web_api/RequestSigner.h"

#include "SimulatorTestData.h"
#include "TempAppFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {
using SimulatorTestData::demoData;
using SimulatorTestData::kSecret;
using SimulatorTestData::replyOf;
} // namespace

class TestChildAccountActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndAuthorize();
    void refusals_data();
    void refusals();

private:
    SimulatorReply accessctrl(const QString &action, QStringList fields, bool session = true);
    QJsonArray children();

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<SimulatorData> m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    QStringList m_phones;
};

void TestChildAccountActions::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_data = std::make_unique<SimulatorData>();
    QString error;
    QVERIFY2(m_data->load(demoData(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(m_data.get(), kSecret);
    registerChildAccountActions(m_router.get());
    m_phones.clear();
    for (const SimulatorData::Group &group : m_data->groups()) {
        for (const QJsonObject &phone : group.phones)
            m_phones << phone.value("guestuuid").toString();
    }
    QVERIFY(m_phones.size() >= 2);
}

void TestChildAccountActions::cleanup()
{
    m_router.reset();
    m_data.reset();
    m_folder.reset();
}

SimulatorReply TestChildAccountActions::accessctrl(const QString &action, QStringList fields, bool session)
{
    return m_router->handle(SimulatorTestData::signedRequest(QStringLiteral("/v3/accessctrl.php"), action, fields,
                                                             session,
                                                             m_data->account().usertoken));
}

QJsonArray TestChildAccountActions::children()
{
    const QJsonObject reply = replyOf(accessctrl("authList", {}));
    return reply.value("rc").toInt(-99) == 0 ? reply.value("data").toArray() : QJsonArray();
}

void TestChildAccountActions::listAndAuthorize()
{
    QJsonArray list = children();
    QCOMPARE(list.size(), 1);
    QJsonObject helper = list.at(0).toObject();
    QCOMPARE(helper.value("username").toString(), QStringLiteral("demo.helper"));
    QCOMPARE(helper.value("ramname").toString(), QStringLiteral("helper"));
    QCOMPARE(helper.value("alias").toString(), QStringLiteral("helper"));
    QVERIFY(helper.value("ramCtrl").isString());
    QVERIFY(helper.value("list").toArray().isEmpty());
    // The list reply never hands out the child's secrets.
    QVERIFY(!helper.contains("password"));
    QVERIFY(!helper.contains("usertoken"));

    const QString phones = m_phones.at(1) + "-" + m_phones.at(0);
    QCOMPARE(replyOf(accessctrl("authorize", { "ramname=demo.helper", "guestuuid=" + phones })).value("rc").toInt(-99),
             0);
    helper = children().at(0).toObject();
    QCOMPARE(helper.value("list").toArray(), QJsonArray({ m_phones.at(1), m_phones.at(0) }));

    // The list sent replaces the child's phones; an empty one takes them all away.
    QCOMPARE(replyOf(accessctrl("authorize", { "ramname=demo.helper", "guestuuid=" })).value("rc").toInt(-99), 0);
    QVERIFY(children().at(0).toObject().value("list").toArray().isEmpty());
}

void TestChildAccountActions::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("session");
    QTest::addColumn<int>("rc");
    QTest::newRow("list without session") << "authList" << QStringList() << false << int(SimulatorRouter::kTokenExpired);
    QTest::newRow("authorize without session")
        << "authorize" << QStringList { "ramname=demo.helper", "guestuuid=" } << false
        << int(SimulatorRouter::kTokenExpired);
    QTest::newRow("unknown child") << "authorize" << QStringList { "ramname=helper", "guestuuid=" } << true
                                   << int(SimulatorRouter::kArgumentInvalid);
    QTest::newRow("unknown phone") << "authorize" << QStringList { "ramname=demo.helper", "guestuuid=nosuchphone" }
                                   << true << int(SimulatorRouter::kArgumentInvalid);
}

void TestChildAccountActions::refusals()
{
    QFETCH(QString, action);
    QFETCH(QStringList, fields);
    QFETCH(bool, session);
    QFETCH(int, rc);
    QCOMPARE(replyOf(accessctrl(action, fields, session)).value("rc").toInt(-99), rc);
    QVERIFY(children().at(0).toObject().value("list").toArray().isEmpty());
}

QTEST_MAIN(TestChildAccountActions)
#include "tst_childaccountactions.moc"
