#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The user id that stands for every user: the administrator's removal stops
// every user's processes of the installation.
constexpr uint kEveryUser = ~0u;

// The processes of one installation: run by the given user (or by anyone for
// kEveryUser) from one of its programs, at the very path setup installed it.
// The path alone decides, whatever the file holds: a process an upgrade left
// on a program since replaced or removed still runs from that path, and is
// as much the installation's as one of the version now installed.
// A program of the same name elsewhere or in a folder below, another user's
// process (unless every user's is asked for) and this process itself are
// never among them.
// programs: names inside the folder.
QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 const QStringList &programs, uint uid, qint64 self);

// "<program> (process <pid> of <user>)", the user by name where it has one.
QString describeProcess(const ProcessTable::Entry &entry);
