#include "util/StartParams.h"

#include "util/StartCmdCipher.h"

#include <QJsonDocument>
#include <QJsonValue>

QByteArray encodeStartText(const QJsonObject &params)
{
    return encryptorChiperString(QJsonDocument(params).toJson(QJsonDocument::Compact)).toBase64();
}

QJsonObject decodeStartText(const QByteArray &text, QJsonParseError *error)
{
    QByteArray plain = decryptorChiperString(QByteArray::fromBase64(text));
    const int end = plain.indexOf('\0');
    if (end >= 0)
        plain.truncate(end);
    QJsonParseError localError;
    QJsonParseError *result = error ? error : &localError;
    const QJsonDocument document = QJsonDocument::fromJson(plain, result);
    if (result->error == QJsonParseError::NoError && !document.isObject()) {
        // Valid JSON that is not an object carries no parameters.
        result->error = QJsonParseError::IllegalValue;
        result->offset = 0;
    }
    return document.object();
}

namespace {
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

int number(const QJsonObject &object, const char *key, int defaultValue = 0)
{
    return object.value(QLatin1String(key)).toInt(defaultValue);
}

bool flag(const QJsonObject &object, const char *key, bool defaultValue)
{
    return object.value(QLatin1String(key)).toBool(defaultValue);
}
} // namespace

PhoneStartParams PhoneStartParams::fromJson(const QJsonObject &object)
{
    PhoneStartParams p;
    p.uuid = text(object, "uuid");
    p.orientation = number(object, "orientation");
    p.username = text(object, "username");
    p.token = text(object, "token");
    p.nametag = text(object, "nametag");
    p.ip = text(object, "ip");
    p.port = number(object, "port");
    p.dummyUuid = text(object, "dummyuuid");
    p.dummyIp = text(object, "dummyip");
    p.dummyPort = number(object, "dummyport");
    p.rtcUrl = text(object, "rtcurl");
    p.stun = text(object, "stun");
    const QString sync = text(object, "syncuuids");
    if (!sync.isEmpty())
        p.syncUuids = sync.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    p.featureSupport = number(object, "featuresupport");
    p.module = text(object, "module");
    p.moduleName = text(object, "modulename");
    p.moduleTag = text(object, "moduletag");
    p.canUpgrade = flag(object, "canupgrade", true);
    p.selectOperator = flag(object, "selectoperator", false);
    p.syncOpen = flag(object, "syncopen", false);
    p.suffix = text(object, "suffix");
    p.deviceType = number(object, "devicetype");
    return p;
}

int PhoneStartParams::effectiveDeviceType() const
{
    if (deviceType != -1)
        return deviceType;
    return (module == QLatin1String("A") || module == QLatin1String("B")) ? 0 : 1;
}
