#pragma once

#include "devod_global.h"

#include <QString>

// The installation folder: where the executables sit and where the installed
// files (channel.ini, lang/, the installed config.ini defaults) are found; and
// where each user's own files go. Every such lookup goes through here so that
// tests can point it elsewhere.
//
// An installation the user may write (their own copy, a build tree) keeps
// the user's files beside the executable. One the user cannot write, or one a
// package or the superuser's setup installed for every user (for root too),
// sends them to the user's own folders, $XDG_CONFIG_HOME/RaVadur and
// $XDG_DATA_HOME/RaVadur, made mode 0700; the installation's config.ini then
// holds only the administrator's defaults.
class DEVOD_EXPORT AppFolder
{
public:
    static QString path();
    static QString filePath(const QString &relative);

    // An empty folder restores the executable's own folder.
    static void setOverride(const QString &folder);

    // True when the user's files do not live in the installation folder.
    static bool isShared();
    // Settings: config.ini, config/.
    static QString configPath();
    static QString configFilePath(const QString &relative);
    // Everything else the programs write: databases, the saved login,
    // screenshots.
    static QString dataPath();
    static QString dataFilePath(const QString &relative);

    // First thing at a program's start: what the program creates from then
    // on is the user's alone (FileCreationMask), and the user's files it
    // finds, written before by an earlier version or under a wider mask, are
    // made so too: files 0600, folders 0700. In an installation of the
    // user's own that is the programs' files beside the executable (settings,
    // databases, the login, screenshots, scripts, shop icons), never the
    // programs; in the user's own folders, everything; and the maker's folder
    // of the user's data (dumps, setup's log). Links are not followed, and
    // another user's entries are left as they are.
    static void makeUserFilesPrivate();
};
