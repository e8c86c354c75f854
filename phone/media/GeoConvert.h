#pragma once

// Conversions between the phone's datum (WGS-84), the national grid datum
// (GCJ-02) and the map page's datum (BD-09). Pairs are (latitude, longitude).
class GeoConvert
{
public:
    struct LatLng
    {
        double lat;
        double lng;
    };

    static bool outOfChina(double lat, double lng);
    static double transformLat(double x, double y);
    static double transformLng(double x, double y);
    static LatLng wgs84ToGcj02(double lat, double lng);
    // One correction step, not an exact inverse.
    static LatLng gcj02ToWgs84(double lat, double lng);
    static LatLng gcj02ToBd09(double lat, double lng);
    static LatLng bd09ToGcj02(double lat, double lng);
    static LatLng wgs84ToBd09(double lat, double lng);
    static LatLng bd09ToWgs84(double lat, double lng);
};
