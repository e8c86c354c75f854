#include "platform/EndRequestWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

// The request to end reaches the program as a signal of its own thread.
class TestEndRequestWatcher : public QObject
{
    Q_OBJECT
private slots:
    void terminationBecomesARequest();
};

void TestEndRequestWatcher::terminationBecomesARequest()
{
    {
        EndRequestWatcher watcher;
        QVERIFY(watcher.isWatching());
        // One per process: a second one stays deaf.
        EndRequestWatcher second;
        QVERIFY(!second.isWatching());
        QSignalSpy requested(&watcher, &EndRequestWatcher::requested);
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(requested.wait(TestWaits::reply));
        QCOMPARE(requested.count(), 1);
    }
    // Gone, it hands the signal back: a new watcher can take it again.
    EndRequestWatcher again;
    QVERIFY(again.isWatching());
}

QTEST_GUILESS_MAIN(TestEndRequestWatcher)
#include "tst_endrequestwatcher.moc"
