#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// One request to the console's command server: connect, write the request,
// close the write side (the console takes the request whole at that end,
// never cut by a pause) and read until the console closes.
struct QuobbOutcome
{
    // TooLarge: the reply passed the cap; reading stopped there.
    enum Kind { Replied, NoConsole, ClosedWithoutReply, TimedOut, TooLarge };
    Kind kind = NoConsole;
    QByteArray reply;
};

// More than a list of every phone or any phone's output: a reply past this is
// not one the console meant.
inline constexpr qint64 kMaxQuobbReplyBytes = 64 * 1024 * 1024;

// The most one read asks for: the reply grows by what came, never by what is
// still allowed.
inline constexpr qint64 kQuobbReadPiece = 64 * 1024;

// Appends what the device has to into, in pieces of at most kQuobbReadPiece,
// stopping one byte past cap; false once into holds more than cap.
bool appendBounded(QIODevice *device, QByteArray *into, qint64 cap);

// timeoutMs 0 waits for ever.
QuobbOutcome exchangeWithConsole(const QString &socketPath, const QByteArray &request, qint64 timeoutMs,
                                 qint64 maxReplyBytes = kMaxQuobbReplyBytes);
// The path of the console's command server for this user.
QString consoleServerPath();
