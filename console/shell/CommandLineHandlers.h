#pragma once

#include <QString>

// The handlers of the command-line client's words. They run on the command
// server's client threads and return the reply text. This base answers every
// word as its handlers do while nobody is logged in; the window-link subsystem
// installs the real handlers through ConsoleServices.
class CommandLineHandlers
{
public:
    virtual ~CommandLineHandlers() = default;

    static QString notLoggedInText() { return QStringLiteral("ERROR: user not login!"); }

    virtual QString handleExecCmd(const QString &uuid, const QString &command);
    virtual QString handleGetList();
    virtual QString handleReboot(const QString &phones);
    virtual QString handleReset(const QString &phones);
    virtual QString handleClone(const QString &source, const QString &targets);
    virtual QString handleNewPhone(const QString &phones, const QString &brand, const QString &model);
    virtual QString handleDestory(const QString &phones);
    virtual QString handleInstallApk(const QString &phones, const QString &path);
    virtual QString handleUninstallApk(const QString &phones, const QString &package);
    virtual QString handleLaunchApp(const QString &phones, const QString &package);
    virtual QString handleStopApp(const QString &phones, const QString &package);
    virtual QString handleHome(const QString &phones);
    virtual QString handleCleanup(const QString &phones);
    virtual QString handleListApps(const QString &phones);
    virtual QString handleScreenshot(const QString &phones);
    virtual QString handleSwitchGMS(const QString &phones, int on);
    virtual QString handleConnectADB(const QString &phones);
    virtual QString handleListChild();
    virtual QString handleListChildDevices(const QString &child);
    virtual QString handleCreateChild(const QString &child, const QString &password);
    virtual QString handleDeleteChild(const QString &child);
    virtual QString handleAssignDevice(const QString &child, const QString &phones);
    virtual QString handlePasswdChild(const QString &child, const QString &password);
};
