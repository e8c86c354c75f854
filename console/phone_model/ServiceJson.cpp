/*
 * Reads string-valued JSON members; the number readers convert what text() returns, so "5" gives 5
 * but a bare JSON number 5 gives 0.
 */
#include "phone_model/ServiceJson.h"

#include <QJsonValue>

namespace ServiceJson {

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int toInt(const QJsonObject &object, const char *key)
{
    return text(object, key).toInt();
}

qint64 toInt64(const QJsonObject &object, const char *key)
{
    return text(object, key).toLongLong();
}

} // namespace ServiceJson
