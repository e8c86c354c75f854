/*
 * Sets up kind 9 in the constructor with an empty extra, so sendInitParam has just the base
 * class's writeInitParam to call.
 */
#include "channels/PingSocketItem.h"

PingSocketItem::PingSocketItem(SocketType type, QString id, QString password, QString host, int port,
                               QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(PingSocket, QVariant(), false);
}

PingSocketItem::~PingSocketItem() = default;

void PingSocketItem::sendInitParam()
{
    writeInitParam();
}
