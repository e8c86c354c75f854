/*
 * Checks the advert widgets: the small rotating picture box and the scrolling tip bar. The box
 * listens to the shared AdInfoManager, so a test creates it first and then calls
 * serveAfterLogin(), which prepares a reply, sends the query and waits for the signal. That
 * manager, the user name and the host globals live on between tests, and init() sets them anew.
 * The tip bar needs no server; its tests move it by hand and compare positions.
 */
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoBarrageView.h"
#include "extras/AdInfoItemWidget.h"
#include "extras/AdInfoManager.h"
#include "extras/AdInfoSmallWidget.h"
#include "phone_model/UserManager.h"
#include "widgets/RodeLabel.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
QByteArray widgetAdsBody(const QStringList &ids)
{
    QJsonArray data;
    for (const QString &id : ids)
        data.append(QJsonObject{{"id", id}, {"title", id}, {"imageUrl", ""}, {"directedUrl", ""}});
    return QJsonDocument(QJsonObject{{"rc", 0}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// The ids in the order the widget holds its items, the front one first.
QStringList itemIds(const AdInfoSmallWidget &widget)
{
    QStringList ids;
    for (AdInfoItemWidget *item : widget.items())
        ids.append(item->id());
    return ids;
}
} // namespace

class TestAdWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void picturesAreAssignedAndPlaced();
    void singleAdvertFadesIntoItsCopy();
    void closeHidesUntilEnabled();
    void notShowAgainWritesTheIdOnce();
    void shortTipIsCentred();
    void longTipScrollsAndPausesOnHover();
    void tipSignals();

private:
    void serveAfterLogin(const QStringList &ids);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
};

void TestAdWidgets::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestAdWidgets::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager::getInstance()->username = QStringLiteral("demo");
    // The manager appends replies to its lists, so adverts of the test before would otherwise show
    // up in this one.
    AdInfoManager::getInstance()->clearAfterLoginAds();
}

void TestAdWidgets::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

void TestAdWidgets::serveAfterLogin(const QStringList &ids)
{
    m_server->setReply(QStringLiteral("/v3/service.php"), FakeHttpReply::rawJson(widgetAdsBody(ids)));
    // Connected before the query is sent; the wait then covers exactly this one reply.
    QSignalSpy filled(AdInfoManager::getInstance(), &AdInfoManager::queryAdInfoAfterLoginFinished);
    AdInfoManager::getInstance()->queryBannerAfterLogin();
    QTRY_COMPARE_WITH_TIMEOUT(filled.count(), 1, TestWaits::reply);
}

void TestAdWidgets::picturesAreAssignedAndPlaced()
{
    QWidget page;
    page.resize(400, 400);
    auto *advert = new AdInfoSmallWidget(0, &page);
    advert->setGeometry(0, 0, 320, 100);
    page.show();
    serveAfterLogin({"a", "b", "c"});

    QVERIFY(advert->isVisible());
    // The list is turned by one on arrival: a, b, c becomes b, c, a.
    QCOMPARE(itemIds(*advert).mid(0, 3), (QStringList{"b", "c", "a"}));
    // The height of 100 set above is replaced to keep 16:9; a width of 320 gives 180.
    QCOMPARE(advert->height(), 320 * 9 / 16);
    // The buttons stand in steps of 31 from the right edge: close at 289, menu at 258.
    QCOMPARE(advert->closeButton()->pos(), QPoint(320 - 31, 0));
    QCOMPARE(advert->menuButton()->pos(), QPoint(320 - 31 - 31, 0));
    // The pointer is kept across the fade: the same item must turn up at the end of the list,
    // moved and not created anew.
    AdInfoItemWidget *front = advert->items().first();
    QCOMPARE(front->geometry(), QRect(0, 0, 320, 180));
    QVERIFY(front->isVisible());

    // The fade puts the front picture last and hidden.
    QTRY_COMPARE_WITH_TIMEOUT(advert->items().last(), front, TestWaits::reply);
    QVERIFY(front->isHidden());
    QCOMPARE(advert->rotationTimer()->interval(), 30000);
}

void TestAdWidgets::singleAdvertFadesIntoItsCopy()
{
    QWidget page;
    auto *advert = new AdInfoSmallWidget(0, &page);
    advert->setGeometry(0, 0, 160, 90);
    page.show();
    serveAfterLogin({"solo"});
    // A fade needs two items, so a single advert is put in twice.
    QCOMPARE(itemIds(*advert), (QStringList{"solo", "solo"}));
}

