#pragma once

#include <QByteArray>
#include <QString>

// One request to the console's command server: connect, write the request
// in one write, keep the connection open (the server takes the request once
// the line has been quiet) and read until the console closes.
struct QuobbOutcome
{
    enum Kind { Replied, NoConsole, ClosedWithoutReply, TimedOut };
    Kind kind = NoConsole;
    QByteArray reply;
};

// timeoutMs 0 waits for ever.
QuobbOutcome exchangeWithConsole(const QString &socketPath, const QByteArray &request, qint64 timeoutMs);
// The path of the console's command server for this user.
QString consoleServerPath();
