/*
 * Builds and checks what the two window link channels exchange: end markers, phone ids, enciphered
 * replies and server names. framePush() adds the console's marker itself, while replyPayload()
 * returns bare bytes whose writer must append it.
 */
#include "windowlink/WindowLinkProtocol.h"

#include "config/DevodGlobals.h"
#include "util/StartCmdCipher.h"

#include <QJsonDocument>

namespace WindowLinkProtocol {

const QString &clientEnd()
{
    static const QString marker = QStringLiteral("## CLIENT COMMAND END ##\n");
    return marker;
}

const QString &consoleEnd()
{
    static const QString marker = QStringLiteral("## CONSOLE COMMAND END ##\n");
    return marker;
}

bool isPhoneId(const QString &uuid)
{
    return !uuid.isEmpty() && uuid.size() <= MaxPhoneIdLength;
}

QString textUpToNul(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? bytes.left(end) : bytes);
}

QByteArray replyPayload(const QJsonObject &object)
{
    // Base64 contains no '#', newline or zero byte, so enciphered bytes can never be mistaken for
    // an end marker.
    return encryptorChiperString(QJsonDocument(object).toJson(QJsonDocument::Compact)).toBase64();
}

QByteArray framePush(const QString &command)
{
    return (command + consoleEnd()).toUtf8();
}

QString requestServerName(const QString &suffix)
{
    // The first arg() fills %1 and the second %2, so suffix 7 and project P give DuvurAvorive7_P.
    return QStringLiteral("DuvurAvorive%2_%1").arg(QString::fromLocal8Bit(projectName)).arg(suffix);
}

QString pushServerName(const QString &suffix)
{
    return QStringLiteral("DuvurAvorive2%2_%1").arg(QString::fromLocal8Bit(projectName)).arg(suffix);
}

} // namespace WindowLinkProtocol
