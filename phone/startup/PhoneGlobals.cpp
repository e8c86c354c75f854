/*
 * Defines the window's shared objects with the values they hold before start-up fills them in.
 */
#include "startup/PhoneGlobals.h"

MainWindow *gMainWindow = nullptr;
ServicePointer<PingService> gPingService;
ServicePointer<VInputService> gVInputService;
ServicePointer<ClipboardService> gClipboardService;
ServicePointer<MessageService> gMessageService;
WebRtcService *gWebRtcService = nullptr;
std::atomic<int> gPhoneVersion{0};
std::atomic<bool> gStartupDone{false};
std::atomic<int> g_deviceType{-1};
