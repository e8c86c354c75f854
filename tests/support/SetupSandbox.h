#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private world for installing and removing the system while it lives: the
// user's menu ($XDG_DATA_HOME), every user's menu (first of $XDG_DATA_DIRS),
// the runtime folder of local servers, the temporary folder and the home
// folder all lie in one throw-away folder, which also holds the installation
// prefixes. The variables
// are set for this process and restored afterwards.
class SetupSandbox
{
public:
    SetupSandbox();
    ~SetupSandbox();
    SetupSandbox(const SetupSandbox &) = delete;
    SetupSandbox &operator=(const SetupSandbox &) = delete;

    bool isValid() const;
    QString path() const;
    // A not yet existing installation folder inside a parent whose name has
    // spaces and double quotes.
    QString prefix(const QString &name = QStringLiteral("RaVadur")) const;
    // $HOME, empty at first.
    QString home() const;
    QString userMenu() const;
    QString systemMenu() const;
    QString tempFolder() const;
    QString userData() const;
    // This process's environment, for child programs.
    QProcessEnvironment environment() const;

    // A folder holding what an installation copies, built from the programs of
    // the build: "Marlot" is the built console, or with console set the named
    // child program standing in for it; "Ziroza" is the sleeper.
    QString makeSource(const QString &console = QString()) const;

private:
    QTemporaryDir m_root;
    QMap<QByteArray, QByteArray> m_previous;
};
