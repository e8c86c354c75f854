#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an installation folder holds and where the system keeps things
// outside it. One list for installing, checking and removing.
namespace InstallLayout {

struct PayloadFile
{
    // Path inside the installation folder.
    const char *name;
    bool required;
    bool executable;
    // Written from the setup program's own resources when the source lacks
    // it; a picture is taken at the theme's largest scale.
    const char *resource;
};

QString productName();
// /opt/<product> for the administrator, ~/.local/opt/<product> for a user.
QString defaultFolder(bool administrator);
const QList<PayloadFile> &payload();
// The setup program's own file and what it needs to run, which a removal
// takes out last, once the other programs are gone.
QStringList setupProgramFiles();
// The installation's record: which folder, whether setup made it, its menu entries.
QString manifestName();
// The payload's name for a file, if it has one.
bool isPayloadName(const QString &name);
// The programs every installation holds (the required executables): a
// folder is taken for an installation only while they are the ones setup
// installed.
QStringList programs();
// Every executable of the payload: the processes a removal may stop run one of these.
QStringList executables();
// Folders setup makes below the installation folder for the programs to write into.
QStringList dataFolders();
// Files setup writes besides the payload, and those the programs write
// beside themselves while they run.
QStringList settingFiles();
// Whether setup could have put a file of that name into an installation:
// a removal removes no other file, whatever its record says.
bool isInstalledFileName(const QString &name);
// The user's screenshots: kept by a removal unless the user asks.
QString userScreenshotFolder();
// "<local data>/<log folder>": logs and dumps of the user.
QString userDataFolder();
// The console's command server.
QString consoleServerName();
QString iconName();

} // namespace InstallLayout
