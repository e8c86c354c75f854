#pragma once

#include "devod_global.h"

#include "config/DororOdirireConfigInfo.h"

// The window-arrangement settings, kept in config.ini: the phone window's
// dialog saves them there and the console loads them from there, which is how
// the one hands them to the other.
class DEVOD_EXPORT DororOdirireConfig
{
public:
    // Created on first use holding the defaults; nothing is read then.
    static DororOdirireConfig *get();

    // Loads the settings and returns the record held; callers may edit it.
    DororOdirireConfigInfo &getConfig();
    // Reads the file into the record; a group missing any of its main keys is
    // reset to the defaults and written back. Without config.ini nothing changes.
    void loadConfig();
    // Writes all fourteen values; false when config.ini does not exist (it is
    // never created here) or cannot be written.
    bool saveConfig(DororOdirireConfigInfo &info);

    static DororOdirireConfig *m_instance;

private:
    DororOdirireConfig() = default;

    DororOdirireConfigInfo m_info;
};
