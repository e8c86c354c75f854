#pragma once

#include <QByteArray>

// The end markers of a message on the console link, as both its ends write them.
namespace LinkMarkers {
inline const QByteArray kRequestEnd("## CLIENT COMMAND END ##\n");
inline const QByteArray kAnswerEnd("## CONSOLE COMMAND END ##\n");
} // namespace LinkMarkers
