#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QString>

// The processes of one installation: run by the given user from a program
// file inside the installation folder. A program of the same name elsewhere,
// another user's process and this process itself are never among them.
QList<ProcessTable::Entry> installationProcesses(const QList<ProcessTable::Entry> &all, const QString &folder,
                                                 uint uid, qint64 self);
