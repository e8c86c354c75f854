/*
 * Changes this process's own descriptor limit and opens a descriptor by hand, then compares
 * DescriptorLimit's answers with what the system reports.
 */
#include "platform/DescriptorLimit.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// The descriptor limit as the console meets it: a session's low soft limit
// under a higher hard one is lifted, and what is free follows what is open.
class TestDescriptorLimit : public QObject
{
    Q_OBJECT
private slots:
    void raisesTheSoftLimitToTheHardOne();
    void freeFollowsWhatIsOpen();
};

void TestDescriptorLimit::raisesTheSoftLimitToTheHardOne()
{
    struct rlimit before {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 512)
        QSKIP("the hard limit leaves no room below it");
    const qint64 open = DescriptorLimit::openCount();
    QVERIFY(open > 0);
    struct rlimit low = before;
    // Only the soft limit moves, to a little above what is open: with 10 open it becomes 74. The
    // hard limit stays, so the soft one may be lifted again without privileges.
    low.rlim_cur = rlim_t(open + 64);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    QCOMPARE(DescriptorLimit::softLimit(), qint64(low.rlim_cur));

    const qint64 raised = DescriptorLimit::raiseToHard();
    // The outcome is read first and the old limits restored before the values are compared,
    // because a failing QCOMPARE returns at once and would leave the changed limit to the next
    // test.
    struct rlimit after {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &after), 0);
    ::setrlimit(RLIMIT_NOFILE, &before);
    QCOMPARE(after.rlim_cur, before.rlim_max);
    QCOMPARE(after.rlim_max, before.rlim_max);
    QVERIFY(raised > qint64(low.rlim_cur));
}

void TestDescriptorLimit::freeFollowsWhatIsOpen()
{
    const qint64 free = DescriptorLimit::freeCount();
    QCOMPARE(free, DescriptorLimit::softLimit() - DescriptorLimit::openCount());
    const int extra = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(extra >= 0);
    QCOMPARE(DescriptorLimit::freeCount(), free - 1);
    ::close(extra);
    QCOMPARE(DescriptorLimit::freeCount(), free);
}

QTEST_GUILESS_MAIN(TestDescriptorLimit)
#include "tst_descriptorlimit.moc"
