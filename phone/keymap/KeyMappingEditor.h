#pragma once

#include <QString>

class KeyMappingConfig;
class QWidget;
struct JoystickConfig;

// What the side panels read and call of the key-mapping editor, the overlay
// over the phone picture. The rest of the editor is reached through its
// "KEYMAPPING_*" bus services. Tests put a fake in place with setCurrent.
// The defaults are an editor without app or items that changes nothing.
class KeyMappingEditor
{
public:
    virtual ~KeyMappingEditor() = default;

    // The editor in use; one that holds nothing when none was set.
    static KeyMappingEditor &current();
    // Not owned; null returns to the empty editor.
    static void setCurrent(KeyMappingEditor *editor);

    // The overlay widget (parent of the panels' boxes, size of macro headers);
    // may be null.
    virtual QWidget *editorWidget() { return nullptr; }
    // The phone's foreground app the editor shows configurations of.
    virtual QString foregroundPackage() const { return QString(); }
    // 0 WASD, 1 LOL (mouse navigation), 2 the third mode.
    virtual int navigationMode() const { return 0; }
    // 0 keyboard and mouse, 1 gamepad.
    virtual int operatorMode() const { return 0; }
    virtual void setOperatorMode(int) {}
    virtual bool isKeyMappingEnabled() const { return false; }
    virtual bool isDisplayEnabled() const { return false; }
    // 0 to 100.
    virtual int transparency() const { return 100; }
    virtual bool isJoystickAttached() const { return false; }
    // 0 hidden, 1 edit, 2 play.
    virtual void setMode(int) {}
    virtual void refreshVisibility() {}
    virtual void setNeedCheckModify(bool) {}

    virtual void reload(bool) {}
    virtual void storeRecord(const KeyMappingConfig &) {}
    virtual void clearAll(bool) {}
    virtual void resetToDefault() {}
    virtual void reloadJoyRecord(const QString &) {}
    virtual void switchJoyRecord(const QString &, const QString &) {}
    virtual void clearJoyItems(int) {}
    virtual void createJoyItems(const JoystickConfig &) {}
    virtual void applyJoystickRecord(const JoystickConfig &) {}
    virtual void saveJoyRecord(const JoystickConfig &) {}
    virtual void storeJoyRecord(const JoystickConfig &) {}
};
