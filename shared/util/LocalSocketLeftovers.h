#pragma once

#include "devod_global.h"

#include <QByteArray>

class QLocalSocket;

// Everything a local socket holds unread: what it buffered and what the system
// holds for it but it has not read yet. Before a question, that is what is left
// of earlier exchanges; reading only the buffer would leave an answer that came
// late to be read as the next question's. Call on the socket's own thread.
DEVOD_EXPORT QByteArray readLocalSocketLeftovers(QLocalSocket *socket);
