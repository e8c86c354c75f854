#pragma once

// For console tests that link the simulator: header only. The demo account's
// redeem-code and lending actions behind a local web server that is the only
// service host, signed with the program's own secret, and the demo account's
// phones in the console's model.

#include "LendingActions.h"
#include "RedeemActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"

#include "config/DevodGlobals.h"
#include "web_api/RequestSigner.h"

#include "FakeHttpServer.h"

#include <memory>

class SimulatedLendingService
{
public:
    SimulatedLendingService()
    {
        QString error;
        m_loaded = m_data.load(SimulatorTestData::demoData(), &error);
        m_router = std::make_unique<SimulatorRouter>(&m_data, requestSignSecret());
        registerRedeemActions(m_router.get());
        registerLendingActions(m_router.get());
        for (const char *path : {"/v3/userlisence.php", "/v3/authorize.php"}) {
            server.setHandler(QLatin1String(path), [this](const FakeHttpRequest &request) {
                SimulatorRequest simulated;
                simulated.path = request.path;
                simulated.form = SimulatorRouter::parseForm(request.body);
                const SimulatorReply reply = m_router->handle(simulated);
                if (m_lose && m_lose(request))
                    return FakeHttpReply::empty();
                return FakeHttpReply::rawJson(reply.body, reply.status);
            });
        }
        gHostAddress = server.baseUrl().toString();
        gHostApiVersion = QStringLiteral("/v3");
        UserManager::getInstance()->usertoken = m_data.account().usertoken;
    }

    bool isReady() const { return m_loaded && server.isListening(); }
    SimulatorData &data() { return m_data; }
    // The account's phones, as the service has them now, into the console's model.
    void loadModel() { loadSimulatedConsoleModel(m_data); }
    // Requests for which this returns true are handled, but their answer is lost.
    void loseReplies(std::function<bool(const FakeHttpRequest &)> lose) { m_lose = std::move(lose); }

    int count(const QString &action) const
    {
        int n = 0;
        for (const FakeHttpRequest &request : server.requests())
            n += request.form.value(QStringLiteral("action")).toString() == action;
        return n;
    }
    QVariantMap lastForm(const QString &action) const
    {
        const QList<FakeHttpRequest> all = server.requests();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).form.value(QStringLiteral("action")).toString() == action)
                return all.at(i).form;
        }
        return QVariantMap();
    }
    QJsonObject phone(const QString &uuid)
    {
        for (const SimulatorData::Group &group : m_data.groups()) {
            for (const QJsonObject &phone : group.phones) {
                if (phone.value(QLatin1String("guestuuid")).toString() == uuid)
                    return phone;
            }
        }
        return QJsonObject();
    }

private:
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    std::function<bool(const FakeHttpRequest &)> m_lose;
    bool m_loaded = false;

public:
    // Last, so that the server stops before the router goes.
    FakeHttpServer server;
};
