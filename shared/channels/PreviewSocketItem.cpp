/*
 * Hands the caller's extra to buildInitParam in the constructor, so width and height must be known
 * before the object exists; sendInitParam then writes the packet.
 */
#include "channels/PreviewSocketItem.h"

PreviewSocketItem::PreviewSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                     QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(PreviewSocket, extra, false);
}

PreviewSocketItem::~PreviewSocketItem() = default;

void PreviewSocketItem::sendInitParam()
{
    writeInitParam();
}
