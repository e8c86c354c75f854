#include "channels/GuestCommands.h"

#include <QDebug>

int gLastDelayMs = 0;

bool sendHostCmd(const char *command, CommandReplyHandler handler, bool mirror)
{
    Q_UNUSED(handler)
    Q_UNUSED(mirror)
    qDebug() << "sendHostCmd: no host-command channel for" << command;
    return false;
}

bool sendGuestCmd(const char *command, CommandReplyHandler handler, bool mirror)
{
    Q_UNUSED(handler)
    Q_UNUSED(mirror)
    qDebug() << "sendGuestCmd: no command channel for" << command;
    return false;
}

void sendGuestKeyEvent(int device, int keyCode)
{
    Q_UNUSED(device)
    Q_UNUSED(keyCode)
}

void setGuestProp(const char *key, const char *value)
{
    Q_UNUSED(key)
    Q_UNUSED(value)
}

void killGuestProcesses()
{
}

void queryGuestInputMethod(CommandReplyHandler handler)
{
    Q_UNUSED(handler)
}

void sendClipboardToGuest(const QByteArray &utf8Text, std::function<void()> done, bool mirror)
{
    Q_UNUSED(utf8Text)
    Q_UNUSED(done)
    Q_UNUSED(mirror)
}
