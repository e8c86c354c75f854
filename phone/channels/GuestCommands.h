#pragma once

#include "channels/ShellCommandService.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// Shell commands for the phone. Each is queued with its handler, which later
// runs on the command service's thread with the reply or a failure text;
// false when nothing was queued (queue full, or the line too long).

// On the host-command channel; mirrored as "HOSTCMD" when asked.
bool sendHostCmd(const char *command, CommandReplyHandler handler, bool mirror);
// On the phone's command channel; mirrored as "GUESTCMD" when asked.
bool sendGuestCmd(const char *command, CommandReplyHandler handler, bool mirror);
bool setGuestProp(const char *key, const char *value);
void killGuestProcesses();
void sendGuestKeyEvent(int device, int keyCode);
bool sendClipboardToGuest(const char *utf8Text, CommandReplyHandler handler, bool mirror);
bool queryGuestInputMethod(CommandReplyHandler handler);

// The command lines these helpers send, without their "\n".
QByteArray guestPropCommand(const char *key, const char *value);
QByteArray guestKeyEventCommand(int device, int keyCode);
QByteArray guestClipboardCommand(const char *utf8Text);

// The network delay in milliseconds; 0 until the ping channel measured one.
extern std::atomic<int> gLastDelayMs;
