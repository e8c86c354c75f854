#include "server/CameraWindows.h"

#include "platform/ProcessControl.h"
#include "platform/ProcessExitWatch.h"
#include "TestWaits.h"

#include <QMutex>
#include <QtTest>

namespace {
const QString kWindowTestMonitor = QStringLiteral("/opt/app/Sorvick");
const QString kWindowTestWindow = QStringLiteral("/opt/app/Ziroza");

// The camera as the windows' requests reach it: users by name.
class WindowTestCamera : public CameraUsers
{
public:
    bool startResult = true;
    QStringList users;
    QStringList stops;

    bool startCamera(const QString &vmName, bool) override
    {
        if (!startResult)
            return false;
        if (!users.contains(vmName))
            users << vmName;
        return true;
    }
    void stopCamera(const QString &vmName) override
    {
        stops << vmName;
        users.removeAll(vmName);
    }
};

// Processes as the system would tell them, without descriptors: an ended one
// is seen when the watch next looks.
class WindowTestProcesses : public ProcessControl
{
public:
    struct Entry
    {
        QString program;
        qint64 parent = 0;
        // The parent told from the second look on: the window ended between
        // the looks and its client was handed on.
        qint64 laterParent = 0;
    };

    void add(qint64 pid, const QString &program, qint64 parent = 0, qint64 laterParent = 0)
    {
        QMutexLocker lock(&m_mutex);
        m_entries.insert(pid, Entry{program, parent, laterParent});
    }
    void end(qint64 pid)
    {
        QMutexLocker lock(&m_mutex);
        m_entries.remove(pid);
    }

    QString executablePath(qint64 pid) const override
    {
        QMutexLocker lock(&m_mutex);
        return m_entries.value(pid).program;
    }
    bool terminate(qint64 pid) override
    {
        end(pid);
        return true;
    }
    qint64 parentPid(qint64 pid) const override
    {
        QMutexLocker lock(&m_mutex);
        const Entry entry = m_entries.value(pid);
        if (entry.laterParent > 0 && m_looked.contains(pid))
            return entry.laterParent;
        m_looked.insert(pid);
        return entry.parent;
    }

private:
    mutable QMutex m_mutex;
    QHash<qint64, Entry> m_entries;
    mutable QSet<qint64> m_looked;
};

QString windowTestStart(const QString &vmName)
{
    return QStringLiteral("{\"cmd\":5,\"vmName\":\"%1\"}").arg(vmName);
}

QString windowTestStop(const QString &vmName)
{
    return QStringLiteral("{\"cmd\":6,\"vmName\":\"%1\"}").arg(vmName);
}
} // namespace

// Which process a request speaks for, and that a phone's use of the camera
// ends with the last window that asked for it.
class TestCameraWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowOfAPeer_data();
    void windowOfAPeer();
    void lastWindowEndsTheUse();
    void stopLetsTheWindowGo();
    void failedStartWatchesNothing();
    void watchedWindowsAreBounded();

private:
    WindowTestProcesses *m_processes = nullptr;
    WindowTestCamera m_camera;
    std::unique_ptr<CameraWindows> m_windows;
};

void TestCameraWindows::init()
{
    m_processes = new WindowTestProcesses;
    m_processes->add(QCoreApplication::applicationPid(), kWindowTestMonitor);
    ProcessControl::setInstance(m_processes);
    m_camera = WindowTestCamera();
    m_windows = std::make_unique<CameraWindows>(m_camera);
}

void TestCameraWindows::cleanup()
{
    m_windows.reset();
    ProcessControl::setInstance(nullptr);
}

void TestCameraWindows::windowOfAPeer_data()
{
    QTest::addColumn<QString>("peerProgram");
    QTest::addColumn<qint64>("parent");
    QTest::addColumn<qint64>("laterParent");
    QTest::addColumn<qint64>("peer");
    QTest::addColumn<QString>("reply");
    // The process whose end stops the phone's use; 0 none, -1 none was started.
    QTest::addColumn<qint64>("window");

    // Windows run the monitor as a client, which acts for them.
    QTest::newRow("client of a window") << kWindowTestMonitor << qint64(100) << qint64(0) << qint64(200)
                                        << "SUCCESS" << qint64(100);
    QTest::newRow("client of a replaced monitor")
        << kWindowTestMonitor + QStringLiteral(" (deleted)") << qint64(100) << qint64(0) << qint64(200) << "SUCCESS"
        << qint64(100);
    QTest::newRow("program that connects itself") << kWindowTestWindow << qint64(100) << qint64(0) << qint64(200)
                                                  << "SUCCESS" << qint64(200);
    // Nothing to watch: the phone keeps the camera until its stop.
    QTest::newRow("client started detached") << kWindowTestMonitor << qint64(1) << qint64(0) << qint64(200)
                                             << "SUCCESS" << qint64(0);
    QTest::newRow("peer not told") << kWindowTestMonitor << qint64(100) << qint64(0) << qint64(0) << "SUCCESS"
                                   << qint64(0);
    // Nobody is left to use the camera: it is not started.
    QTest::newRow("window ended before it was watched")
        << kWindowTestMonitor << qint64(100) << qint64(1) << qint64(200) << "ERROR" << qint64(-1);
    QTest::newRow("peer already gone") << QString() << qint64(100) << qint64(0) << qint64(200) << "ERROR"
                                       << qint64(-1);
}

