#pragma once

#include "channels/SocketType.h"
#include "devod_global.h"

#include <QObject>
#include <QString>
#include <QVariant>

class AbstractSocketItem;

// Makes the channel of a kind, which starts connecting at once; password keys
// its ciphers. Null for kind 16 and invalid kinds.
DEVOD_EXPORT AbstractSocketItem *createSocket(SocketType type, QString id, QString password, QString host,
                                              int port, QObject *parent, QVariant extra);
