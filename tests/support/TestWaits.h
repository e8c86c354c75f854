// How long a test waits for an event before it calls the event missing.
// Each is a deadline, never a guess at how long the event takes: a loaded
// two-core machine running the sanitizer build is many times slower than an
// idle one, and a generous deadline costs nothing when the event comes.
// Raise them here, never in a test.
#pragma once

#include <QDeadlineTimer>
#include <QtTest/qtestcase.h>

namespace TestWaits {
// A built program (phone window, console, Quobb, Crandel, the simulator)
// started until it shows its window or answers its first question.
constexpr int programShown = 120000;
// A socket, channel, pipe or child link until it is connected and has
// exchanged its first words.
constexpr int channelLinked = 60000;
// A reply, signal or effect from a peer that is already there: another
// thread, a loopback server, a child's answer, a timer's tick.
constexpr int reply = 30000;
// Many such events in a row that a test can only see the end of: threads
// opening and closing channels by the hundred, megabytes through a relay, an
// installation copied into a folder.
constexpr int batchDone = 300000;
} // namespace TestWaits

// Qt counts a QTRY_* wait in steps, not on the clock: a check that is slow
// to evaluate (a walk of /proc on a loaded machine) stretched its deadline
// many times over, and a failing check then waited twice as long again, so a
// missing event held a test until CTest's own limit. These wait the deadline
// on the clock, once.
#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step) \
    if (!(expr)) { \
        QTest::qWait(0); \
    } \
    for (const QDeadlineTimer qt_test_deadline(timeoutValue); !qt_test_deadline.hasExpired() && !(expr);) { \
        QTest::qWait(step); \
    }
#undef QTRY_TIMEOUT_DEBUG_IMPL
#define QTRY_TIMEOUT_DEBUG_IMPL(expr, timeoutValue, step)

// Qt's own QTRY_* checks wait 5 s, which a loaded sanitizer build misses.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWaits::reply)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWaits::reply)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWaits::reply)