void TestCameraWindows::windowOfAPeer()
{
    QFETCH(QString, peerProgram);
    QFETCH(qint64, parent);
    QFETCH(qint64, laterParent);
    QFETCH(qint64, peer);
    QFETCH(QString, reply);
    QFETCH(qint64, window);
    m_processes->add(100, kWindowTestWindow);
    if (!peerProgram.isEmpty())
        m_processes->add(200, peerProgram, parent, laterParent);

    QCOMPARE(m_windows->reply(windowTestStart("a"), peer), reply);
    if (window < 0) {
        QVERIFY(m_camera.users.isEmpty());
        QCOMPARE(m_windows->watchedWindows(), 0);
        return;
    }
    QCOMPARE(m_windows->windowsOf("a"), QSet<qint64>{window});
    QCOMPARE(m_windows->watchedWindows(), window > 0 ? 1 : 0);
    // The client ends with its answer; that alone ends nothing.
    if (window != 200) {
        m_processes->end(200);
        // Two rounds of the watch's look.
        QTest::qWait(3 * ProcessExitWatch::pollMs);
        QCOMPARE(m_camera.stops, QStringList());
    }
    m_processes->end(100);
    m_processes->end(200);
    if (window > 0) {
        QTRY_COMPARE(m_camera.stops, QStringList{"a"});
        QCOMPARE(m_windows->watchedWindows(), 0);
    } else {
        QTest::qWait(3 * ProcessExitWatch::pollMs);
        QCOMPARE(m_camera.users, QStringList{"a"});
    }
}

void TestCameraWindows::lastWindowEndsTheUse()
{
    // Phone a from two windows (the second asked again), phone b from the second.
    m_processes->add(100, kWindowTestWindow);
    m_processes->add(101, kWindowTestWindow);
    m_processes->add(200, kWindowTestMonitor, 100);
    m_processes->add(201, kWindowTestMonitor, 101);
    m_processes->add(202, kWindowTestMonitor, 101);
    QSignalSpy ended(m_windows.get(), &CameraWindows::windowsEnded);
    QCOMPARE(m_windows->reply(windowTestStart("a"), 200), QStringLiteral("SUCCESS"));
    QCOMPARE(m_windows->reply(windowTestStart("a"), 201), QStringLiteral("SUCCESS"));
    QCOMPARE(m_windows->reply(windowTestStart("b"), 202), QStringLiteral("SUCCESS"));
    QCOMPARE(m_windows->watchedWindows(), 2);

    m_processes->end(100);
    QTRY_COMPARE(m_windows->watchedWindows(), 1);
    QCOMPARE(m_camera.stops, QStringList());
    QCOMPARE(m_windows->windowsOf("a"), QSet<qint64>{101});
    QCOMPARE(ended.count(), 0);

    m_processes->end(101);
    QTRY_COMPARE(m_windows->watchedWindows(), 0);
    m_camera.stops.sort();
    QCOMPARE(m_camera.stops, (QStringList{"a", "b"}));
    QVERIFY(m_camera.users.isEmpty());
    QCOMPARE(ended.count(), 1);
}

void TestCameraWindows::stopLetsTheWindowGo()
{
    m_processes->add(100, kWindowTestWindow);
    m_processes->add(200, kWindowTestMonitor, 100);
    QCOMPARE(m_windows->reply(windowTestStart("a"), 200), QStringLiteral("SUCCESS"));
    // The stop comes from a client started detached, as a closing window sends it.
    m_processes->add(300, kWindowTestMonitor, 1);
    QCOMPARE(m_windows->reply(windowTestStop("a"), 300), QStringLiteral("FINISHED"));
    QCOMPARE(m_camera.stops, QStringList{"a"});
    QCOMPARE(m_windows->watchedWindows(), 0);

    // A new use of the phone from another window is not ended by the first one's end.
    m_processes->add(101, kWindowTestWindow);
    m_processes->add(201, kWindowTestMonitor, 101);
    QCOMPARE(m_windows->reply(windowTestStart("a"), 201), QStringLiteral("SUCCESS"));
    m_processes->end(100);
    QTest::qWait(3 * ProcessExitWatch::pollMs);
    QCOMPARE(m_camera.users, QStringList{"a"});
    QCOMPARE(m_camera.stops, QStringList{"a"});
}

void TestCameraWindows::failedStartWatchesNothing()
{
    m_processes->add(100, kWindowTestWindow);
    m_processes->add(200, kWindowTestMonitor, 100);
    m_camera.startResult = false;
    QCOMPARE(m_windows->reply(windowTestStart("a"), 200), QStringLiteral("ERROR"));
    QCOMPARE(m_windows->watchedWindows(), 0);
    QVERIFY(m_windows->windowsOf("a").isEmpty());
}

void TestCameraWindows::watchedWindowsAreBounded()
{
    for (qint64 i = 0; i <= CameraWindows::maxWindows; ++i)
        m_processes->add(1000 + i, kWindowTestWindow);
    for (qint64 i = 0; i < CameraWindows::maxWindows; ++i)
        QCOMPARE(m_windows->reply(windowTestStart(QStringLiteral("p%1").arg(i)), 1000 + i), QStringLiteral("SUCCESS"));
    QCOMPARE(m_windows->reply(windowTestStart("one more"), 1000 + CameraWindows::maxWindows), QStringLiteral("ERROR"));
    QVERIFY(!m_camera.users.contains("one more"));
    // A window already watched asks for another phone.
    QCOMPARE(m_windows->reply(windowTestStart("second phone"), 1000), QStringLiteral("SUCCESS"));
    QCOMPARE(m_windows->watchedWindows(), CameraWindows::maxWindows);
}

QTEST_GUILESS_MAIN(TestCameraWindows)
#include "tst_camerawindows.moc"
