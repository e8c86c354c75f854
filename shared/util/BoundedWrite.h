#pragma once

#include "devod_global.h"

#include <QDeadlineTimer>
#include <QtGlobal>

// Writes to a socket's descriptor, waiting for room until the deadline, and
// never raises SIGPIPE: how many bytes went, fewer than size when the peer
// left or the deadline passed first.
DEVOD_EXPORT qint64 sendBefore(int fd, const char *data, qint64 size, const QDeadlineTimer &deadline);
