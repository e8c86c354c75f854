/*
 * Reduces the system's network interfaces to those with an IPv4 address and classifies the
 * connection by one of them. An injected source can supply the list instead, and decide works on
 * either.
 */
#include "help/NetworkChecker.h"

#include <QHostAddress>

NetworkChecker *NetworkChecker::getInstance()
{
    static NetworkChecker *instance = new NetworkChecker;
    return instance;
}

int NetworkChecker::checkNetworkType() const
{
    return decide(m_source ? m_source() : systemAdapters());
}

QList<NetworkChecker::Adapter> NetworkChecker::systemAdapters()
{
    QList<Adapter> adapters;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        bool hasIpv4 = false;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            hasIpv4 = hasIpv4 || entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
        if (!hasIpv4)
            continue;
        const auto flags = interface.flags();
        Adapter adapter;
        adapter.type = interface.type();
        // An interface can be enabled without a working link, such as one with its cable
        // unplugged, so both flags are required.
        adapter.up = flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        adapters.append(adapter);
    }
    return adapters;
}

int NetworkChecker::decide(const QList<Adapter> &adapters)
{
    // Searched from the end: for wired up, Wi-Fi up, loopback, the loopback is skipped and Wi-Fi
    // gives Wireless.
    for (auto it = adapters.crbegin(); it != adapters.crend(); ++it) {
        if (!it->up || it->type == QNetworkInterface::Loopback)
            continue;
        return it->type == QNetworkInterface::Wifi ? Wireless : Other;
    }
    return NoAdapter;
}

void NetworkChecker::setAdapterSource(AdapterSource source)
{
    m_source = std::move(source);
}
