/*
 * Cuts the sync channel's byte stream into entries and applies them to the phone the connection
 * belongs to, in order of arrival. An entry's time must be readable for the entry to count, but
 * the handler does not wait for it. The preview captions read the same input lines back from the
 * channels.
 */
#include "SyncCommandChannel.h"

#include "PhoneAgentServer.h"
#include "PreviewPictureChannel.h"
#include "SimulatedPhoneChannels.h"

#include "channels/SocketType.h"

namespace {
const QByteArray kInputEnd("## INPUT END ##");
const QByteArray kDashes("--");
} // namespace

QList<SyncEntry> takeSyncEntries(QByteArray &buffer)
{
    QList<SyncEntry> entries;
    int end;
    while ((end = buffer.indexOf(kInputEnd)) >= 0) {
        // For "1500--VINPUT--abc" before the marker, the time is 1500, the type "VINPUT" and the
        // text "abc". A marker that has arrived only in part is not found, so its bytes wait for
        // the next read.
        const QByteArray piece = buffer.left(end);
        buffer.remove(0, end + kInputEnd.size());
        const int typeStart = piece.indexOf(kDashes);
        // Only the first two dash pairs divide the piece; later ones belong to the text.
        const int typeEnd = typeStart < 0 ? -1 : piece.indexOf(kDashes, typeStart + kDashes.size());
        if (typeEnd < 0)
            continue;
        bool ok = false;
        SyncEntry entry;
        entry.micros = piece.left(typeStart).toLongLong(&ok);
        if (!ok)
            continue;
        entry.type = piece.mid(typeStart + kDashes.size(), typeEnd - typeStart - kDashes.size());
        entry.text = piece.mid(typeEnd + kDashes.size());
        entries << entry;
    }
    return entries;
}

void installSyncCommandChannel(PhoneAgentServer *server, SimulatedPhoneChannels *channels,
                               PreviewPictureChannel *pictures)
{
    server->setKindHandler(SyncCommandSocket, [channels](AgentConnection &c) {
        for (const SyncEntry &entry : takeSyncEntries(c.buffer())) {
            if (entry.type == "VINPUT") {
                // One entry may hold several lines: "a\n\nb" is applied as "a" and then "b".
                for (const QByteArray &line : entry.text.split('\n')) {
                    if (!line.isEmpty())
                        channels->addInputLine(c.uuid(), line);
                }
            } else if (entry.type == "CLIPBOARD") {
                channels->setClipboard(c.uuid(), entry.text);
            }
        }
    });
    pictures->setCaptionSource([channels](const QString &uuid) {
        const QList<QByteArray> lines = channels->inputLines(uuid);
        return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
    });
}
