/*
 * Acts on what the map page reports: picked points are converted to WGS-84, stored and sent on,
 * while favourites go to the database unconverted.
 */
#include "media/JsObject.h"

#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "media/GeoConvert.h"
#include "media/Gps.h"

JsObject::JsObject(QObject *parent)
    : QObject(parent)
    , m_sender([](double latitude, double longitude) { Gps::instance()->sendPosition(latitude, longitude); })
{
}

void JsObject::setPositionSender(PositionSender sender)
{
    m_sender = std::move(sender);
}

void JsObject::jsCallback(double lat, double lng, double alt)
{
    Q_UNUSED(alt)
    const GeoConvert::LatLng wgs = GeoConvert::bd09ToWgs84(lat, lng);
    // Without a VMInfo the position is still sent below, only not stored.
    if (VMInfo *info = VMInfo::get()) {
        info->gpsLatitude = float(wgs.lat);
        info->gpsLongitude = float(wgs.lng);
    }
    // The phone gets the exact numbers, not the stored floats.
    if (m_sender)
        m_sender(wgs.lat, wgs.lng);
}

void JsObject::posCallback(int type, const QString &id, const QString &name, double lat, double lng)
{
    // The phone's id ties the favourite to this phone; deleting uses the place's id alone.
    const PositionInfo info{id, getVmUuid(), name, lat, lng};
    AppDbManager *db = AppDbManager::getInstance();
    if (type == 0)
        db->insertPos(info);
    else if (type == 1)
        db->updatePos(info);
    else
        db->deletePos(id);
}
