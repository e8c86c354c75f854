/*
 * Keeps the registry that ties a phone's uuid to the threads serving its window's two local
 * connections: the request connection, on which the window sends requests, and the push
 * connection, on which the console sends commands and questions. New sockets become threads whose
 * signals come back to this object, which updates the registry and hands a process to the exit
 * watch once its last connection is gone. registryMutex guards the entries, since questions also
 * come from worker threads such as AutoScaleWindowThread. The lock is released before waiting for
 * a window's answer or telling a thread to quit.
 */
#include "windowlink/ClientManager.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "platform/ProcessControl.h"
#include "platform/UserLocalServer.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleUtils.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/WindowFrameText.h"
#include "windowlink/OptimizationManager.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/WindowExitWatch.h"
#include "windowlink/WindowLinkProtocol.h"
#include "windowlink/ZadezElientThread.h"
#include "windowlink/ZadezElientThread2.h"
#include "bus/MessageCenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMutexLocker>
#include <QTimer>
#include <QVariantList>

#include <atomic>

namespace {
std::atomic<ClientManager *> s_clientManager{nullptr};
} // namespace

ClientManager *ClientManager::getInstance()
{
    if (!s_clientManager.load())
        s_clientManager = new ClientManager;
    return s_clientManager.load();
}

ClientManager *ClientManager::getInstanceIfAny()
{
    return s_clientManager.load();
}

// The pointer is cleared before the destructor runs, so getInstanceIfAny() returns null during
// teardown, while a call to getInstance() would build a new manager.
void ClientManager::release()
{
    delete s_clientManager.exchange(nullptr);
}

ClientManager::ClientManager()
    : m_exitWatch(new WindowExitWatch(this))
{
    qRegisterMetaType<ZadezElientThread *>("ZadezElientThread*");
    qRegisterMetaType<ZadezElientThread2 *>("ZadezElientThread2*");
    // clientExited means the process is gone, so its id also leaves the list of started windows.
    // watchDropped means it was let go while still running, so its id stays there.
    connect(m_exitWatch, &WindowExitWatch::clientExited, this, [this](qint64 pid, const QString &uuid) {
        PhoneWindowProcesses::instance()->remove(pid);
        onClientExited(pid, uuid, true);
    });
    connect(m_exitWatch, &WindowExitWatch::watchDropped, this,
            [this](qint64 pid, const QString &uuid) { onClientExited(pid, uuid, false); });
}

void ClientManager::setExitLinger(int msecs)
{
    m_exitWatch->setLingerMs(msecs);
}

ClientManager::~ClientManager()
{
    // A run asks the windows through this manager: let it end first.
    delete m_optimizationManager;
    m_optimizationManager = nullptr;
    delete m_exitWatch;
    m_exitWatch = nullptr;
    const QList<QThread *> threads = findChildren<QThread *>(QString(), Qt::FindDirectChildrenOnly);
    // Every child thread is cut off from this object before any is stopped: a finished signal
    // handled now would work on a registry that is being torn down. quit() then goes to all of
    // them before the first delete, so they can wind down side by side.
    for (QThread *thread : threads)
        thread->disconnect(this);
    for (QThread *thread : threads)
        thread->quit();
    qDeleteAll(threads);
    qDeleteAll(windows);
}

bool ClientManager::startServers()
{
    return startServers(instanceSuffix());
}

// Can be called again, as the old servers are deleted first. A request server that fails to listen
// does not keep the push server from being tried; the result is true only when both listen.
bool ClientManager::startServers(const QString &suffix)
{
    m_requestServerName = WindowLinkProtocol::requestServerName(suffix);
    m_pushServerName = WindowLinkProtocol::pushServerName(suffix);

    delete requestServer;
    requestServer = new UserLocalServer(this);
    requestServer->shareConnections(MaxWindowConnections);
    connect(requestServer, &UserLocalServer::newConnection, this, &ClientManager::_newLocalConnection);
    bool ok = requestServer->listenForUser(m_requestServerName);
    if (!ok)
        qWarning() << "window link: cannot listen on" << m_requestServerName << requestServer->errorString();

    delete pushServer;
    pushServer = new UserLocalServer(this);
    pushServer->shareConnections(MaxWindowConnections);
    connect(pushServer, &UserLocalServer::newConnection, this, &ClientManager::_newLocalConnection2);
    if (!pushServer->listenForUser(m_pushServerName)) {
        qWarning() << "window link: cannot listen on" << m_pushServerName << pushServer->errorString();
        ok = false;
    }
    return ok;
}

