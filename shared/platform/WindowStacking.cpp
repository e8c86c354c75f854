#include "platform/WindowStacking.h"

#include <QWidget>

namespace {
class QtWindowStacking : public WindowStacking
{
public:
    bool isTopMost(const QWidget *window) const override
    {
        return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }

    void setTopMost(QWidget *window, bool topMost) override
    {
        if (!window || isTopMost(window) == topMost)
            return;
        const QRect geometry = window->geometry();
        const bool visible = window->isVisible();
        // Changing a window hint recreates the native window, which hides it.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
        window->setGeometry(geometry);
        if (visible)
            window->show();
    }

    void bringToFront(QWidget *window) override
    {
        if (!window)
            return;
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
};

WindowStacking *g_override = nullptr;
} // namespace

WindowStacking::~WindowStacking() = default;

WindowStacking *WindowStacking::instance()
{
    static QtWindowStacking qtStacking;
    return g_override ? g_override : &qtStacking;
}

void WindowStacking::setInstance(WindowStacking *stacking)
{
    g_override = stacking;
}
