/*
 * Prepares the camera channel's init packet during construction, with encipher-all off, and leaves
 * sendInitParam only to write it.
 */
#include "channels/CameraCaptureSocketItem.h"

CameraCaptureSocketItem::CameraCaptureSocketItem(SocketType type, QString id, QString password, QString host,
                                                 int port, QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(CameraCaptureSocket, QVariant(), false);
}

CameraCaptureSocketItem::~CameraCaptureSocketItem() = default;

void CameraCaptureSocketItem::sendInitParam()
{
    writeInitParam();
}
