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

// Phone ids are a few characters (the agents tell phones apart by their
// first 8 bytes); what a peer gives as one is refused past this length.
constexpr int MaxPhoneIdLength = 64;
// A phone id: not empty and not longer than any phone's.
bool isPhoneId(const QString &uuid);
// The "getinitparam" answer to a registration that is refused outright (no
// phone id, or more phones than one window registers): nothing is kept.
constexpr int RcRefused = -4;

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
