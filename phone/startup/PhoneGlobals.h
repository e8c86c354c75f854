#pragma once

#include "startup/ServicePointer.h"

#include <atomic>

class ClipboardService;
class MainWindow;
class MessageService;
class PingService;
class VInputService;
class WebRtcService;

// Process-wide objects of the phone window. The services are owned by the
// process; they stop themselves and are never deleted by the start-up.
extern MainWindow *gMainWindow;
// Replaced on the GUI thread while channel threads read them.
extern ServicePointer<PingService> gPingService;
extern ServicePointer<VInputService> gVInputService;
extern ServicePointer<ClipboardService> gClipboardService;
extern ServicePointer<MessageService> gMessageService;
extern WebRtcService *gWebRtcService;
// Written once by a channel thread before the ping thread starts.
extern std::atomic<int> gPhoneVersion;
// Polled by the video side channel's threads.
extern std::atomic<bool> gStartupDone;
// -1 until known; 1 selects the "sys." property prefix, anything else "ro.".
extern std::atomic<int> g_deviceType;
