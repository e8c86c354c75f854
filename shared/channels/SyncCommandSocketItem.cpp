/*
 * Passes extra to buildInitParam at construction and writes the packet in sendInitParam; the true
 * flag agrees with socketNeedEncryptor for this kind.
 */
#include "channels/SyncCommandSocketItem.h"

SyncCommandSocketItem::SyncCommandSocketItem(SocketType type, QString id, QString password, QString host,
                                             int port, QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(SyncCommandSocket, extra, true);
}

SyncCommandSocketItem::~SyncCommandSocketItem() = default;

void SyncCommandSocketItem::sendInitParam()
{
    writeInitParam();
}
