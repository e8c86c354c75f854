#pragma once

#include "SetupResult.h"

#include <QString>
#include <QStringList>

// The last step of a removal run from inside the installation: a copy of the
// setup program in a new temporary folder waits for the original to end,
// removes what was left of the installation (the program's own files, the
// record, the folder setup made) and then its own copy.
class RemnantCleaner
{
public:
    // Copies the setup program and its library and starts the copy detached.
    static SetupResult start(const QString &folder, qint64 waitForPid);
    // The copy's own work; the exit code of its process.
    static int run(const QString &folder, qint64 waitForPid, int waitMs = 60000, int pollMs = 100);

    static QString folderPrefix();
    static QStringList arguments(const QString &folder, qint64 waitForPid);
};
