/*
 * Lets a second start ask the console that already runs to show its window, and words the message
 * for the user. The starting side sends a request and reads the answer; the running side builds
 * that answer with the name of its display. Comparing that name with the own display decides
 * whether there is anything to tell.
 */
#include "shell/ConsoleHandOver.h"

#include "util/LocalAnswer.h"
#include "util/PrintableText.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QRegularExpression>

#include <sys/socket.h>

namespace ConsoleHandOver {

namespace {
// Both processes build or parse the answer with these two words, so a change breaks the exchange
// between differing builds.
const QString handOverShownWord = QStringLiteral("shown");
const QString handOverSeparator = QStringLiteral("##");
} // namespace

QString displayName(const QString &platform, const QString &x11Display, const QString &waylandDisplay)
{
    // The prefix test also covers platform names such as "wayland-egl"; without a Wayland display
    // name the X11 one is tried next.
    if (platform.startsWith(QLatin1String("wayland")) && !waylandDisplay.isEmpty())
        return waylandDisplay;
    if (!x11Display.isEmpty()) {
        // ":1" and ":1.0" are one display.
        QString display = x11Display;
        display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
        return display;
    }
    return platform;
}

// Needs the QGuiApplication to exist, since the platform name is empty before that.
QString currentDisplayName()
{
    return displayName(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                       qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QByteArray askToComeForward(QLocalSocket &socket, int waitMs)
{
    if (!socket.isValid())
        return QByteArray();
    socket.write("activatewindow");
    socket.flush();
    // The request has to be written out before the write side is shut down, as nothing can be sent
    // afterwards.
    socket.waitForBytesWritten(requestWriteMs);
    // Closing the write side ends the request at once; the console answers
    // once its window is up and then closes.
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    const LocalAnswer answer = LocalAnswer::read(socket, waitMs, LocalAnswer::maxSecondStartBytes);
    // The display it names is printed.
    return answer.outcome == LocalAnswer::Closed ? printableText(answer.bytes) : QByteArray();
}

QByteArray shownAnswer(const QString &display)
{
    // For display ":1" the answer reads "shown##:1".
    return (handOverShownWord + handOverSeparator + display).toUtf8();
}

QString shownOn(const QByteArray &answer)
{
    const QString text = QString::fromUtf8(answer);
    const QString head = handOverShownWord + handOverSeparator;
    return text.startsWith(head) ? text.mid(head.size()) : QString();
}

QString note(const QByteArray &answer, const QString &ownDisplay)
{
    const QString display = shownOn(answer);
    // An empty display stands for no answer, an unknown answer and an answer without a name alike.
    if (display.isEmpty())
        return QStringLiteral("A console already runs for this user; it did not come forward (it may be busy or "
                              "still starting).");
    if (display != ownDisplay)
        return QStringLiteral("A console already runs for this user on display %1; it was brought forward there.")
            .arg(display);
    // An empty note means the window came forward on the user's own display.
    return QString();
}

} // namespace ConsoleHandOver
