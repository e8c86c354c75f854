/*
 * Plays the console's end of two local socket channels, one for requests and one for pushed
 * commands, on a thread of its own. A request is cut from the stream, logged and answered with the
 * pieces scripted for its first word, each sent by a timer. Calls from the test reach the sockets
 * through blocking calls to that thread, so they must not be made on it. What both threads read
 * lies behind one mutex, and a wait condition wakes the waiting methods after changes. Set scripts
 * before the request that needs them.
 */
#include "FakeConsole.h"
#include "LinkMarkers.h"

#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "util/StartCmdCipher.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <functional>
#include <memory>

namespace {
using LinkMarkers::kAnswerEnd;
using LinkMarkers::kRequestEnd;

// The suffix goes between base and project name: base "B", suffix "-t" and project "P" give
// "B-t_P".
QString channelName(const char *base, const QString &suffix)
{
    return QStringLiteral("%1%3_%2").arg(QLatin1String(base), QString::fromLocal8Bit(projectName), suffix);
}
} // namespace

// The servers and the client lists are used on the fake's thread alone and need no lock. The
// fields after the mutex, and pushAnswers before it, are shared with the test's thread and need
// it.
struct FakeConsole::Private
{
    QThread thread;
    QObject *home = nullptr;
    UserLocalServer *requestServer = nullptr;
    UserLocalServer *pushServer = nullptr;
    QList<QPointer<QLocalSocket>> requestClients;
    QList<QPointer<QLocalSocket>> pushClients;
    QStringList pushAnswers;

    mutable QMutex mutex;
    mutable QWaitCondition changed;
    bool listening = false;
    QHash<QString, QList<Piece>> scripts;
    QStringList requests;
    int requestConnections = 0;
    int pushConnections = 0;
    int piecesSent = 0;

    void serveRequests(QLocalSocket *socket)
    {
        // Keeps bytes between reads, as a read may end inside a request or bring several. "a"
        // followed by "b", end mark, "c", end mark gives the requests "ab" and "c". The connected
        // lambda shares ownership, so each connection has its own buffer.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            int end;
            while ((end = buffer->indexOf(kRequestEnd)) >= 0) {
                const QString request = QString::fromUtf8(buffer->left(end));
                buffer->remove(0, end + kRequestEnd.size());
                answer(socket, request);
            }
        });
    }

    void answer(QLocalSocket *socket, const QString &request)
    {
        QList<Piece> pieces;
        {
            QMutexLocker lock(&mutex);
            requests << request;
            // The text before the first "##" picks the script: "getinitparam##x" uses that of
            // "getinitparam". A word without a script gets no pieces, so the request is logged but
            // not answered.
            pieces = scripts.value(request.section(QStringLiteral("##"), 0, 0));
            changed.wakeAll();
        }
        int at = 0;
        QPointer<QLocalSocket> target(socket);
        for (const Piece &piece : pieces) {
            // Each delay counts from the piece before: delays of 10 and 20 ms send at 10 and 30 ms
            // after the request.
            at += piece.delayMs;
            // With the socket as context, the timer is dropped when the socket is deleted, and
            // that piece is never counted. A socket that still exists but has disconnected gets no
            // bytes, yet its piece counts as sent.
            QTimer::singleShot(at, socket, [this, target, bytes = piece.bytes] {
                if (target && target->state() == QLocalSocket::ConnectedState) {
                    target->write(bytes);
                    target->flush();
                }
                QMutexLocker lock(&mutex);
                ++piecesSent;
                changed.wakeAll();
            });
        }
    }

    // Runs done() with the mutex held, so it must read the fields directly: a getter would lock
    // the same mutex again and hang. The wait releases the mutex while it sleeps. Any change wakes
    // it, so the condition is tested again each time, and once more when time runs out.
    bool waitFor(const std::function<bool()> &done, int timeoutMs) const
    {
        QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&mutex);
        while (!done()) {
            if (deadline.hasExpired() || !changed.wait(&mutex, deadline))
                return done();
        }
        return true;
    }
};

