/*
 * Passes a second start's request to the window that already runs and turns the outcome into the
 * text to print. The request goes out first; unless it is a close request, the reply is then read
 * through LocalAnswer, whose outcome and bytes pick the message.
 */
#include "startup/SecondStartClient.h"

#include "util/LocalAnswer.h"
#include "util/PhoneWindowInstance.h"
#include "util/PrintableText.h"

#include <QLocalSocket>

namespace {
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
                                       int answerWaitMs, int restMs)
{
    if (!socket.isValid())
        return "Error: failed to send command!\n";
    // Arguments "a" and "b" travel as "a##b".
    const QString request =
        positionalArgs.isEmpty() ? QString::fromLatin1(PhoneWindowInstance::activateRequest())
                                : positionalArgs.join(QStringLiteral("##"));
    // Only a first argument of "closevorn" skips the wait, so its "Success!" tells of the sending
    // and not of the window's closing.
    const bool awaitAnswer = positionalArgs.isEmpty() || positionalArgs.first() != QLatin1String("closevorn");
    socket.write(request.toUtf8());
    socket.flush();
    socket.waitForBytesWritten(writeWaitMs);
    if (!awaitAnswer)
        return "Success!\n";

    const LocalAnswer answer
        = LocalAnswer::read(socket, answerWaitMs, LocalAnswer::maxSecondStartBytes, restMs);
    const QString phone = handOverPhoneText(uuid);
    // Dividing by 1000.0 keeps fractions: 30000 prints as 30, 1500 as 1.5.
    const QString waited = QString::number(answerWaitMs / 1000.0);
    switch (answer.outcome) {
    case LocalAnswer::Closed:
    case LocalAnswer::Paused:
        // A pause counts as the end just as a close does, so a window that keeps its connection
        // open still gets its answer printed.
        if (!answer.bytes.isEmpty())
            return printableText(answer.bytes) + '\n';
        return QStringLiteral("Error: the window of %1 already runs but closed the connection without an answer.\n")
            .arg(phone)
            .toUtf8();
    case LocalAnswer::TooLarge:
        return QStringLiteral("Error: the window of %1 already runs but answered with more than %2 bytes.\n")
            .arg(phone)
            .arg(LocalAnswer::maxSecondStartBytes)
            .toUtf8();
    case LocalAnswer::TimedOut:
        break;
    }
    // Reached only after a time-out; bytes that did arrive are not printed, since the answer may
    // be cut short.
    if (answer.bytes.isEmpty())
        return QStringLiteral("Error: the window of %1 already runs but did not answer within %2 s.\n")
            .arg(phone, waited)
            .toUtf8();
    return QStringLiteral("Error: the window of %1 already runs but did not end its answer within %2 s.\n")
        .arg(phone, waited)
        .toUtf8();
}
