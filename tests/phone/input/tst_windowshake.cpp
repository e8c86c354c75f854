/*
 * Checks the shake, which moves the window around a small square and tells the phone by setting a
 * property. shake() starts the work and returns whether the request was accepted; the moves arrive
 * as sigMoveWindow and the property through the setter, so the tests wait for results instead of
 * reading them at once. With the record's maximized flag set, the window stays put and only the
 * phone is told.
 */
#include "config/VMInfo.h"
#include "input/WindowShakeManager.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The properties the shake set on the phone, from the phone-telling thread.
struct PhoneProps
{
    QMutex mutex;
    QStringList set;

    GuestShakeThread::PropertySetter setter()
    {
        // The function keeps a pointer to this object, so each test declares its PhoneProps before
        // the manager, which is then destroyed first.
        return [this](const char *key, const char *value) {
            QMutexLocker lock(&mutex);
            set << QStringLiteral("%1=%2").arg(QLatin1String(key), QLatin1String(value));
        };
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return set.size();
    }
};

} // namespace

class TestWindowShake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void shakeMovesTheWindowInASquare();
    void secondRequestWhileShakingIsRefused();
    void noWindowNoShake();
    void fullScreenOnlyTellsThePhone();

private:
    std::unique_ptr<VMInfo> m_record;
};

void TestWindowShake::initTestCase()
{
    m_record = std::make_unique<VMInfo>("12345678", "127.0.0.1", 1, QString(), 1.0);
}

void TestWindowShake::cleanupTestCase()
{
    m_record.reset();
}

void TestWindowShake::init()
{
    // A test that fails halfway returns before it restores the flag, so it is cleared ahead of
    // each test.
    if (VMInfo *info = VMInfo::get())
        info->maximized = false;
}

void TestWindowShake::shakeMovesTheWindowInASquare()
{
    PhoneProps props;
    WindowShakeManager manager(props.setter(), 1);
    QWidget window;
    window.setGeometry(200, 150, 300, 200);
    const QPoint start = window.geometry().topLeft();
    manager.setWindow(&window);
    QSignalSpy moves(&manager, &WindowShakeManager::sigMoveWindow);
    QSignalSpy finished(&manager, &WindowShakeManager::shakeFinished);
    QVERIFY(manager.shake());
    QVERIFY(finished.wait(TestWaits::reply));
    QCOMPARE(moves.count(), 40);
    // Offsets from the start: right, down, left, up. Every fourth move is back at the start, so
    // the 40 moves make ten rounds and the last, i = 39, ends at (200, 150).
    const QPoint corners[] = {{5, 0}, {5, 5}, {0, 5}, {0, 0}};
    for (int i = 0; i < 40; ++i)
        QCOMPARE(QPoint(moves.at(i).at(0).toInt(), moves.at(i).at(1).toInt()), start + corners[i % 4]);
    QTRY_COMPARE(window.geometry().topLeft(), start);
    // shakeFinished may arrive before the manager counts as idle and before the property is set,
    // so both are polled.
    QTRY_VERIFY(!manager.isShaking());
    QTRY_COMPARE(props.count(), 1);
    QVERIFY(props.set.at(0).endsWith(QLatin1String("shake=1")));
}

void TestWindowShake::secondRequestWhileShakingIsRefused()
{
    PhoneProps props;
    WindowShakeManager manager(props.setter(), 30);
    QWidget window;
    window.setGeometry(10, 10, 100, 100);
    manager.setWindow(&window);
    QSignalSpy finished(&manager, &WindowShakeManager::shakeFinished);
    // The shake holds at its first step until the second request was made.
    QSemaphore asked;
    bool held = false;
    // A direct connection runs the lambda in the thread that emits, so waiting there holds the
    // shake while the test goes on. Once held is true, later steps and the last shake pass without
    // waiting.
    connect(
        &manager, &WindowShakeManager::sigMoveWindow, &manager,
        [&asked, &held](int, int) {
            if (!held)
                held = asked.tryAcquire(1, TestWaits::reply);
        },
        Qt::DirectConnection);
    QVERIFY(manager.shake());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!manager.shake());
    // The refusal does not wait for the running shake, which waits for it.
    QVERIFY(timer.elapsed() < TestWaits::reply);
    asked.release();
    QVERIFY(finished.wait(TestWaits::reply));
    QVERIFY(held);
    QTRY_VERIFY(!manager.isShaking());
    QVERIFY(manager.shake());
    QVERIFY(finished.wait(TestWaits::reply));
}

void TestWindowShake::noWindowNoShake()
{
    PhoneProps props;
    WindowShakeManager manager(props.setter(), 1);
    QSignalSpy moves(&manager, &WindowShakeManager::sigMoveWindow);
    // Without a window the request is still accepted, but neither a move nor a property follows.
    QVERIFY(manager.shake());
    QTRY_VERIFY(!manager.isShaking());
    // An absence cannot be polled for, so a late move or property gets 50 ms to show up.
    QTest::qWait(50);
    QCOMPARE(moves.count(), 0);
    QCOMPARE(props.count(), 0);
}

void TestWindowShake::fullScreenOnlyTellsThePhone()
{
    VMInfo *info = VMInfo::get();
    info->maximized = true;
    PhoneProps props;
    WindowShakeManager manager(props.setter(), 1);
    QWidget window;
    manager.setWindow(&window);
    QSignalSpy moves(&manager, &WindowShakeManager::sigMoveWindow);
    QVERIFY(manager.shake());
    QTRY_COMPARE(props.count(), 1);
    QTRY_VERIFY(!manager.isShaking());
    QCOMPARE(moves.count(), 0);
    info->maximized = false;
}

QTEST_MAIN(TestWindowShake)
#include "tst_windowshake.moc"
