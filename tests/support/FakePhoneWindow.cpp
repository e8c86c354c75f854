/*
 * Connects to the console's local sockets from a worker thread and plays a phone window. The
 * request socket sends what the test queues and collects the answers; the push socket records each
 * push and answers it from pushAnswers first, then from the simulated frame. Sockets and read
 * buffers are used only on the worker thread, reached through onThread, while the state that tests
 * set or read is guarded by the mutex. Messages from the console end in kAnswerEnd, those built
 * here in kRequestEnd.
 */
#include "FakePhoneWindow.h"
#include "LinkMarkers.h"

#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "util/StartCmdCipher.h"
#include "util/WindowFrameText.h"
#include "TestWaits.h"

#include <QHash>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {
using LinkMarkers::kAnswerEnd;
using LinkMarkers::kRequestEnd;
constexpr int connectTimeoutMs = TestWaits::channelLinked;

// The placeholders are out of order: base "DuvurAvorive", suffix "7" and project "demo" give
// "DuvurAvorive7_demo".
QString channelPath(const char *base, const QString &suffix)
{
    return UserLocalServer::socketPath(
        QStringLiteral("%1%3_%2").arg(QLatin1String(base), QString::fromLocal8Bit(projectName), suffix));
}
} // namespace

struct FakePhoneWindow::Private
{
    QThread thread;
    QObject *home = nullptr;
    QLocalSocket *requestSocket = nullptr;
    QLocalSocket *pushSocket = nullptr;
    QByteArray requestBuffer;
    QByteArray pushBuffer;

    mutable QMutex mutex;
    // Set once by the constructor; later disconnects change only pushOpen and requestOpen.
    bool connected = false;
    bool pushOpen = false;
    bool requestOpen = false;
    QList<QByteArray> answers;
    QStringList pushes;
    QHash<QString, QByteArray> pushAnswers;
    bool hasFrame = false;
    QRect frame;
    bool minimised = false;
    int questionsLeft = -1; // -1: never gone
    bool silent = false;
    bool holding = false;
    QByteArray held;

    // Under the mutex. False when the word is not one a framed window answers.
    bool frameAnswer(const QStringList &tokens, QByteArray *answer)
    {
        static const QStringList words{"gethwnd", "getwindowrect", "restorewindow", "placewindow",
                                       "setwindowgeometry"};
        const QString word = tokens.first().toLower();
        if (!hasFrame || !words.contains(word))
            return false;
        answer->clear();
        // True with an empty answer still sends a bare end marker, while false sends nothing.
        // After vanishAfter(2) two questions are answered and later ones end here, as the count
        // stays at 0.
        if (questionsLeft == 0)
            return true;
        if (questionsLeft > 0)
            --questionsLeft;
        auto number = [&tokens](int i) { return tokens.value(i).toInt(); };
        if (word == QLatin1String("gethwnd")) {
            *answer = "4711";
        } else if (word == QLatin1String("getwindowrect")) {
            *answer = WindowFrameText{frame, minimised}.format();
        } else if (word == QLatin1String("restorewindow")) {
            minimised = false;
            *answer = "1";
        } else if (word == QLatin1String("placewindow") && tokens.size() >= 3) {
            minimised = false;
            frame.moveTopLeft(QPoint(number(1), number(2)));
            *answer = "1";
        } else if (word == QLatin1String("setwindowgeometry") && tokens.size() >= 5 && number(1) > 0) {
            // Tokens are width, height, x and y. With a 200x100 frame,
            // "setwindowgeometry##400##0##10##20" takes the height from the aspect, 100 * 400 /
            // 200 = 200, moves the frame to (10, 20) and answers "200"; multiplying first keeps
            // the integer division from losing the ratio.
            const int width = number(1);
            const int height = number(2) > 0 ? number(2) : frame.height() * width / frame.width();
            frame = QRect(number(3), number(4), width, height);
            *answer = QByteArray::number(height);
        } else {
            *answer = "-1";
        }
        return true;
    }

