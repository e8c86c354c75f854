/*
 * Passes the slices of a phone's file to the callback with uuid and path, and turns the channel's
 * close into a last call with "finish".
 */
#include "phone_channels/DownloadFileServiceRunnable.h"

// request is copied to the base, not moved, because the same initialiser reads its entries 4 and
// 5.
DownloadFileServiceRunnable::DownloadFileServiceRunnable(QList<QByteArray> request, Callback callback)
    : ChannelRequestRunnable(DownloadFileSocket, DownloadFileSocket, "DownloadFileService", request,
                             QVariantList { QString::fromUtf8(request.value(4)), 1, request.value(5).toInt() })
{
    m_waits.initPolls = 50;
    m_waits.reply = 5;
    const QString uuid = QString::fromUtf8(m_request.value(1));
    const QString path = QString::fromUtf8(m_request.value(4));
    m_state->onData = [=](ChannelRequestState &s, const QByteArray &data) {
        if (!s.finished && callback)
            callback(uuid, path, data);
    };
    m_state->onClose = [=](ChannelRequestState &s) {
        if (!s.finish())
            return;
        if (callback)
            callback(uuid, path, QByteArrayLiteral("finish"));
        s.quit();
    };
}
