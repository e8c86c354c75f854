#include "keymap/KeyMappingEditor.h"

#include <atomic>

namespace {

// Until the window has an editor the panels see no app and change nothing.
class EmptyKeyMappingEditor : public KeyMappingEditor
{
public:
    QWidget *editorWidget() override { return nullptr; }
    QString foregroundPackage() const override { return QString(); }
    int navigationMode() const override { return 0; }
    int operatorMode() const override { return 0; }
    void setOperatorMode(int) override {}
    bool isKeyMappingEnabled() const override { return false; }
    bool isDisplayEnabled() const override { return false; }
    int transparency() const override { return 100; }
    bool isJoystickAttached() const override { return false; }
    void setMode(int) override {}
    void refreshVisibility() override {}
    void setNeedCheckModify(bool) override {}
    void reload(bool) override {}
    void storeRecord(const KeyMappingConfig &) override {}
    void clearAll(bool) override {}
    void resetToDefault() override {}
    void reloadJoyRecord(const QString &) override {}
    void switchJoyRecord(const QString &, const QString &) override {}
    void clearJoyItems(int) override {}
    void createJoyItems(const JoystickConfig &) override {}
    void applyJoystickRecord(const JoystickConfig &) override {}
    void saveJoyRecord(const JoystickConfig &) override {}
    void storeJoyRecord(const JoystickConfig &) override {}
};

std::atomic<KeyMappingEditor *> g_editor{nullptr};

} // namespace

KeyMappingEditor &KeyMappingEditor::current()
{
    static EmptyKeyMappingEditor empty;
    KeyMappingEditor *editor = g_editor.load();
    return editor ? *editor : empty;
}

void KeyMappingEditor::setCurrent(KeyMappingEditor *editor)
{
    g_editor.store(editor);
}
