/*
 * Runs the provider login through a real web page against two local HTTP servers, one playing the
 * service and one the provider. The dialog loads the service's start page, is redirected to the
 * provider, and the provider's page sends the browser back to the service with a code. The dialog
 * must then accept, close and ask the service once to exchange that code.
 */
#include "account/ThirdPartyLoginDialog.h"
#include "account/WebProviderPage.h"
#include "config/DevodGlobals.h"

#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

// The provider login on the real web engine: the service's start page sends
// the browser to the provider, which sends it back with the code.
class TestProviderWebPage : public QObject
{
    Q_OBJECT
private slots:
    void codeFromTheCallbackIsExchanged();
};

void TestProviderWebPage::codeFromTheCallbackIsExchanged()
{
    FakeHttpServer service;
    FakeHttpServer provider;
    // Set before setLoginMode, because the address of the start page is built from it.
    gHostAddress = service.baseUrl().toString();
    const QUrl callback = service.url("/3rd-login-wx.html?code=abc123&state=s");
    // The provider's own address carries a code of its own that must not be taken.
    const QUrl authorize = provider.url("/authorize?code=decoy&redirect=back");
    // One path serves both ends of the trip: without a code it redirects to the provider, with one
    // it is the callback. Redirecting in both cases would send the browser round for good.
    service.setHandler("/3rd-login-wx.html", [authorize](const FakeHttpRequest &request) {
        if (request.query.contains("code"))
            return FakeHttpReply::text("<html><body>signed in</body></html>", "text/html");
        return FakeHttpReply::redirect(authorize.toString());
    });
    // A meta refresh makes the return a navigation begun by the page's content, where the way out
    // was an HTTP redirect.
    provider.setReply("/authorize",
                      FakeHttpReply::text("<html><head><meta http-equiv='refresh' content='0; url="
                                              + callback.toEncoded() + "'></head><body>agree</body></html>",
                                          "text/html"));
    // The exchange stays unanswered, so the run stops there and no login request follows.
    service.setReply("/3rd-login-wx2-abc123.html", FakeHttpReply::stalled());

    ThirdPartyLoginDialog dialog(nullptr);
    dialog.setLoginMode(0, 0);
    auto *page = qobject_cast<WebProviderPage *>(dialog.pageView());
    QVERIFY(page);
    QVERIFY(!page->webView()->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QCOMPARE(page->webView()->page()->linkDelegationPolicy(), QWebPage::DelegateExternalLinks);
    dialog.show();

    QVERIFY(service.waitForRequests(1, TestWaits::reply, "/3rd-login-wx2-abc123.html"));
    QCOMPARE(service.lastRequest("/3rd-login-wx2-abc123.html").method, QByteArray("GET"));
    QVERIFY(provider.requestCount("/authorize") >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), TestWaits::reply);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Leaves time for a second exchange to arrive. The count goes by path prefix, so one for the
    // provider's own code, /3rd-login-wx2-decoy.html, would count too.
    QTest::qWait(200);
    int exchanges = 0;
    for (const FakeHttpRequest &request : service.requests())
        exchanges += request.path.startsWith("/3rd-login-wx2-") ? 1 : 0;
    QCOMPARE(exchanges, 1);
    service.releaseStalled();
}

QTEST_MAIN(TestProviderWebPage)
#include "tst_providerwebpage.moc"
