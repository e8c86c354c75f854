#pragma once

#include <QString>

// A favourite map position of one phone.
struct PositionInfo
{
    // The map page's id of the position; several rows may share it.
    QString pointId;
    QString vmName;
    QString posName;
    double lat = 0;
    double lng = 0;
};
