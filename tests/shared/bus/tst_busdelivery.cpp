/*
 * Checks the message bus from several threads and while its subscriber list changes in the middle
 * of a delivery. Receivers register an object and the name of its slot under a message name; a
 * post then walks the subscribers of that name, while a service call gets its answer from one
 * server. The payload travels as a pointer to the caller's QVariant, so a server can change it in
 * place and a null pointer means there is none. The bus is one shared instance, released after
 * each test so that no registration reaches the next.
 */
#include "bus/MessageCenter.h"
#include "BusSpy.h"
#include "TestWaits.h"
#include "ThreadCheckRecorder.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {
// A component that subscribes in its constructor and unregisters in its
// destructor, as the programs' components do.
class Subscriber : public QObject
{
    Q_OBJECT
public:
    Subscriber(const char *name, QStringList *log, QString tag)
        : m_name(name)
        , m_log(log)
        , m_tag(std::move(tag))
    {
        MessageCenter::defaultCenter()->registerModuleMessage(m_name, "onMessage", this);
    }
    ~Subscriber() override { MessageCenter::defaultCenter()->unregisterModuleMessage(m_name, this); }

    // The tag is logged before the hook runs because the hook may delete this object. For the same
    // reason no member may be touched after the hook returns.
    Q_INVOKABLE void onMessage(QVariant *)
    {
        m_log->append(m_tag);
        if (onDelivery)
            onDelivery();
    }

    std::function<void()> onDelivery;

private:
    // Only the pointer is kept, and the destructor needs it again to unregister, so the characters
    // must outlive the subscriber. Literals do, and so does a QByteArray declared before it.
    const char *m_name;
    QStringList *m_log;
    QString m_tag;
};

class Server : public QObject
{
    Q_OBJECT
public:
    // Answers in two ways at once: the return value is fixed, while a payload is raised by one in
    // the caller's variable, so 2 becomes 3.
    Q_INVOKABLE QVariant serve(QVariant *payload)
    {
        // Kept so that a test can tell on which thread the bus made the call.
        thread = QThread::currentThread();
        sawNull = payload == nullptr;
        if (payload)
            *payload = payload->toInt() + 1;
        return QStringLiteral("answered");
    }
    QThread *thread = nullptr;
    bool sawNull = false;
};
} // namespace

class TestBusDelivery : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MessageCenter::release(); }
    void workerThreadPostRunsOnPosterThread();
    void deliveryToAnotherThreadsReceiverIsReported();
    void tablesStaySoundAcrossThreads();
    void nullAndWrittenPayloads();
    void subscribersChangedDuringDelivery();
    void resetDuringDelivery();
    void releaseGivesFreshBus();
};

// With receivers that live in the posting thread, both the post and the service call must run the
// slot right there, without a detour through the main thread.
void TestBusDelivery::workerThreadPostRunsOnPosterThread()
{
    // A thread uses the bus for receivers of its own, as a channel thread does.
    QList<BusSpy::Post> posts;
    QThread *serverThread = nullptr;
    QVariant answer;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Built inside the thread function because a QObject belongs to the thread that creates
        // it. Created outside, spy and server would be receivers of the main thread.
        BusSpy spy({"SOCKET_RECONNECT"});
        Server server;
        MessageCenter::defaultCenter()->registerModuleServiceMessage("GET_SELECT_DEVICES", "serve", &server);
        QVariant kind(3);
        MessageCenter::defaultCenter()->postModuleMessage("SOCKET_RECONNECT", &kind);
        answer = MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("GET_SELECT_DEVICES", nullptr);
        MessageCenter::defaultCenter()->unregisterModuleServiceMessage("GET_SELECT_DEVICES");
        // Copied out before spy is destroyed at the end of the thread function. The main thread
        // reads these variables only after wait has returned, so they need no lock.
        posts = spy.posts();
        serverThread = server.thread;
    }));
    worker->start();
    QVERIFY(worker->wait(TestWaits::reply));

    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().thread, worker.get());
    QCOMPARE(posts.first().payload, QVariant(3));
    QCOMPARE(serverThread, worker.get());
    QCOMPARE(answer, QVariant("answered"));
}

