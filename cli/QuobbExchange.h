#pragma once

#include "util/BoundedRead.h"

#include <QByteArray>
#include <QString>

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

// The most one read of the reply asks for (appendBounded's piece).
inline constexpr qint64 kQuobbReadPiece = kBoundedReadPiece;

// timeoutMs 0 waits for ever.
QuobbOutcome exchangeWithConsole(const QString &socketPath, const QByteArray &request, qint64 timeoutMs,
                                 qint64 maxReplyBytes = kMaxQuobbReplyBytes);
// The path of the console's command server for this user.
QString consoleServerPath();
