#include "keymap/KeyMappingEditor.h"

#include <atomic>

namespace {

// Until the window has an editor the panels see no app and change nothing.
class EmptyKeyMappingEditor : public KeyMappingEditor
{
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
