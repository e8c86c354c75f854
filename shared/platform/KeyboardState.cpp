/*
 * Hands out the replacement or a system keyboard built when first needed; the pointer is atomic
 * because threads other than the one setting it may ask.
 */
#include "platform/KeyboardState.h"

#include "platform/LinuxKeyboardState.h"

#include <atomic>

namespace {
std::atomic<KeyboardState *> g_keyboardStateReplacement{nullptr};
}

KeyboardState::~KeyboardState() = default;

KeyboardState *KeyboardState::instance()
{
    if (KeyboardState *replacement = g_keyboardStateReplacement.load())
        return replacement;
    static LinuxKeyboardState system;
    return &system;
}

void KeyboardState::setInstance(KeyboardState *replacement)
{
    g_keyboardStateReplacement.store(replacement);
}
