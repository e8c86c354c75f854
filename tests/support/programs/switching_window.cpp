// Stands in for a phone window as the console sees it: reads its start text
// on standard input, serves its phone's single-instance server and registers
// on the console's window link. With SWITCHING_WINDOW_TO set it then asks the
// console to switch to that phone ("switchnext") and, as a window does after
// its switch, serves its single-instance server under the phone the console's
// answer names. Each request to come forward is answered. What it does is
// written to the file named by SWITCHING_WINDOW_FILE, a line each: "serving
// <phone>", "asked <phone> <request>". Runs until it is ended.
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "util/PhoneWindowInstance.h"
#include "util/StartParams.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstdio>

#include <unistd.h>

namespace {
constexpr int kSwitchingWindowWaitMs = 60000;
const QByteArray kSwitchingWindowRequestEnd("## CLIENT COMMAND END ##\n");
const QByteArray kSwitchingWindowAnswerEnd("## CONSOLE COMMAND END ##\n");

void note(const QString &line)
{
    QFile file(QString::fromLocal8Bit(qgetenv("SWITCHING_WINDOW_FILE")));
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

// The console's answer to one request on the window link, without its marker.
QByteArray askConsole(QLocalSocket &link, const QString &request)
{
    link.write(request.toUtf8() + kSwitchingWindowRequestEnd);
    link.flush();
    QByteArray answer;
    const QDeadlineTimer deadline(kSwitchingWindowWaitMs);
    while (!answer.contains(kSwitchingWindowAnswerEnd) && !deadline.hasExpired()) {
        if (link.bytesAvailable() == 0 && !link.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += link.readAll();
    }
    return answer.left(answer.indexOf(kSwitchingWindowAnswerEnd));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QByteArray text;
    char piece[4096];
    for (ssize_t n; (n = ::read(STDIN_FILENO, piece, sizeof piece)) > 0;)
        text.append(piece, int(n));
    QJsonParseError error;
    const QJsonObject params = decodeStartText(text.trimmed(), &error);
    QString uuid = params.value(QStringLiteral("uuid")).toString();
    if (error.error != QJsonParseError::NoError || uuid.isEmpty())
        return 2;

    UserLocalServer server;
    QObject::connect(&server, &UserLocalServer::newConnection, [&server, &uuid] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &uuid] {
                note(QStringLiteral("asked %1 %2").arg(uuid, QString::fromUtf8(socket->readAll())));
                socket->write("brought forward");
                socket->disconnectFromServer();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    if (!server.listenForUser(PhoneWindowInstance::serverName(uuid)))
        return 3;
    note(QStringLiteral("serving ") + uuid);

    const QString suffix = params.value(QStringLiteral("suffix")).toString();
    QLocalSocket link;
    link.connectToServer(UserLocalServer::socketPath(
        QStringLiteral("DuvurAvorive%1_%2").arg(suffix, QString::fromLocal8Bit(projectName))));
    if (!link.waitForConnected(kSwitchingWindowWaitMs))
        return 4;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    askConsole(link, QStringLiteral("getinitparam##%1##%2").arg(uuid, pid));

    const QString target = QString::fromLocal8Bit(qgetenv("SWITCHING_WINDOW_TO"));
    if (!target.isEmpty()) {
        const QByteArray answer
            = askConsole(link, QStringLiteral("switchnext##%1##%2##%3").arg(pid, uuid, target));
        const QString next = decodeStartText(answer, &error).value(QStringLiteral("uuid")).toString();
        if (error.error != QJsonParseError::NoError || next.isEmpty())
            return 5;
        server.close();
        uuid = next;
        if (!server.listenForUser(PhoneWindowInstance::serverName(uuid)))
            return 6;
        note(QStringLiteral("serving ") + uuid);
    }
    return app.exec();
}
