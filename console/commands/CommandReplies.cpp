/*
 * Builds the verbs' shared reply texts as plain strings and keeps no state between calls. The
 * errors composed here start with "ERROR: ", and a function that may find nothing to report
 * returns an empty string, which callers read as success or drop when they join lines. The list
 * form of refusal does the joining for the other form and for withUnknownPhones.
 */
#include "commands/CommandReplies.h"

#include "shell/CommandLineHandlers.h"
#include "shell/ServiceResultCodes.h"
#include "web_api/WebApiReply.h"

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

QString requestFailed()
{
    return QStringLiteral("ERROR: network request failed.");
}

QString serviceRefused(int rc)
{
    // The service's own words for a refusal, marked as one: a script tells
    // success from failure by the reply's first word.
    return QStringLiteral("ERROR: ") + errorCodeText(rc);
}

QString serviceSilent(int waitMs)
{
    // Rounds up to whole seconds, so a wait of 1500 ms reads as (1500 + 999) / 1000 = 2 s and a
    // short one does not read as 0 s.
    return QStringLiteral("ERROR: the service did not answer within %1 s; "
                          "it may still carry out the request.")
        .arg((waitMs + 999) / 1000);
}

QString serviceOutcome(const QByteArray &body)
{
    const WebApiReply reply = WebApiReply::parse(body);
    if (!reply.hasRc())
        return requestFailed();
    return reply.rc() == 0 ? QString() : serviceRefused(reply.rc());
}

QString onePhoneOnly(const QString &list)
{
    return QStringLiteral("ERROR: ExecCmd takes one phone, not the list %1.").arg(list);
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
    // The parts "", "a" and "b" become "ERROR: a and b.".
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
    // The unknown ids come first, so the reply starts with "ERROR: " even when the known phones'
    // reply is a success.
    const QString line = refusal({ unknown });
    return reply.isEmpty() ? line : line + QLatin1Char('\n') + reply;
}

} // namespace CommandReplies
