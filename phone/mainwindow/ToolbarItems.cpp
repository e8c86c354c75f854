/*
 * Keeps the catalogue of configurable toolbar items and turns the user's two stored id lists into
 * lists that are complete. Stored text goes through repairToolbarLists first, which resets or
 * extends it, and parseToolbarIds then gives the ids in display order. Each id leads through
 * toolbarItem to its catalogue row, and toolbarItemSupported checks that row against the current
 * phone. Nothing here writes to the configuration: the repaired texts go back to the caller.
 */
#include "mainwindow/ToolbarItems.h"

#include "config/VMInfo.h"
#include "util/DisplayScale.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Lookups use the id as the array index, so row n must have id n. The array size is fixed: a row
// left out would still compile and leave a zeroed row with null names at the end.
const ToolbarItem kItems[kToolbarItemCount] = {
    {0, "actionFullscreen", -1, ":/toolbar_28/fullscreen_b.png", "ToolTip_SwitchFullScreen", "ToolBtn_SwitchFullScreen"},
    {1, "actionKeymap", -1, ":/toolbar_28/keyboard_b.png", "ToolTip_KeyMapping", "ToolBtn_KeyMapping"},
    {2, "actionVolumeup", -1, ":/toolbar_28/volumeup_b.png", "ToolTip_Volume+", "ToolBtn_Volume+"},
    {3, "actionVolumedown", -1, ":/toolbar_28/volumedown_b.png", "ToolTip_Volume-", "ToolBtn_Volume-"},
    {4, "actionScreenshot", -1, ":/toolbar_28/screenshot_b.png", "ToolTip_Screenshot", "ToolBtn_Screenshot"},
    {5, "actionRotation", -1, ":/toolbar_28/rotation_b.png", "ToolTip_RotatingScreen", "ToolBtn_RotatingScreen"},
    {6, "actionUpload", -1, ":/toolbar_28/upload_b.png", "ToolTip_Upload", "ToolBtn_Upload"},
    {7, "actionShake", -1, ":/toolbar_28/shake_b.png", "ToolTip_Shake", "ToolBtn_Shake"},
    {8, "actionRoot", 4, ":/toolbar_28/root_b.png", "ToolTip_Root", "ToolBtn_RootAuthority"},
    {9, "actionGps", 3, ":/toolbar_28/map_b.png", "ToolTip_GPS", "ToolBtn_GPS"},
    {10, "actionInputrecord", 7, ":/toolbar_28/inputrecord_b.png", "ToolTip_OperationRecord", "ToolBtn_OperationRecord"},
    {11, "actionADB", 6, ":/toolbar_28/adb_b.png", "ToolTip_ADB", "ToolBtn_ADB"},
    {12, "actionGMS", 0, ":/toolbar_28/gms_b.png", "ToolTip_GMS", "ToolBtn_GMS"},
    {13, "actionXPose", 1, ":/toolbar_28/xposed_b.png", "ToolTip_XPosed", "ToolBtn_XPosed"},
    {14, "actionProfile", 2, ":/toolbar_28/profile_b.png", "ToolTip_Profile", "ToolBtn_Profile"},
    {15, "actionCamera", 5, ":/toolbar_28/camera_b.png", "ToolTip_Camera", "ToolBtn_Camera"},
    {16, "actionKillprocess", -1, ":/toolbar_28/clear_b.png", "ToolTip_CleanBackgroundProcesses", "ToolBtn_CleanBackgroundProcesses"},
    {17, "actionAudioS2M", 8, ":/toolbar_28/audios2m_b.png", "ToolTip_AudioS2M", "ToolBtn_AudioS2M"},
    {18, "actionChangeRes", 9, ":/toolbar_28/resolution_b.png", "ToolTip_Resolution", "ToolBtn_ResolutionContent"},
    {19, "actionClipboard", -1, ":/toolbar_28/clipboard_b.png", "ToolTip_Clipboard", "ToolBtn_ClipboardContent"},
    {20, "actionPrevDevice", -1, ":/toolbar_28/prevdevice_b.png", "ToolTip_PrevDevice", "ToolBtn_PrevDeviceContent"},
    {21, "actionNextDevice", -1, ":/toolbar_28/nextdevice_b.png", "ToolTip_NextDevice", "ToolBtn_NextDeviceContent"},
};

// Together the two lists hold each id from 0 to 21 exactly once; a new item must go into one of
// them. kDefaultHidden also decides where repairToolbarLists puts a missing item.
const QList<int> kDefaultBase = {0, 1, 2, 3, 4, 5, 6, 7, 20, 21};
const QList<int> kDefaultHidden = {16, 19, 9, 10, 11, 14, 15, 8, 12, 13, 17, 18};

QString joinIds(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

int entryId(const QString &entry)
{
    // An entry that is no number counts as item 0.
    return entry.toInt();
}

// The true flag tells the caller that the stored lists were dropped, not merely extended.
ToolbarLists defaults()
{
    return {defaultToolbarBaseItems(), defaultToolbarHiddenItems(), true};
}

} // namespace

