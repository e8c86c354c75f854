/*
 * Fixes the clipboard channel's init packet at construction, without extra data and with
 * encipher-all on, ready for sendInitParam to write.
 */
#include "channels/ClipboardSocketItem.h"

ClipboardSocketItem::ClipboardSocketItem(SocketType type, QString id, QString password, QString host,
                                         int port, QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(ClipboardSocket, QVariant(), true);
}

ClipboardSocketItem::~ClipboardSocketItem() = default;

void ClipboardSocketItem::sendInitParam()
{
    writeInitParam();
}
