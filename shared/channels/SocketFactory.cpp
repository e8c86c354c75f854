/*
 * Turns a channel kind into a new object of the matching class. The connection arguments go to
 * each constructor unchanged, while extra reaches just the kinds whose packet has fields for it.
 * The result is a raw pointer to the common base, so callers need not know the concrete class.
 */
#include "channels/SocketFactory.h"

#include "channels/ADBSocketItem.h"
#include "channels/CameraCaptureSocketItem.h"
#include "channels/ClipboardSocketItem.h"
#include "channels/CommandSocketItem.h"
#include "channels/ConfigSocketItem.h"
#include "channels/DownloadFileSocketItem.h"
#include "channels/FileManagerSocketItem.h"
#include "channels/HostCmdSocketItem.h"
#include "channels/MessageSocketItem.h"
#include "channels/Ping2SocketItem.h"
#include "channels/PingSocketItem.h"
#include "channels/PingSpeedTestSocketItem.h"
#include "channels/PreviewSocketItem.h"
#include "channels/QueryNowSocketItem.h"
#include "channels/SyncCommandSocketItem.h"
#include "channels/UploadFileSocketItem.h"
#include "channels/VInputSocketItem.h"
#include "channels/WebRtcSocketItem.h"

// A new kind needs a case here and one in InitParamBuilder::forChannel. It also needs a decision
// in socketNeedEncryptor, and the upper limit in allocInitParam must admit it.
AbstractSocketItem *createSocket(SocketType type, QString id, QString password, QString host, int port,
                                 QObject *parent, QVariant extra)
{
    // The cast sends negative numbers to the default case as well, since -1 becomes 4294967295.
    switch (quint32(type)) {
    case WebRtcSocket:
        return new WebRtcSocketItem(type, id, password, host, port, parent, extra);
    case VInputSocket:
        return new VInputSocketItem(type, id, password, host, port, parent);
    case CommandSocket:
        return new CommandSocketItem(type, id, password, host, port, parent);
    case UploadFileSocket:
        return new UploadFileSocketItem(type, id, password, host, port, parent, extra);
    case DownloadFileSocket:
        return new DownloadFileSocketItem(type, id, password, host, port, parent, extra);
    case CameraCaptureSocket:
        // This constructor has an extra parameter, but the caller's value is not passed on; it
        // gets an empty variant.
        return new CameraCaptureSocketItem(type, id, password, host, port, parent, QVariant());
    case ClipboardSocket:
        return new ClipboardSocketItem(type, id, password, host, port, parent);
    case MessageSocket:
        return new MessageSocketItem(type, id, password, host, port, parent);
    case ConfigSocket:
        return new ConfigSocketItem(type, id, password, host, port, parent);
    case PingSocket:
        return new PingSocketItem(type, id, password, host, port, parent);
    case HostCmdSocket:
        return new HostCmdSocketItem(type, id, password, host, port, parent);
    case FileManagerSocket:
        return new FileManagerSocketItem(type, id, password, host, port, parent, extra);
    case ADBSocket:
        return new ADBSocketItem(type, id, password, host, port, parent);
    case PreviewSocket:
        return new PreviewSocketItem(type, id, password, host, port, parent, extra);
    case QueryNowSocket:
        return new QueryNowSocketItem(type, id, password, host, port, parent);
    case SyncCommandSocket:
        // For this kind extra is the bare integer, not the one-entry list that allocInitParam
        // expects.
        return new SyncCommandSocketItem(type, id, password, host, port, parent, extra);
    case PingSpeedTestSocket:
        return new PingSpeedTestSocketItem(type, id, password, host, port, parent);
    case Ping2Socket:
        return new Ping2SocketItem(type, id, password, host, port, parent);
    // Callers must check for null before using the channel, because a kind read from outside may
    // be out of range.
    default:
        return nullptr;
    }
}
