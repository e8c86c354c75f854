/*
 * Checks how InputRecord starts and stops a script on the selected phones, with a fake command
 * sender in place of the real link. The runner asks for the selection through a signal, hands each
 * line to the sender and moves on when the reply callback is called: stop_script, then
 * query_running_script until the phone is free or the retries are used up, then run_script. A
 * PREV_CHECK_SCRIPT_STATUS post on the message bus marks a phone as finished, and some tests wait
 * for it. The runner and its sender are new for every test, while PhoneManager is shared and
 * therefore cleared afterwards.
 */
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "scripts/InputRecord.h"

#include "BusSpy.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Records every line per phone and answers it as the test says: a fixed
// answer per command word, or held back for the test to give.
class FakeSender
{
public:
    // Keeps the reply callback beside the line, so a test can answer long after the send, even
    // when the runner no longer exists.
    struct Sent
    {
        QString uuid;
        QByteArray line;
        InputRecord::Reply reply;
    };

    // The returned function captures this object, so the FakeSender must live as long as a runner
    // may still send through it. A line without a stored answer is only recorded, and its reply
    // stays pending.
    InputRecord::Sender sender()
    {
        return [this](const InputRecord::Target &target, const QByteArray &line, InputRecord::Reply reply) {
            QMutexLocker lock(&m_mutex);
            m_sent.append({target.uuid, line, reply});
            // Only the command word picks the answer: "run_script a.mir --speed=1.5" for p1 is
            // looked up as "p1/run_script".
            const QByteArray word = line.split(' ').value(0);
            const QString key = target.uuid + QLatin1Char('/') + QString::fromLatin1(word);
            if (m_answers.contains(key)) {
                const QByteArray answer = m_answers.value(key);
                // The reply can make the runner send its next line through this same function.
                // QMutex is not recursive, so calling the reply with the lock held would deadlock.
                lock.unlock();
                reply(answer);
            }
        };
    }
    // A second call for the same phone and word replaces the earlier answer, which lets a test
    // change what a phone is playing halfway through.
    void answer(const QString &uuid, const QByteArray &word, const QByteArray &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(uuid + QLatin1Char('/') + QString::fromLatin1(word), reply);
    }
    QList<QByteArray> lines(const QString &uuid) const
    {
        QMutexLocker lock(&m_mutex);
        QList<QByteArray> found;
        for (const Sent &sent : m_sent) {
            if (sent.uuid == uuid)
                found << sent.line;
        }
        return found;
    }
    // Takes no lock of its own because lines() already locks the mutex; locking here as well would
    // block forever.
    int count(const QString &uuid, const QByteArray &word) const
    {
        int n = 0;
        for (const QByteArray &line : lines(uuid))
            n += line.split(' ').value(0) == word;
        return n;
    }
    QList<Sent> sent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_answers;
    QList<Sent> m_sent;
};

// All phones share one address and port, so only the uuid tells them apart in the recorded lines.
std::unique_ptr<ItemInfo> makePhone(const QString &uuid)
{
    auto phone = std::make_unique<ItemInfo>();
    phone->guestuuid = uuid;
    phone->ip = QStringLiteral("127.0.0.1");
    phone->port = 21000;
    return phone;
}

// These values come back in kRunLine: rate 1.5 as --speed, 2 cycles as --loop_value and interval 3
// as --loop_delay. Change both together.
RecordData script(const QString &name)
{
    RecordData record;
    record.name = name;
    record.replayCycles = 2;
    record.replayAccelRates = 1.5f;
    record.replayInterval = 3;
    return record;
}

// Compared byte for byte, so the order of the options and the missing line end are part of what is
// checked.
const QByteArray kRunLine("run_script a.mir --speed=1.5 --loop_type=0 --loop_value=2 --loop_delay=3");

} // namespace

class TestBatchScriptRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freePhoneGetsStopQueryRunAndTileCheck();
    void busyPhoneIsAskedAtMostElevenTimes_data();
    void busyPhoneIsAskedAtMostElevenTimes();
    void secondStartResetsTheSharedCounter();
    void repliesFromWorkerThreadsCountOnTheRunnerThread();
    void namedAndUnnamedStops();
    void nothingSentWithoutSelectionOrWithAnUnplayableName();
    void lateReplyAfterTheRunnerIsGoneDoesNothing();

private:
    QList<ItemInfo *> selected() const;

    std::unique_ptr<InputRecord> m_runner;
    std::unique_ptr<FakeSender> m_phones;
    std::vector<std::unique_ptr<ItemInfo>> m_selected;
};

// Hands out borrowed pointers; m_selected keeps the phones alive while the runner works with them.
QList<ItemInfo *> TestBatchScriptRun::selected() const
{
    QList<ItemInfo *> list;
    for (const auto &phone : m_selected)
        list << phone.get();
    return list;
}

void TestBatchScriptRun::init()
{
    m_phones = std::make_unique<FakeSender>();
    m_runner = std::make_unique<InputRecord>();
    m_runner->setSender(m_phones->sender());
    m_runner->setRetryDelay(0);
    // The lambda's return value becomes the result of the emitted signal. It reads m_selected at
    // that moment, so phones added after init() still count.
    connect(m_runner.get(), &InputRecord::sigGetSelectItems, this, [this] { return selected(); });
    m_selected.clear();
}

void TestBatchScriptRun::cleanup()
{
    m_runner.reset();
    PhoneManager::getInstance()->clear();
    // Deferred deletes are not handled by an ordinary processEvents() call here, so they are
    // flushed by type to keep objects of one test out of the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestBatchScriptRun::freePhoneGetsStopQueryRunAndTileCheck()
{
    // The spy has to exist before startPlay(), or early posts would be missed.
    BusSpy bus({"PREV_CHECK_SCRIPT_STATUS"});
    m_selected.push_back(makePhone("p1"));
    m_selected.push_back(makePhone("p2"));
    for (const QString uuid : {"p1", "p2"}) {
        m_phones->answer(uuid, "stop_script", "ok\n");
        // A bare line end names no script, which the runner takes as a free phone.
        m_phones->answer(uuid, "query_running_script", "\n");
        m_phones->answer(uuid, "run_script", "ok\n");
    }
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    QTRY_COMPARE(bus.count("PREV_CHECK_SCRIPT_STATUS"), 2);
    for (const QString uuid : {"p1", "p2"})
        QCOMPARE(m_phones->lines(uuid), (QList<QByteArray>{"stop_script", "query_running_script", kRunLine}));
    QStringList checked;
    for (const BusSpy::Post &post : bus.posts())
        checked << post.payload.toString();
    // Sorted because the order in which the phones finish is not part of the check.
    checked.sort();
    QCOMPARE(checked, (QStringList{"p1", "p2"}));
}

// Eleven is the first query plus ten retries. An answer that is not empty counts as a running
// script, whatever it says.
void TestBatchScriptRun::busyPhoneIsAskedAtMostElevenTimes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("queries");
    QTest::newRow("plays another script") << QByteArray("b.mir\n") << 11;
    QTest::newRow("failure text counts as busy") << QByteArray("Not receive complete result") << 11;
    QTest::newRow("free at once") << QByteArray("\n") << 1;
    // The explicit length keeps the three NUL bytes; built from the literal alone, the array would
    // end at the first NUL and be plainly empty.
    QTest::newRow("NUL-padded empty answer") << QByteArray("\0\0\0", 3) << 1;
}

