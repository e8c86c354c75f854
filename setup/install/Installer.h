#pragma once

#include "SetupResult.h"

#include <QObject>
#include <QString>

// The steps of an installation from a folder that holds the programs (the
// setup program's own folder, or an unpacked setup package): the folder is
// checked and made, the programs, libraries, texts and icon copied, then
// channel.ini, the settings the setup was given, the data folders of a
// user's own installation, the menu entries and the installation's record
// written. A failed installation into a folder it made removes that folder
// again.
// Blocking; run it off the GUI thread.
class Installer : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString sourceFolder;
        QString folder;
        bool createLinks = true;
        // Empty: channel.ini is left as it is (absent, the default code applies).
        QString channel;
        QString androidVer;
        QString gameId;
        // Installed for every user of the machine: menu entries for all of
        // them, and no data folders, since each user's files go to their own.
        bool administrator = false;
    };

    explicit Installer(const Settings &settings, QObject *parent = nullptr);

    SetupResult run();

    // channel.ini's text for a code; the code must be a plain word.
    static bool isValidWord(const QString &text);

signals:
    void progress(int percent, const QString &step);

private:
    // Into folder, reached through target (the held folder's access path).
    SetupResult copyPayload(const QString &source, const QString &folder, const QString &target);
    SetupResult writeSettings(const QString &folder);
    SetupResult makeDataFolders(const QString &folder);
    SetupResult closeDataFolders(const QString &folder);
    QStringList writeDesktopEntries(const QString &folder, QStringList *failed);

    Settings m_settings;
};
