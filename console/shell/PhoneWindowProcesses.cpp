#include "shell/PhoneWindowProcesses.h"

#include "config/DevodGlobals.h"
#include "platform/GivenLimitProcess.h"
#include "platform/ProcessControl.h"
#include "platform/SharedMemoryKeys.h"
#include "platform/StaleLeftovers.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "shell/ConsoleLog.h"
#include "util/OwnerThread.h"
#include "util/PhoneWindowInstance.h"
#include "util/ProgramLogFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <memory>

PhoneWindowProcesses *PhoneWindowProcesses::instance()
{
    static PhoneWindowProcesses *processes = [] {
        auto *made = new PhoneWindowProcesses;
        // Its processes are started and watched on the GUI thread, whoever asks first.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return processes;
}

PhoneWindowProcesses::PhoneWindowProcesses()
    : m_comeUpCheck(this)
{
    m_comeUpCheck.setInterval(comeUpCheckMs);
    connect(&m_comeUpCheck, &QTimer::timeout, this, &PhoneWindowProcesses::checkComeUp);
}

void PhoneWindowProcesses::setComeUpWait(int waitMs, int checkMs, int graceMs)
{
    m_comeUpWaitMs = qMax(0, waitMs);
    m_comeUpCheck.setInterval(qMax(1, checkMs));
    m_givenUpGraceMs = qMax(0, graceMs);
}

bool PhoneWindowProcesses::start(const QString &uuid, const QString &program, const QStringList &arguments,
                                 const QByteArray &startText)
{
    // A second process would only find the first, be refused by the window
    // link and end: two opened lines and a close for one window.
    if (runs(uuid)) {
        bringForward(uuid);
        return false;
    }
    auto *process = new GivenLimitProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    // What a window says on its standard output is for whoever started it
    // (a second start reports the window it brought forward): the console's
    // log keeps it, its terminal stays quiet. Complaints still go where the
    // console's go.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Window window;
    window.uuid = uuid;
    m_windows.insert(process, window);
    connect(process, &QProcess::readyReadStandardOutput, this,
            [this, process] { logOutput(process, m_windows.value(process).uuid, false); });
    connect(process, &QProcess::started, this, [this, process] {
        const auto found = m_windows.find(process);
        if (found == m_windows.end())
            return;
        found->pid = process->processId();
        found->started.start();
        add(found->pid);
        qCInfo(consoleActivity).noquote() << windowOpenedLine(found->uuid, found->pid);
    });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process](int exitCode, QProcess::ExitStatus status) {
                const Window window = m_windows.value(process);
                logOutput(process, window.uuid, true);
                // A window given up was logged as ended then.
                if (!window.endedWithConsole && !window.givenUp)
                    qCInfo(consoleActivity).noquote()
                        << windowClosedLine(window.uuid, exitCode, status == QProcess::CrashExit);
                forget(process);
                emit windowFinished(window.uuid);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A start that failed gets no finished signal.
        if (error != QProcess::FailedToStart)
            return;
        const QString uuid = m_windows.value(process).uuid;
        qWarning().noquote() << QStringLiteral("phone window of %1 did not start: %2").arg(uuid, process->errorString());
        const QString program = process->program();
        const QString reason = process->errorString();
        forget(process);
        // A console whose installation was removed under it runs on, but its programs are gone.
        emit windowStartFailed(uuid, QFileInfo::exists(program) ? tr("Tips_PhoneWindowNotStarted").arg(reason)
                                                                : tr("Tips_PhoneWindowProgramGone").arg(program));
    });
    emit windowStarting(uuid);
    if (!m_comeUpCheck.isActive())
        m_comeUpCheck.start();
    process->start(QIODevice::ReadWrite);
    // Written once the child runs; closing afterwards gives the window the
    // end of input right behind the line.
    process->write(startText + '\n');
    process->closeWriteChannel();
    return true;
}

bool PhoneWindowProcesses::runs(const QString &uuid) const
{
    ProcessControl *control = ProcessControl::instance();
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it->uuid != uuid || it->givenUp)
            continue;
        const QProcess *process = it.key();
        if (process->state() == QProcess::Starting)
            return true;
        // The kernel knows of an end before the loop does; an ended process
        // keeps its id until it is reaped, so the id is still this window's.
        if (process->state() == QProcess::Running && process->processId() > 0
            && !control->executablePath(process->processId()).isEmpty())
            return true;
    }
    return false;
}

