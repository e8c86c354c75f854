/*
 * Reads and fills the position held in VMInfo and sends new positions to the phone as a text
 * command. Sending does not touch the record.
 */
#include "media/Gps.h"

#include "channels/ConfigService.h"
#include "channels/GuestCommands.h"
#include "config/VMInfo.h"

Gps *Gps::instance()
{
    static Gps *gps = new Gps;
    return gps;
}

double Gps::coordinateOf(const QJsonValue &result)
{
    // QString::toDouble reads the C locale's form only.
    return result.toString().toDouble();
}

QByteArray Gps::positionCommand(double latitude, double longitude)
{
    // The default position gives "set_gps 39.915000 116.404000".
    return QByteArrayLiteral("set_gps ") + QByteArray::number(latitude, 'f', 6) + ' '
           + QByteArray::number(longitude, 'f', 6);
}

double Gps::latitude() const
{
    const VMInfo *info = VMInfo::get();
    return info ? double(info->gpsLatitude.load()) : 0.0;
}

double Gps::longitude() const
{
    const VMInfo *info = VMInfo::get();
    return info ? double(info->gpsLongitude.load()) : 0.0;
}

void Gps::loadPosition()
{
    VMInfo *info = VMInfo::get();
    if (!info)
        return;
    // The defaults are stored before the requests go out, so a late reply overwrites them and is
    // never overwritten by them.
    info->gpsLatitude = float(kDefaultLatitude);
    info->gpsLongitude = float(kDefaultLongitude);
    ConfigService *config = ConfigService::getInstance();
    const QString group = QStringLiteral("status");
    // The replies come on the channel's thread; the record outlives the window's services.
    config->getConfig(group, QStringLiteral("gps_latitude"), [](const QJsonValue &result) {
        // The record is looked up again when the reply comes, as it may be gone by then; a pointer
        // captured earlier could dangle.
        if (VMInfo *record = VMInfo::get())
            record->gpsLatitude = float(coordinateOf(result));
    });
    config->getConfig(group, QStringLiteral("gps_longitude"), [](const QJsonValue &result) {
        if (VMInfo *record = VMInfo::get())
            record->gpsLongitude = float(coordinateOf(result));
    });
}

void Gps::sendPosition(double latitude, double longitude)
{
    sendHostCmd(positionCommand(latitude, longitude).constData(), nullptr, true);
}
