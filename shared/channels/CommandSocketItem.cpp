/*
 * Builds the command channel's init packet in the constructor, with no extra data and encipher-all
 * on; sendInitParam writes it later.
 */
#include "channels/CommandSocketItem.h"

CommandSocketItem::CommandSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                     QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(CommandSocket, QVariant(), true);
}

CommandSocketItem::~CommandSocketItem() = default;

void CommandSocketItem::sendInitParam()
{
    writeInitParam();
}
