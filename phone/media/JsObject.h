#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the map page may call, as its window object "coordinates": a point
// picked on the map (in the map's datum) becomes the phone's position, and
// the page keeps this phone's favourite places.
class JsObject : public QObject
{
    Q_OBJECT
public:
    explicit JsObject(QObject *parent = nullptr);

    // Where new positions go; Gps::sendPosition unless a test catches them.
    using PositionSender = std::function<void(double latitude, double longitude)>;
    void setPositionSender(PositionSender sender);

    Q_INVOKABLE void jsCallback(double lat, double lng, double alt);
    // type 0 adds, 1 changes, anything else deletes by id.
    Q_INVOKABLE void posCallback(int type, const QString &id, const QString &name, double lat, double lng);

signals:
    void showWaiting(bool bShow);

private:
    PositionSender m_sender;
};
