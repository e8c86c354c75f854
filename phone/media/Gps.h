#pragma once

#include <QJsonValue>
#include <QObject>

#include <atomic>

// The phone's position. Written by the settings channel's replies and read on
// the GUI thread: each coordinate is one atomic value.
class Gps : public QObject
{
    Q_OBJECT
public:
    static Gps *instance();
    // Sets the default position and asks the phone for the one it keeps;
    // the replies overwrite each coordinate when they come.
    void loadPosition();
    double latitude() const { return m_latitude.load(); }
    double longitude() const { return m_longitude.load(); }

    // A coordinate as the phone's settings reply gives it: a numeric text,
    // 0 for anything else.
    static double coordinateOf(const QJsonValue &result);

private:
    Gps() = default;
    std::atomic<double> m_latitude{0};
    std::atomic<double> m_longitude{0};
};
