/*
 * Turns a request's account, action and joined key and value strings into one ordered parameter
 * list, ready for signing.
 */
#include "web_api/GuestRequest.h"

#include "util/SharedHelpers.h"

const QString GuestRequest::kListSeparator = QStringLiteral(":::");

RequestParams GuestRequest::buildParams(const QString &username, const QString &usertoken, const QString &action,
                                        const QString &uuid, const QString &key, const QString &value)
{
    RequestParams params;
    params.append({QStringLiteral("accesstoken"), usertoken});
    params.append({QStringLiteral("action"), action});
    params.append({QStringLiteral("channel"), getChannel()});
    params.append({QStringLiteral("username"), username});
    params.append({QStringLiteral("system"), QStringLiteral("windows")});
    if (!uuid.isEmpty())
        params.append({QStringLiteral("guestuuid"), uuid});
    const QStringList keys = key.split(kListSeparator);
    const QStringList values = value.split(kListSeparator);
    for (int i = 0; i < keys.size(); ++i) {
        // Pairs by position: keys "a:::b" with value "1" give a=1 and b with an empty value,
        // because a missing value reads as empty. An empty key is dropped with its value.
        if (!keys.at(i).isEmpty())
            params.append({keys.at(i), values.value(i)});
    }
    return params;
}
