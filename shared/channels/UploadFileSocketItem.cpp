/*
 * Passes the upload's extra list to buildInitParam in the constructor, so the request is fixed
 * from then on, and writes the packet in sendInitParam.
 */
#include "channels/UploadFileSocketItem.h"

UploadFileSocketItem::UploadFileSocketItem(SocketType type, QString id, QString password, QString host,
                                           int port, QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(UploadFileSocket, extra, false);
}

UploadFileSocketItem::~UploadFileSocketItem() = default;

void UploadFileSocketItem::sendInitParam()
{
    writeInitParam();
}