// The run command goes out even if the phone never becomes free. With 11 queries the phone gets 13
// lines, one stop, 11 queries and one run, and the retry count ends at 10. With one query it gets
// 3 lines and the count stays 0.
void TestBatchScriptRun::busyPhoneIsAskedAtMostElevenTimes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, queries);
    m_selected.push_back(makePhone("p1"));
    m_phones->answer("p1", "stop_script", "ok\n");
    m_phones->answer("p1", "query_running_script", answer);
    m_phones->answer("p1", "run_script", "ok\n");
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    QTRY_COMPARE(m_phones->count("p1", "run_script"), 1);
    QCOMPARE(m_phones->count("p1", "query_running_script"), queries);
    QCOMPARE(m_phones->lines("p1").last(), kRunLine);
    QCOMPARE(m_runner->retryCount("p1"), queries - 1);
    // Nothing more follows.
    QTest::qWait(50);
    QCOMPARE(m_phones->lines("p1").size(), queries + 2);
}

void TestBatchScriptRun::secondStartResetsTheSharedCounter()
{
    // A minute's delay keeps the first run's retry from firing during the test, so the second
    // query can only come from the second start. Without the reset the count would then be 2
    // instead of 1.
    m_runner->setRetryDelay(60000);
    m_selected.push_back(makePhone("p1"));
    m_phones->answer("p1", "stop_script", "ok\n");
    m_phones->answer("p1", "query_running_script", "b.mir\n");
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    QTRY_COMPARE(m_runner->retryCount("p1"), 1);
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    // Reset to 0 by the start, then counted again by its own busy answer.
    QTRY_COMPARE(m_phones->count("p1", "query_running_script"), 2);
    QTRY_COMPARE(m_runner->retryCount("p1"), 1);
}

void TestBatchScriptRun::repliesFromWorkerThreadsCountOnTheRunnerThread()
{
    // Replies come from threads of the command service.
    QThread worker;
    worker.start();
    QObject context;
    // Functors invoked on this object run in the worker thread, so every reply reaches the runner
    // from there.
    context.moveToThread(&worker);
    QThread *countedOn = nullptr;
    const int phones = 40;
    for (int i = 0; i < phones; ++i)
        m_selected.push_back(makePhone(QStringLiteral("p%1").arg(i)));
    // Replaces the FakeSender for this test, so m_phones records nothing. Every query is answered
    // as busy, which drives each phone through all its retries.
    m_runner->setSender([&](const InputRecord::Target &, const QByteArray &line, InputRecord::Reply reply) {
        const QByteArray answer = line.startsWith("query") ? QByteArray("b.mir\n") : QByteArray("ok\n");
        if (line.startsWith("run_script"))
            countedOn = QThread::currentThread();
        QMetaObject::invokeMethod(&context, [reply, answer] { reply(answer); }, Qt::QueuedConnection);
    });
    BusSpy bus({"PREV_CHECK_SCRIPT_STATUS"});
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("PREV_CHECK_SCRIPT_STATUS"), phones, TestWaits::reply);
    // The run command must be sent from the test's thread although the reply that led to it came
    // from the worker.
    QCOMPARE(countedOn, QThread::currentThread());
    // An exact count for all 40 phones shows that no busy answer was lost or counted twice between
    // the threads.
    for (int i = 0; i < phones; ++i)
        QCOMPARE(m_runner->retryCount(QStringLiteral("p%1").arg(i)), InputRecord::kMaxBusyAnswers);
    worker.quit();
    // A QThread must have finished before it is destroyed, hence the wait after quit().
    worker.wait();
}

