/*
 * Prepares the ADB init parameter when the channel is constructed; sendInitParam() later writes it
 * through the base class.
 */
#include "channels/ADBSocketItem.h"

ADBSocketItem::ADBSocketItem(SocketType type, QString id, QString password, QString host, int port,
                             QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(ADBSocket, QVariant(), false);
}

ADBSocketItem::~ADBSocketItem() = default;

void ADBSocketItem::sendInitParam()
{
    writeInitParam();
}
