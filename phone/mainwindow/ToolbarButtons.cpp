/*
 * Holds the fixed table the vertical toolbar is built from and hands it out as a pointer plus a
 * row count. The two calls belong together, since the table has no end marker. The first 22 rows
 * carry the same object names as the catalogue in ToolbarItems.cpp, and that name is what ties a
 * button to its configurable item.
 */
#include "mainwindow/ToolbarButtons.h"

namespace {
// A row's index is not its item id: actionKillprocess is at index 8 here but is item 16 in the
// catalogue, so match the two by objectName. A row with copyStatus set needs a status to copy;
// actionFullscreen and actionKeymap have a status but leave the flag off.
const ToolbarButtonSpec kButtons[] = {
    {"actionFullscreen", "normal", false, "ToolTip_SwitchFullScreen", false, nullptr, "ToolBtn_SwitchFullScreen", false},
    {"actionKeymap", "notusing", false, "ToolTip_KeyMapping", false, "ToolTip_KeyMappingContent", "ToolBtn_KeyMapping", false},
    {"actionVolumeup", nullptr, false, "ToolTip_Volume+", false, nullptr, "ToolBtn_Volume+", false},
    {"actionVolumedown", nullptr, false, "ToolTip_Volume-", false, nullptr, "ToolBtn_Volume-", false},
    {"actionScreenshot", "0", true, "ToolTip_Screenshot", false, nullptr, "ToolBtn_Screenshot", false},
    {"actionRotation", nullptr, false, "ToolTip_RotatingScreen", false, nullptr, "ToolBtn_RotatingScreen", false},
    {"actionUpload", nullptr, false, "ToolTip_Upload", false, "ToolTip_UploadContent", "ToolBtn_Upload", false},
    {"actionShake", nullptr, false, "ToolTip_Shake", false, nullptr, "ToolBtn_Shake", false},
    {"actionKillprocess", nullptr, false, "ToolTip_CleanBackgroundProcesses", true,
     "ToolTip_CleanBackgroundProcessesContent", "ToolBtn_CleanBackgroundProcesses", true},
    {"actionRoot", "unlock", true, "ToolTip_Root", false, "ToolTip_RootOpenContent", "ToolBtn_RootAuthority", false},
    {"actionGps", nullptr, false, "ToolTip_GPS", false, "ToolTip_GPSContent", "ToolBtn_GPS", false},
    {"actionInputrecord", nullptr, false, "ToolTip_OperationRecord", false, "ToolTip_OperationRecordContent",
     "ToolBtn_OperationRecord", false},
    {"actionADB", nullptr, false, "ToolTip_ADB", false, "ToolTip_ADBContent", "ToolBtn_ADB", false},
    {"actionGMS", "close", true, "ToolTip_GMS", false, "ToolTip_GMSCloseContent", "ToolBtn_GMS", false},
    {"actionXPose", "close", true, "ToolTip_XPosed", false, "ToolTip_XPosedCloseContent", "ToolBtn_XPosed", false},
    {"actionProfile", nullptr, false, "ToolTip_Profile", false, "ToolTip_ProfileContent", "ToolBtn_Profile", false},
    {"actionCamera", nullptr, false, "ToolTip_Camera", false, "ToolTip_CameraContent", "ToolBtn_Camera", false},
    {"actionAudioS2M", "close", true, "ToolTip_AudioS2M", false, "ToolTip_AudioS2MCloseContent", "ToolBtn_AudioS2M",
     false},
    {"actionChangeRes", nullptr, false, "ToolTip_Resolution", false, "ToolTip_ResolutionContent", "ToolBtn_Resolution",
     false},
    {"actionClipboard", nullptr, false, "ToolTip_Clipboard", false, "ToolTip_ClipboardContent", "ToolBtn_Clipboard",
     false},
    {"actionPrevDevice", nullptr, false, "ToolTip_PrevDevice", false, "ToolTip_PrevDeviceContent", "ToolBtn_PrevDevice",
     false},
    {"actionNextDevice", nullptr, false, "ToolTip_NextDevice", false, "ToolTip_NextDeviceContent", "ToolBtn_NextDevice",
     false},
    {"actionExpandRode", nullptr, false, "ToolTip_More", true, nullptr, "ToolBtn_More", true},
    {"actionBack", nullptr, false, "ToolTip_Back", true, nullptr, nullptr, false},
    {"actionHome", nullptr, false, "ToolTip_Home", true, nullptr, nullptr, false},
    {"actionRecentapp", nullptr, false, "ToolTip_RecentApp", true, nullptr, nullptr, false},
};
} // namespace

// Points at static storage, so the caller must not free it; valid indexes end at
// toolbarButtonCount() - 1.
const ToolbarButtonSpec *toolbarButtonSpecs()
{
    return kButtons;
}

int toolbarButtonCount()
{
    // Needs the array itself: sizeof on the pointer from toolbarButtonSpecs() would give the
    // pointer's size. A new row is counted without a change here.
    return int(sizeof kButtons / sizeof kButtons[0]);
}
