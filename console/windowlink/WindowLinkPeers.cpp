/*
 * Forwards requests for ADB ports, window arrangement and stopping previews to the singletons that
 * carry them out, through virtual methods a substitute can override. One static owner holds the
 * object in use, and instance() fills it when empty.
 */
#include "windowlink/WindowLinkPeers.h"

#include "adb/AdbManager.h"
#include "phone_channels/PrevMultiServiceManager.h"
#include "windowlink/ClientManager.h"
#include "windowlink/OptimizationManager.h"

#include <memory>

namespace {
std::unique_ptr<WindowLinkPeers> &currentWindowLinkPeers()
{
    static std::unique_ptr<WindowLinkPeers> peers;
    return peers;
}
} // namespace

WindowLinkPeers::~WindowLinkPeers() = default;

WindowLinkPeers *WindowLinkPeers::instance()
{
    if (!currentWindowLinkPeers())
        currentWindowLinkPeers() = std::make_unique<WindowLinkPeers>();
    return currentWindowLinkPeers().get();
}

void WindowLinkPeers::setInstance(WindowLinkPeers *peers)
{
    // Deletes the previous object, so pointers obtained earlier from instance() are dead
    // afterwards.
    currentWindowLinkPeers().reset(peers);
}

int WindowLinkPeers::enableSingleAdb(const QString &uuid)
{
    // The port is the signal's return value, so the slot must finish before emit returns; with no
    // slot connected the result is 0, meaning no port.
    return emit AdbManager::getInstance()->sig_enableSingleAdb(uuid);
}

int WindowLinkPeers::getAdbPort(const QString &uuid)
{
    return emit AdbManager::getInstance()->sig_getAdbPort(uuid);
}

void WindowLinkPeers::disableSingleAdb(const QString &uuid)
{
    emit AdbManager::getInstance()->sig_disableSingleAdb(uuid);
}

void WindowLinkPeers::enableAdb(const QStringList &uuids)
{
    emit AdbManager::getInstance()->sig_enableAdb(uuids);
}

void WindowLinkPeers::arrangeWindows()
{
    ClientManager::getInstance()->optimizationManager()->arrange();
}

void WindowLinkPeers::stopAllPreviews()
{
    PrevMultiServiceManager::getInstance()->stopAllPreviews();
}
