#pragma once

#include "AccountActions.h"
#include "AccountInfoActions.h"
#include "ChildAccountActions.h"
#include "GuestActions.h"
#include "LoginActions.h"
#include "MessageBoxActions.h"
#include "SessionActions.h"
#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "config/DevodGlobals.h"
#include "help/NetworkChecker.h"
#include "phone_model/UserManager.h"
#include "storage/ConfigDBManager.h"
#include "web_api/RequestSigner.h"

#include "FakeHttpServer.h"
#include "TempAppFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <memory>

// The demo account's service for one test: the simulator's router behind a
// local web server that is the only service host, in a fresh application
// folder (config.ini, Config.db) with nobody logged in.
class SimulatedLoginService
{
public:
    static constexpr const char *kPhone = "13800000000";
    static constexpr const char *kPassword = "demo-pass-1";
    static constexpr const char *kChildName = "helper";
    static constexpr const char *kChildPassword = "helper-pass-1";

    SimulatedLoginService()
    {
        QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
        QString error;
        m_loaded = file.open(QIODevice::ReadOnly) && m_data.load(file.readAll(), &error);
        m_router = std::make_unique<SimulatorRouter>(&m_data, requestSignSecret());
        registerLoginActions(m_router.get());
        registerSessionActions(m_router.get());
        registerAccountInfoActions(m_router.get());
        registerAccountActions(m_router.get());
        registerGuestActions(m_router.get());
        registerChildAccountActions(m_router.get());
        for (const char *path : {"/v3/account.php", "/v3/sendsms.php", "/v3/userguest.php", "/v3/accessctrl.php"})
            route(QLatin1String(path));
        gHostList = QStringList{server.baseUrl().toString()};
        gHostAddress = gHostList.first();
        gHostApiVersion = QStringLiteral("/v3");
        // A login through the main window otherwise asks, in a modal box, for
        // a wired network whenever the machine has none.
        NetworkChecker::getInstance()->setAdapterSource(
            [] { return QList<NetworkChecker::Adapter>{{QNetworkInterface::Ethernet, true}}; });
        logOut();
    }

    ~SimulatedLoginService()
    {
        logOut();
        NetworkChecker::getInstance()->setAdapterSource({});
        delete ConfigDBManager::m_pDbManager;
    }

    bool isReady() const { return m_loaded && server.isListening() && folder.isValid(); }

    // Serves what a logged-in console asks for besides the account: the
    // messages and the shop's catalogue and prices.
    void serveMessagesAndShop()
    {
        registerMessageBoxActions(m_router.get());
        registerShopActions(m_router.get(), &m_data, server.baseUrl().toString());
        registerShopCalcActions(m_router.get());
        for (const char *path : {"/v3/messagebox.php", "/v3/product.php", "/v3/calc.php", "/v3/appauth.php"})
            route(QLatin1String(path));
    }
    SimulatorData &data() { return m_data; }

    // The form of the latest request of that action.
    QVariantMap lastForm(const QString &action) const
    {
        const QList<FakeHttpRequest> all = server.requests();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).form.value(QStringLiteral("action")).toString() == action)
                return all.at(i).form;
        }
        return QVariantMap();
    }
    int count(const QString &action) const
    {
        int n = 0;
        for (const FakeHttpRequest &request : server.requests())
            n += request.form.value(QStringLiteral("action")).toString() == action;
        return n;
    }

    static void logOut()
    {
        UserManager *user = UserManager::getInstance();
        user->username.clear();
        user->usertoken.clear();
        user->accesstoken.clear();
    }

    // Loads the English texts once per process, so tips compare as users see them.
    static bool installEnglish()
    {
        static QTranslator *english = nullptr;
        if (!english) {
            english = new QTranslator(QCoreApplication::instance());
            if (!english->load(QStringLiteral(":/lang/devod_en.qm")))
                return false;
            QCoreApplication::installTranslator(english);
        }
        return true;
    }

private:
    void route(const QString &path)
    {
        server.setHandler(path, [this](const FakeHttpRequest &request) {
            SimulatorRequest simulated;
            simulated.method = request.method;
            simulated.path = request.path;
            simulated.form = SimulatorRouter::parseForm(request.body);
            for (const auto &pair : SimulatorRouter::parseForm(request.rawQuery))
                simulated.query.append(pair);
            const SimulatorReply reply = m_router->handle(simulated);
            return FakeHttpReply::text(reply.body, reply.contentType, reply.status);
        });
    }

public:
    // Declared in this order so that the server stops before the router goes.
    TempAppFolder folder;

private:
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    bool m_loaded = false;

public:
    FakeHttpServer server;
};
