/*
 * Checks the functions that build the service's login addresses and pick the code out of a
 * callback address. They work on URLs alone, so no server, page or dialog is needed. A code is
 * taken only from the provider type's own page on the service's host, and it comes back decoded;
 * the exchange address then encodes it again so that it stays a single piece of the path.
 */
#include "account/ThirdPartyCallback.h"

#include <QtTest>

using namespace ThirdPartyCallback;

namespace {
const QString kHost = QStringLiteral("https://api.service.test");
} // namespace

class TestThirdPartyCallback : public QObject
{
    Q_OBJECT
private slots:
    void pages();
    void codeFromCallback_data();
    void codeFromCallback();
    void exchangeUrlEncodesTheCode_data();
    void exchangeUrlEncodesTheCode();
};

void TestThirdPartyCallback::pages()
{
    // Type 0 selects the wx page and type 1 the qq page. Scheme and port come from the given host,
    // as the last case shows.
    QCOMPARE(startPage(kHost, 0), QUrl("https://api.service.test/3rd-login-wx.html"));
    QCOMPARE(startPage(kHost, 1), QUrl("https://api.service.test/3rd-login-qq.html"));
    QCOMPARE(startPage("http://127.0.0.1:8080", 0), QUrl("http://127.0.0.1:8080/3rd-login-wx.html"));
}

void TestThirdPartyCallback::codeFromCallback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("type");
    // An empty expected code means that the address is not accepted as a callback or carries no
    // usable code.
    QTest::addColumn<QString>("code");

    const QString wx = kHost + "/3rd-login-wx.html";
    QTest::newRow("WeChat callback") << wx + "?code=abc123" << 0 << "abc123";
    QTest::newRow("QQ callback") << kHost + "/3rd-login-qq.html?code=Q-1_2.3~" << 1 << "Q-1_2.3~";
    QTest::newRow("among other items") << wx + "?state=s1&code=abc&lang=en" << 0 << "abc";
    QTest::newRow("twice: the last") << wx + "?code=first&code=second" << 0 << "second";
    // The code is returned decoded: %2F becomes a slash and %3D an equals sign.
    QTest::newRow("percent-encoded") << wx + "?code=a%2Fb%3Dc" << 0 << "a/b=c";
    // 443 is the default port of https, so writing it out names the same host as leaving it off.
    QTest::newRow("default port written") << "https://api.service.test:443/3rd-login-wx.html?code=abc" << 0 << "abc";
    QTest::newRow("host in capitals") << "https://API.Service.test/3rd-login-wx.html?code=abc" << 0 << "abc";
    // This row and "too long" mark the limit: kMaxCodeLength characters pass, one more does not.
    QTest::newRow("longest code") << wx + "?code=" + QString(kMaxCodeLength, 'k') << 0
                                  << QString(kMaxCodeLength, 'k');

    QTest::newRow("other host") << "https://evil.test/3rd-login-wx.html?code=abc" << 0 << "";
    // This address begins with the full text of kHost, so comparing text prefixes would accept it;
    // the parsed host differs.
    QTest::newRow("host as prefix") << "https://api.service.test.evil.test/3rd-login-wx.html?code=abc" << 0 << "";
    // What stands before the @ is user info; the host here is evil.test.
    QTest::newRow("host in user info") << "https://api.service.test@evil.test/3rd-login-wx.html?code=abc" << 0 << "";
    QTest::newRow("plain http") << "http://api.service.test/3rd-login-wx.html?code=abc" << 0 << "";
    QTest::newRow("other port") << "https://api.service.test:8443/3rd-login-wx.html?code=abc" << 0 << "";
    QTest::newRow("other path") << kHost + "/login.html?code=abc" << 0 << "";
    QTest::newRow("the other provider's page") << kHost + "/3rd-login-qq.html?code=abc" << 0 << "";
    QTest::newRow("path below") << kHost + "/3rd-login-wx.html/x?code=abc" << 0 << "";
    QTest::newRow("provider's own page") << "https://open.provider.test/connect?redirect=x&code=abc" << 0 << "";
    QTest::newRow("no code") << wx + "?state=1" << 0 << "";
    QTest::newRow("empty code") << wx + "?code=" << 0 << "";
    // The item's name must be code as a whole, not merely end in it.
    QTest::newRow("code in a longer name") << wx + "?authcode=abc" << 0 << "";
    QTest::newRow("code in the fragment") << wx + "#code=abc" << 0 << "";
    // The characters are checked after decoding, when %20 has become a real space. The next rows
    // do the same for a line break, a null byte and letters outside ASCII.
    QTest::newRow("space") << wx + "?code=a%20b" << 0 << "";
    QTest::newRow("line break") << wx + "?code=a%0Ab" << 0 << "";
    QTest::newRow("null byte") << wx + "?code=a%00b" << 0 << "";
    QTest::newRow("non-ASCII") << wx + "?code=%C3%A9t%C3%A9" << 0 << "";
    QTest::newRow("too long") << wx + "?code=" + QString(kMaxCodeLength + 1, 'k') << 0 << "";
    // Only the last code counts. When it is refused there is no falling back to the good one
    // before it.
    QTest::newRow("last one odd") << wx + "?code=good&code=b%20ad" << 0 << "";
}

void TestThirdPartyCallback::codeFromCallback()
{
    QFETCH(QString, url);
    QFETCH(int, type);
    QFETCH(QString, code);
    // The namespace has to be written out, because this method has the same name and hides the
    // function inside the class.
    QCOMPARE(ThirdPartyCallback::codeFromCallback(QUrl(url), kHost, type), code);
}

void TestThirdPartyCallback::exchangeUrlEncodesTheCode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("WeChat") << 0 << "abc123" << QByteArray("https://api.service.test/3rd-login-wx2-abc123.html");
    QTest::newRow("QQ") << 1 << "abc" << QByteArray("https://api.service.test/3rd-login-qq2-abc.html");
    // Slashes, question mark and hash are encoded, so the code can neither leave its path segment
    // nor start a query or fragment.
    QTest::newRow("path and query characters")
        << 0 << "../a/b?c#d" << QByteArray("https://api.service.test/3rd-login-wx2-..%2Fa%2Fb%3Fc%23d.html");
    // The percent sign is encoded as well: 50%25 becomes 50%2525, which decodes back to exactly
    // the code given.
    QTest::newRow("percent sign") << 0 << "50%25" << QByteArray("https://api.service.test/3rd-login-wx2-50%2525.html");
}

void TestThirdPartyCallback::exchangeUrlEncodesTheCode()
{
    QFETCH(int, type);
    QFETCH(QString, code);
    QFETCH(QByteArray, url);
    const QUrl exchange = exchangeUrl(kHost, type, code);
    QVERIFY(exchange.isValid());
    // Compared in encoded form, since the readable form of a QUrl may show some escapes decoded
    // and so hide a difference.
    QCOMPARE(exchange.toEncoded(), url);
    QCOMPARE(exchange.host(), QStringLiteral("api.service.test"));
}

QTEST_GUILESS_MAIN(TestThirdPartyCallback)
#include "tst_thirdpartycallback.moc"
