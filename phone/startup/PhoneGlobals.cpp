#include "startup/PhoneGlobals.h"

MainWindow *gMainWindow = nullptr;
PingService *gPingService = nullptr;
VInputService *gVInputService = nullptr;
ClipboardService *gClipboardService = nullptr;
MessageService *gMessageService = nullptr;
WebRtcService *gWebRtcService = nullptr;
std::atomic<int> gPhoneVersion{0};
std::atomic<bool> gStartupDone{false};
std::atomic<int> g_deviceType{-1};
