#include "util/TimerThread.h"
#include "TestWaits.h"

#include <QPointer>
#include <QtTest>

#include <memory>

#include <atomic>

class TestTimerThread : public QObject
{
    Q_OBJECT
private slots:
    void firesWithMarkAndDeletesItself_data();
    void firesWithMarkAndDeletesItself();
    void cancelWhileWaitingSuppressesOnlyTimeout();
    void cancelAfterTimeoutChangesNothing();
    void cancelBeforeStartIsForgotten();
};

void TestTimerThread::firesWithMarkAndDeletesItself_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("no wait") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("short") << 30;
}

void TestTimerThread::firesWithMarkAndDeletesItself()
{
    QFETCH(int, interval);
    QPointer<TimerThread> timer = new TimerThread(5000);
    timer->setInterval(interval);
    timer->setMark("login");
    QSignalSpy timeout(timer.data(), &TimerThread::onTimeout);
    QSignalSpy finished(timer.data(), &TimerThread::onThreadFinished);
    timer->start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // it may have fired before a wait() could start
    QCOMPARE(timeout.count(), 1);
    QCOMPARE(timeout.at(0).at(0).toString(), QString("login"));
    QCOMPARE(finished.at(0).at(0).toString(), QString("login"));
    QTRY_VERIFY(timer.isNull());
}

void TestTimerThread::cancelWhileWaitingSuppressesOnlyTimeout()
{
    QPointer<TimerThread> timer = new TimerThread(1500);
    // Connected before the spies, so it has run when their wait returns.
    // Shared, not on the stack: the timer thread may still call in after a failed wait.
    auto expiredAtFinish = std::make_shared<std::atomic<bool>>(false);
    connect(timer.data(), &TimerThread::onThreadFinished, this,
            [expiredAtFinish, t = timer.data()] { *expiredAtFinish = t->isExpired(); }, Qt::DirectConnection);
    QSignalSpy timeout(timer.data(), &TimerThread::onTimeout);
    QSignalSpy finished(timer.data(), &TimerThread::onThreadFinished);
    QElapsedTimer clock;
    clock.start();
    timer->start();
    QTest::qWait(100);
    QVERIFY(!timer->isExpired());
    timer->cancelSignal();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // it may have fired before a wait() could start
    QVERIFY(clock.elapsed() >= 1490);
    QVERIFY(*expiredAtFinish);
    QCOMPARE(timeout.count(), 0);
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    QTRY_VERIFY(timer.isNull());
}

void TestTimerThread::cancelAfterTimeoutChangesNothing()
{
    auto *timer = new TimerThread(0);
    std::atomic<bool> expiredAfterCancel{false};
    connect(timer, &TimerThread::onTimeout, this, [&, timer] {
        timer->cancelSignal();
        expiredAfterCancel = timer->isExpired();
    }, Qt::DirectConnection);
    QSignalSpy finished(timer, &TimerThread::onThreadFinished);
    timer->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // it may have fired before a wait() could start
    QVERIFY(expiredAfterCancel);
}

void TestTimerThread::cancelBeforeStartIsForgotten()
{
    auto *timer = new TimerThread(10);
    QSignalSpy timeout(timer, &TimerThread::onTimeout);
    QSignalSpy finished(timer, &TimerThread::onThreadFinished);
    timer->cancelSignal();
    timer->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // it may have fired before a wait() could start
    QCOMPARE(timeout.count(), 1);
}

QTEST_GUILESS_MAIN(TestTimerThread)
#include "tst_timerthread.moc"
