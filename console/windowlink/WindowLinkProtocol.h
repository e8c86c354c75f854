#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The bytes of the console's side of the window link: framing of requests,
// answers and pushes, and the enciphered JSON reply payload. No sockets here.
namespace WindowLinkProtocol {

// Ends every message a phone window sends, on either channel.
const QString &clientEnd();
// Ends every message the console sends, on either channel.
const QString &consoleEnd();

// UTF-8 text up to the first zero byte.
QString textUpToNul(const QByteArray &bytes);

// Compact JSON, enciphered with the start-argument cipher, as base64.
QByteArray replyPayload(const QJsonObject &object);

// A push or question: the text followed by the console's marker, as UTF-8.
QByteArray framePush(const QString &command);

// The two server names for a console instance suffix.
QString requestServerName(const QString &suffix);
QString pushServerName(const QString &suffix);

} // namespace WindowLinkProtocol
