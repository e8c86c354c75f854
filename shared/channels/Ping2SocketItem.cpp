/*
 * Builds the init packet for kind 18 during construction, with an empty extra and false as the
 * flag, and writes it when sendInitParam is called.
 */
#include "channels/Ping2SocketItem.h"

Ping2SocketItem::Ping2SocketItem(SocketType type, QString id, QString password, QString host, int port,
                                 QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(Ping2Socket, QVariant(), false);
}

Ping2SocketItem::~Ping2SocketItem() = default;

void Ping2SocketItem::sendInitParam()
{
    writeInitParam();
}
