#include "media/Gps.h"

#include "channels/ConfigService.h"

namespace {
constexpr double kDefaultLatitude = 39.915;
constexpr double kDefaultLongitude = 116.404;
} // namespace

Gps *Gps::instance()
{
    static Gps *gps = new Gps;
    return gps;
}

double Gps::coordinateOf(const QJsonValue &result)
{
    return result.toString().toDouble();
}

void Gps::loadPosition()
{
    m_latitude = kDefaultLatitude;
    m_longitude = kDefaultLongitude;
    ConfigService *config = ConfigService::getInstance();
    const QString group = QStringLiteral("status");
    config->getConfig(group, QStringLiteral("gps_latitude"),
                      [this](const QJsonValue &result) { m_latitude = coordinateOf(result); });
    config->getConfig(group, QStringLiteral("gps_longitude"),
                      [this](const QJsonValue &result) { m_longitude = coordinateOf(result); });
}
