#include "platform/ThreadLatency.h"

#include <QtTest>

#include <cstdint>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
struct SchedAttr
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
    uint32_t utilMin;
    uint32_t utilMax;
};

// The calling thread's slice (ns) and nice value as the system reports them.
bool readSchedule(uint64_t *slice, int *nice)
{
    SchedAttr attr {};
    if (::syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0u) != 0)
        return false;
    *slice = attr.runtime;
    *nice = attr.nice;
    return true;
}
} // namespace

class TestThreadLatency : public QObject
{
    Q_OBJECT
private slots:
    void shortensOnlyTheCallersSliceAndKeepsItsNice()
    {
        uint64_t mainSlice = 0;
        int mainNice = 0;
        if (!readSchedule(&mainSlice, &mainNice))
            QSKIP("the system reports no thread schedule");

        bool granted = false;
        uint64_t slice = 0;
        int nice = 0;
        std::thread worker([&] {
            // A thread the user made nicer stays as nice: no priority is gained.
            ::setpriority(PRIO_PROCESS, ::gettid(), 5);
            granted = ThreadLatency::preferShortSlices();
            readSchedule(&slice, &nice);
        });
        worker.join();
        if (!granted)
            QSKIP("this system takes no slice requests");
        QCOMPARE(slice, uint64_t(100000));
        QCOMPARE(nice, 5);

        uint64_t after = 0;
        int afterNice = 0;
        QVERIFY(readSchedule(&after, &afterNice));
        QCOMPARE(after, mainSlice);
        QCOMPARE(afterNice, mainNice);
    }
};

QTEST_GUILESS_MAIN(TestThreadLatency)
#include "tst_threadlatency.moc"
