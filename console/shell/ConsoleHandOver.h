#pragma once

#include <QByteArray>
#include <QString>

class QLocalSocket;

// What a second start of the console and the running console say to each
// other about bringing the running one forward. The second start hands over
// "activatewindow"; the running console answers once it brought its window
// up, naming the display it shows on, so that the second start can tell the
// user when that is not a display they look at, or when nothing came forward.
namespace ConsoleHandOver {

// How long a second start waits for the running console's answer.
constexpr int answerWaitMs = 5000;
// How long it waits for its request to leave.
constexpr int requestWriteMs = 1000;

// Over a connected socket to the running console: hands over
// "activatewindow" and returns the answer, read until the console closes the
// connection, within waitMs. Empty when none came in time, or when what came
// is too long to be one.
QByteArray askToComeForward(QLocalSocket &socket, int waitMs = answerWaitMs);

// The display this process shows on: $WAYLAND_DISPLAY on Wayland, else
// $DISPLAY without its screen number, else the platform's name.
QString displayName(const QString &platform, const QString &x11Display, const QString &waylandDisplay);
// The same for this process, once its application object exists.
QString currentDisplayName();

// "shown##<display>": the running console's window came up on that display.
QByteArray shownAnswer(const QString &display);
// The display named in such an answer; empty for any other answer.
QString shownOn(const QByteArray &answer);

// The one line a second start prints, or nothing when the running console
// came up on the display it was started on.
QString note(const QByteArray &answer, const QString &ownDisplay);

} // namespace ConsoleHandOver
