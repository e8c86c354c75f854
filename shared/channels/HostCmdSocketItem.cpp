/*
 * Builds the HostCmdSocket init packet at construction, with encipher-all on and no extra data,
 * for sendInitParam to write.
 */
#include "channels/HostCmdSocketItem.h"

HostCmdSocketItem::HostCmdSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                     QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(HostCmdSocket, QVariant(), true);
}

HostCmdSocketItem::~HostCmdSocketItem() = default;

void HostCmdSocketItem::sendInitParam()
{
    writeInitParam();
}
