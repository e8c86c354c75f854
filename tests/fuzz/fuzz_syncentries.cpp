// The leader's records as the console's fan-out turns them into what the
// followers receive: split into type and command, then each type's entry.
#include "FuzzSupport.h"

#include "phone_channels/SyncEntries.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkRequestStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WindowLinkRequestStream stream = SynchronizerWorkerThread::recordStream();
    // The fixed ending is added to every input, so the stream gets bytes even when the fuzzer
    // gives none.
    const QByteArray bytes = FuzzSupport::bytes(data, size) + "synccmd\n";
    for (const QString &record : SynchronizerWorkerThread::takeRecords(stream, bytes)) {
        QString type;
        QString command;
        if (!SynchronizerWorkerThread::splitRecord(record, type, command))
            continue;
        // The entry must end in a line feed and the marker whatever the command holds, an empty
        // command included.
        const QByteArray input = SyncEntries::inputEntry(command);
        if (!input.endsWith(QByteArray("\n") + SyncEntries::kInputEnd))
            FuzzSupport::fail("an input entry without its closing line feed and marker");
        // The results of these calls are dropped: no answer is right for arbitrary text, they only
        // have to return.
        SyncEntries::isWellFramed(input);
        SyncEntries::isWellFramed(SyncEntries::clipboardEntry(command));
        QString uuid;
        QString clip;
        // Whatever the split leaves in clip, empty text included, goes on into the service
        // command.
        SyncEntries::splitClipboardSingle(command, &uuid, &clip);
        SyncEntries::clipboardServiceCommand(clip);
        SyncEntries::withLineFeed(SyncEntries::volumeKeyCommand(command));
        // This must hold both for a command that already ends in a line feed and for one that does
        // not.
        if (!SyncEntries::withLineFeed(command).endsWith(QLatin1Char('\n')))
            FuzzSupport::fail("a command line without its line feed");
        SyncEntries::isLeaderQuery(command);
    }
    return 0;
}
