#include "util/ThreadEndGate.h"

#include "TestWaits.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <thread>

// Work handed to a thread that is about to end: it completes before the
// thread's last pass of deferred deletes, or is refused once the end began.
class TestThreadEndGate : public QObject
{
    Q_OBJECT
private slots:
    void aHandOverUnderWayHoldsTheThreadsEnd();
    void refusedOnceTheThreadEnded_data();
    void refusedOnceTheThreadEnded();
};

void TestThreadEndGate::aHandOverUnderWayHoldsTheThreadsEnd()
{
    QSemaphore watched;
    QSemaphore go;
    QObject *left = nullptr;
    QThread *thread = QThread::create([&] {
        // Lives on this thread; only a deferred delete posted before the
        // thread's last pass removes it.
        left = new QObject;
        ThreadEndGate::watchCurrentThread();
        watched.release();
        go.acquire();
    });
    // Connected before the gate's own: tells when the thread's end began.
    QSemaphore ending;
    connect(thread, &QThread::finished, [&] { ending.release(); });
    thread->start();
    QVERIFY(watched.tryAcquire(1, TestWaits::reply));
    std::atomic<bool> destroyed { false };
    connect(left, &QObject::destroyed, [&] { destroyed = true; });

    bool sawEnd = false;
    const bool ran = ThreadEndGate::runWhileOpen(thread, [&] {
        go.release();
        // The thread reaches its end while the hand-over is still under way.
        sawEnd = ending.tryAcquire(1, TestWaits::reply);
        left->deleteLater();
    });
    QVERIFY(ran);
    QVERIFY(sawEnd);
    QVERIFY(thread->wait(TestWaits::reply));
    QVERIFY(destroyed.load());
    QVERIFY(!ThreadEndGate::runWhileOpen(thread, [] { QFAIL("ran after the thread's end"); }));
    delete thread;
}

void TestThreadEndGate::refusedOnceTheThreadEnded_data()
{
    QTest::addColumn<bool>("adopted");
    QTest::newRow("Qt thread") << false;
    QTest::newRow("plain thread") << true;
}

void TestThreadEndGate::refusedOnceTheThreadEnded()
{
    QFETCH(bool, adopted);
    QThread *seen = nullptr;
    const auto body = [&] {
        ThreadEndGate::watchCurrentThread();
        seen = QThread::currentThread();
    };
    bool ranWhileAlive = false;
    if (adopted) {
        std::thread plain(body);
        plain.join();
        QVERIFY(seen);
        QVERIFY(!ThreadEndGate::runWhileOpen(seen, [&] { ranWhileAlive = true; }));
    } else {
        QThread *thread = QThread::create(body);
        thread->start();
        QVERIFY(thread->wait(TestWaits::reply));
        QVERIFY(!ThreadEndGate::runWhileOpen(thread, [&] { ranWhileAlive = true; }));
        delete thread;
    }
    QVERIFY(!ranWhileAlive);

    // A thread that never asked for a gate has none.
    QThread idle;
    QVERIFY(!ThreadEndGate::runWhileOpen(&idle, [] {}));
    QVERIFY(!ThreadEndGate::runWhileOpen(nullptr, [] {}));
}

QTEST_GUILESS_MAIN(TestThreadEndGate)
#include "tst_threadendgate.moc"
