#pragma once

#include "platform/InputMethodContexts.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

// Every window starts with a context of its own (its id). Detaching it turns
// input-method input off for the window's widgets; associating a context
// again turns it back on for the widgets that had it. GUI thread only.
class LinuxInputMethodContexts : public InputMethodContexts
{
public:
    ImeContext associateContext(WId window, ImeContext context) override;

private:
    struct Detached
    {
        QList<QPointer<QWidget>> widgets;
    };
    QHash<WId, ImeContext> m_contexts;
    QHash<WId, Detached> m_detached;
};
