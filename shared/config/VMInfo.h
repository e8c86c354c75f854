#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The phone window's record of the phone it shows: start parameters, the
// video peer id and the geometry of the picture and the window furniture at
// the UI scale. Filled on the GUI thread before the service threads start;
// they only read it, except peerId, which the video library's thread writes.
class DEVOD_EXPORT VMInfo
{
public:
    VMInfo(const char *uuid, const char *ip, int port, QString token, double scale);
    ~VMInfo();
    VMInfo(const VMInfo &) = delete;
    VMInfo &operator=(const VMInfo &) = delete;

    // The newest record; null when none was made.
    static VMInfo *get();

    // Not zero-terminated.
    char uuid[8];
    // Addresses and URLs are kept whole; the channel layer fits them to its
    // packets' fields.
    QByteArray ip;
    qint32 port;
    char dummyuuid[8];
    QByteArray dummyip;
    qint32 dummyport;
    QByteArray rtcurl;
    qint32 rtcport;
    QByteArray stun;
    std::atomic<qint32> peerId;
    qint32 feature;
    qint32 featuresupport;
    qint32 profileFlags;
    QString token;
    float orientation;
    qint32 orientationAux;
    double sizeFactor;
    qint32 phoneWidth;
    qint32 phoneHeight;
    qint32 scaled28;
    qint32 toolbarSizeDefault;
    qint32 toolbarSize;
    qint32 buttonSizeDefault;
    qint32 buttonSize;
    qint32 scaled10;
    // The phone's position (WGS-84 degrees), the program's only copy: written
    // by the settings channel, the map and the GPS keys' worker, read on the
    // GUI thread; each coordinate is one lock-free 32-bit value.
    std::atomic<float> gpsLatitude;
    std::atomic<float> gpsLongitude;
    bool maximized;
    // The vertical toolbar is open (not collapsed); a new window starts with it open.
    bool toolbarOpen;
    bool volumeFlag;
    // The phone window has completed its initialisation; input handlers act
    // only while it is set.
    bool windowReady = false;

    static VMInfo *mInstance;
};

// The phone id and the dummy id of the current record as text (the 8 bytes up
// to the first zero byte); a null string when no record exists.
DEVOD_EXPORT QString getVmUuid();
DEVOD_EXPORT QString getDummyUuid();
