/*
 * Pins down the basic contract of the message bus on a single thread: what a post returns, in
 * which order subscribers are called, what unregistering removes and how a service is replaced.
 * Receivers write what they get into a shared string list, so a test can compare a whole delivery,
 * order included, in one step. Each test works on a bus of its own, because cleanup releases the
 * shared instance after it.
 */
#include "bus/MessageCenter.h"

#include <QtTest>

namespace {
class Receiver : public QObject
{
    Q_OBJECT
public:
    explicit Receiver(QStringList *log, QString name) : m_log(log), m_name(std::move(name)) {}
    Q_INVOKABLE void onMessage(QVariant *payload)
    {
        // Logs name and payload as one entry, for example "b:x", or "b:null" when the pointer is
        // null.
        m_log->append(m_name + QLatin1Char(':') + (payload ? payload->toString() : QStringLiteral("null")));
    }
    Q_INVOKABLE QVariant answer(QVariant *payload) { return m_name + (payload ? payload->toString() : QString()); }

private:
    QStringList *m_log;
    QString m_name;
};
} // namespace

class TestMessageCenter : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MessageCenter::release(); }
    void unknownNameReturnsMinusOne();
    void subscribersCalledInRegistrationOrder();
    void unregisterRemovesFirstRegistrationOnly();
    void serviceReplacedAndRemoved();
    void missingSlotDoesNotStopDelivery();
};

// -1 means that the name is not known. A name whose last subscriber has left stays known, so
// posting to it returns 0 and calls nobody.
void TestMessageCenter::unknownNameReturnsMinusOne()
{
    auto *bus = MessageCenter::defaultCenter();
    QCOMPARE(bus->postModuleMessage("NEVER_REGISTERED", nullptr), -1);
    QStringList log;
    Receiver r(&log, "r");
    bus->registerModuleMessage("USER_LOGOUT", "onMessage", &r);
    bus->unregisterModuleMessage("USER_LOGOUT", &r);
    QCOMPARE(bus->postModuleMessage("USER_LOGOUT", nullptr), 0);
    QVERIFY(log.isEmpty());
}

void TestMessageCenter::subscribersCalledInRegistrationOrder()
{
    auto *bus = MessageCenter::defaultCenter();
    QStringList log;
    Receiver a(&log, "a"), b(&log, "b");
    // b goes in before a, so the expected order cannot come from names or declaration order. Its
    // second registration is not merged with the first: one post calls it twice.
    bus->registerModuleMessage("UPDATE_DATA", "onMessage", &b);
    bus->registerModuleMessage("UPDATE_DATA", "onMessage", &a);
    bus->registerModuleMessage("UPDATE_DATA", "onMessage", &b);
    QVariant payload(QStringLiteral("x"));
    QCOMPARE(bus->postModuleMessage("UPDATE_DATA", &payload), 0);
    QCOMPARE(log, QStringList({"b:x", "a:x", "b:x"}));
    log.clear();
    bus->postModuleMessage("UPDATE_DATA", nullptr);
    QCOMPARE(log, QStringList({"b:null", "a:null", "b:null"}));
}

void TestMessageCenter::unregisterRemovesFirstRegistrationOnly()
{
    auto *bus = MessageCenter::defaultCenter();
    QStringList log;
    Receiver a(&log, "a"), b(&log, "b");
    bus->registerModuleMessage("SYNC_CHANGED", "onMessage", &a);
    bus->registerModuleMessage("SYNC_CHANGED", "onMessage", &b);
    bus->registerModuleMessage("SYNC_CHANGED", "onMessage", &a);
    // The list is a, b, a. Dropping the first entry leaves b, a; dropping the last would leave a,
    // b, and dropping both only b.
    bus->unregisterModuleMessage("SYNC_CHANGED", &a);
    bus->postModuleMessage("SYNC_CHANGED", nullptr);
    QCOMPARE(log, QStringList({"b:null", "a:null"}));
}

void TestMessageCenter::serviceReplacedAndRemoved()
{
    auto *bus = MessageCenter::defaultCenter();
    QStringList log;
    Receiver first(&log, "first"), second(&log, "second");
    QVERIFY(!bus->InvokeModuleServiceByMessage("SELECT_PANEL", nullptr).isValid());
    bus->registerModuleServiceMessage("SELECT_PANEL", "answer", &first);
    // A name has one server, so this replaces first and the answer to payload 2 is "second2". Once
    // removed, the name yields an invalid QVariant, as it did before any registration.
    bus->registerModuleServiceMessage("SELECT_PANEL", "answer", &second);
    QVariant payload(2);
    QCOMPARE(bus->InvokeModuleServiceByMessage("SELECT_PANEL", &payload).toString(), QString("second2"));
    bus->unregisterModuleServiceMessage("SELECT_PANEL");
    QVERIFY(!bus->InvokeModuleServiceByMessage("SELECT_PANEL", &payload).isValid());
}

void TestMessageCenter::missingSlotDoesNotStopDelivery()
{
    auto *bus = MessageCenter::defaultCenter();
    QStringList log;
    Receiver a(&log, "a"), b(&log, "b");
    bus->registerModuleMessage("USER_LOGIN", "noSuchSlot", &a);
    bus->registerModuleMessage("USER_LOGIN", "onMessage", &b);
    // Must be set before the post. It also makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    QCOMPARE(bus->postModuleMessage("USER_LOGIN", nullptr), 0);
    QCOMPARE(log, QStringList({"b:null"}));
}

QTEST_GUILESS_MAIN(TestMessageCenter)
#include "tst_messagecenter.moc"
