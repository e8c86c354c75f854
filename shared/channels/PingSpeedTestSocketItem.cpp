/*
 * Has the base class build the init packet for kind 17 at construction; the false flag agrees with
 * what socketNeedEncryptor returns for this kind.
 */
#include "channels/PingSpeedTestSocketItem.h"

PingSpeedTestSocketItem::PingSpeedTestSocketItem(SocketType type, QString id, QString password, QString host,
                                                 int port, QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(PingSpeedTestSocket, QVariant(), false);
}

PingSpeedTestSocketItem::~PingSpeedTestSocketItem() = default;

void PingSpeedTestSocketItem::sendInitParam()
{
    writeInitParam();
}
