#include "startup/SecondStartClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace {
// Once the answer began, the rest of it follows at once.
constexpr int kHandOverRestMs = 200;

QString handOverPhoneText(const QString &uuid)
{
    return uuid.isEmpty() ? QStringLiteral("this phone") : QStringLiteral("phone %1").arg(uuid);
}
} // namespace

QString SecondStartClient::broughtForwardAnswer()
{
    return QStringLiteral("The window of this phone already runs and was brought to the front.");
}

QString SecondStartClient::stillStartingAnswer()
{
    return QStringLiteral("The window of this phone is still starting.");
}

QByteArray SecondStartClient::handOver(QLocalSocket &socket, const QStringList &positionalArgs, const QString &uuid,
                                       int answerWaitMs)
{
    if (!socket.isValid())
        return "Error: failed to send command!\n";
    const QString request =
        positionalArgs.isEmpty() ? QStringLiteral("activatewindow") : positionalArgs.join(QStringLiteral("##"));
    const bool awaitAnswer = positionalArgs.isEmpty() || positionalArgs.first() != QLatin1String("closevorn");
    socket.write(request.toUtf8());
    socket.flush();
    socket.waitForBytesWritten(writeWaitMs);
    if (!awaitAnswer)
        return "Success!\n";

    QByteArray answer;
    const QDeadlineTimer deadline(answerWaitMs);
    while (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime())));
        answer += socket.readAll();
    }
    answer += socket.readAll();
    if (!answer.isEmpty()) {
        while (socket.waitForReadyRead(kHandOverRestMs))
            answer += socket.readAll();
        return answer + '\n';
    }
    if (socket.state() == QLocalSocket::ConnectedState)
        return QStringLiteral("Error: the window of %1 already runs but did not answer within %2 s.\n")
            .arg(handOverPhoneText(uuid))
            .arg(answerWaitMs / 1000.0)
            .toUtf8();
    return QStringLiteral("Error: the window of %1 already runs but closed the connection without an answer.\n")
        .arg(handOverPhoneText(uuid))
        .toUtf8();
}