const ToolbarItem *toolbarItem(int id)
{
    if (id < 0 || id >= kToolbarItemCount)
        return nullptr;
    return &kItems[id];
}

// Gives null for the buttons that are not configurable, such as actionBack or actionExpandRode.
const ToolbarItem *toolbarItemNamed(const QString &actionName)
{
    for (const ToolbarItem &item : kItems) {
        if (actionName == QLatin1String(item.actionName))
            return &item;
    }
    return nullptr;
}

bool toolbarItemSupported(const ToolbarItem &item)
{
    if (item.featureBit < 0)
        return true;
    // Without a phone record, items that depend on a feature count as unsupported. With one, bit 4
    // of actionRoot, for example, tests the mask 1 << 4 = 16.
    const VMInfo *info = VMInfo::get();
    return info && (info->featuresupport & (1 << item.featureBit));
}

void toolbarItemInfo(unsigned id, QString &icon, QString &selectedIcon, QString &title, QString &text)
{
    // A negative id converted to unsigned becomes a huge number, so this one comparison rejects it
    // too.
    const ToolbarItem *item = id < unsigned(kToolbarItemCount) ? &kItems[id] : nullptr;
    if (!item) {
        icon.clear();
        selectedIcon.clear();
        title.clear();
        text.clear();
        return;
    }
    icon = adjusteResourcePath(QLatin1String(item->editorIcon));
    selectedIcon = icon;
    title = QCoreApplication::translate("QObject", item->titleKey);
    text = QCoreApplication::translate("QObject", item->textKey);
}

QString defaultToolbarBaseItems()
{
    return joinIds(kDefaultBase);
}

QString defaultToolbarHiddenItems()
{
    return joinIds(kDefaultHidden);
}

// Neither range nor repeats are checked: "3,,99" gives 3 and 99, and toolbarItem(99) is null.
QList<int> parseToolbarIds(const QString &text)
{
    QList<int> ids;
    for (const QString &entry : text.split(QLatin1Char(','))) {
        if (!entry.isEmpty())
            ids << entryId(entry);
    }
    return ids;
}

ToolbarLists repairToolbarLists(const QString &base, const QString &hidden)
{
    // Null and empty differ: an empty base can mean that the user moved every item to the panel,
    // so it is kept as long as the hidden list has ids.
    if (base.isNull())
        return defaults();

    QStringList entries = base.split(QLatin1Char(','));
    // Splitting an empty text gives one empty entry, which next to an empty entry from base would
    // count as a repeat.
    if (!hidden.isEmpty())
        entries += hidden.split(QLatin1Char(','));
    QSet<QString> seen;
    // Entries are compared as text and across both lists, so an id held by both resets them, while
    // "3" and "03" pass as different.
    for (const QString &entry : entries) {
        if (seen.contains(entry))
            return defaults();
        seen.insert(entry);
    }

    QList<int> ids;
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            ids << entryId(entry);
    }
    // Nothing to compare the catalogue against.
    if (ids.isEmpty())
        return defaults();

    // Items above the largest id present are newer than the lists and go to
    // the panel; a missing item below it goes back on the toolbar unless it
    // is one that starts in the panel. Checking membership directly, rather
    // than walking a cursor, keeps junk such as negative or repeated numbers
    // from adding items twice or looping.
    const QSet<int> present(ids.begin(), ids.end());
    // max_element needs at least one id, which the return above ensures.
    const int largest = *std::max_element(ids.begin(), ids.end());
    ToolbarLists out{base, hidden, false};
    for (int id = 0; id < kToolbarItemCount; ++id) {
        if (present.contains(id))
            continue;
        // With base "0,1,3" and hidden "16", the largest id is 16: 2 and 4 to 7 are appended to
        // base, 8 to 15 go to hidden as panel defaults, and 17 to 21 go to hidden because they lie
        // above 16, even though 20 and 21 start on the toolbar.
        const bool toBase = id < largest && !kDefaultHidden.contains(id);
        QString &list = toBase ? out.base : out.hidden;
        // Never an empty entry: two of them would count as a repeat and reset
        // both lists at the next start.
        if (!list.isEmpty() && !list.endsWith(QLatin1Char(',')))
            list += QLatin1Char(',');
        list += QString::number(id);
    }
    return out;
}

int toolbarVisibleCount(int contentHeight, int systemKeyHeight, int buttonHeight)
{
    if (buttonHeight <= 0)
        return 0;
    // For a content height of 600, keys of 41 and buttons of 40, 600 - 184.5 = 415.5 is cut to
    // 415, which holds 10 buttons. The result has no lower bound of 0: a height smaller than the
    // reserve can give a negative count.
    const int room = int(std::trunc(contentHeight - 4.5 * systemKeyHeight));
    return room / buttonHeight;
}
