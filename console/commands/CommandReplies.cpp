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

QString refusal(const QString &featureText, const QStringList &withoutFeature, const QStringList &notNormal)
{
    if (withoutFeature.isEmpty() && notNormal.isEmpty())
        return QString();
    QString text = QStringLiteral("ERROR: ");
    if (!withoutFeature.isEmpty())
        text += featureText.arg(withoutFeature.join(QLatin1Char(';')));
    if (!withoutFeature.isEmpty() && !notNormal.isEmpty())
        text += QStringLiteral(" and ");
    if (!notNormal.isEmpty())
        text += QStringLiteral("device(s) %1 are not in normal operation")
                    .arg(notNormal.join(QLatin1Char(';')));
    return text + QLatin1Char('.');
}

} // namespace CommandReplies
