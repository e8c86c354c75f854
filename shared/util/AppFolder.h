#pragma once

#include "devod_global.h"

#include <QString>

// The installation folder: where the executables sit and where files said to
// live "beside the executable" (config.ini, channel.ini, lang/ ...) are found.
// Every such lookup goes through here so that tests can point it elsewhere.
class DEVOD_EXPORT AppFolder
{
public:
    static QString path();
    static QString filePath(const QString &relative);

    // An empty folder restores the executable's own folder.
    static void setOverride(const QString &folder);
};
