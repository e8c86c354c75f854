#pragma once

#include "commands/CommandPhone.h"
#include "util/SharedHelpers.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <functional>

class CommandHandlerPeers;

// One phone's screen capture for the command line, a chain of four replies:
// the phone's resolution list, its current mode, the capture at that size
// through the preview road, and the download of the gzip'd picture, which
// ends unpacked as "Screenshot_<time>.png" in the phone's screenshot folder.
// Nothing reports back: a step that gets no answer ends the chain.
namespace ScreenshotCapture {

// Starts the chain; peers must outlive every callback. now gives the
// capture's time (local), taken once the size is known. A download that
// brings more than maxBytes is dropped.
void start(CommandHandlerPeers *peers, const CommandPhone &phone,
           std::function<QDateTime()> now = &QDateTime::currentDateTime,
           qint64 maxBytes = kMaxScreenshotDownloadBytes);

// How often one capture's download may be asked for again by its phone.
inline constexpr int kMaxDownloadRestarts = 5;

} // namespace ScreenshotCapture