void ClientManager::stopServers()
{
    for (UserLocalServer *server : {requestServer, pushServer}) {
        if (server)
            server->close();
    }
}

void ClientManager::_newLocalConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained
    // until it yields null.
    while (QLocalSocket *socket = requestServer->nextPendingConnection()) {
        auto *reader = new ZadezElientThread(socket, this);
        reader->setFirstRequestTimeout(m_firstRequestTimeoutMs);
        // Entered before the thread starts, so connectionEnded counts this connection for its
        // process from the beginning.
        m_readers.insert(reader, 0);
        connect(reader, &ZadezElientThread::resultReady, this, &ClientManager::onHandleResults,
                Qt::QueuedConnection);
        // Queued like resultReady, so results the reader emitted before finishing are handled
        // before onReaderEnded removes its entries.
        connect(reader, &QThread::finished, this, [this, reader] { onReaderEnded(reader); }, Qt::QueuedConnection);
        connect(reader, &ZadezElientThread::killRequested, this, [this](qint64 pid) {
            // The process gets m_killDelayMs to end by itself. Only the id is kept for the timer,
            // so onKillRequested has to check again what runs under it.
            QTimer::singleShot(m_killDelayMs, Qt::CoarseTimer, this, [this, pid] { onKillRequested(pid); });
        });
        reader->start(QThread::InheritPriority);
    }
}

void ClientManager::_newLocalConnection2()
{
    while (QLocalSocket *socket = pushServer->nextPendingConnection()) {
        auto *holder = new ZadezElientThread2(socket, this);
        m_holders.insert(holder);
        connect(holder, &QThread::finished, this, [this, holder] { onPushEnded(holder); }, Qt::QueuedConnection);
        connect(holder, &ZadezElientThread2::uuidReceived, this,
                [this, holder](const QString &uuid) { onPushUuid(holder, uuid); }, Qt::QueuedConnection);
        holder->start(QThread::InheritPriority);
    }
}

// Attaches a push connection to the first entry with the uuid. When no entry exists yet, the push
// connection came before the request connection, and a new entry is made with no request thread.
void ClientManager::onPushUuid(ZadezElientThread2 *holder, const QString &uuid)
{
    // The holder refuses what is no phone id; an empty one registers nothing.
    if (!WindowLinkProtocol::isPhoneId(uuid))
        return;
    QMutexLocker lock(&registryMutex);
    for (WindowEntry *entry : qAsConst(windows)) {
        if (entry->uuid != uuid)
            continue;
        // Another start of the phone's window links up too, before it finds
        // the running window and ends: it must not take that window's push
        // connection with it. The running window's own process may.
        const bool ownProcess = entry->requestThread && entry->requestThread->peerPid() == holder->peerPid();
        if (!entry->pushThread || ownProcess)
            entry->pushThread = holder;
        return;
    }
    windows.append(new WindowEntry{uuid, nullptr, holder});
}

void ClientManager::onReaderEnded(ZadezElientThread *reader)
{
    // Every entry the reader registered goes with it: one connection may have
    // registered several phones, and none may keep the reader once it is freed.
    QList<WindowEntry *> gone;
    {
        QMutexLocker lock(&registryMutex);
        // Walking backwards keeps the remaining indexes valid after takeAt, and prepend restores
        // the registry's order.
        for (int i = windows.size() - 1; i >= 0; --i) {
            if (windows.at(i)->requestThread == reader)
                gone.prepend(windows.takeAt(i));
        }
    }
    // These entries have already left the registry, so the lock is not needed here, and code
    // reached through the signal or stopLeader can take it.
    for (WindowEntry *entry : qAsConst(gone)) {
        if (entry->pushThread)
            emit entry->pushThread->sigQuitClient();
        if (SynchronizerManager::getInstance()->leaderUuids().contains(entry->uuid))
            SynchronizerManager::getInstance()->stopLeader(entry->uuid);
        delete entry;
    }
    // The reader must leave m_readers before connectionEnded looks there; otherwise it would find
    // the reader's own pid and take the process for still connected.
    m_readers.remove(reader);
    connectionEnded(reader->peerPid());
    reader->deleteLater();
}

// A process may hold several connections of both kinds. The exit watch is told only when no
// remaining reader or holder has the same pid; a pid of 0 or less names no process and is skipped.
void ClientManager::connectionEnded(qint64 pid)
{
    if (pid <= 0)
        return;
    for (auto it = m_readers.cbegin(); it != m_readers.cend(); ++it) {
        if (it.key()->peerPid() == pid)
            return;
    }
    for (const ZadezElientThread2 *holder : qAsConst(m_holders)) {
        if (holder->peerPid() == pid)
            return;
    }
    m_exitWatch->connectionsEnded(pid);
}

