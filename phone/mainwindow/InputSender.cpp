/*
 * Carries input lines and clipboard texts to the phone's channels. Each send holds a lease on its
 * service while it queues, then offers the same data to the recorder and, if asked, to the
 * synchronised phones.
 */
#include "mainwindow/InputSender.h"

#include "channels/ClipboardService.h"
#include "channels/VInputService.h"
#include "common/SynchronizerManager.h"
#include "mainwindow/InputLines.h"
#include "scripts/InputRecord.h"
#include "startup/PhoneGlobals.h"

int sendVInput(const QByteArray &line, bool mirror)
{
    {
        // Macro threads send too: a reconnection on the GUI thread waits for
        // the line to be queued before it ends the service.
        const auto service = gVInputService.lease();
        // With no service the line is neither recorded nor mirrored, and the result is 0 here too,
        // so callers cannot tell.
        if (!service)
            return 0;
        service->enqueue(line.constData());
    }
    InputRecord *recorder = InputRecord::getInstance();
    if (recorder->isRecording())
        recorder->recordInput(QByteArray("VINPUT--" + line).constData());
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    if (mirror && sync->isSyncOpen())
        sync->send(SynchronizerManager::VInput, line);
    return 0;
}

int sendVInput(const char *line, bool mirror)
{
    return sendVInput(QByteArray(line ? line : ""), mirror);
}

void sendPasteKeys(bool mirror)
{
    using namespace InputLines;
    // Ctrl goes down first and comes up last, so that V is pressed and released while it is held.
    sendVInput(keyPress(KeyLeftCtrl, 1), mirror);
    sendVInput(keyPress(KeyV, 1), mirror);
    sendVInput(keyRelease(KeyV, 0), mirror);
    sendVInput(keyRelease(KeyLeftCtrl, 0), mirror);
}

bool sendClipboard(const char *utf8, bool mirror)
{
    const QByteArray text(utf8 ? utf8 : "");
    bool queued;
    {
        const auto service = gClipboardService.lease();
        if (!service)
            return false;
        queued = service->enqueue(text.constData());
    }
    InputRecord *recorder = InputRecord::getInstance();
    if (recorder->isRecording())
        recorder->recordInput(QByteArray("CLIPBOARD--" + text + '\n').constData());
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    if (mirror && sync->isSyncOpen())
        sync->send(SynchronizerManager::Clipboard, text);
    // Only tells whether this phone's queue took the text; a refused text has still been recorded
    // and mirrored.
    return queued;
}
