/*
 * Builds the init parameter for the VInputSocket kind once, in the constructor, so that
 * sendInitParam only has to write it out.
 */
#include "channels/VInputSocketItem.h"

VInputSocketItem::VInputSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                   QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(VInputSocket, QVariant(), true);
}

VInputSocketItem::~VInputSocketItem() = default;

void VInputSocketItem::sendInitParam()
{
    writeInitParam();
}
