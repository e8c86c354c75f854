/*
 * Asks the base class to build the init packet in the constructor, with no extra data, and leaves
 * sendInitParam to write it through writeInitParam.
 */
#include "channels/MessageSocketItem.h"

MessageSocketItem::MessageSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                     QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(MessageSocket, QVariant(), true);
}

MessageSocketItem::~MessageSocketItem() = default;

void MessageSocketItem::sendInitParam()
{
    writeInitParam();
}
