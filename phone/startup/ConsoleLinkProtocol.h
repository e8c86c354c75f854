#pragma once

#include <QByteArray>
#include <QString>

// Framing of the two local channels between a phone window and its console.
namespace ConsoleLinkProtocol {

// Ends every message the window sends, on either channel.
const QByteArray &requestEnd();
// Ends every message the console sends, on either channel.
const QByteArray &answerEnd();

QByteArray frameRequest(const QString &command);
// UTF-8 text up to the first zero byte.
QString answerText(const QByteArray &bytes);

// Server names, before the runtime folder is put in front.
QString requestServerName(const QString &suffix);
QString pushServerName(const QString &suffix);
// The paths the window connects to; the console listens on the same through
// UserLocalServer::listenForUser(name).
QString requestServerPath(const QString &suffix);
QString pushServerPath(const QString &suffix);

// "getinitparam##<uuid>##<pid>".
QString registrationCommand(const QString &uuid, qint64 pid);

} // namespace ConsoleLinkProtocol
