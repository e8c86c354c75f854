/*
 * Runs a throwaway PulseAudio daemon as a child process inside a temporary folder and drives it
 * with the pactl and parec command line tools. start() writes the client configuration, launches
 * the daemon and polls it until the tone source is the default; the calls that talk to the daemon
 * need that first. clientEnvironment() points both tools at the socket in that folder. Recorded
 * sound gathers in one buffer that startRecording() empties, recorded() extends and
 * stopRecording() completes. The waits block the calling thread, each up to a time limit.
 */
#include "PrivatePulseAudio.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int kStartMs = TestWaits::programShown;
constexpr int kCommandMs = TestWaits::reply;
} // namespace

PrivatePulseAudio::PrivatePulseAudio()
    // Short: the socket's path must fit a socket address.
    : m_folder(QDir::tempPath() + QStringLiteral("/pulse-test-XXXXXX"))
{
}

PrivatePulseAudio::~PrivatePulseAudio()
{
    // The recorder ends first, while the daemon it reads from still runs.
    stopRecording();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // A daemon that ignores the polite request is killed, then waited for again so that it is
        // gone before the members go. m_folder is declared before m_daemon and so is destroyed
        // after it.
        if (!m_daemon.waitForFinished(kCommandMs)) {
            m_daemon.kill();
            m_daemon.waitForFinished(kCommandMs);
        }
    }
}

QProcessEnvironment PrivatePulseAudio::clientEnvironment() const
{
    // Starts out empty rather than as a copy of this process's environment, so a tool sees these
    // five variables and nothing else.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + path(QStringLiteral("native")));
    environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"), path(QStringLiteral("client.conf")));
    environment.insert(QStringLiteral("PULSE_COOKIE"), path(QStringLiteral("cookie")));
    return environment;
}

bool PrivatePulseAudio::start(int toneHz)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    // The folder is invalid when the temporary directory could not be created.
    if (!m_folder.isValid() || daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio and pactl are needed (scripts/install-deps.sh)");
        return false;
    }
    for (const char *folder : {"home", "runtime", "state"})
        QDir(m_folder.path()).mkpath(QString::fromLatin1(folder));
    QFile config(path(QStringLiteral("client.conf")));
    // Without this setting the client library may start a daemon of its own when it cannot reach
    // the socket.
    if (!config.open(QIODevice::WriteOnly) || config.write("autospawn = no\n") < 0) {
        m_error = QStringLiteral("cannot write the client configuration");
        return false;
    }
    // Closing writes out the buffered text before a client reads the file.
    config.close();

    // Nothing of the user's session reaches the daemon: no display, no bus,
    // no home, no runtime folder of theirs.
    QProcessEnvironment environment = clientEnvironment();
    // The address is meant for clients; the daemon creates the socket itself, from the module
    // argument below.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), path(QStringLiteral("state")));
    m_daemon.setProcessEnvironment(environment);
    // The daemon logs to stderr; merging the channels lets readAll() below put that log into the
    // error text.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setWorkingDirectory(m_folder.path());
    // With -n no default script is read, so just the modules given with -L are loaded. Staying in
    // the foreground keeps the daemon this object's direct child, which the destructor can end,
    // and the idle time of -1 keeps it up while no client is connected.
    m_daemon.start(daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                            QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                            QStringLiteral("--no-cpu-limit"), QStringLiteral("--log-target=stderr"),
                            QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                            QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                                + path(QStringLiteral("native")),
                            QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speaker"),
                            QStringLiteral("-L"),
                            QStringLiteral("module-sine-source source_name=tone rate=44100 frequency=%1").arg(toneHz)});
    if (!m_daemon.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        QByteArray info;
        // A started process may not have its socket or modules yet, so the default source is what
        // shows that it is ready. The match on English text works because the client environment
        // carries no locale settings.
        if (pactl({QStringLiteral("info")}, &info) && info.contains("Default Source: tone"))
            return true;
        if (m_daemon.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(m_daemon.readAll());
    return false;
}

void PrivatePulseAudio::useInThisProcess() const
{
    const QProcessEnvironment environment = clientEnvironment();
    // HOME and PATH of this process stay as they are. Child processes started later with the
    // inherited environment get these three variables too.
    for (const char *name : {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_COOKIE"})
        qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
}

bool PrivatePulseAudio::pactl(const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(QStringLiteral("pactl"), arguments);
    // Also false when pactl could not be started at all; output is left untouched then.
    if (!process.waitForFinished(kCommandMs)) {
        process.kill();
        process.waitForFinished(kCommandMs);
        return false;
    }
    // Filled even when pactl ends with an error, so the return value has to be checked before the
    // text is used.
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int PrivatePulseAudio::addSineSource(const QString &name, int hz)
{
    QByteArray output;
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                QStringLiteral("source_name=") + name, QStringLiteral("rate=44100"),
                QStringLiteral("frequency=%1").arg(hz)},
               &output))
        return -1;
    bool ok = false;
    // pactl prints the new module's index on a line: "27\n" is trimmed and gives 27. Text that is
    // no number gives -1.
    const int index = output.trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool PrivatePulseAudio::unloadModule(int index)
{
    return pactl({QStringLiteral("unload-module"), QString::number(index)});
}

bool PrivatePulseAudio::setDefaultSource(const QString &name)
{
    return pactl({QStringLiteral("set-default-source"), name});
}

bool PrivatePulseAudio::startRecording(const QString &source)
{
    // Before the clearing, because stopRecording() appends the old recorder's last bytes to the
    // buffer.
    stopRecording();
    m_recorded.clear();
    m_recorder = std::make_unique<QProcess>();
    m_recorder->setProcessEnvironment(clientEnvironment());
    // Raw samples without a header: 44100 frames of 2 channels with 2 bytes each make 176400 bytes
    // a second.
    m_recorder->start(QStringLiteral("parec"),
                      {QStringLiteral("--device=") + source, QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    if (!m_recorder->waitForStarted(kCommandMs))
        return false;
    // Recording once the first bytes come: what plays from then on is heard.
    const QDeadlineTimer deadline(kStartMs);
    // recorded() waits up to 20 ms for data, which keeps this loop from spinning. The loop also
    // ends when parec does, for instance because the source does not exist.
    while (m_recorded.isEmpty() && !deadline.hasExpired() && m_recorder->state() == QProcess::Running)
        recorded();
    return !m_recorded.isEmpty();
}

QByteArray PrivatePulseAudio::recorded()
{
    if (m_recorder) {
        m_recorder->waitForReadyRead(20);
        // Bytes are added and never taken out, so each call returns the whole recording so far,
        // not just what is new.
        m_recorded += m_recorder->readAllStandardOutput();
    }
    return m_recorded;
}

void PrivatePulseAudio::stopRecording()
{
    if (!m_recorder)
        return;
    m_recorder->terminate();
    if (!m_recorder->waitForFinished(kCommandMs)) {
        m_recorder->kill();
        m_recorder->waitForFinished(kCommandMs);
    }
    // Fetches what parec wrote before it ended, which would be lost with the process object. The
    // buffer itself stays, so recorded() still works after the stop.
    m_recorded += m_recorder->readAllStandardOutput();
    m_recorder.reset();
}
