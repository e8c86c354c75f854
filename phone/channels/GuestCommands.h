#pragma once

#include <QByteArray>

#include <functional>

// Shell commands for the phone. Each is queued on its channel and its handler
// runs on that channel's thread with the reply; false when nothing was queued.
// Minimal until the channel services are built: nothing is queued yet.
using CommandReplyHandler = std::function<void(const QByteArray &reply)>;

// On the host-command channel.
bool sendHostCmd(const char *command, CommandReplyHandler handler, bool mirror);
// On the phone's command channel.
bool sendGuestCmd(const char *command, CommandReplyHandler handler, bool mirror);
void sendGuestKeyEvent(int device, int keyCode);
void setGuestProp(const char *key, const char *value);
void killGuestProcesses();
void queryGuestInputMethod(CommandReplyHandler handler);
void sendClipboardToGuest(const QByteArray &utf8Text, std::function<void()> done, bool mirror);

// The network delay in milliseconds; 0 until the ping channel measured one.
extern int gLastDelayMs;
