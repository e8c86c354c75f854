/*
 * Takes the request's extra values in the constructor, since sendInitParam has no parameters; the
 * connection itself is handled by AbstractSocketItem.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// File operations; extra = [number, text, number].
class DEVOD_EXPORT FileManagerSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    FileManagerSocketItem(SocketType type, QString id, QString password, QString host, int port,
                          QObject *parent, QVariant extra);
    ~FileManagerSocketItem() override;

    void sendInitParam() override;
};
