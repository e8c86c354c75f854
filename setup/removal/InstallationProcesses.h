#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The processes of one installation: run by the given user from one of its
// programs, at the very path setup installed it, and running the program
// setup installed there (digestOf gives the SHA-256 of what a process runs;
// it is asked only about processes whose path fits). A program of the same
// name elsewhere or in a folder below, a changed program, another user's
// process and this process itself are never among them.
// programs: name inside the folder -> the SHA-256 setup recorded.
QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 const QMap<QString, QString> &programs, uint uid, qint64 self,
                                                 const std::function<QString(const ProcessTable::Entry &)> &digestOf);