void TestAdWidgets::closeHidesUntilEnabled()
{
    QWidget page;
    auto *phonePage = new AdInfoSmallWidget(0, &page);
    auto *shopPage = new AdInfoSmallWidget(1, &page);
    page.show();
    serveAfterLogin({"a"});
    QSignalSpy products(AdInfoManager::getInstance(), &AdInfoManager::queryUpgradeAdInfoAfterLoginFinished);
    // The same reply serves the product query too, so both widgets have an advert to show before
    // the closing is tested.
    AdInfoManager::getInstance()->queryProductAd();
    QTRY_COMPARE(products.count(), 1);
    QVERIFY(phonePage->isVisible());
    QVERIFY(shopPage->isVisible());

    phonePage->closeButton()->click();
    QVERIFY(!phonePage->isVisible());
    // A fresh check must not undo the user's closing; only enableAd() does. The other widget keeps
    // its own state and stays visible.
    phonePage->checkShowAd();
    QVERIFY(!phonePage->isVisible());
    QVERIFY(shopPage->isVisible());
    phonePage->enableAd();
    QVERIFY(phonePage->isVisible());

    // Logged out: hidden whatever the lists hold.
    UserManager::getInstance()->username.clear();
    // This widget was not closed, so the missing user name alone must hide it.
    shopPage->checkShowAd();
    QVERIFY(!shopPage->isVisible());
}

void TestAdWidgets::notShowAgainWritesTheIdOnce()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::notshowad, QStringLiteral("x"));
    QWidget page;
    auto *advert = new AdInfoSmallWidget(0, &page);
    advert->resize(160, 90);
    page.show();
    serveAfterLogin({"a", "b"});
    // Read before the menu calls, so a later change of the front picture cannot alter the expected
    // id.
    const QString front = advert->items().first()->id();

    advert->onmenuClickNotShowAgain(true);
    advert->onmenuClickNotShowAgain(true);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::notshowad).toString(), "x," + front);
    // Unticking takes out only this advert's id; the x that was there before stays.
    advert->onmenuClickNotShowAgain(false);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::notshowad).toString(), QStringLiteral("x"));
}

void TestAdWidgets::shortTipIsCentred()
{
    AdInfoBarrageView bar(nullptr);
    bar.resize(400, 40);
    bar.show();
    bar.setBarrageText(QStringLiteral("Hi"));
    const int m = 8;
    const int labelWidth = bar.label()->width();
    const int closeWidth = bar.closeButton()->width();
    // Label, gap and button are centred as one block. With a label of 14 and a button of 16, the
    // left edge is (400 - 14 - 16 - 8) / 2 = 181.
    QCOMPARE(bar.view()->geometry(), QRect((400 - labelWidth - closeWidth - m) / 2, 0, labelWidth, 40));
    // QRect::right() is the last pixel inside the view, hence the extra 1 behind the gap.
    QCOMPARE(bar.closeButton()->pos(),
             QPoint(bar.view()->geometry().right() + m + 1, (40 - bar.closeButton()->height()) / 2));
    QVERIFY(!bar.isScrolling());
}

void TestAdWidgets::longTipScrollsAndPausesOnHover()
{
    AdInfoBarrageView bar(nullptr);
    bar.resize(120, 40);
    bar.show();
    bar.setBarrageText(QStringLiteral("A long tip from the service that does not fit the bar at all"));
    const int m = 8;
    // Three gaps of 8 are taken off: left of the view, between view and button, and right of the
    // button. A button of 16 leaves a view of 80.
    QCOMPARE(bar.view()->geometry(), QRect(m, 0, 120 - 3 * m - bar.closeButton()->width(), 40));
    QCOMPARE(bar.closeButton()->x(), 120 - bar.closeButton()->width() - m);
    QVERIFY(bar.isScrolling());
    // The text starts with a single pixel column inside the right edge of the view.
    QCOMPARE(bar.label()->x(), bar.view()->width() - 1);

    // Steps run out at minus the label's width, then start over at the right edge.
    const int width = bar.label()->width();
    // No events are handled in this loop, so the bar's own timer cannot add steps in between.
    while (bar.label()->x() > -width)
        bar.moveStep();
    QCOMPARE(bar.label()->x(), -width);
    bar.moveStep();
    QCOMPARE(bar.label()->x(), bar.view()->width() - 1);

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&bar, &enter);
    const int paused = bar.label()->x();
    // The pause shows in the timer's handler, so the test calls that and not moveStep(). After the
    // leave event the same call moves the text by one pixel.
    bar.onMoveTimeout();
    QCOMPARE(bar.label()->x(), paused);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&bar, &leave);
    bar.onMoveTimeout();
    QCOMPARE(bar.label()->x(), paused - 1);
}

void TestAdWidgets::tipSignals()
{
    AdInfoBarrageView bar(nullptr);
    QSignalSpy tip(&bar, &AdInfoBarrageView::sig_showLoginTip);
    QSignalSpy closed(&bar, &AdInfoBarrageView::sig_closeAd);
    emit bar.label()->sigClick();
    QCOMPARE(tip.count(), 1);
    // Both sides go through tr() in the same context, so the comparison holds in whatever language
    // is loaded.
    QCOMPARE(tip.first().first().toString(), AdInfoBarrageView::tr("Lb_LoginTip"));
    bar.closeButton()->click();
    QCOMPARE(closed.count(), 1);
}

QTEST_MAIN(TestAdWidgets)
#include "tst_adwidgets.moc"
