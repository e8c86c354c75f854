/*
 * Swaps a window's input context and returns the previous one, so a caller can hand that back
 * later to restore it. Context 0 switches input-method input off for the window's widgets and
 * remembers which had it on; leaving 0 switches those on again.
 */
#include "platform/LinuxInputMethodContexts.h"

ImeContext LinuxInputMethodContexts::associateContext(WId window, ImeContext context)
{
    // A window without an entry has its own id as context: for window 7, passing 0 returns 7, and
    // passing 7 then removes the entry.
    const ImeContext previous = m_contexts.value(window, static_cast<ImeContext>(window));
    if (previous == context)
        return previous;
    if (context == static_cast<ImeContext>(window))
        m_contexts.remove(window);
    else
        m_contexts.insert(window, context);

    QWidget *top = QWidget::find(window);
    if (context == 0) {
        Detached detached;
        if (top) {
            QList<QWidget *> widgets = top->findChildren<QWidget *>();
            widgets.prepend(top);
            for (QWidget *widget : widgets) {
                if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
                    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
                    detached.widgets << widget;
                }
            }
        }
        m_detached.insert(window, detached);
    } else if (previous == 0) {
        const Detached detached = m_detached.take(window);
        for (const QPointer<QWidget> &widget : detached.widgets) {
            // The QPointer is null if the widget was destroyed while detached.
            if (widget)
                widget->setAttribute(Qt::WA_InputMethodEnabled, true);
        }
    }
    return previous;
}
