/*
 * Builds a loopback road in the order its parts depend on each other: the agent listens first, its
 * port goes into the phone list loaded into the phone model, and only then is a relay port
 * requested for that phone.
 */
#include "BenchRelayPhone.h"

#include "agent/AdbEchoChannel.h"
#include "agent/SimulatedPhones.h"

#include "adb/AdbManager.h"
#include "channels/AbstractSocketItemManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

BenchRelayPhone::BenchRelayPhone(const char *phoneId, const char *token)
{
    // The console receives its channels on shared group threads.
    AbstractSocketItemManager::get()->init(1);
    installAdbChannel(&m_agent, std::make_shared<SimulatedPhones>());
    m_agent.setPasswords({token});
    m_agent.setPhones({phoneId});
    const quint16 agentPort = m_agent.listen(0);
    UserManager::getInstance()->accesstoken = QString::fromLatin1(token);
    UserManager::getInstance()->newWan = false;
    const QJsonObject phone{{"guestuuid", phoneId}, {"ip", "127.0.0.1"}, {"port", QString::number(agentPort)}};
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"},
                                        {"list", QJsonArray{phone}}}};
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);

    m_relay = std::make_unique<AdbManager>();
    // Emitting returns the connected slot's result, so the port is known here; it is kept only if
    // the agent got a port too.
    const int port = emit m_relay->sig_enableSingleAdb(QString::fromLatin1(phoneId));
    if (agentPort != 0 && port > 0)
        m_relayPort = quint16(port);
}

BenchRelayPhone::~BenchRelayPhone()
{
    closeRelay();
}

void BenchRelayPhone::closeRelay()
{
    // A second call finds the pointer empty and does nothing, so the destructor may follow an
    // explicit close.
    m_relay.reset();
}