void PhoneWindowProcesses::bringForward(const QString &uuid)
{
    const QString path = UserLocalServer::socketPath(PhoneWindowInstance::serverName(uuid));
    if (path.isEmpty())
        return;
    // A window still coming up does not listen yet and comes to the front on
    // its own; one that is up and does not answer is worth a line.
    const bool wasUp = isUp(uuid);
    auto *socket = new QLocalSocket(this);
    const auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(bringForwardWaitMs, socket, [socket, uuid, wasUp, answered] {
        if (wasUp && !*answered)
            qCInfo(consoleActivity).noquote()
                << windowNotForwardLine(uuid, QStringLiteral("no answer in time"));
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::connected, socket,
            [socket] { socket->write(PhoneWindowInstance::activateRequest()); });
    // Its answer says only that it came forward.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, uuid, answered] {
        socket->readAll();
        *answered = true;
        markUp(uuid);
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket,
            [socket, uuid, wasUp, answered](QLocalSocket::LocalSocketError error) {
                if (error == QLocalSocket::PeerClosedError)
                    return;
                if (wasUp && !*answered)
                    qCInfo(consoleActivity).noquote() << windowNotForwardLine(uuid, socket->errorString());
                socket->deleteLater();
            });
    socket->connectToServer(path);
}

void PhoneWindowProcesses::phoneSwitched(qint64 pid, const QString &oldUuid, const QString &newUuid)
{
    if (pid <= 0 || oldUuid == newUuid)
        return;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->pid != pid)
            continue;
        qCInfo(consoleActivity).noquote() << windowSwitchedLine(it->uuid, newUuid, pid);
        it->uuid = newUuid;
        return;
    }
}

bool PhoneWindowProcesses::isUp(const QString &uuid) const
{
    for (const Window &window : m_windows) {
        if (window.uuid == uuid && window.up)
            return true;
    }
    return false;
}

void PhoneWindowProcesses::markUp(const QString &uuid)
{
    for (Window &window : m_windows) {
        if (window.uuid == uuid && !window.givenUp)
            window.up = true;
    }
}

void PhoneWindowProcesses::checkComeUp()
{
    bool waiting = false;
    QList<QProcess *> late;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        Window &window = it.value();
        if (window.up || window.givenUp)
            continue;
        // The wait counts from the process's start.
        if (!window.started.isValid()) {
            waiting = true;
            continue;
        }
        // Nothing is said on the connection: the window takes a peer that
        // hangs up at once for none.
        if (UserLocalServer::isServed(
                UserLocalServer::socketPath(PhoneWindowInstance::serverName(window.uuid)))) {
            window.up = true;
            continue;
        }
        if (window.started.hasExpired(m_comeUpWaitMs))
            late << it.key();
        else
            waiting = true;
    }
    for (QProcess *process : qAsConst(late))
        giveUp(process);
    if (!waiting)
        m_comeUpCheck.stop();
}

void PhoneWindowProcesses::giveUp(QProcess *process)
{
    const auto found = m_windows.find(process);
    if (found == m_windows.end())
        return;
    found->givenUp = true;
    const QString uuid = found->uuid;
    qCInfo(consoleActivity).noquote() << windowNotUpLine(uuid, found->pid, m_comeUpWaitMs);
    // A window of ours that never came up holds nothing of the user's yet:
    // it is asked to end, and killed when it does not.
    process->terminate();
    QTimer::singleShot(m_givenUpGraceMs, process, [process] { process->kill(); });
    emit windowStartFailed(uuid, tr("Tips_PhoneWindowNotUp").arg((m_comeUpWaitMs + 999) / 1000));
}

void PhoneWindowProcesses::logOutput(QProcess *process, const QString &uuid, bool ended)
{
    // A line that never ends is logged in pieces rather than held.
    while (process->canReadLine() || process->bytesAvailable() >= maxOutputLine
           || (ended && process->bytesAvailable() > 0)) {
        const QByteArray line = process->readLine(maxOutputLine).trimmed();
        if (!line.isEmpty())
            ProgramLogFile::append(windowOutputLogLine(uuid, QString::fromLocal8Bit(line)));
    }
}

QString PhoneWindowProcesses::windowOpenedLine(const QString &uuid, qint64 pid)
{
    return QStringLiteral("phone window of %1 opened (process %2)").arg(uuid, QString::number(pid));
}

QString PhoneWindowProcesses::windowClosedLine(const QString &uuid, int exitCode, bool crashed)
{
    // A window killed or crashed has no exit code of its own.
    if (crashed)
        return QStringLiteral("phone window of %1 ended abnormally (killed or crashed)").arg(uuid);
    return QStringLiteral("phone window of %1 closed (exit code %2)").arg(uuid, QString::number(exitCode));
}

QString PhoneWindowProcesses::windowEndedWithConsoleLine(const QString &uuid, qint64 pid)
{
    return QStringLiteral("phone window of %1 closed with the console (process %2)").arg(uuid, QString::number(pid));
}