void TestBatchScriptRun::namedAndUnnamedStops()
{
    // Named stops look the phone up in the model again.
    QJsonArray list;
    for (const QString uuid : {"p1", "p2"})
        list.append(QJsonObject{{"guestuuid", uuid}, {"ip", "127.0.0.1"}, {"port", "21000"}, {"nametag", uuid}});
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "G"}, {"isdefault", "1"}, {"list", list}}};
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    m_selected.push_back(makePhone("p1"));
    m_selected.push_back(makePhone("p2"));
    // Selected and playing a.mir, but absent from the groups loaded above.
    m_selected.push_back(makePhone("gone"));
    m_phones->answer("p1", "query_running_script", "a.mir\n");
    m_phones->answer("p2", "query_running_script", "b.mir\n");
    m_phones->answer("gone", "query_running_script", "a.mir\n");
    for (const QString uuid : {"p1", "p2", "gone"})
        m_phones->answer(uuid, "stop_script", "ok\n");
    BusSpy bus({"PREV_CHECK_SCRIPT_STATUS"});

    // A named stop asks first and sends stop_script only where the name matches and the model
    // still knows the phone. That leaves p1: p2 plays b.mir, and "gone" is not found.
    m_runner->stopPlay(QStringLiteral("a.mir"));
    QTRY_COMPARE(bus.count("PREV_CHECK_SCRIPT_STATUS"), 1);
    QCOMPARE(bus.lastPayload("PREV_CHECK_SCRIPT_STATUS").toString(), QStringLiteral("p1"));
    QCOMPARE(m_phones->lines("p1"), (QList<QByteArray>{"query_running_script", "stop_script"}));
    QCOMPARE(m_phones->lines("p2"), QList<QByteArray>{"query_running_script"});
    QCOMPARE(m_phones->lines("gone"), QList<QByteArray>{"query_running_script"});

    // Case and whitespace inside the name count.
    bus.clear();
    m_phones->answer("p1", "query_running_script", "A.mir\n");
    m_runner->stopPlay(QStringLiteral("a.mir"));
    QTRY_COMPARE(m_phones->count("p1", "query_running_script"), 2);
    // Leaves time for a wrong stop to show up; the one counted next is from the first round.
    QTest::qWait(20);
    QCOMPARE(m_phones->count("p1", "stop_script"), 1);

    // An empty name stops whatever is running, so all three phones get the command, even the one
    // the model does not know.
    m_runner->stopPlay(QString());
    QTRY_COMPARE(bus.count("PREV_CHECK_SCRIPT_STATUS"), 3);
    for (const QString uuid : {"p1", "p2", "gone"})
        QCOMPARE(m_phones->lines(uuid).last(), QByteArray("stop_script"));
}

void TestBatchScriptRun::nothingSentWithoutSelectionOrWithAnUnplayableName()
{
    // An empty selection is not a failure: startPlay() returns true and sends nothing. An
    // unplayable name below makes it return false.
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    m_runner->stopPlay(QString());
    m_runner->stopPlay(QStringLiteral("a.mir"));
    QTest::qWait(20);
    QVERIFY(m_phones->sent().isEmpty());

    m_selected.push_back(makePhone("p1"));
    // The name goes unquoted into the run line, so a separator, a path, a leading dash and an
    // overlong name (304 characters) are each refused.
    for (const QString &name : QStringList{"a;reboot.mir", "../x.mir", "-x.mir", QString(300, QLatin1Char('a')) + ".mir"})
        QVERIFY2(!m_runner->startPlay(script(name), 5), qPrintable(name));
    QTest::qWait(20);
    QVERIFY(m_phones->sent().isEmpty());
}

void TestBatchScriptRun::lateReplyAfterTheRunnerIsGoneDoesNothing()
{
    m_selected.push_back(makePhone("p1"));
    QVERIFY(m_runner->startPlay(script("a.mir"), 5));
    // No answer was stored for p1, so the run stands still after its first line with the reply
    // pending.
    QTRY_COMPARE(m_phones->sent().size(), 1);
    const InputRecord::Reply reply = m_phones->sent().first().reply;
    m_runner.reset();
    reply("ok\n");
    // Runs whatever the late reply may have queued, so that a further line would be seen.
    QCoreApplication::processEvents();
    QCOMPARE(m_phones->sent().size(), 1);
}

QTEST_MAIN(TestBatchScriptRun)
#include "tst_batchscriptrun.moc"