    // Queued calls run in the order posted, after the caller may have moved on, so they must
    // capture by value. Only blocking calls may refer to the caller's locals.
    template <typename F>
    void onThread(F f, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        QMetaObject::invokeMethod(home, f, type);
    }

    // A read may end inside an answer or its marker: the loop takes whole answers out and the rest
    // stays in requestBuffer for the next read.
    void readAnswers()
    {
        requestBuffer += requestSocket->readAll();
        int end;
        while ((end = requestBuffer.indexOf(kAnswerEnd)) >= 0) {
            QMutexLocker lock(&mutex);
            answers << requestBuffer.left(end);
            requestBuffer.remove(0, end + kAnswerEnd.size());
        }
    }

    void readPushes()
    {
        pushBuffer += pushSocket->readAll();
        int end;
        while ((end = pushBuffer.indexOf(kAnswerEnd)) >= 0) {
            const QString push = QString::fromUtf8(pushBuffer.left(end));
            pushBuffer.remove(0, end + kAnswerEnd.size());
            QByteArray answer;
            bool answered = false;
            {
                QMutexLocker lock(&mutex);
                pushes << push;
                // The push is already recorded, so a silent window still shows it in pushes(), and
                // the question does not count towards vanishAfter.
                if (silent)
                    continue;
                // The key is the text before the first "##", in lower case: "GetWindowRect##1"
                // looks up "getwindowrect". An empty stored answer counts as none, so the frame is
                // asked next.
                answer = pushAnswers.value(push.section(QStringLiteral("##"), 0, 0).toLower());
                if (answer.isEmpty())
                    answered = frameAnswer(push.split(QStringLiteral("##")), &answer);
            }
            if (answered || !answer.isEmpty()) {
                QMutexLocker lock(&mutex);
                if (holding) {
                    held += answer + kRequestEnd;
                    continue;
                }
                pushSocket->write(answer + kRequestEnd);
                pushSocket->flush();
            }
        }
    }
};

FakePhoneWindow::FakePhoneWindow(const QString &suffix, const QString &uuid, Channels channels)
    : d(new Private)
{
    d->pushAnswers.insert(QStringLiteral("getuuid"), uuid.toLocal8Bit());
    d->home = new QObject;
    d->home->moveToThread(&d->thread);
    d->thread.start();
    d->onThread(
        [this, suffix, channels] {
            // An unwanted channel leaves its socket null and ok true, so isConnected reports only
            // on the channels asked for.
            bool ok = true;
            if (channels != PushChannelOnly) {
                d->requestSocket = new QLocalSocket(d->home);
                QObject::connect(d->requestSocket, &QLocalSocket::readyRead, d->home, [this] { d->readAnswers(); });
                QObject::connect(d->requestSocket, &QLocalSocket::disconnected, d->home, [this] {
                    QMutexLocker lock(&d->mutex);
                    d->requestOpen = false;
                });
                d->requestSocket->connectToServer(channelPath("DuvurAvorive", suffix));
                // Handlers that lock the mutex can run inside this wait, so the lock is taken only
                // afterwards.
                const bool requestOk = d->requestSocket->waitForConnected(connectTimeoutMs);
                QMutexLocker lock(&d->mutex);
                d->requestOpen = requestOk;
                ok = requestOk && ok;
            }
            if (channels != RequestChannelOnly) {
                d->pushSocket = new QLocalSocket(d->home);
                QObject::connect(d->pushSocket, &QLocalSocket::readyRead, d->home, [this] { d->readPushes(); });
                QObject::connect(d->pushSocket, &QLocalSocket::disconnected, d->home, [this] {
                    QMutexLocker lock(&d->mutex);
                    d->pushOpen = false;
                });
                d->pushSocket->connectToServer(channelPath("DuvurAvorive2", suffix));
                const bool pushOk = d->pushSocket->waitForConnected(connectTimeoutMs);
                QMutexLocker lock(&d->mutex);
                d->pushOpen = pushOk;
                ok = pushOk && ok;
            }
            QMutexLocker lock(&d->mutex);
            d->connected = ok;
        },
        Qt::BlockingQueuedConnection);
}

