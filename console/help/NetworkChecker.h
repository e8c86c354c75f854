#pragma once

#include <QList>
#include <QNetworkInterface>
#include <QObject>

#include <functional>

// Tells whether the PC's active IPv4 connection is wireless, so the console
// can advise a wired one.
class NetworkChecker : public QObject
{
    Q_OBJECT
public:
    enum Result { Wireless = 0, Other = 1, NoAdapter = -1 };

    struct Adapter
    {
        QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
        bool up = false;
    };
    using AdapterSource = std::function<QList<Adapter>()>;

    // Created on first use, never destroyed.
    static NetworkChecker *getInstance();

    // 0 wireless, 1 any other kind, -1 no adapter up apart from loopback.
    int checkNetworkType() const;

    // The adapters with an IPv4 address, in the system's order.
    static QList<Adapter> systemAdapters();
    // The last adapter that is up and not loopback decides.
    static int decide(const QList<Adapter> &adapters);

    // Tests replace the system's adapter list; an empty source restores it.
    void setAdapterSource(AdapterSource source);

private:
    NetworkChecker() = default;

    AdapterSource m_source;
};
