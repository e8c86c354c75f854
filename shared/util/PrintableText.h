#pragma once

#include "devod_global.h"

#include <QByteArray>

// What another program answered, made fit for this one's terminal: control
// characters (C0 but line ends and tabs, DEL, C1) are dropped, so that an
// answer cannot retitle the window, clear the screen or draw a prompt of its
// own; a carriage return goes too ("\r\n" ends a line as "\n"). UTF-8 in and out, invalid bytes as U+FFFD.
DEVOD_EXPORT QByteArray printableText(const QByteArray &utf8);