FakePhoneWindow::~FakePhoneWindow()
{
    // home and its child sockets must be deleted on their own thread, and before quit, since the
    // blocking call needs the event loop running.
    d->onThread([this] { delete d->home; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

bool FakePhoneWindow::isConnected() const
{
    QMutexLocker lock(&d->mutex);
    return d->connected;
}

void FakePhoneWindow::sendRequest(const QString &command)
{
    writeRaw(command.toUtf8() + kRequestEnd);
}

// Returns without waiting for the write; the bytes are dropped when the request socket is absent
// or not connected.
void FakePhoneWindow::writeRaw(const QByteArray &bytes)
{
    d->onThread([this, bytes] {
        if (d->requestSocket && d->requestSocket->state() == QLocalSocket::ConnectedState) {
            d->requestSocket->write(bytes);
            d->requestSocket->flush();
        }
    });
}

QList<QByteArray> FakePhoneWindow::answers() const
{
    QMutexLocker lock(&d->mutex);
    return d->answers;
}

// Queued behind earlier requests; requestChannelOpen turns false only when the socket reports the
// disconnect.
void FakePhoneWindow::closeRequestChannel()
{
    d->onThread([this] {
        if (d->requestSocket)
            d->requestSocket->disconnectFromServer();
    });
}

void FakePhoneWindow::setPushAnswer(const QString &word, const QByteArray &answer)
{
    QMutexLocker lock(&d->mutex);
    d->pushAnswers.insert(word.toLower(), answer);
}

void FakePhoneWindow::setFrame(const QRect &frame, bool minimised)
{
    QMutexLocker lock(&d->mutex);
    d->hasFrame = true;
    d->frame = frame;
    d->minimised = minimised;
}

QRect FakePhoneWindow::frame() const
{
    QMutexLocker lock(&d->mutex);
    return d->frame;
}

bool FakePhoneWindow::isMinimised() const
{
    QMutexLocker lock(&d->mutex);
    return d->minimised;
}

// A negative count never runs out, and 0 means gone from the next question. Words answered from
// pushAnswers do not use it up.
void FakePhoneWindow::vanishAfter(int questions)
{
    QMutexLocker lock(&d->mutex);
    d->questionsLeft = questions;
}

void FakePhoneWindow::setSilent(bool silent)
{
    QMutexLocker lock(&d->mutex);
    d->silent = silent;
}

// Blocks until the kept bytes are handed to the socket. Running on the push socket's thread, it
// cannot fall between an answer being built and sent.
void FakePhoneWindow::holdAnswers(bool hold)
{
    d->onThread(
        [this, hold] {
            QMutexLocker lock(&d->mutex);
            d->holding = hold;
            if (hold || d->held.isEmpty() || !d->pushSocket)
                return;
            d->pushSocket->write(d->held);
            d->pushSocket->flush();
            d->held.clear();
        },
        Qt::BlockingQueuedConnection);
}

QStringList FakePhoneWindow::pushes() const
{
    QMutexLocker lock(&d->mutex);
    return d->pushes;
}

bool FakePhoneWindow::pushChannelOpen() const
{
    QMutexLocker lock(&d->mutex);
    return d->pushOpen;
}

bool FakePhoneWindow::requestChannelOpen() const
{
    QMutexLocker lock(&d->mutex);
    return d->requestOpen;
}

QByteArray FakePhoneWindow::payloadJson(const QByteArray &payload)
{
    return decryptorChiperString(QByteArray::fromBase64(payload));
}

// A payload that does not hold a JSON object gives an empty object.
QJsonObject FakePhoneWindow::decodePayload(const QByteArray &payload)
{
    return QJsonDocument::fromJson(payloadJson(payload)).object();
}