// A post or service call that reaches a receiver living in another thread must leave a report
// naming the bus method, the message and the slot.
void TestBusDelivery::deliveryToAnotherThreadsReceiverIsReported()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    BusSpy spy({"SOCKET_RECONNECT"});
    Server server;
    MessageCenter::defaultCenter()->registerModuleServiceMessage("GET_SELECT_DEVICES", "serve", &server);
    ThreadCheckRecorder recorder;
    std::unique_ptr<QThread> worker(QThread::create([] {
        QVariant kind(3);
        MessageCenter::defaultCenter()->postModuleMessage("SOCKET_RECONNECT", &kind);
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("GET_SELECT_DEVICES", nullptr);
    }));
    worker->start();
    QVERIFY(worker->wait(TestWaits::reply));
    // One report for the post to spy and one for the call to server.
    QCOMPARE(recorder.reports().size(), 2);
    QCOMPARE(recorder.reportsNaming({"postModuleMessage", "SOCKET_RECONNECT", "BusSpyEndpoint::onMessage"}), 1);
    QCOMPARE(recorder.reportsNaming({"InvokeModuleServiceByMessage", "GET_SELECT_DEVICES", "Server::serve"}), 1);

    // From the receivers' own thread nothing is reported.
    QVariant kind(3);
    MessageCenter::defaultCenter()->postModuleMessage("SOCKET_RECONNECT", &kind);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("GET_SELECT_DEVICES", nullptr);
    QCOMPARE(recorder.reports().size(), 2);
}

void TestBusDelivery::tablesStaySoundAcrossThreads()
{
    // Threads subscribe, post, unsubscribe from inside a slot and serve at
    // once, each with receivers of its own, while this thread does the same.
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    // One thread's share of the work. Each id has a message name of its own, such as
    // UPDATE_DATA_0, so threads never reach each other's receivers and share only the bus tables.
    // A round adds 4 to the tally: three log entries and one valid service answer, which makes
    // 1600 over 400 rounds.
    const auto rounds = [](int id, int *delivered) {
        const QByteArray name = "UPDATE_DATA_" + QByteArray::number(id);
        QStringList log;
        for (int i = 0; i < kRounds; ++i) {
            Subscriber kept(name.constData(), &log, QStringLiteral("kept"));
            auto *leaving = new Subscriber(name.constData(), &log, QStringLiteral("leaving"));
            // Runs in the first of the two posts, so the second reaches only kept. The destructor
            // later unregisters the same object again, which the bus has to accept.
            leaving->onDelivery = [&leaving, &name] {
                MessageCenter::defaultCenter()->unregisterModuleMessage(name.constData(), leaving);
            };
            Server server;
            MessageCenter::defaultCenter()->registerModuleServiceMessage(name.constData(), "serve", &server);
            MessageCenter::defaultCenter()->postModuleMessage(name.constData(), nullptr);
            MessageCenter::defaultCenter()->postModuleMessage(name.constData(), nullptr);
            if (MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name.constData(), nullptr).isValid())
                ++*delivered;
            MessageCenter::defaultCenter()->unregisterModuleServiceMessage(name.constData());
            delete leaving;
        }
        // Per round: kept twice, leaving once.
        *delivered += log.size();
    };
    // One counter for each thread, the last for the main thread, so plain ints are enough; they
    // are compared after every worker has been waited for.
    int delivered[kThreads + 1] = {};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back(QThread::create(rounds, t, &delivered[t]));
        workers.back()->start();
    }
    rounds(kThreads, &delivered[kThreads]);
    for (const std::unique_ptr<QThread> &worker : workers)
        QVERIFY(worker->wait(TestWaits::batchDone));
    for (int t = 0; t <= kThreads; ++t)
        QCOMPARE(delivered[t], kRounds * 4);
}