// Detaches an ended push connection. An entry that still has its request connection stays, so the
// phone keeps counting as running but can no longer be sent commands.
void ClientManager::onPushEnded(ZadezElientThread2 *holder)
{
    m_holders.remove(holder);
    connectionEnded(holder->peerPid());
    {
        QMutexLocker lock(&registryMutex);
        for (int i = windows.size() - 1; i >= 0; --i) {
            WindowEntry *entry = windows.at(i);
            if (entry->pushThread != holder)
                continue;
            entry->pushThread = nullptr;
            // Its last connection ended: nothing is left to stand for.
            if (!entry->requestThread)
                delete windows.takeAt(i);
        }
        // The last question's end frees it.
        if (m_questionsInFlight.contains(holder)) {
            // askWindow is still using this object on another thread, so it is only marked here;
            // askWindow frees it when the count of open questions reaches 0.
            m_endedPushThreads.insert(holder);
            return;
        }
    }
    holder->deleteLater();
}

// Clears up after a process the exit watch has finished with. With ended true, the entries it owns
// are removed and their threads told to quit; with ended false the registry is left as it is.
// Either way, stillShown records whether a remaining entry for the phone has a request connection,
// and that decides what is reported.
void ClientManager::onClientExited(qint64 pid, const QString &uuid, bool ended)
{
    // An entry belongs to the process at its request connection's end (its
    // push connection's, before it registered): another process may hold the
    // same phone, and its window lives on.
    const auto ownedByProcess = [pid](const WindowEntry *entry) {
        if (entry->requestThread)
            return entry->requestThread->peerPid() == pid;
        return entry->pushThread && entry->pushThread->peerPid() == pid;
    };
    QList<WindowEntry *> gone;
    bool stillShown = false;
    {
        QMutexLocker lock(&registryMutex);
        for (int i = windows.size() - 1; i >= 0; --i) {
            WindowEntry *entry = windows.at(i);
            if (entry->uuid != uuid)
                continue;
            // A process let go while it runs keeps what its connections hold:
            // they go when they end.
            if (ended && ownedByProcess(entry))
                gone.prepend(windows.takeAt(i));
            else if (entry->requestThread)
                stillShown = true;
        }
    }
    // Leadership belongs to the phone, not to the process: it stops only when an entry was removed
    // and no other window for the phone is linked.
    if (!gone.isEmpty() && !stillShown && SynchronizerManager::getInstance()->leaderUuids().contains(uuid))
        SynchronizerManager::getInstance()->stopLeader(uuid);
    for (WindowEntry *entry : qAsConst(gone)) {
        if (entry->requestThread)
            emit entry->requestThread->sigQuitClient();
        if (entry->pushThread)
            emit entry->pushThread->sigQuitClient();
        delete entry;
    }
    if (!stillShown)
        emit phoneRunFinished(uuid);
    emit sigRefreshScriptStatus(uuid);
    if (stillShown || !reopenRequests.contains(uuid))
        return;
    // A process let go while it runs has not ended: a window opened again
    // now would only find it.
    const bool reopen = reopenRequests.take(uuid);
    // The reopen request is used up in both cases, but the message goes out only after a real end.
    if (ended) {
        const QVariant payload(QVariantList{uuid, reopen});
        MessageCenter::defaultCenter()->postModuleMessage("DEVICE_REOPEN", &payload);
    }
}

void ClientManager::onKillRequested(qint64 pid)
{
    // Only a phone window this console started is ever ended, and only while
    // that id still runs the phone-window program.
    PhoneWindowProcesses *processes = PhoneWindowProcesses::instance();
    if (!processes->pids().contains(pid))
        return;
    ProcessControl *control = ProcessControl::instance();
    const QString program = QFileInfo(control->executablePath(pid)).fileName();
    // The id may have passed to another program during the delay, or have no program any more. It
    // is then forgotten instead of terminated.
    if (program.compare(phoneWindowProgramName(), Qt::CaseInsensitive) != 0) {
        processes->remove(pid);
        return;
    }
    control->terminate(pid);
    processes->remove(pid);
}

// Counts entries, not phones: a phone held by two processes can count twice.
int ClientManager::entryCount() const
{
    QMutexLocker lock(&registryMutex);
    return windows.size();
}

int ClientManager::watchedProcessCount() const
{
    return m_exitWatch->watchedCount();
}

