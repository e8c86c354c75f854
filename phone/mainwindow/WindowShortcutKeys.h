#pragma once

#include "shortcuts/ShortCutsManager.h"

#include <QKeySequence>
#include <QString>

// The keys the phone window's shortcuts take from the shortcut table. Texts
// are the table's ("Ctrl + F1"); an empty text gives a shortcut without key.

// A window shortcut: the user's sequence or the default while the record is
// enabled, nothing while it is disabled.
QString windowShortcutText(const ShortCutsKey &record);
// A script shortcut: the user's sequence or the default, enabled or not.
QString scriptShortcutText(const ShortCutsManager &table, ShortCutsManager::ShortCutIndex index);
// "Esc" leaves full screen unless a program or script shortcut uses it.
QString exitFullScreenText(const ShortCutsManager &table);
QKeySequence shortcutSequence(const QString &text);
