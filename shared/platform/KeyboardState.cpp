#include "platform/KeyboardState.h"

#include "platform/LinuxKeyboardState.h"

#include <atomic>

namespace {
std::atomic<KeyboardState *> replacementInstance{nullptr};
}

KeyboardState::~KeyboardState() = default;

KeyboardState *KeyboardState::instance()
{
    if (KeyboardState *replacement = replacementInstance.load())
        return replacement;
    static LinuxKeyboardState system;
    return &system;
}

void KeyboardState::setInstance(KeyboardState *replacement)
{
    replacementInstance.store(replacement);
}
