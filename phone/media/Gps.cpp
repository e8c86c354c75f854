#include "media/Gps.h"

Gps *Gps::instance()
{
    static Gps *gps = new Gps;
    return gps;
}

void Gps::loadPosition()
{
    m_latitude = 39.915;
    m_longitude = 116.404;
}
