/*
 * Builds the frames, server names and socket paths of the console link. A command goes out as
 * UTF-8 with the request marker behind it. Each path is made from a server name, which joins the
 * project name and the suffix.
 */
#include "startup/ConsoleLinkProtocol.h"

#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"

namespace ConsoleLinkProtocol {

const QByteArray &requestEnd()
{
    static const QByteArray marker("## CLIENT COMMAND END ##\n");
    return marker;
}

const QByteArray &answerEnd()
{
    static const QByteArray marker("## CONSOLE COMMAND END ##\n");
    return marker;
}

QByteArray frameRequest(const QString &command)
{
    return command.toUtf8() + requestEnd();
}

QString answerText(const QByteArray &bytes)
{
    // A zero at index 0 gives an empty text; without a zero byte all the bytes are decoded.
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? bytes.left(end) : bytes);
}

QString requestServerName(const QString &suffix)
{
    // The first arg fills %1, at the end: suffix "7" and project "P" give "DuvurAvorive7_P".
    return QStringLiteral("DuvurAvorive%2_%1").arg(QString::fromLocal8Bit(projectName)).arg(suffix);
}

QString pushServerName(const QString &suffix)
{
    return QStringLiteral("DuvurAvorive2%2_%1").arg(QString::fromLocal8Bit(projectName)).arg(suffix);
}

namespace {
// The suffix comes from outside: it must not lead out of the runtime folder.
QString pathOf(const QString &name)
{
    // A null path stands for a refused name; callers get it unchanged.
    if (name.contains(QLatin1Char('/')))
        return QString();
    return UserLocalServer::socketPath(name);
}
} // namespace

QString requestServerPath(const QString &suffix)
{
    return pathOf(requestServerName(suffix));
}

QString pushServerPath(const QString &suffix)
{
    return pathOf(pushServerName(suffix));
}

QString registrationCommand(const QString &uuid, qint64 pid)
{
    return QStringLiteral("getinitparam##%1##%2").arg(uuid).arg(pid);
}

} // namespace ConsoleLinkProtocol
