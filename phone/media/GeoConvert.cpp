/*
 * Converts coordinates between three datums. The WGS-84 to GCJ-02 step adds an offset computed
 * from polynomials and sines, and its reverse estimates that offset from the already shifted
 * point. The BD-09 steps work in polar form, and the two direct WGS-84 and BD-09 conversions chain
 * through GCJ-02.
 */
#include "media/GeoConvert.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kXPi = 52.35987755982988;
// The Krasovsky 1940 ellipsoid: semi-major axis and first eccentricity squared.
constexpr double kA = 6378245.0;
constexpr double kEe = 0.006693421622965943;
} // namespace

// A plain latitude and longitude box, not a border: places in it that belong to neighbouring
// countries are shifted too.
bool GeoConvert::outOfChina(double lat, double lng)
{
    return lng < 72.004 || lng > 137.8347 || lat < 0.8293 || lat > 55.8271;
}

double GeoConvert::transformLat(double x, double y)
{
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return result;
}

double GeoConvert::transformLng(double x, double y)
{
    double result = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return result;
}

GeoConvert::LatLng GeoConvert::wgs84ToGcj02(double lat, double lng)
{
    if (outOfChina(lat, lng))
        return {lat, lng};
    double dLat = transformLat(lng - 105.0, lat - 35.0);
    double dLng = transformLng(lng - 105.0, lat - 35.0);
    const double r = lat / 180.0 * kPi;
    const double m = 1 - kEe * std::sin(r) * std::sin(r);
    const double s = std::sqrt(m);
    // Turns an offset in metres into degrees by dividing by the length of one degree at this
    // latitude. On the equator a degree of longitude is 6378245 * pi / 180, about 111321 metres;
    // the cosine shortens it further north.
    dLat = dLat * 180.0 / ((kA * (1 - kEe)) / (m * s) * kPi);
    dLng = dLng * 180.0 / (kA / s * std::cos(r) * kPi);
    return {lat + dLat, lng + dLng};
}

GeoConvert::LatLng GeoConvert::gcj02ToWgs84(double lat, double lng)
{
    const LatLng g = wgs84ToGcj02(lat, lng);
    // Takes the forward offset off the input: if 30 converts to 30.002, the result is 29.998.
    return {2 * lat - g.lat, 2 * lng - g.lng};
}

GeoConvert::LatLng GeoConvert::gcj02ToBd09(double lat, double lng)
{
    // Longitude is x and latitude is y here; radius and angle are nudged slightly before the fixed
    // shift.
    const double z = std::sqrt(lng * lng + lat * lat) + 0.00002 * std::sin(lat * kXPi);
    const double theta = std::atan2(lat, lng) + 0.000003 * std::cos(lng * kXPi);
    return {z * std::sin(theta) + 0.006, z * std::cos(theta) + 0.0065};
}

GeoConvert::LatLng GeoConvert::bd09ToGcj02(double lat, double lng)
{
    const double x = lng - 0.0065;
    const double y = lat - 0.006;
    const double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kXPi);
    const double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kXPi);
    return {z * std::sin(theta), z * std::cos(theta)};
}

// Outside the box the first step changes nothing, but the BD-09 shift still applies.
GeoConvert::LatLng GeoConvert::wgs84ToBd09(double lat, double lng)
{
    const LatLng g = wgs84ToGcj02(lat, lng);
    return gcj02ToBd09(g.lat, g.lng);
}

GeoConvert::LatLng GeoConvert::bd09ToWgs84(double lat, double lng)
{
    const LatLng g = bd09ToGcj02(lat, lng);
    return gcj02ToWgs84(g.lat, g.lng);
}
