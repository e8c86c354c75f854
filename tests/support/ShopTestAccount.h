#pragma once

#include "FakeHttpServer.h"
#include "ShopActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"
#include "WidgetTestEnv.h"
#include "phone_model/PhoneManager.h"
#include "shop/PaymentDetailInfo.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTest>
#include <QTranslator>

#include <memory>

// What the shop page tests share: widgets in English, the demo account's
// shop behind a simulator router, and its phones in the console's model.
// A failure is the calling test's (check QTest::currentTestFailed()).
inline void setUpShopTestAccount(QObject *translatorParent, SimulatorData &data,
                                 std::unique_ptr<SimulatorRouter> &router)
{
    qRegisterMetaType<PaymentDetailInfo>();
    qRegisterMetaType<QNetworkReply *>();
    QVERIFY(WidgetTestEnv::setUp());
    auto *english = new QTranslator(translatorParent);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
    QString error;
    QVERIFY2(data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    router = std::make_unique<SimulatorRouter>(&data, SimulatorTestData::kSecret);
    registerShopActions(router.get(), &data, QStringLiteral("http://127.0.0.1:9"));
    loadSimulatedConsoleModel(data);
    QTRY_VERIFY(PhoneManager::getInstance()->findItem("demo0035"));
}

// A shop request of the console answered by the simulator's router, as the
// service's JSON.
inline FakeHttpReply routedShopReply(SimulatorRouter &router, const FakeHttpRequest &request)
{
    SimulatorRequest simulated;
    simulated.path = request.path;
    simulated.form = SimulatorRouter::parseForm(request.body);
    return FakeHttpReply::rawJson(router.handle(simulated).body);
}
