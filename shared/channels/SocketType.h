#pragma once

#include <QMetaType>

// Kinds of phone channel. 16 is not a channel; values above 18 are invalid.
// The type is fixed so that a number from outside may be held and checked.
enum SocketType : int {
    WebRtcSocket = 0,
    VInputSocket = 1,
    CommandSocket = 2,
    UploadFileSocket = 3,
    DownloadFileSocket = 4,
    CameraCaptureSocket = 5,
    ClipboardSocket = 6,
    MessageSocket = 7,
    ConfigSocket = 8,
    PingSocket = 9,
    HostCmdSocket = 10,
    FileManagerSocket = 11,
    ADBSocket = 12,
    PreviewSocket = 13,
    QueryNowSocket = 14,
    SyncCommandSocket = 15,
    UnusedSocket = 16,
    PingSpeedTestSocket = 17,
    Ping2Socket = 18,
};

Q_DECLARE_METATYPE(SocketType)
