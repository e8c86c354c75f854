#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QStringList>

// The start text the console hands a phone window: a compact JSON object,
// enciphered with the start-argument cipher, in base64. The console builds it
// with encodeStartText; the phone window reads it back with decodeStartText
// and PhoneStartParams::fromJson, which also reads the console's answer to a
// phone switch.
DEVOD_EXPORT QByteArray encodeStartText(const QJsonObject &params);

// Base64 → cipher → JSON (up to the first zero byte). Bad base64, a wrong key
// or bad JSON all end as a parse error in *error.
DEVOD_EXPORT QJsonObject decodeStartText(const QByteArray &text, QJsonParseError *error);

// One phone's start parameters. A missing key or a value of another JSON type
// reads as the default.
struct DEVOD_EXPORT PhoneStartParams
{
    QString uuid;
    int orientation = 0;
    QString username;
    QString token;
    QString nametag;
    QString ip;
    int port = 0;
    QString dummyUuid;
    QString dummyIp;
    int dummyPort = 0;
    QString rtcUrl;
    QString stun;
    QStringList syncUuids;
    int featureSupport = 0;
    QString module;
    QString moduleName;
    QString moduleTag;
    bool canUpgrade = true;
    bool selectOperator = false;
    bool syncOpen = false;
    QString suffix;
    int deviceType = 0;

    static PhoneStartParams fromJson(const QJsonObject &object);
    // deviceType, or for -1 the type the module letter implies.
    int effectiveDeviceType() const;
};
