/*
 * Passes the caller's extra values into the download init packet at construction and keeps
 * encipher-all off; sendInitParam writes that packet.
 */
#include "channels/DownloadFileSocketItem.h"

DownloadFileSocketItem::DownloadFileSocketItem(SocketType type, QString id, QString password, QString host,
                                               int port, QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(DownloadFileSocket, extra, false);
}

DownloadFileSocketItem::~DownloadFileSocketItem() = default;

void DownloadFileSocketItem::sendInitParam()
{
    writeInitParam();
}
