#include "platform/NonBlockingSocket.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

class TestNonBlockingSocket : public QObject
{
    Q_OBJECT
private slots:
    void wakerKeepsAWakeUpUntilItIsTaken()
    {
        NonBlockingSocket::Waker waker;
        QVERIFY(waker.fd() >= 0);

        // Woken before the wait began: the wait ends at once, and takes the
        // wake-up with it.
        waker.wake();
        waker.wake();
        QElapsedTimer clock;
        clock.start();
        waker.wait(TestWaits::reply);
        QVERIFY(clock.elapsed() < TestWaits::reply);
        clock.restart();
        waker.wait(30);
        QVERIFY(clock.elapsed() >= 25);

        // Woken from another thread during a wait without limit.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            waker.wake();
        });
        waker.wait(-1);
        other.join();

        // The descriptor polls readable from wake() to drain().
        QVector<NonBlockingSocket::PollEntry> set{{waker.fd(), NonBlockingSocket::readable(), 0}};
        QCOMPARE(NonBlockingSocket::poll(set, 0), 0);
        waker.wake();
        QCOMPARE(NonBlockingSocket::poll(set, 0), 1);
        QCOMPARE(NonBlockingSocket::poll(set, 0), 1);
        waker.drain();
        QCOMPARE(NonBlockingSocket::poll(set, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestNonBlockingSocket)
#include "tst_nonblockingsocket.moc"
