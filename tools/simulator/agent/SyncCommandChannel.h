#pragma once

#include <QByteArray>
#include <QList>

class PhoneAgentServer;
class PreviewPictureChannel;
class SimulatedPhoneChannels;

// The follower side of synchronised operation on the simulated phones: the
// console's entries arrive back to back on the sync channel, each the
// microseconds since the channel's first entry, "--TYPE--" and the text, up
// to the input end marker. Input lines and clipboard texts are applied as the
// phone's own input and clipboard channels apply them, and the phone's
// preview pictures show the last input line, so followers are seen to follow.
void installSyncCommandChannel(PhoneAgentServer *server, SimulatedPhoneChannels *channels,
                               PreviewPictureChannel *pictures);

// One entry of the stream.
struct SyncEntry
{
    qint64 micros = 0;
    QByteArray type;
    QByteArray text;
};

// Takes the complete entries out of buffer; an unfinished one stays. A piece
// that does not read as an entry is dropped.
QList<SyncEntry> takeSyncEntries(QByteArray &buffer);
