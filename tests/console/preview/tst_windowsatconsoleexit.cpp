#include "FakeConsole.h"
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "SimulatedConsoleModel.h"
#include "SimulatedDemoPhones.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "platform/rtc/MicrophoneRing.h"
#include "preview/PhoneWindowLaunch.h"
#include "shell/ConsoleUtils.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/StartParams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/shm.h>

namespace {
// The System V objects a key file names: a segment and its semaphore. Known
// by their ids, which outlive the file.
struct IpcObject
{
    QString file;
    bool segment = false;
    int id = -1;

    bool exists() const { return segment ? IpcPlant::segmentExists(id) : IpcPlant::semaphoreExists(id); }
};

QList<IpcObject> ipcObjectsIn(const QString &folder)
{
    QList<IpcObject> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("qipc_*")}, QDir::Files | QDir::System)) {
        IpcObject segment;
        segment.file = dir.absoluteFilePath(name);
        segment.segment = true;
        IpcObject semaphore;
        semaphore.file = segment.file;
        IpcPlant::objectsOfKeyFile(segment.file, &segment.id, &semaphore.id);
        found << segment << semaphore;
    }
    return found;
}

// Segments whose creator is one of the processes; their lines of the
// system's table in `lines`.
int segmentsMadeBy(const QList<qint64> &creators, QByteArray *lines = nullptr)
{
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && creators.contains(fields.at(4).toLongLong())) {
            ++count;
            if (lines)
                *lines += line.simplified() + '\n';
        }
    }
    return count;
}

// Ready is set by the ring's reader, the video library, once it is connected.
// Read without the ring's class: it would remove what it lets go of last.
bool ringIsRead(qint64 pid)
{
    const int id = IpcPlant::segmentOfKey(MicrophoneRing::key(projectName, pid));
    void *header = id == -1 ? reinterpret_cast<void *>(-1) : ::shmat(id, nullptr, SHM_RDONLY);
    if (header == reinterpret_cast<void *>(-1))
        return false;
    const bool ready = MicrophoneRing::load(header, MicrophoneRing::kReadyOffset) != 0;
    ::shmdt(header);
    return ready;
}
} // namespace

// Phone windows the console started and ends at its exit: the built window
// with the video library beside it, connected to the simulator, so that each
// window's microphone ring has its writer and its reader. Nothing of their
// shared memory may stay behind: no segment, no semaphore, no key file.
class TestWindowsAtConsoleExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsLetGoOfTheirRings();

private:
    TempAppFolder m_folder;
    QTemporaryDir m_runtime;
    QTemporaryDir m_tmp;
    ScopedEnvironment m_environment;
    SimulatedDemoPhones m_phones;
};

void TestWindowsAtConsoleExit::initTestCase()
{
    QVERIFY(m_folder.isValid() && m_runtime.isValid() && m_tmp.isValid());
    QVERIFY2(QFile::exists(TestPrograms::path(QStringLiteral("Ziroza"))), "Ziroza is not built");
    QVERIFY2(QFile::exists(TestPrograms::path(QStringLiteral("librtc.so"))), "librtc.so is not built");
    const QString program = TestPrograms::install(QStringLiteral("Ziroza"), m_folder.path());
    QCOMPARE(program, PhoneWindowLaunch::windowProgram());
    QVERIFY(QFile::link(TestPrograms::path(QStringLiteral("librtc.so")), m_folder.filePath(QStringLiteral("librtc.so"))));
    // The windows inherit the console's environment: the key files they make
    // land in this test's own runtime folder.
    const QProcessEnvironment windows = TestPrograms::environment(m_runtime.path());
    for (const QString &name : windows.keys())
        m_environment.set(name.toLatin1().constData(), windows.value(name).toLocal8Bit());
    m_environment.set("TMPDIR", QFile::encodeName(m_tmp.path()));

    QVERIFY(m_phones.start(100));
    loadSimulatedConsoleModel(m_phones.data);
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(QStringLiteral("demo0002")));
}

void TestWindowsAtConsoleExit::windowsLetGoOfTheirRings()
{
    FakeConsole console(instanceSuffix());
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);

    PhoneWindowProcesses windows;
    // A loaded machine may take long to bring a window up.
    windows.setComeUpWait(TestWaits::programShown);
    auto stop = qScopeGuard([&windows] { windows.killAll(phoneWindowProgramName(), 0); });
    const QStringList phones{QStringLiteral("demo0000"), QStringLiteral("demo0001"), QStringLiteral("demo0002")};
    for (const QString &uuid : phones) {
        const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
        QVERIFY(phone);
        windows.start(uuid, PhoneWindowLaunch::windowProgram(),
                      PhoneWindowLaunch::windowArguments(gDefinedScale, gScale),
                      encodeStartText(PhoneWindowLaunch::buildStartParams(*phone, 0, false, {})));
    }
    QList<qint64> pids;
    for (const QString &uuid : phones) {
        QTRY_VERIFY_WITH_TIMEOUT(!windows.processes(uuid).isEmpty() && windows.processes(uuid).first()->processId() > 0,
                                 TestWaits::programShown);
        pids << windows.processes(uuid).first()->processId();
    }
    for (const qint64 pid : qAsConst(pids))
        QTRY_VERIFY_WITH_TIMEOUT(ringIsRead(pid), TestWaits::programShown);
    const QList<IpcObject> made = ipcObjectsIn(m_runtime.path());
    QVERIFY(!made.isEmpty());
    QVERIFY(segmentsMadeBy(pids) >= phones.size());

    // The console's exit, with time enough for a loaded machine.
    QCOMPARE(windows.killAll(phoneWindowProgramName(), TestWaits::programShown), phones.size());
    for (const QString &uuid : phones)
        QTRY_VERIFY_WITH_TIMEOUT(windows.processes(uuid).isEmpty(), TestWaits::programShown);

    // A ring marked for removal lives on while anything still maps it: a
    // child a window forked a moment before it ended holds the mapping until
    // it runs its program. A ring nobody marked never goes.
    QByteArray left;
    const auto noneLeft = [&] {
        left.clear();
        return segmentsMadeBy(pids, &left) == 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(noneLeft(), left.constData(), TestWaits::reply);
    for (const IpcObject &object : made) {
        QVERIFY2(!QFile::exists(object.file), qPrintable(object.file));
        QVERIFY2(object.id == -1 || !object.exists(), qPrintable(object.file));
    }
    QVERIFY2(ipcObjectsIn(m_runtime.path()).isEmpty(), qPrintable(QDir(m_runtime.path()).entryList().join(' ')));
    QVERIFY2(ipcObjectsIn(m_tmp.path()).isEmpty(), qPrintable(QDir(m_tmp.path()).entryList().join(' ')));
}

QTEST_MAIN(TestWindowsAtConsoleExit)
#include "tst_windowsatconsoleexit.moc"
