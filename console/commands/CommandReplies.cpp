#include "commands/CommandReplies.h"

#include "shell/CommandLineHandlers.h"

namespace CommandReplies {

QString notLoggedIn()
{
    return CommandLineHandlers::notLoggedInText();
}

QString uuidNeeded()
{
    return QStringLiteral("ERROR: -i/--uuid is needed.");
}

QString wrongParameters()
{
    return QStringLiteral("ERROR: wrong parameter(s).");
}

QString timedOut()
{
    return QStringLiteral("ERROR: operation timed out.");
}

QString busy()
{
    return QStringLiteral("ERROR: the console is serving as many requests as it takes; try again.");
}

QString refusal(const QString &featureText, const QStringList &withoutFeature, const QStringList &notNormal)
{
    return refusal({ withoutFeature.isEmpty() ? QString() : featureText.arg(withoutFeature.join(QLatin1Char(';'))),
                     notNormal.isEmpty() ? QString()
                                         : QStringLiteral("device(s) %1 are not in normal operation")
                                               .arg(notNormal.join(QLatin1Char(';'))) });
}

QString refusal(const QStringList &parts)
{
    QStringList given = parts;
    given.removeAll(QString());
    if (given.isEmpty())
        return QString();
    return QStringLiteral("ERROR: ") + given.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

QString unknownPhones(const QStringList &uuids, int count, int listed)
{
    return QStringLiteral("unknown device(s) %1 (%2 of %3 ids)")
        .arg(uuids.join(QLatin1Char(';')))
        .arg(count)
        .arg(listed);
}

QString withUnknownPhones(const QString &unknown, const QString &reply)
{
    const QString line = refusal({ unknown });
    return reply.isEmpty() ? line : line + QLatin1Char('\n') + reply;
}

} // namespace CommandReplies
