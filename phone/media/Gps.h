#pragma once

#include <QObject>

// The phone's position. Minimal until the GPS dialog is built: the default
// position only.
class Gps : public QObject
{
    Q_OBJECT
public:
    static Gps *instance();
    void loadPosition();
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

private:
    Gps() = default;
    double m_latitude = 0;
    double m_longitude = 0;
};
