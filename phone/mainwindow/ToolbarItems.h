#pragma once

#include <QList>
#include <QString>

// The toolbar's configurable items 0 to 21, the two lists the user keeps in
// config.ini ("base": on the toolbar, "hidden": in the overflow panel) and
// their repair. Plain functions, so tests drive them without a window.

inline constexpr int kToolbarItemCount = 22;

struct ToolbarItem
{
    int id;
    const char *actionName;
    int featureBit;          // bit of VMInfo::featureSupport, -1: always shown
    const char *editorIcon;
    const char *titleKey;    // translated in the "QObject" context
    const char *textKey;
};

// The catalogue entry of an item, or null for an id outside 0..21.
const ToolbarItem *toolbarItem(int id);

// The item whose action has that object name, or null.
const ToolbarItem *toolbarItemNamed(const QString &actionName);
// Whether the phone of the current record can do the item.
bool toolbarItemSupported(const ToolbarItem &item);

// What the toolbar editor shows for an item; all empty for an unknown id.
void toolbarItemInfo(unsigned id, QString &icon, QString &selectedIcon, QString &title, QString &text);

QString defaultToolbarBaseItems();
QString defaultToolbarHiddenItems();

struct ToolbarLists
{
    QString base;
    QString hidden;
    bool resetToDefaults = false;
};

// Checks the two stored texts and adds back every item neither holds. A null
// base (first start), a repeated entry or no id at all gives both defaults.
ToolbarLists repairToolbarLists(const QString &base, const QString &hidden);

// The ids of a stored list in order; empty entries are skipped and an entry
// that is no number counts as item 0.
QList<int> parseToolbarIds(const QString &text);

// How many configured items fit a toolbar of the given content height, the
// bottom reserve being More, Back, Home, Recent apps and half a key.
int toolbarVisibleCount(int contentHeight, int systemKeyHeight, int buttonHeight);
