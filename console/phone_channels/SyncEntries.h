#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The texts a follower phone receives for the leader's records, built without
// sockets or threads. A follower reads its sync channel as one stream and
// finds each entry by the end marker, so the marker may stand only at the end.
namespace SyncEntries {

extern const QByteArray kInputEnd;

// "VINPUT": one trailing line feed dropped, then exactly one put back.
QByteArray inputEntry(const QString &command);
// "CLIPBOARD": the text unchanged, no line feed added.
QByteArray clipboardEntry(const QString &text);
// True when the end marker occurs nowhere but at the end: otherwise the
// follower would cut the entry short and read the rest as new input.
bool isWellFramed(const QByteArray &entry);

// Ctrl+V on a follower: press Ctrl, press V, release V, release Ctrl.
QList<QByteArray> pasteKeyEntries();

// "CLIPBOARDSINGLE" as "<uuid>#$$#<text>": false when there is no separator.
// Everything after the first separator is the text, so a text that holds the
// separator itself arrives whole.
bool splitClipboardSingle(const QString &command, QString *uuid, QString *text);
// The guest command that puts the text on a phone's clipboard; empty when the
// text is empty or the line would not fit a command line.
QString clipboardServiceCommand(const QString &text);

// "up" and "down" press that volume key; any other command gives "".
QString volumeKeyCommand(const QString &command);
// Guest and host lines end in exactly one line feed (added when missing).
QString withLineFeed(const QString &command);
// Queries of the leader's own state, which stay on the leader.
bool isLeaderQuery(const QString &command);

} // namespace SyncEntries
