/*
 * Turns a login request into the list of "key=value" strings that is posted, with the kind
 * choosing the action and the names of the two arguments.
 */
#include "login/LoginRequest.h"

#include "util/SharedHelpers.h"

// Channel and system come first, then the keys of the kind, then the optional ones. A BySmsCode
// request with an empty vid and no token ends in "bd_vid=" and has six entries.
QStringList LoginRequest::params(const QString &vid, const QString &lastToken) const
{
    QStringList keys{QStringLiteral("channel=") + getChannel(), QStringLiteral("system=windows")};
    switch (kind) {
    case ByPhone:
        keys << QStringLiteral("action=login") << QStringLiteral("phonenumber=") + name
             << QStringLiteral("password=") + secret;
        break;
    case BySmsCode:
        keys << QStringLiteral("action=smslogin") << QStringLiteral("phonenumber=") + name
             << QStringLiteral("smscode=") + secret;
        break;
    case ByUserName:
        keys << QStringLiteral("action=login") << QStringLiteral("username=") + name
             << QStringLiteral("password=") + secret;
        break;
    case Child:
        keys << QStringLiteral("action=ramlogin") << QStringLiteral("ramname=") + name
             << QStringLiteral("password=") + secret;
        break;
    }
    if (kind != Child)
        keys << QStringLiteral("bd_vid=") + vid;
    if (!lastToken.isEmpty())
        keys << QStringLiteral("lasttoken=") + lastToken;
    return keys;
}
