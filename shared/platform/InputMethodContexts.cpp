#include "platform/InputMethodContexts.h"

#include "platform/LinuxInputMethodContexts.h"

#include <atomic>

namespace {
std::atomic<InputMethodContexts *> replacementInstance{nullptr};
}

InputMethodContexts::~InputMethodContexts() = default;

InputMethodContexts *InputMethodContexts::instance()
{
    if (InputMethodContexts *replacement = replacementInstance.load())
        return replacement;
    static LinuxInputMethodContexts system;
    return &system;
}

void InputMethodContexts::setInstance(InputMethodContexts *replacement)
{
    replacementInstance.store(replacement);
}
