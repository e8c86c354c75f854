#include "MicrophoneRingReader.h"
#include "PrivatePulseAudio.h"
#include "media/AudioDeviceProvider.h"
#include "media/AudioInputPlayer.h"
#include "media/AudioInputThread.h"
#include "media/AudioRecord.h"
#include "media/AudioService.h"
#include "platform/SoundLibraryMessages.h"
#include "platform/rtc/MicrophoneRing.h"
#include "TestWaits.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the process logged meanwhile, by kind.
QMutex noServerLogLock;
QStringList noServerWarnings;
int noServerLibraryLines = 0;

void countNoServerMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&noServerLogLock);
    if (message.startsWith(QLatin1String("sound library:")))
        ++noServerLibraryLines;
    else if (type == QtWarningMsg)
        noServerWarnings << message;
}

// The system's devices, with the watch's passes counted: each pass with the
// microphone open and nothing recorded tries the recording again.
class PassCountingDevices : public AudioDeviceProvider
{
public:
    QAudioDeviceInfo defaultInputDevice() override
    {
        ++passes;
        return AudioDeviceProvider::system()->defaultInputDevice();
    }
    int inputDeviceCount() override { return AudioDeviceProvider::system()->inputDeviceCount(); }
    std::atomic<int> passes{0};
};

// The process's standard error, the terminal of a window the console started,
// goes to a file while this lives.
class StandardErrorToFile
{
public:
    explicit StandardErrorToFile(const QString &path)
        : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file >= 0) {
            ::dup2(file, STDERR_FILENO);
            ::close(file);
        }
    }
    ~StandardErrorToFile() { restore(); }
    QByteArray restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
    int m_saved = -1;
};

} // namespace

// A desktop without a sound server: the phone's microphone is open and tried
// again and again. The sound library's complaints stay off the terminal, one
// warning says there is no sound server, and the phone hears nothing rather
// than a quiet microphone. A process of its own, since the first answer of
// the sound server is kept for the whole process.
class TestNoSoundServer : public QObject
{
    Q_OBJECT
private slots:
    void libraryNoiseStaysOffTheTerminalAndThePhoneHearsNothing();
};

void TestNoSoundServer::libraryNoiseStaysOffTheTerminalAndThePhoneHearsNothing()
{
    // Its address, and nobody ever answers there.
    PrivatePulseAudio pulse;
    pulse.useInThisProcess();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    StandardErrorToFile terminal(folder.filePath(QStringLiteral("stderr")));
    QVERIFY(SoundLibraryMessages::takeOver());
    const QtMessageHandler previous = qInstallMessageHandler(countNoServerMessages);

    const QString key = MicrophoneRing::key("NoSoundServerTest", QCoreApplication::applicationPid());
    AudioRecord record;
    QVERIFY(record.open(key));
    record.setEnabled(true);
    MicrophoneRingReader reader(key);
    QVERIFY(reader.attach());

    auto devices = std::make_shared<PassCountingDevices>();
    AudioEnvironment environment = AudioEnvironment::system();
    environment.devices = devices;
    environment.sink = [&record](const char *data, int len) { record.write(data, len); };
    // The test's own ring on the check too: the process's ring would outlive the run.
    environment.sinkProblem = [&record] { return record.problem(); };
    environment.watchIntervalMs = 50;
    AudioService service(environment);
    service.restartService();
    service.setMicrophoneOpen(true);
    // Many tries to reach the sound server.
    QTRY_VERIFY_WITH_TIMEOUT(devices->passes >= 8, TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(service.pushThread() && !service.pushThread()->player()->isStarting(), TestWaits::reply);
    // Some passes later, nothing was sent since the last look, and the
    // library's repeated complaints were logged no more.
    int before = devices->passes;
    const int passesBefore = before;
    const int linesBefore = [] {
        QMutexLocker lock(&noServerLogLock);
        return noServerLibraryLines;
    }();
    QTRY_VERIFY_WITH_TIMEOUT(devices->passes >= before + 2, TestWaits::reply);
    reader.take();
    before = devices->passes;
    QTRY_VERIFY_WITH_TIMEOUT(devices->passes >= before + 4, TestWaits::reply);
    const QByteArray heard = reader.take();
    QVERIFY(service.pushThread()->player()->foundNoMicrophone());
    service.stopService();

    qInstallMessageHandler(previous);
    const QByteArray written = terminal.restore();
    QVERIFY2(!written.contains("ALSA lib"), written.left(2000).constData());
    QCOMPARE(noServerWarnings.count(QString::fromLatin1(SoundLibraryMessages::noSoundServerNotice())), 1);
    QVERIFY(SoundLibraryMessages::noSoundServerSeen());
    {
        // The tries' complaints went into the log, each once.
        QMutexLocker lock(&noServerLogLock);
        QVERIFY(noServerLibraryLines >= 1);
        // Fewer than one a try: a try repeats what an earlier one said.
        QVERIFY(noServerLibraryLines - linesBefore < devices->passes - passesBefore);
    }
    QCOMPARE(heard.size(), 0);
}

QTEST_GUILESS_MAIN(TestNoSoundServer)
#include "tst_nosoundserver.moc"
