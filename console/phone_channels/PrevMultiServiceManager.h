#pragma once

#include "channels/SocketType.h"
#include "phone_channels/CommandItem.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class SocketServiceManager;

// The tiles' access to the phones' picture streams: the preview items of the
// "syncPrev" pool, one per phone and owner. Keeps no state of its own. Called
// on the GUI thread; callbacks run on the pool's worker threads.
class PrevMultiServiceManager : public QObject
{
    Q_OBJECT
public:
    using PreviewCallback = std::function<void(const QString &uuid, const QByteArray &bytes)>;

    static PrevMultiServiceManager *getInstance();

    // False when the phone is unknown or the pool does not exist.
    bool startPreview(const QString &uuid, int width, int height, PreviewCallback callback, const void *owner);
    bool needRestartPreview(const QString &uuid, int width, int height, const void *owner);
    void setPreviewCallback(const QString &uuid, PreviewCallback callback);
    void requestPreviewFrame(const QString &uuid, int value);
    bool stopPreview(const QString &uuid);
    void stopAllPreviews();

signals:
    void sig_reconnect(const QString &strUuid);
    void socketStatusChanged(const QString &strUuid, SocketType socketType, SOCKET_CONNECT_STATUS status);

private:
    PrevMultiServiceManager() = default;
    // The pool, linked to this manager's signals the first time it is seen.
    SocketServiceManager *pool();

    QPointer<SocketServiceManager> m_linked;
};
