#include "FakeHttpServer.h"
#include "ShopCalcActions.h"
#include "ShopTestAccount.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetFit.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/PaymentRenewalWidget.h"
#include "shop/PaymentSetmealWidget.h"
#include "shop/PaymentUpgradeWidget.h"
#include "shop/ShopPayDialogs.h"
#include "shop/UpgradeItemWidget.h"
#include "widgets/AppStyle.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// Every shop page at the widths the console window allows: each text reads
// whole and no control sits on another.
class TestShopWidths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pagesFit_data();
    void pagesFit();

private:
    FakeHttpReply routed(const FakeHttpRequest &request) const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    std::unique_ptr<PaymentManagerWidget> m_shop;
};

namespace {
// The shop's width in the console window at its least width (1132 px less
// the window's frame), and one in the middle of a common laptop screen.
const int kShopNarrowest = 1130;
const int kShopMiddle = 1300;

enum class ShopWidthsState { BuyNew, Renew, UpgradeNoneSelected, UpgradeOptions, WindowCount };
} // namespace

void TestShopWidths::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    setUpShopTestAccount(this, m_data, m_router);
    if (QTest::currentTestFailed())
        return;
    registerShopCalcActions(m_router.get());
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", SimulatorTestData::kSecret);
}

FakeHttpReply TestShopWidths::routed(const FakeHttpRequest &request) const
{
    return routedShopReply(*m_router, request);
}

void TestShopWidths::cleanup()
{
    m_shop.reset();
    m_server.reset();
    gHostList.clear();
    qApp->setStyleSheet(QString());
    gScale = 1.0;
}

void TestShopWidths::pagesFit_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    const QList<QPair<const char *, ShopWidthsState>> states = {
        {"buy new", ShopWidthsState::BuyNew},
        {"renew", ShopWidthsState::Renew},
        {"upgrade, no phone selected", ShopWidthsState::UpgradeNoneSelected},
        {"upgrade, options", ShopWidthsState::UpgradeOptions},
        {"window count", ShopWidthsState::WindowCount},
    };
    // A screen of 100 dpi takes the style sheet of scale 1.25.
    for (const auto &state : states) {
        for (double scale : {1.0, 1.25}) {
            for (int width : {kShopNarrowest, kShopMiddle})
                QTest::addRow("%s, scale %g, %d px", state.first, scale, width) << int(state.second) << scale << width;
        }
    }
}

void TestShopWidths::pagesFit()
{
    QFETCH(int, state);
    QFETCH(double, scale);
    QFETCH(int, width);
    gScale = scale;
    QVERIFY(applyStyleSheetFile(styleSheetPath(float(scale))));
    m_server = std::make_unique<FakeHttpServer>();
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    gHostList.clear();
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    user->usertoken = m_data.account().usertoken;
    user->maxPayNew = 5;
    // The longest tip the window-count page shows: a maximum with its end date.
    user->maxConnect = 20;
    user->connectEndtime = QDateTime(QDate(2100, 1, 1), QTime(12, 0)).toSecsSinceEpoch();
    for (const QString &path :
         {QStringLiteral("/v3/product.php"), QStringLiteral("/v3/appauth.php"), QStringLiteral("/v3/calc.php")})
        m_server->setHandler(path, [this](const FakeHttpRequest &request) { return routed(request); });
    PaymentManager::getInstance()->clear();
    m_shop = std::make_unique<PaymentManagerWidget>(nullptr);
    installShopPayRoad(m_shop.get(), m_shop.get());
    m_shop->resize(width, 760);
    m_shop->show();
    m_shop->onLogin();
    // Both pay types shown: the order bar at its fullest.
    QTRY_VERIFY(m_shop->payMethodWidget()->isVisible());

    switch (ShopWidthsState(state)) {
    case ShopWidthsState::BuyNew:
        QTRY_VERIFY(!m_shop->setmealPage()->setmealButtons().isEmpty());
        break;
    case ShopWidthsState::Renew:
        m_shop->renewalPage()->panelButton->click();
        QTRY_VERIFY(!m_shop->renewalPage()->setmealButtons().isEmpty());
        break;
    case ShopWidthsState::UpgradeNoneSelected:
        m_shop->upgradePage()->panelButton->click();
        QTRY_VERIFY(!m_shop->upgradePage()->packageButtons().isEmpty());
        QTRY_COMPARE(m_shop->upgradePage()->contentStack()->currentIndex(), 0);
        break;
    case ShopWidthsState::UpgradeOptions: {
        QVariant jump(QVariantList{int(PaymentManagerWidget::UpgradePanel), QStringList{"demo0000"}});
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &jump);
        QTRY_COMPARE(m_shop->upgradePage()->selectedUuids(), QStringList{"demo0000"});
        // The tiles shown carry their prices.
        QTRY_VERIFY([this] {
            for (UpgradeItemWidget *tile : m_shop->upgradePage()->upgradeItems()) {
                if (tile->isVisible() && tile->averagePriceLabel()->text().isEmpty())
                    return false;
            }
            return true;
        }());
        break;
    }
    case ShopWidthsState::WindowCount:
        m_shop->windowCountPage()->panelButton->click();
        QTRY_VERIFY(!m_shop->windowCountPage()->optionItems().isEmpty());
        break;
    }
    // With a price the order bar shows all it has.
    // Renewing and upgrading price only the phones chosen.
    if (ShopWidthsState(state) != ShopWidthsState::UpgradeNoneSelected && ShopWidthsState(state) != ShopWidthsState::Renew)
        QTRY_VERIFY(m_shop->payButton()->isVisible());
    QCOMPARE(m_shop->width(), width);
    // A chosen package tile unfolds in an animation.
    QTRY_VERIFY([this] {
        for (QAbstractAnimation *animation : m_shop->findChildren<QAbstractAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running)
                return false;
        }
        return true;
    }());
    QApplication::processEvents();
    // A list that arrives again lays its package tiles out anew: a fault
    // counts when it stays.
    QStringList faults = WidgetFit::faultsIn(m_shop.get());
    const QDeadlineTimer deadline(TestWaits::reply);
    while (!faults.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(20);
        faults = WidgetFit::faultsIn(m_shop.get());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestShopWidths)
#include "tst_shopwidths.moc"
