/*
 * Keeps one process-wide PhoneModelPeers in an atomic pointer, created on first use. Replacing it
 * deletes the previous object; after a null, the next instance() call builds a new base.
 */
#include "phone_model/PhoneModelPeers.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<PhoneModelPeers *> &current()
{
    static std::atomic<PhoneModelPeers *> peers{nullptr};
    return peers;
}
} // namespace

PhoneModelPeers::~PhoneModelPeers() = default;

PhoneModelPeers *PhoneModelPeers::instance()
{
    PhoneModelPeers *peers = current().load();
    if (peers)
        return peers;
    auto *fresh = new PhoneModelPeers;
    // Two threads may both find null and allocate; the loser's exchange fails and loads the
    // winner's pointer into peers, so both return the same object.
    if (current().compare_exchange_strong(peers, fresh))
        return fresh;
    delete fresh;
    return peers;
}

void PhoneModelPeers::setInstance(PhoneModelPeers *peers)
{
    delete current().exchange(peers);
}

void PhoneModelPeers::sendHostCommand(const QString &, const QString &, int, const QString &, bool,
                                      ReplyCallback)
{
}

void PhoneModelPeers::queryStatusNow(const QByteArray &, const QByteArray &, int)
{
}

void PhoneModelPeers::retestCarrier()
{
}

void PhoneModelPeers::pushFeatures()
{
}
