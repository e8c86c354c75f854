#pragma once

#include "devod_global.h"
#include "platform/DesktopEntries.h"

// The user's menu is $XDG_DATA_HOME/applications; the menu of every user is
// "applications" in the first folder of $XDG_DATA_DIRS (/usr/local/share
// unless set). Files are written whole or not at all.
class DEVOD_EXPORT LinuxDesktopEntries : public DesktopEntries
{
public:
    QString folder(bool systemWide) const override;
    QString write(const Entry &entry, bool systemWide) override;
    bool remove(const QString &path, const QString &owner) override;
};
