/*
 * Asks for short scheduler slices on a worker thread and checks that only that thread's slice
 * changes and its nice value stays, skipping where the system reports or grants none.
 */
#include "platform/ThreadLatency.h"

#include <QtTest>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

class TestThreadLatency : public QObject
{
    Q_OBJECT
private slots:
    void shortensOnlyTheCallersSliceAndKeepsItsNice()
    {
        const qint64 mainSlice = ThreadLatency::sliceNanoseconds();
        if (mainSlice == 0)
            QSKIP("the system reports no time slice");
        const int mainNice = ::getpriority(PRIO_PROCESS, ::gettid());

        // The worker only fills these in; they are checked after the join, since a failed check or
        // a skip returns from the function it stands in.
        bool granted = false;
        qint64 slice = 0;
        int nice = 0;
        std::thread worker([&] {
            // A thread the user made nicer stays as nice: no priority is gained.
            ::setpriority(PRIO_PROCESS, ::gettid(), 5);
            granted = ThreadLatency::preferShortSlices();
            slice = ThreadLatency::sliceNanoseconds();
            nice = ::getpriority(PRIO_PROCESS, ::gettid());
        });
        worker.join();
        if (!granted)
            QSKIP("this system takes no slice requests");
        QCOMPARE(slice, qint64(100000));
        QCOMPARE(nice, 5);

        // Linux keeps slice and nice per thread, so this thread must still show its earlier
        // values.
        QCOMPARE(ThreadLatency::sliceNanoseconds(), mainSlice);
        QCOMPARE(::getpriority(PRIO_PROCESS, ::gettid()), mainNice);
    }
};

QTEST_GUILESS_MAIN(TestThreadLatency)
#include "tst_threadlatency.moc"
