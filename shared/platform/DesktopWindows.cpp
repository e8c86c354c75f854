#include "platform/DesktopWindows.h"

#include <memory>

namespace {
// Qt sees only this process's windows, which coverage tests skip anyway; other
// programs' windows are not reachable through it, so the desktop reads as bare.
class QtDesktopWindows : public DesktopWindows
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
    if (!current())
        current() = std::make_unique<QtDesktopWindows>();
    return current().get();
}

void DesktopWindows::setInstance(DesktopWindows *stack)
{
    current().reset(stack);
}
