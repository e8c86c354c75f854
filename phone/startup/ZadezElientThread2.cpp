/*
 * Reads the console's pushes on a thread of its own and writes the answers back. run() polls the
 * socket without an event loop and passes each command to handleConsoleCommand(). Window work goes
 * out through onGuiThread(), with nothing sent back, or through callWindow(), which waits for a
 * bounded time. The uuid and the running flag are shared with other threads under m_mutex, while
 * reading and writing the socket stay on this thread.
 */
#include "startup/ZadezElientThread2.h"

#include "startup/ConsoleLinkProtocol.h"
#include "startup/ConsolePushTarget.h"
#include "startup/WindowCommands.h"
#include "util/BoundedCall.h"
#include "util/OwnerThread.h"
#include "util/WindowFrameText.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <memory>

namespace {
// How often the thread looks whether it must stop while no push comes.
constexpr int kPollMs = 100;
constexpr int kWriteMs = 1000;
} // namespace

ZadezElientThread2::ZadezElientThread2(const QString &uuid, QLocalSocket *socket, QObject *parent,
                                       ConsolePushTarget *target)
    : QThread(parent)
    , m_socket(socket)
    , m_target(target ? target : windowPushTarget())
    , m_uuid(uuid)
{
    // The socket is this thread's alone: pushes are read and answered here,
    // even while the GUI thread is still busy starting the window.
    if (m_socket) {
        m_socket->setParent(nullptr);
        m_socket->moveToThread(this);
    }
    // The object frees itself once run() ends, so whoever keeps a pointer to it needs a QPointer.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stop(); });
    start(QThread::InheritPriority);
}

ZadezElientThread2::~ZadezElientThread2()
{
    // stop() has to come before wait(), or the loop would go on for as long as the console stays
    // connected. The socket is deleted only once the thread is over.
    stop();
    wait();
    delete m_socket;
}

QString ZadezElientThread2::uuid() const
{
    QMutexLocker lock(&m_mutex);
    return m_uuid;
}

void ZadezElientThread2::setUuid(const QString &uuid)
{
    QMutexLocker lock(&m_mutex);
    m_uuid = uuid;
}

void ZadezElientThread2::onReadyRead()
{
    // The thread reads as data comes; nothing to hand over.
}

void ZadezElientThread2::onErrProcess(QLocalSocket::LocalSocketError socketError)
{
    Q_UNUSED(socketError)
    stop();
}

void ZadezElientThread2::stop()
{
    // Only clears the flag and does not wait. run() looks at it between reads, so after about
    // kPollMs when idle; commands already read are still handled first.
    QMutexLocker lock(&m_mutex);
    m_running = false;
}

bool ZadezElientThread2::running() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

void ZadezElientThread2::run()
{
    while (m_socket && running() && m_socket->state() == QLocalSocket::ConnectedState) {
        // Skips the wait while bytes are buffered. A time-out and a lost link both return false
        // here, and the loop condition then tells them apart.
        if (m_socket->bytesAvailable() <= 0 && !m_socket->waitForReadyRead(kPollMs))
            continue;
        const QByteArray bytes = m_socket->readAll();
        for (const QStringList &tokens : m_stream.append(bytes))
            handleConsoleCommand(tokens);
    }
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->disconnectFromServer();
}

bool ZadezElientThread2::callWindow(const std::function<void()> &work)
{
    // What the work stored may be used only when this returns true.
    QObject *context = QCoreApplication::instance();
    if (!context || !m_target)
        return false;
    return runOnThreadBounded(context, work, m_windowCallTimeoutMs);
}

void ZadezElientThread2::answer(const QString &text)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(text.toLocal8Bit() + ConsoleLinkProtocol::requestEnd());
    m_socket->flush();
    // run() has no event loop that would send the rest later, so it gets up to kWriteMs here.
    if (m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(kWriteMs);
}

void ZadezElientThread2::handleConsoleCommand(const QStringList &tokens)
{
    // Not a number reads 0.
    auto decimal = [](const QString &token) { return token.toInt(nullptr, 10); };
    QString ignored;
    ConsolePushTarget *target = m_target;
    // The lookup has checked the token count, so the at() calls below stay in range.
    switch (lookupWindowCommand(&ignored, tokens)) {
    case WindowCommandSyncUuid: {
        const QStringList uuids = tokens.at(1).split(QLatin1Char(';'), Qt::KeepEmptyParts);
        onGuiThread([target, uuids] { target->syncUuids(uuids); });
        break;
    }
    case WindowCommandTriggerBossKey: {
        // 0 means on: triggerbosskey 0 gives true and 1 gives false. A word that is no number
        // reads 0 and gives true as well.
        const bool on = decimal(tokens.at(1)) == 0;
        onGuiThread([target, on] { target->triggerBossKey(on); });
        break;
    }
    case WindowCommandUpdateShortcut:
        onGuiThread([target] { target->updateShortcut(); });
        break;
    case WindowCommandGetHwnd: {
        // Shared with the lambda, so that a late run of it still writes to live memory after this
        // case has given up.
        auto handle = std::make_shared<qint64>(0);
        if (callWindow([target, handle] { *handle = target->windowHandle(); }))
            answer(QString::number(*handle));
        else
            answer(QStringLiteral("0"));
        break;
    }
    case WindowCommandSetGeometry: {
        const int width = decimal(tokens.at(1));
        const int height = decimal(tokens.at(2));
        const int x = decimal(tokens.at(3));
        const int y = decimal(tokens.at(4));
        int result = -1;
        // A negative width is no more a size than 0 is.
        if (width > 0) {
            auto planned = std::make_shared<int>(-1);
            // Only a positive result is passed on: 0, a missing window and a failed call are all
            // answered with -1.
            if (callWindow([=] { *planned = target->setWindowGeometry(width, height, x, y); }))
                result = *planned > 0 ? *planned : -1;
        }
        answer(QString::number(result));
        break;
    }
    case WindowCommandSaveWindowPos:
        if (!callWindow([target] { target->saveWindowPos(); }))
            qWarning() << "savewindowpos: the window did not answer in time";
        break;
    case WindowCommandUpdateWebRtc: {
        const QString url = tokens.at(1);
        onGuiThread([target, url] { target->updateWebRtc(url); });
        break;
    }
    case WindowCommandGetUuid:
        answer(uuid());
        break;
    case WindowCommandGetWindowRect: {
        auto frame = std::make_shared<WindowFrameText>();
        auto shown = std::make_shared<bool>(false);
        const bool called =
            callWindow([target, frame, shown] { *shown = target->windowFrame(&frame->frame, &frame->minimised); });
        // called is tested first, because after a failed call the GUI thread might still be
        // writing the shared values. An empty answer covers both a failed call and a missing
        // window.
        answer(called && *shown ? QString::fromLatin1(frame->format()) : QString());
        break;
    }
    case WindowCommandRestoreWindow: {
        auto done = std::make_shared<bool>(false);
        const bool called = callWindow([target, done] { *done = target->restoreWindow(); });
        answer(called && *done ? QStringLiteral("1") : QString());
        break;
    }
    case WindowCommandPlaceWindow: {
        const int x = decimal(tokens.at(1));
        const int y = decimal(tokens.at(2));
        auto done = std::make_shared<bool>(false);
        const bool called = callWindow([=] { *done = target->placeWindow(x, y); });
        answer(called && *done ? QStringLiteral("1") : QString());
        break;
    }
    default:
        // Second-start words, unknown words (the console's "feature") and short
        // pushes: nothing done, nothing answered.
        break;
    }
}
