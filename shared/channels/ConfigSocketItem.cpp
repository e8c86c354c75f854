/*
 * Chooses the ConfigSocket packet layout with encipher-all on and no extra data, so sendInitParam
 * needs no arguments.
 */
#include "channels/ConfigSocketItem.h"

ConfigSocketItem::ConfigSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                   QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(ConfigSocket, QVariant(), true);
}

ConfigSocketItem::~ConfigSocketItem() = default;

void ConfigSocketItem::sendInitParam()
{
    writeInitParam();
}
