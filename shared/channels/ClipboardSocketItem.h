/*
 * Gives the clipboard channel its own init packet; connecting, receiving and closing stay with
 * AbstractSocketItem.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Clipboard text.
class DEVOD_EXPORT ClipboardSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    ClipboardSocketItem(SocketType type, QString id, QString password, QString host, int port,
                        QObject *parent);
    ~ClipboardSocketItem() override;

    void sendInitParam() override;
};
