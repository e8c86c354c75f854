#pragma once

#include <QJsonObject>
#include <QString>

// The service sends every value of the device list and of the account
// information as a JSON string. A value of another JSON type, or a missing
// key, reads as empty text; a failed decimal conversion gives 0.
namespace ServiceJson {
QString text(const QJsonObject &object, const char *key);
int toInt(const QJsonObject &object, const char *key);
qint64 toInt64(const QJsonObject &object, const char *key);
} // namespace ServiceJson
