#pragma once

#include "SetupResult.h"
#include "platform/ProcessTable.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

struct InstallManifest;

// The steps of a removal: the console is asked to exit through its command
// server, then, after a bounded wait, the installation's remaining processes
// of this user (those running its programs as installed) are ended by id;
// the menu entries, the installed files and what the programs wrote in the
// folder go. The user's data (screenshots, logs) stays unless asked for.
// Only a folder that could be an installation folder, holds a valid record
// and holds the programs setup installed there (their recorded digests) is
// touched. Then only setup's own files still as installed go, the files the
// programs write by their names, and the programs' folders while they hold
// nothing else; links are never followed, anything else stays, and the
// folder itself goes only when setup created it and nothing else is left.
// In a package's installation the package manager owns every file: only the
// programs are stopped and menu entries its record names removed.
// Blocking; run it off the GUI thread.
class Uninstaller : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString folder;
        // Where the running setup program lies; an installed one removes only its own installation.
        QString ownFolder;
        bool removeUserData = false;
        int consoleExitWaitMs = 10000;
        int processEndWaitMs = 5000;
        int pollMs = 100;
    };

    explicit Uninstaller(const Settings &settings, QObject *parent = nullptr);

    SetupResult run();
    // After a successful run: the setup program's own files are still in the
    // folder and the remnant cleaner must finish once this process has ended.
    bool needsHandOver() const { return m_handOver; }
    // The installation folder as its record names it.
    QString folder() const { return m_folder; }

    // Removes what is left of an installation once its setup program has
    // ended: the setup program's own files while they are as installed, the
    // record, and the folder when setup created it and it is empty. Touches
    // nothing without a valid record, nor while the other programs are there.
    static bool finishRemoval(const QString &folder);

signals:
    void progress(int percent, const QString &step);

private:
    SetupResult stopProcesses();
    QList<ProcessTable::Entry> runningHere();
    bool waitUntilGone(int waitMs);
    bool removeInstalled(const InstallManifest &manifest, bool keepSetupFiles);
    bool removeWritten();

    Settings m_settings;
    QString m_folder;
    // The installation's executables and their recorded digests.
    QMap<QString, QString> m_programs;
    // What each process seen runs ("<pid> <path>" -> digest): read once.
    QHash<QString, QString> m_runningDigests;
    bool m_handOver = false;
};
