#pragma once

#include "platform/InputMethodContexts.h"

#include <QHash>

// Stands in for the system's input-method contexts while it lives. A window
// starts with the context 0x1000 + its id.
class FakeInputMethodContexts : public InputMethodContexts
{
public:
    FakeInputMethodContexts();
    ~FakeInputMethodContexts() override;

    ImeContext associateContext(WId window, ImeContext context) override;

    ImeContext contextOf(WId window) const;
    static ImeContext initialContext(WId window);

    int calls = 0;

private:
    QHash<WId, ImeContext> m_contexts;
};
