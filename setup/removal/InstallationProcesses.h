#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The user id that stands for every user: the administrator's removal stops
// every user's processes of the installation.
constexpr uint kEveryUser = ~0u;

// The processes of one installation: run by the given user (or by anyone for
// kEveryUser) from one of its programs, at the very path setup installed it,
// and running the program setup installed there (digestOf gives the SHA-256
// of what a process runs; it is asked only about processes whose path fits).
// A program of the same name elsewhere or in a folder below, a changed
// program, another user's process (unless every user's is asked for) and
// this process itself are never among them.
// programs: name inside the folder -> the SHA-256 setup recorded.
QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 const QMap<QString, QString> &programs, uint uid, qint64 self,
                                                 const std::function<QString(const ProcessTable::Entry &)> &digestOf);

// "<program> (process <pid> of <user>)", the user by name where it has one.
QString describeProcess(const ProcessTable::Entry &entry);
