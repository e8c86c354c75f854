#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>

// The phone's position: loading it from the phone and sending a new one. The
// position itself lives in VMInfo, the one copy the map, the GPS keys and the
// settings replies all use.
class Gps : public QObject
{
    Q_OBJECT
public:
    static Gps *instance();
    // Sets the default position and asks the phone for the one it keeps;
    // the replies overwrite each coordinate when they come.
    void loadPosition();
    // Sends "set_gps" on the host-command channel, mirrored to synchronised
    // phones; the reply is not looked at. Any thread.
    void sendPosition(double latitude, double longitude);
    // The current position (0 without a phone record).
    double latitude() const;
    double longitude() const;

    static constexpr double kDefaultLatitude = 39.915;
    static constexpr double kDefaultLongitude = 116.404;

    // A coordinate as the phone's settings reply gives it: a numeric text,
    // 0 for anything else.
    static double coordinateOf(const QJsonValue &result);
    // "set_gps <lat> <lng>", six decimals each and a decimal point whatever
    // the locale.
    static QByteArray positionCommand(double latitude, double longitude);

private:
    Gps() = default;
};
