#pragma once

#include <QString>

class KeyMappingConfig;
class QWidget;
struct JoystickConfig;

// What the side panels read and call of the key-mapping editor, the overlay
// over the phone picture. The rest of the editor is reached through its
// "KEYMAPPING_*" bus services. Tests put a fake in place with setCurrent.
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
    virtual QWidget *editorWidget() = 0;
    // The phone's foreground app the editor shows configurations of.
    virtual QString foregroundPackage() const = 0;
    // 0 WASD, 1 LOL (mouse navigation), 2 the third mode.
    virtual int navigationMode() const = 0;
    // 0 keyboard and mouse, 1 gamepad.
    virtual int operatorMode() const = 0;
    virtual void setOperatorMode(int mode) = 0;
    virtual bool isKeyMappingEnabled() const = 0;
    virtual bool isDisplayEnabled() const = 0;
    // 0 to 100.
    virtual int transparency() const = 0;
    virtual bool isJoystickAttached() const = 0;
    // 0 hidden, 1 edit, 2 play.
    virtual void setMode(int mode) = 0;
    virtual void refreshVisibility() = 0;
    virtual void setNeedCheckModify(bool need) = 0;

    virtual void reload(bool notify) = 0;
    virtual void storeRecord(const KeyMappingConfig &record) = 0;
    virtual void clearAll(bool notify) = 0;
    virtual void resetToDefault() = 0;
    virtual void reloadJoyRecord(const QString &name) = 0;
    virtual void switchJoyRecord(const QString &package, const QString &storedName) = 0;
    virtual void clearJoyItems(int kind) = 0;
    virtual void createJoyItems(const JoystickConfig &record) = 0;
    virtual void applyJoystickRecord(const JoystickConfig &record) = 0;
    virtual void saveJoyRecord(const JoystickConfig &record) = 0;
    virtual void storeJoyRecord(const JoystickConfig &record) = 0;
};
