#pragma once

#include "SetupOptions.h"
#include "SetupResult.h"

#include <QObject>
#include <QString>

// One run of the setup program as its command line asks: an installation
// (from its own folder or from a setup package) or a removal, the setup
// program's own files last. Blocking; the window runs it on a worker thread.
class SetupRunner : public QObject
{
    Q_OBJECT
public:
    explicit SetupRunner(const SetupOptions &options, QObject *parent = nullptr);

    // Asked of the user before a removal starts.
    void setRemoveUserData(bool remove) { m_removeUserData = remove; }

    SetupResult run();
    // The folder the run worked on.
    QString folder() const { return m_folder; }

    static bool isAdministrator();
    // The folder a removal works on when the command line names none.
    static QString ownFolder();

signals:
    void progress(int percent, const QString &step);

private:
    // The Debian package's scripts' run: its folder's own setup program
    // names that folder, whose record is the package's.
    bool isPackagesOwnRun() const;
    SetupResult install();
    SetupResult uninstall();

    SetupOptions m_options;
    bool m_removeUserData = false;
    QString m_folder;
};
