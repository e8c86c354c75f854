#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Setup's own log as the proof that setup installed into a folder. A record
// and copies of the programs with their digests are files anyone can put
// anywhere; the log's line is written by setup itself, into the log of the
// user who ran it, once an installation there has ended well. The lines keep
// the log's format: "<folder>: done" after an installation, "<folder>:
// removed" after a removal, the error's text after a failure.
namespace InstallationLog {

void noteInstalled(const QString &folder);
void noteRemoved(const QString &folder);
void noteFailed(const QString &folder, const QString &text);

// Whether the log's last word on the folder (links resolved) is an installation.
bool lists(const QByteArray &logText, const QString &folder);

// lists() over the logs that may hold the proof for a folder of that owner:
// this user's, and the one setup keeps for the owner. A log that is no plain
// file is not read.
bool listsInstallation(const QString &folder, uid_t folderOwner);

} // namespace InstallationLog