QString PhoneWindowProcesses::windowNotUpLine(const QString &uuid, qint64 pid, int waitMs)
{
    return QStringLiteral("phone window of %1 did not come up within %2 ms; ended (process %3)")
        .arg(uuid, QString::number(waitMs), QString::number(pid));
}

QString PhoneWindowProcesses::windowSwitchedLine(const QString &oldUuid, const QString &newUuid, qint64 pid)
{
    return QStringLiteral("phone window of %1 switched to %2 (process %3)")
        .arg(oldUuid, newUuid, QString::number(pid));
}

QString PhoneWindowProcesses::windowNotForwardLine(const QString &uuid, const QString &why)
{
    return QStringLiteral("phone window of %1 was not brought forward: %2").arg(uuid, why);
}

QString PhoneWindowProcesses::windowOutputLogLine(const QString &uuid, const QString &line)
{
    return QStringLiteral("phone window %1: %2").arg(uuid, line);
}

void PhoneWindowProcesses::forget(QProcess *process)
{
    const auto found = m_windows.constFind(process);
    if (found == m_windows.constEnd())
        return;
    remove(found->pid);
    m_windows.erase(found);
    process->deleteLater();
}

QList<QProcess *> PhoneWindowProcesses::processes(const QString &uuid) const
{
    QList<QProcess *> found;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it->uuid == uuid)
            found << it.key();
    }
    return found;
}

void PhoneWindowProcesses::add(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    if (pid > 0 && !m_pids.contains(pid))
        m_pids.append(pid);
}

void PhoneWindowProcesses::remove(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    m_pids.removeAll(pid);
}

QList<qint64> PhoneWindowProcesses::pids() const
{
    QMutexLocker lock(&m_mutex);
    return m_pids;
}

int PhoneWindowProcesses::killAll(const QString &programName, int graceMs)
{
    DEVOD_ASSERT_GUI_THREAD();
    QList<qint64> pids;
    {
        QMutexLocker lock(&m_mutex);
        pids.swap(m_pids);
    }
    ProcessControl *control = ProcessControl::instance();
    // The id may have been handed to another program since the window ended.
    auto runsProgram = [&](qint64 pid) {
        const QString program = QFileInfo(control->executablePath(pid)).fileName();
        return program.compare(programName, Qt::CaseInsensitive) == 0;
    };
    QList<qint64> asked;
    for (qint64 pid : qAsConst(pids)) {
        if (runsProgram(pid) && control->askToEnd(pid))
            asked << pid;
    }
    // The exit runs no loop that would hear these ends, nor those of windows
    // that saw the console go and ended first.
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->pid <= 0 || (!asked.contains(it->pid) && runsProgram(it->pid)))
            continue;
        it->endedWithConsole = true;
        qCInfo(consoleActivity).noquote() << windowEndedWithConsoleLine(it->uuid, it->pid);
    }
    const int ended = asked.size();
    QElapsedTimer waited;
    waited.start();
    while (!asked.isEmpty()) {
        for (int i = asked.size() - 1; i >= 0; --i) {
            if (!runsProgram(asked.at(i)))
                asked.removeAt(i);
        }
        if (asked.isEmpty() || waited.elapsed() >= graceMs)
            break;
        QThread::msleep(20);
    }
    for (qint64 pid : qAsConst(asked))
        control->terminate(pid);
    return ended;
}

QStringList PhoneWindowProcesses::removeLeftRings()
{
    QStringList removed;
    // Only the letters of a key's start count: any process id, phone id and user.
    for (const QString &prefix : {SharedMemoryKeys::microphoneRing(projectName, 0),
                                  SharedMemoryKeys::inputSyncRing(projectName, QString()),
                                  SharedMemoryKeys::cameraFrames(projectName)})
        removed << StaleLeftovers::removeSharedMemory(prefix);
    return removed;
}

QStringList PhoneWindowProcesses::removeLeftovers()
{
    QStringList removed = StaleLeftovers::removeSockets(UserLocalServer::runtimeFolder());
    removed << removeLeftRings();
    // The sound library makes its folder in the runtime folder when no sound
    // server runs, and leaves it empty; a running server keeps its socket there.
    const QString runtime = UserRuntimeFolder::path();
    const QString sound = runtime + QStringLiteral("/pulse");
    if (!runtime.isEmpty() && StaleLeftovers::removeEmptyFolder(sound))
        removed << sound;
    return removed;
}

QString phoneWindowProgramName()
{
    return QStringLiteral("Ziroza");
}

void killPhoneWindows()
{
    PhoneWindowProcesses::instance()->killAll(phoneWindowProgramName());
}