// Either connection is enough, so this can be true while hasPushChannel is false, and also before
// the request connection has registered.
bool ClientManager::isClientConnected(const QString &uuid) const
{
    if (uuid.isEmpty())
        return false;
    QMutexLocker lock(&registryMutex);
    for (const WindowEntry *entry : windows) {
        if (entry->uuid == uuid)
            return true;
    }
    return false;
}

bool ClientManager::hasPushChannel(const QString &uuid) const
{
    QMutexLocker lock(&registryMutex);
    for (const WindowEntry *entry : windows) {
        if (entry->uuid == uuid && entry->pushThread)
            return true;
    }
    return false;
}

// Asks all windows of the phone to quit, over both connections. The signals are only posted, so
// the entries are still registered when this returns and go when the connections end.
void ClientManager::quitClient(const QString &uuid)
{
    QList<QThread *> targets;
    {
        QMutexLocker lock(&registryMutex);
        for (const WindowEntry *entry : qAsConst(windows)) {
            if (entry->uuid != uuid)
                continue;
            if (entry->requestThread)
                targets << entry->requestThread;
            if (entry->pushThread)
                targets << entry->pushThread;
        }
    }
    // The thread objects live on the GUI thread: the quit reaches them there.
    for (QThread *thread : targets) {
        if (auto *reader = qobject_cast<ZadezElientThread *>(thread))
            QMetaObject::invokeMethod(reader, &ZadezElientThread::sigQuitClient, Qt::QueuedConnection);
        else if (auto *holder = qobject_cast<ZadezElientThread2 *>(thread))
            QMetaObject::invokeMethod(holder, &ZadezElientThread2::sigQuitClient, Qt::QueuedConnection);
    }
}

// The uuids are copied first because quitClient takes the lock itself. Duplicates are dropped
// because one call already reaches all entries of a uuid.
void ClientManager::quitAllClients()
{
    QStringList uuids;
    {
        QMutexLocker lock(&registryMutex);
        for (const WindowEntry *entry : qAsConst(windows))
            uuids << entry->uuid;
    }
    uuids.removeDuplicates();
    for (const QString &uuid : qAsConst(uuids))
        quitClient(uuid);
}

// Listing also prunes: an entry with an empty uuid or without a request connection is deleted on
// the way. Callers should not treat this as a plain read.
QStringList ClientManager::runningUuids()
{
    QStringList uuids;
    QMutexLocker lock(&registryMutex);
    for (int i = windows.size() - 1; i >= 0; --i) {
        WindowEntry *entry = windows.at(i);
        if (!entry->uuid.isEmpty() && entry->requestThread) {
            uuids.prepend(entry->uuid);
        } else {
            delete windows.takeAt(i);
        }
    }
    return uuids;
}

bool ClientManager::knownPhone(const QString &uuid)
{
    return PhoneManager::getInstance()->holdsPhone(uuid);
}

// Filter and send run with the registry locked. onPushEnded needs the same lock to detach a
// holder, so the push thread in an entry stays valid while send uses it.
template <typename Filter, typename Send>
void ClientManager::forEachPushTarget(Filter filter, Send send)
{
    QMutexLocker lock(&registryMutex);
    for (const WindowEntry *entry : qAsConst(windows)) {
        if (entry->pushThread && filter(*entry))
            send(*entry);
    }
}

void ClientManager::pushFeatures()
{
    forEachPushTarget([](const WindowEntry &) { return true; },
                      [](const WindowEntry &entry) {
                          ItemInfo *item = PhoneManager::getInstance()->findItem(entry.uuid);
                          if (item)
                              entry.pushThread->sendCommand(QStringLiteral("feature##%1").arg(item->feature));
                      });
}

void ClientManager::pushUpdateShortcut()
{
    forEachPushTarget([](const WindowEntry &entry) { return knownPhone(entry.uuid); },
                      [](const WindowEntry &entry) { entry.pushThread->sendCommand(QStringLiteral("updateshortcut")); });
}

void ClientManager::pushBossKey(const QString &exceptUuid)
{
    // The state is read once, so all windows of this round get the same value, 1 for a shown
    // console and 0 for a hidden one. An empty exceptUuid leaves no window out.
    const QString command = QStringLiteral("triggerbosskey##%1").arg(consoleShown ? 1 : 0);
    forEachPushTarget(
        [&exceptUuid](const WindowEntry &entry) {
            return knownPhone(entry.uuid) && (exceptUuid.isEmpty() || entry.uuid != exceptUuid);
        },
        [&command](const WindowEntry &entry) { entry.pushThread->sendCommand(command); });
}

