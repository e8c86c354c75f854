/*
 * Swaps the input-method contexts for a per-window table, registered as the InputMethodContexts
 * instance from construction to destruction.
 */
#include "FakeInputMethodContexts.h"

FakeInputMethodContexts::FakeInputMethodContexts()
{
    InputMethodContexts::setInstance(this);
}

FakeInputMethodContexts::~FakeInputMethodContexts()
{
    InputMethodContexts::setInstance(nullptr);
}

ImeContext FakeInputMethodContexts::associateContext(WId window, ImeContext context)
{
    ++calls;
    const ImeContext previous = contextOf(window);
    m_contexts.insert(window, context);
    return previous;
}

ImeContext FakeInputMethodContexts::contextOf(WId window) const
{
    // A window absent from the table answers its initial context, so window 5 gives 0x1005.
    return m_contexts.value(window, initialContext(window));
}

ImeContext FakeInputMethodContexts::initialContext(WId window)
{
    return 0x1000 + static_cast<ImeContext>(window);
}
