#pragma once

#include "SetupResult.h"
#include "platform/ProcessTable.h"

#include <QObject>
#include <QString>

// The steps of a removal: the console is asked to exit through its command
// server, then, after a bounded wait for it to take the request and another
// for it to end, the installation's remaining processes
// (those running a program from its path in the folder, whatever version an
// upgrade left running: this user's, or every user's for the administrator)
// are asked to end by id, those still running after a bounded wait ended at
// once, or the removal stops and names those that will not end;
// the menu entries, the installed files and what the programs wrote in the
// folder go, the setup program's own files last. The user's data
// (screenshots, logs) stays unless asked for.
// Only a folder that could be an installation folder, holds a valid record
// and holds the programs setup installed there (their recorded digests) is
// touched. Then only setup's own files still as installed go; the files the
// programs write by their names, and the programs' folders while they hold
// nothing else, only where setup's log lists the installation (FolderRemoval);
// anything else stays and is named in the result with why, and the folder
// itself goes only when setup created it and nothing else is left.
// In a package's installation the package manager owns every file: only the
// programs are stopped and the menu entries its record names removed; run by
// the package's scripts, only the programs are stopped. A folder the package
// manager lists as a package's is removed only by that package's scripts.
// Blocking; run it off the GUI thread.
class Uninstaller : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString folder;
        // Where the running setup program lies: a user's installed one removes
        // only its own installation.
        QString ownFolder;
        bool removeUserData = false;
        // The administrator's removal stops every user's processes of the installation.
        bool everyUser = false;
        // Run by the package's scripts, for the package's own folder: the
        // programs are stopped, nothing is written.
        bool packaged = false;
        // Where the package manager works on a machine below its own root
        // (its DPKG_ROOT): a package's record names its folder as seen from there.
        QString packageRoot;
        // A console takes requests only once it has started, on a busy
        // machine many seconds after it could be reached: it has this long to
        // take the exit request, and then consoleExitWaitMs to end: a console
        // that took it is saving its state, which a kill would lose.
        int consoleTakeWaitMs = 20000;
        int consoleExitWaitMs = 30000;
        // How long the processes asked to end have before they are ended at
        // once, and then how long those have to go.
        int processAskWaitMs = 10000;
        int processEndWaitMs = 5000;
        int pollMs = 100;
    };

    explicit Uninstaller(const Settings &settings, QObject *parent = nullptr);

    // None when everything went, or only the user's data kept as asked is
    // left (in kept); RemovalIncomplete with what was kept and why.
    SetupResult run();
    // The installation folder as its record names it.
    QString folder() const { return m_folder; }

signals:
    void progress(int percent, const QString &step);

private:
    SetupResult stopProcesses();
    // Asks this user's console of the installation to exit and waits, at most
    // consoleTakeWaitMs, until it took the request (it closes the line then).
    bool askConsoleToExit() const;
    QList<ProcessTable::Entry> runningHere() const;
    bool waitUntilGone(int waitMs) const;

    Settings m_settings;
    QString m_folder;
};