FakeConsole::FakeConsole(const QString &suffix, Channels channels)
    : d(new Private)
{
    d->home = new QObject;
    // Moved before the thread starts, so that the calls below run there and the servers created in
    // them belong to that thread.
    d->home->moveToThread(&d->thread);
    d->thread.start();
    // Blocks until both channels have been tried, so a client can connect, and isListening() is
    // settled, as soon as the constructor returns.
    QMetaObject::invokeMethod(
        d->home,
        [this, suffix, channels] {
            bool ok = true;
            if (channels != PushChannelOnly) {
                d->requestServer = new UserLocalServer(d->home);
                ok = d->requestServer->listenForUser(channelName("DuvurAvorive", suffix)) && ok;
                QObject::connect(d->requestServer, &UserLocalServer::newConnection, d->home, [this] {
                    while (QLocalSocket *socket = d->requestServer->nextPendingConnection()) {
                        d->requestClients << socket;
                        d->serveRequests(socket);
                        QMutexLocker lock(&d->mutex);
                        ++d->requestConnections;
                        d->changed.wakeAll();
                    }
                });
            }
            if (channels != RequestChannelOnly) {
                d->pushServer = new UserLocalServer(d->home);
                // listenForUser() stands left of the &&, so this channel is opened even if the
                // request channel failed.
                ok = d->pushServer->listenForUser(channelName("DuvurAvorive2", suffix)) && ok;
                QObject::connect(d->pushServer, &UserLocalServer::newConnection, d->home, [this] {
                    while (QLocalSocket *socket = d->pushServer->nextPendingConnection()) {
                        d->pushClients << socket;
                        auto buffer = std::make_shared<QByteArray>();
                        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
                            *buffer += socket->readAll();
                            int end;
                            while ((end = buffer->indexOf(kRequestEnd)) >= 0) {
                                QMutexLocker lock(&d->mutex);
                                d->pushAnswers << QString::fromUtf8(buffer->left(end));
                                buffer->remove(0, end + kRequestEnd.size());
                                d->changed.wakeAll();
                            }
                        });
                        // Counted after the socket is listed, so once waitForPushConnections()
                        // returns true, a push reaches that client if it is still connected.
                        QMutexLocker lock(&d->mutex);
                        ++d->pushConnections;
                        d->changed.wakeAll();
                    }
                });
            }
            QMutexLocker lock(&d->mutex);
            d->listening = ok;
        },
        Qt::BlockingQueuedConnection);
}

FakeConsole::~FakeConsole()
{
    // The servers are children of home and are deleted with it, on the thread they live on. This
    // has to come before quit(): a blocking call to a thread whose event loop has ended would
    // never return.
    QMetaObject::invokeMethod(d->home, [this] { delete d->home; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

bool FakeConsole::isListening() const
{
    QMutexLocker lock(&d->mutex);
    return d->listening;
}

void FakeConsole::setAnswer(const QString &word, const QString &answer, int delayMs)
{
    // Replaces the word's script with a single piece and adds the end mark. setPieces() adds none,
    // so a test can split an answer or leave it unfinished.
    setPieces(word, {{answer.toUtf8() + kAnswerEnd, delayMs}});
}

void FakeConsole::setPieces(const QString &word, const QList<Piece> &pieces)
{
    QMutexLocker lock(&d->mutex);
    d->scripts.insert(word, pieces);
}

QByteArray FakeConsole::registrationAnswer(int rc)
{
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("rc"), rc}}).toJson(QJsonDocument::Compact);
    // Base64 keeps the encrypted bytes in ASCII, so they pass unchanged through the QString that
    // setAnswer() takes.
    return encryptorChiperString(json).toBase64();
}

void FakeConsole::setRegistrationAnswer(int rc)
{
    setAnswer(QStringLiteral("getinitparam"), QString::fromLatin1(registrationAnswer(rc)));
}

QStringList FakeConsole::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

int FakeConsole::requestConnections() const
{
    QMutexLocker lock(&d->mutex);
    return d->requestConnections;
}

int FakeConsole::pushConnections() const
{
    QMutexLocker lock(&d->mutex);
    return d->pushConnections;
}

// Counts from construction, like the other waits here, and nothing resets it: after two requests,
// wait for 3 to see the next one.
bool FakeConsole::waitForRequests(int count, int timeoutMs) const
{
    return d->waitFor([this, count] { return d->requests.size() >= count; }, timeoutMs);
}

bool FakeConsole::waitForPiecesSent(int count, int timeoutMs) const
{
    return d->waitFor([this, count] { return d->piecesSent >= count; }, timeoutMs);
}

bool FakeConsole::waitForRequestConnections(int count, int timeoutMs) const
{
    return d->waitFor([this, count] { return d->requestConnections >= count; }, timeoutMs);
}

void FakeConsole::dropRequestClients()
{
    QMetaObject::invokeMethod(
        d->home,
        [this] {
            // The server goes on listening, so a client can connect again. Sockets already deleted
            // read as null in the list.
            for (const QPointer<QLocalSocket> &socket : d->requestClients) {
                if (socket)
                    socket->disconnectFromServer();
            }
        },
        Qt::BlockingQueuedConnection);
}

void FakeConsole::push(const QString &command)
{
    pushBytes(command.toUtf8() + kAnswerEnd);
}

void FakeConsole::pushBytes(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(
        d->home,
        [this, bytes] {
            // Goes to the push clients connected at this moment. Nothing is kept for later ones,
            // so wait for the connection first.
            for (const QPointer<QLocalSocket> &socket : d->pushClients) {
                if (socket && socket->state() == QLocalSocket::ConnectedState) {
                    socket->write(bytes);
                    socket->flush();
                }
            }
        },
        Qt::BlockingQueuedConnection);
}

QStringList FakeConsole::pushAnswers() const
{
    QMutexLocker lock(&d->mutex);
    return d->pushAnswers;
}

bool FakeConsole::waitForPushAnswers(int count, int timeoutMs) const
{
    return d->waitFor([this, count] { return d->pushAnswers.size() >= count; }, timeoutMs);
}

bool FakeConsole::waitForPushConnections(int count, int timeoutMs) const
{
    return d->waitFor([this, count] { return d->pushConnections >= count; }, timeoutMs);
}
