/*
 * Keeps one owned stack, chosen at the first instance() call by the Qt platform name: the X11 one
 * for xcb, an empty one otherwise.
 */
#include "platform/DesktopWindows.h"

#include "platform/X11DesktopWindows.h"

#include <QGuiApplication>

#include <memory>

namespace {
// Without an X11 display (offscreen, tests) the desktop reads as bare.
class BareDesktopWindows : public DesktopWindows
{
public:
    QList<StackedWindow> topLevelWindows() const override { return {}; }
};

std::unique_ptr<DesktopWindows> &current()
{
    static std::unique_ptr<DesktopWindows> stack;
    return stack;
}
} // namespace

DesktopWindows::~DesktopWindows() = default;

DesktopWindows *DesktopWindows::instance()
{
    if (!current()) {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            current() = std::make_unique<X11DesktopWindows>();
        else
            current() = std::make_unique<BareDesktopWindows>();
    }
    return current().get();
}

void DesktopWindows::setInstance(DesktopWindows *stack)
{
    // Deletes the stack held until now, so pointers from earlier instance() calls are dead; null
    // makes the next call choose again.
    current().reset(stack);
}
