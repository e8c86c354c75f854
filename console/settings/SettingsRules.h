#pragma once

#include <QString>

// The rules of the settings window that are more than putting a stored value
// into a control; kept apart from the widgets.
namespace SettingsRules {

struct WindowSize
{
    int mode = 0; // 0 big, 1 small, 2 custom
    int width = 0;
    int height = 0;
};

// The window-size controls as config.ini has them: a stored custom size is
// shown whenever one is stored, else the size of the preset in force (the
// screen decides when nothing is stored); a mode outside 0..2 shows as 0.
WindowSize windowSizeFromConfig();

// Seconds shown for a stored refresh interval in ms; the field's range is 1
// to 60, and a value shown outside it would be saved back (0 would refresh
// without pause), so it is brought into the range. 30 when unreadable.
int refreshSecondsShown(const QString &stored);
// The interval in ms that Save writes for the field's text.
int refreshIntervalToSave(const QString &fieldText);

// The key sequence a shortcut field's display text stands for ("Ctrl + Enter"
// -> "Ctrl+Return", "Alt + Enter2" -> "Alt+Enter", "Shift + PgDn" ->
// "Shift+PgDown").
QString keySequenceText(const QString &displayText);
// One printable character without a modifier ("A", "5", "+"), which would
// fire while the user types.
bool isSingleAsciiKey(const QString &text);

// The folder text as screenshot_folder stores it: trimmed, native
// separators, no trailing separator.
QString screenshotFolderText(const QString &fieldText);

} // namespace SettingsRules
