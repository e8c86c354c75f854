#pragma once

#include "agent/PhoneAgentServer.h"

#include <QtGlobal>

#include <memory>

class AdbManager;

// One simulated phone whose agent answers ADB channels on loopback, known to
// the console's phone model, and a console relay port to it: what the relay
// benchmarks measure through.
class BenchRelayPhone
{
public:
    BenchRelayPhone(const char *phoneId, const char *token);
    ~BenchRelayPhone();
    BenchRelayPhone(const BenchRelayPhone &) = delete;
    BenchRelayPhone &operator=(const BenchRelayPhone &) = delete;

    // 0 when the agent or the relay could not listen.
    quint16 relayPort() const { return m_relayPort; }
    AdbManager *relay() const { return m_relay.get(); }
    // Closes the relay's ports before the agent goes.
    void closeRelay();

private:
    PhoneAgentServer m_agent;
    std::unique_ptr<AdbManager> m_relay;
    quint16 m_relayPort = 0;
};