// Searches from the newest entry and stops at the first match, so one window at most gets the
// address. If that entry has no push connection, nothing is sent.
void ClientManager::pushWebRtcUrl(const QString &uuid)
{
    QMutexLocker lock(&registryMutex);
    for (int i = windows.size() - 1; i >= 0; --i) {
        const WindowEntry *entry = windows.at(i);
        if (entry->uuid != uuid)
            continue;
        if (entry->pushThread && knownPhone(uuid))
            entry->pushThread->sendCommand(QStringLiteral("updatewebrtc##%1").arg(UserManager::getInstance()->signalUrl));
        return;
    }
}

void ClientManager::pushSaveWindowPos(const QString &uuid)
{
    QMutexLocker lock(&registryMutex);
    for (const WindowEntry *entry : qAsConst(windows)) {
        if (entry->uuid != uuid)
            continue;
        if (entry->pushThread && knownPhone(uuid))
            entry->pushThread->sendCommand(QStringLiteral("savewindowpos"));
        return;
    }
}

// Sends the whole leader list rather than a change: leaders a and b give "syncuuid##a;b", and no
// leaders give "syncuuid##". Unlike the shortcut and boss key commands, it also goes to windows
// whose phone PhoneManager does not hold.
void ClientManager::pushSyncUuids()
{
    const QString command =
        QStringLiteral("syncuuid##%1").arg(SynchronizerManager::getInstance()->leaderUuids().join(QLatin1Char(';')));
    forEachPushTarget([](const WindowEntry &) { return true; },
                      [&command](const WindowEntry &entry) { entry.pushThread->sendCommand(command); });
}

// Sends one question to the phone's window and waits for the answer. An empty result has two
// meanings, which asked tells apart: false when there was no known phone or push connection to
// ask, true when the window was asked but gave nothing.
QByteArray ClientManager::askWindow(const QString &uuid, const QString &question, bool *asked)
{
    if (asked)
        *asked = false;
    if (!knownPhone(uuid))
        return QByteArray();
    ZadezElientThread2 *holder = nullptr;
    {
        QMutexLocker lock(&registryMutex);
        for (const WindowEntry *entry : qAsConst(windows)) {
            if (entry->uuid != uuid)
                continue;
            if (!entry->pushThread)
                return QByteArray();
            holder = entry->pushThread;
            // Kept alive for the question; the registry stays free meanwhile,
            // so a window slow to answer holds up no one else.
            ++m_questionsInFlight[holder];
            break;
        }
    }
    if (!holder)
        return QByteArray();
    if (asked)
        *asked = true;
    const QByteArray answer = holder->sendRequest(question);
    QMutexLocker lock(&registryMutex);
    // With two questions open on a holder whose connection ends, onPushEnded marks it, the first
    // answer lowers the count to 1 and the second to 0, which frees it. deleteLater may be called
    // from this worker thread; the object is deleted on its own.
    if (--m_questionsInFlight[holder] == 0) {
        m_questionsInFlight.remove(holder);
        if (m_endedPushThreads.remove(holder))
            holder->deleteLater();
    }
    return answer;
}

// A missing or non-numeric answer converts to 0, so 0 means that no handle is known.
int ClientManager::queryWindowHandle(const QString &uuid)
{
    return askWindow(uuid, QStringLiteral("gethwnd")).toInt();
}

// height goes in as the wanted value and comes out as the window's answer. Asked for 800, it stays
// 800 when there is no window to ask, and becomes 0 when the window was asked but gave no number.
void ClientManager::pushWindowGeometry(const QString &uuid, int width, int &height, int x, int y)
{
    bool asked = false;
    const QByteArray answer = askWindow(
        uuid, QStringLiteral("setwindowgeometry##%1##%2##%3##%4").arg(width).arg(height).arg(x).arg(y), &asked);
    if (asked)
        height = answer.toInt();
}

bool ClientManager::queryWindowFrame(const QString &uuid, WindowFrameText *frame)
{
    return WindowFrameText::parse(askWindow(uuid, QStringLiteral("getwindowrect")), frame);
}

// Anything but the exact answer "1" counts as failure, including the empty one for a phone without
// a window.
bool ClientManager::restoreWindow(const QString &uuid)
{
    return askWindow(uuid, QStringLiteral("restorewindow")) == "1";
}

bool ClientManager::placeWindow(const QString &uuid, int x, int y)
{
    return askWindow(uuid, QStringLiteral("placewindow##%1##%2").arg(x).arg(y)) == "1";
}

// Created on first use and owned here; the destructor deletes it first, while the registry it asks
// through is still whole.
OptimizationManager *ClientManager::optimizationManager()
{
    if (!m_optimizationManager)
        m_optimizationManager = new OptimizationManager(this);
    return m_optimizationManager;
}