// A null payload must arrive as null and not as an empty QVariant, both for posts and for service
// calls.
void TestBusDelivery::nullAndWrittenPayloads()
{
    auto *bus = MessageCenter::defaultCenter();
    BusSpy spy({"USER_LOGOUT", "REQUEST_USER_LOGOUT"});
    bus->postModuleMessage("USER_LOGOUT", nullptr);
    QVariant code(401);
    bus->postModuleMessage("REQUEST_USER_LOGOUT", &code);
    QCOMPARE(spy.postedNames(), QStringList({"USER_LOGOUT", "REQUEST_USER_LOGOUT"}));
    QVERIFY(!spy.posts().at(0).hasPayload);
    QVERIFY(spy.posts().at(1).hasPayload);
    QCOMPARE(spy.lastPayload("REQUEST_USER_LOGOUT"), QVariant(401));

    Server server;
    bus->registerModuleServiceMessage("SELECT_PANEL", "serve", &server);
    QCOMPARE(bus->InvokeModuleServiceByMessage("SELECT_PANEL", nullptr), QVariant("answered"));
    QVERIFY(server.sawNull);
    // The server writes through the caller's own variable.
    QVariant page(2);
    bus->InvokeModuleServiceByMessage("SELECT_PANEL", &page);
    QVERIFY(!server.sawNull);
    QCOMPARE(page, QVariant(3));
}

// Registration order is doomed, closer, once, victim. In the first post doomed deletes itself,
// closer deletes victim and adds late, and once unregisters itself. The post must skip victim and
// must not call late yet; the second post finds just closer and late.
void TestBusDelivery::subscribersChangedDuringDelivery()
{
    QStringList log;
    auto *doomed = new Subscriber("USER_LOGOUT", &log, "doomed");
    std::unique_ptr<Subscriber> late;
    Subscriber closer("USER_LOGOUT", &log, "closer");
    Subscriber once("USER_LOGOUT", &log, "once");
    // Registered after closer, so it comes after it in the walk: it is gone by
    // the time its turn comes.
    auto *victim = new Subscriber("USER_LOGOUT", &log, "victim");

    closer.onDelivery = [&] {
        // closer is called again by the second post, when victim is already deleted. Without this
        // return it would be deleted twice.
        if (late)
            return;
        delete victim;
        late = std::make_unique<Subscriber>("USER_LOGOUT", &log, "late");
    };
    once.onDelivery = [&] { MessageCenter::defaultCenter()->unregisterModuleMessage("USER_LOGOUT", &once); };
    doomed->onDelivery = [&] { delete doomed; };

    QCOMPARE(MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr), 0);
    QCOMPARE(log, QStringList({"doomed", "closer", "once"}));

    log.clear();
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
    QCOMPARE(log, QStringList({"closer", "late"}));
}

// Emptying the table from inside a slot ends the walk, so second is not called. The running post
// still returns 0, but the next one returns -1 because the name itself is gone.
void TestBusDelivery::resetDuringDelivery()
{
    auto *bus = MessageCenter::defaultCenter();
    QStringList log;
    Subscriber first("UPDATE_DATA", &log, "first");
    Subscriber second("UPDATE_DATA", &log, "second");
    first.onDelivery = [bus] { bus->resetModuleMessageMap(); };
    QCOMPARE(bus->postModuleMessage("UPDATE_DATA", nullptr), 0);
    QCOMPARE(log, QStringList({"first"}));
    QCOMPARE(bus->postModuleMessage("UPDATE_DATA", nullptr), -1);
}

void TestBusDelivery::releaseGivesFreshBus()
{
    auto spy = std::make_unique<BusSpy>(QStringList{"SYNC_CHANGED"});
    QVERIFY(MessageCenter::m_messageCenter);
    MessageCenter::release();
    QVERIFY(!MessageCenter::m_messageCenter);
    // Releasing when there is no bus must do nothing.
    MessageCenter::release();

    // defaultCenter builds a new bus on demand. It does not know the old subscriptions, hence -1
    // and a count of 0 for the old spy.
    QCOMPARE(MessageCenter::defaultCenter()->postModuleMessage("SYNC_CHANGED", nullptr), -1);
    QCOMPARE(spy->count("SYNC_CHANGED"), 0);
    // The spy knows its bus is gone and leaves the new one alone.
    spy.reset();
    BusSpy fresh({"SYNC_CHANGED"});
    MessageCenter::defaultCenter()->postModuleMessage("SYNC_CHANGED", nullptr);
    QCOMPARE(fresh.count("SYNC_CHANGED"), 1);
}

QTEST_GUILESS_MAIN(TestBusDelivery)
#include "tst_busdelivery.moc"
