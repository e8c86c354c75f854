/*
 * Gives each command word a fallback reply, the same fixed error text, without looking at the
 * arguments. The functions are virtual, so a derived class replaces them one by one, and a word it
 * does not override keeps this reply. They touch no shared state, so calls from several client
 * threads need no lock here.
 */
#include "shell/CommandLineHandlers.h"

// The parameters are unnamed because they are unused; their order, uuid then command, is set by
// the header.
QString CommandLineHandlers::handleExecCmd(const QString &, const QString &)
{
    return notLoggedInText();
}

// The error text comes back in place of a list, so a caller has to tell the two apart by content.
QString CommandLineHandlers::handleGetList()
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleReboot(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleReset(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleClone(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleNewPhone(const QString &, const QString &, const QString &)
{
    return notLoggedInText();
}

// An override must use this exact spelling, or it declares a new function and this reply stays in
// force.
QString CommandLineHandlers::handleDestory(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleInstallApk(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleUninstallApk(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleLaunchApp(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleStopApp(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleHome(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleCleanup(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleListApps(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleScreenshot(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleSwitchGMS(const QString &, int)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleConnectADB(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleListChild()
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleListChildDevices(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleCreateChild(const QString &, const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleDeleteChild(const QString &)
{
    return notLoggedInText();
}

QString CommandLineHandlers::handleAssignDevice(const QString &, const QString &)
{
    return notLoggedInText();
}

// The password is dropped unread.
QString CommandLineHandlers::handlePasswdChild(const QString &, const QString &)
{
    return notLoggedInText();
}
