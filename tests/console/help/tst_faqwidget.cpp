/*
 * Checks which links FaqWidget's helper hands to the desktop, how its web view is set up, and what
 * it shows when a page loads, fails or is deleted half loaded. A UrlCatcher is registered as
 * handler for the tested schemes during the whole run, so an opened link ends up in its list and
 * not in a browser. That list is shared between tests, which clear it before counting. Pages come
 * from a FakeHttpServer local to the test, and loadFinished tells when to look.
 */
#include "config/DevodGlobals.h"
#include "help/FaqWidget.h"
#include "help/WebViewSetup.h"

#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, "open", so the name and the QUrl parameter have to
    // match the registration in initTestCase().
    void open(const QUrl &url) { urls << url; }
};

class TestFaqWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyWebLinksLeave_data();
    void onlyWebLinksLeave();
    void viewSettings();
    void eachShowingLoadsAfresh();
    void unreachablePageSaysHelpNeedsTheNetwork();
    void pageGoneWhileLoading();
    void clickedLinkOpensOutside();

private:
    UrlCatcher m_catcher;
};

void TestFaqWidget::initTestCase()
{
    // The schemes that must be refused are caught too: if one got through, it would be recorded
    // here and no program would start.
    for (const char *scheme : {"http", "https", "file", "mailto", "ftp", "javascript", "data"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
}

void TestFaqWidget::cleanupTestCase()
{
    // Same list as in initTestCase(); the handlers have to go before the catcher they point to.
    for (const char *scheme : {"http", "https", "file", "mailto", "ftp", "javascript", "data"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestFaqWidget::onlyWebLinksLeave_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://www.service.test/a" << true;
    QTest::newRow("https") << "https://www.service.test/a?b=1" << true;
    // QUrl turns the scheme into lower case while parsing, so this counts as https.
    QTest::newRow("capital scheme") << "HTTPS://www.service.test/" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("mail") << "mailto:help@service.test" << false;
    QTest::newRow("ftp") << "ftp://service.test/x" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
}

void TestFaqWidget::onlyWebLinksLeave()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    m_catcher.urls.clear();
    QCOMPARE(openExternalLink(QUrl(url)), opened);
    // The return value alone is not enough: a refused link must also leave the handler untouched.
    QCOMPARE(m_catcher.urls.size(), opened ? 1 : 0);
}

void TestFaqWidget::viewSettings()
{
    // The scale is put back straight after construction, so the 1.5 checked below must have been
    // taken over in the constructor.
    gScale = 1.5;
    FaqWidget page(nullptr);
    gScale = 1.0;
    QWebView *view = page.webView();
    QCOMPARE(view->zoomFactor(), 1.5);
    QVERIFY(!view->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QVERIFY(view->settings()->testAttribute(QWebSettings::JavascriptEnabled));
    // With this policy a click on an external link is reported by a signal and the view does not
    // follow it.
    QCOMPARE(view->page()->linkDelegationPolicy(), QWebPage::DelegateExternalLinks);
    QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(FaqWidget::defaultPageUrl().scheme(), QStringLiteral("https"));
    QCOMPARE(FaqWidget::defaultPageUrl().path(), QStringLiteral("/help/faq.html"));
}

void TestFaqWidget::eachShowingLoadsAfresh()
{
    FakeHttpServer server;
    server.setReply("/help/faq.html", FakeHttpReply::text("<html><body>help</body></html>", "text/html"));
    FaqWidget page(nullptr);
    page.setPageUrl(server.url("/help/faq.html"));
    // Connected before show(), because showing the page is what starts the load.
    QSignalSpy loaded(page.webView(), &QWebView::loadFinished);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, TestWaits::reply);
    page.hide();
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, TestWaits::reply);
    // Counted at the server, so a second showing answered from a cache would fail here.
    QCOMPARE(server.requestCount("/help/faq.html"), 2);
}

void TestFaqWidget::unreachablePageSaysHelpNeedsTheNetwork()
{
    // Started before the short-lived server below and kept running, so the two cannot share a port
    // and the abandoned one stays unreachable.
    FakeHttpServer server;
    server.setReply("/help/faq.html", FakeHttpReply::text("<html><body>help</body></html>", "text/html"));
    const QUrl served = server.url("/help/faq.html");
    // A port nobody listens on: the server's, once it is gone.
    QUrl unreachable;
    {
        FakeHttpServer gone;
        unreachable = gone.url("/help/faq.html");
    }
    FaqWidget page(nullptr);
    page.resize(400, 300);
    page.setPageUrl(unreachable);
    QSignalSpy loaded(page.webView(), &QWebView::loadFinished);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, TestWaits::reply);
    // The argument of loadFinished is the success flag; a failed load still emits the signal.
    QCOMPARE(loaded.first().at(0).toBool(), false);
    QVERIFY(page.offlineLine()->isVisible());
    QVERIFY(!page.webView()->isVisible());
    QCOMPARE(page.offlineLine()->text(), FaqWidget::tr("Lb_HelpNeedsNetwork"));

    // Back online, the next showing shows the page again.
    page.setPageUrl(served);
    page.hide();
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, TestWaits::reply);
    QVERIFY(page.webView()->isVisible());
    QVERIFY(!page.offlineLine()->isVisible());
}

void TestFaqWidget::pageGoneWhileLoading()
{
    // The main window goes with its help page half loaded: the view ends its
    // load as it is destroyed, after the page itself is gone.
    FakeHttpServer server;
    server.setReply("/help/faq.html", FakeHttpReply::stalled());
    auto *page = new FaqWidget(nullptr);
    page->setPageUrl(server.url("/help/faq.html"));
    page->show();
    // Once the request has arrived the load is under way, and the stalled reply keeps it there.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/help/faq.html") == 1, TestWaits::reply);
    // The spy lives on the stack and outlasts the page, so its count can still be read after the
    // delete.
    QSignalSpy ended(page->webView(), &QWebView::loadFinished);
    delete page;
    QCOMPARE(ended.count(), 1);
}

void TestFaqWidget::clickedLinkOpensOutside()
{
    FakeHttpServer server;
    // No margin and a fixed 200 by 50 block give the link a known, non-empty area to click.
    const QByteArray html = "<html><body style='margin:0'><a id='out' href='https://www.service.test/more' "
                            "style='display:block;width:200px;height:50px'>more</a></body></html>";
    server.setReply("/help/faq.html", FakeHttpReply::text(html, "text/html"));
    FaqWidget page(nullptr);
    page.resize(400, 300);
    page.setPageUrl(server.url("/help/faq.html"));
    QSignalSpy loaded(page.webView(), &QWebView::loadFinished);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, TestWaits::reply);
    m_catcher.urls.clear();

    const QRect link = page.webView()->page()->mainFrame()->findFirstElement("#out").geometry();
    // A link that was not found has an empty rectangle, and the click would land elsewhere.
    QVERIFY(!link.isEmpty());
    QTest::mouseClick(page.webView(), Qt::LeftButton, Qt::NoModifier, link.center());
    QTRY_COMPARE_WITH_TIMEOUT(m_catcher.urls.size(), 1, TestWaits::reply);
    QCOMPARE(m_catcher.urls.first(), QUrl("https://www.service.test/more"));
    // The link went to the desktop, and the view itself must still be on the help page.
    QCOMPARE(page.webView()->url(), server.url("/help/faq.html"));
}

QTEST_MAIN(TestFaqWidget)
#include "tst_faqwidget.moc"
