#include "windowlink/WindowLinkPeers.h"

#include "phone_channels/PrevMultiServiceManager.h"

#include <memory>

namespace {
std::unique_ptr<WindowLinkPeers> &current()
{
    static std::unique_ptr<WindowLinkPeers> peers;
    return peers;
}
} // namespace

WindowLinkPeers::~WindowLinkPeers() = default;

WindowLinkPeers *WindowLinkPeers::instance()
{
    if (!current())
        current() = std::make_unique<WindowLinkPeers>();
    return current().get();
}

void WindowLinkPeers::setInstance(WindowLinkPeers *peers)
{
    current().reset(peers);
}

int WindowLinkPeers::enableSingleAdb(const QString &)
{
    return 0;
}

int WindowLinkPeers::getAdbPort(const QString &)
{
    return 0;
}

void WindowLinkPeers::disableSingleAdb(const QString &) {}
void WindowLinkPeers::arrangeWindows() {}
void WindowLinkPeers::stopAllPreviews()
{
    PrevMultiServiceManager::getInstance()->stopAllPreviews();
}
