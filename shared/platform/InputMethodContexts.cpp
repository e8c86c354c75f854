/*
 * Gives callers the replacement while one is set, else one system object built when first needed;
 * the pointer is atomic, so it can be swapped while other threads ask.
 */
#include "platform/InputMethodContexts.h"

#include "platform/LinuxInputMethodContexts.h"

#include <atomic>

namespace {
std::atomic<InputMethodContexts *> g_inputMethodContextsReplacement{nullptr};
}

InputMethodContexts::~InputMethodContexts() = default;

InputMethodContexts *InputMethodContexts::instance()
{
    if (InputMethodContexts *replacement = g_inputMethodContextsReplacement.load())
        return replacement;
    static LinuxInputMethodContexts system;
    return &system;
}

void InputMethodContexts::setInstance(InputMethodContexts *replacement)
{
    g_inputMethodContextsReplacement.store(replacement);
}
