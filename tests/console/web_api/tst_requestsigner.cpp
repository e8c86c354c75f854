/*
 * Checks how request parameters are ordered, encoded and signed, in both the plain form, made of
 * "key=value" texts, and the form made of key and value pairs. Table rows compare whole bodies
 * with their digests, and the remaining tests cover where the secret comes from and how a receiver
 * can work out the same signature. In both forms the digest covers the raw values, while the body
 * carries them percent-encoded.
 */
#include "web_api/RequestSigner.h"

#include "config/RodeConfig.h"
#include "TempAppFolder.h"

#include <QtTest>

// Lets the pair list be used as a test table column and fetched again with QFETCH.
Q_DECLARE_METATYPE(RequestParams)

// Digests are known answers worked out apart from this code: MD5 of the
// parameter text followed by the default secret.
class TestRequestSigner : public QObject
{
    Q_OBJECT
private slots:
    void plainForm_data();
    void plainForm();
    void encodedForm_data();
    void encodedForm();
    void secretComesFromSettings();
    void serviceSideCheckMatchesBothForms();
};

void TestRequestSigner::plainForm_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("account request sorted by whole text")
        << QStringList{"action=getuserinfo", "channel=7c8b0000", "username=alice", "accesstoken=tok123",
                       "system=windows"}
        << QByteArray("accesstoken=tok123&action=getuserinfo&channel=7c8b0000&system=windows&username=alice"
                      "&sign=a785e19c9a8e7ee51b58162a3530f924");
    // The plain form sorts whole texts, and "1" (0x31) comes before "=" (0x3D). The pair form
    // compares keys alone, so there a comes before a1.
    QTest::newRow("a1 before a: the digit sorts before =")
        << QStringList{"a=x", "a1=y"} << QByteArray("a1=y&a=x&sign=c77ebe739585d02e39d5840ec2e8a512");
    // Signed over the raw values, sent encoded.
    QTest::newRow("non-ASCII value and empty value")
        << QStringList{QString::fromUtf8("z="), QString::fromUtf8("name=\xc3\xa9t\xc3\xa9")}
        << QByteArray("name=%C3%A9t%C3%A9&z=&sign=0154b3c802184a8e7ccf92e016e9f041");
}

void TestRequestSigner::plainForm()
{
    QFETCH(QStringList, params);
    QFETCH(QByteArray, body);
    // Set up before signing, because the secret is looked up in the settings.
    TempAppFolder folder;
    QCOMPARE(signRequestParams(params), body);
}

void TestRequestSigner::encodedForm_data()
{
    QTest::addColumn<RequestParams>("params");
    QTest::addColumn<QString>("parameterText");
    QTest::addColumn<QByteArray>("body");

    // Lower-cased, the keys run a, a1, name, name2, q. The text keeps the original "Name" and the
    // raw "a b&c"; only the body has a%20b%26c.
    QTest::newRow("keys compared lower-cased, value encoded in the body only")
        << RequestParams{{"q", "a b&c"}, {"name2", "c"}, {"a1", "y"}, {"Name", "b"}, {"a", "x"}}
        << QStringLiteral("a=x&a1=y&Name=b&name2=c&q=a b&c")
        << QByteArray("a=x&a1=y&Name=b&name2=c&q=a%20b%26c&sign=df1b062822f0028aa8b2ef9877e0a621");
    // Both keys are k when lower-cased, so the sort has to be stable: k=2 stays ahead of K=1,
    // although a plain byte comparison would put K first.
    QTest::newRow("equal keys keep the order they were added in")
        << RequestParams{{"k", "2"}, {"K", "1"}} << QStringLiteral("k=2&K=1")
        << QByteArray("k=2&K=1&sign=")
               + QCryptographicHash::hash("k=2&K=1c0ffee51d2b7a9e4036f8d1b5a2c7e90", QCryptographicHash::Md5).toHex();
    QTest::newRow("empty value keeps its =") << RequestParams{{"k", ""}} << QStringLiteral("k=")
                                             << QByteArray("k=&sign=")
               + QCryptographicHash::hash("k=c0ffee51d2b7a9e4036f8d1b5a2c7e90", QCryptographicHash::Md5).toHex();
    // The digest is taken over the raw characters, while the body turns / + = % into %2F %2B %3D
    // %25.
    QTest::newRow("unreserved characters stay, the rest is upper-case hex")
        << RequestParams{{"v", "Az09-._~/+=%"}} << QStringLiteral("v=Az09-._~/+=%")
        << QByteArray("v=Az09-._~%2F%2B%3D%25&sign=")
               + QCryptographicHash::hash("v=Az09-._~/+=%c0ffee51d2b7a9e4036f8d1b5a2c7e90", QCryptographicHash::Md5)
                     .toHex();
}

void TestRequestSigner::encodedForm()
{
    QFETCH(RequestParams, params);
    QFETCH(QString, parameterText);
    QFETCH(QByteArray, body);
    TempAppFolder folder;
    const SignedRequest request = signRequestParams(params);
    QCOMPARE(request.parameterText, parameterText);
    QCOMPARE(request.body, body);
    // The secret goes into the digest only and must not show up in the text handed back to the
    // caller.
    QVERIFY(!request.parameterText.contains(QLatin1String("c0ffee")));
}

void TestRequestSigner::secretComesFromSettings()
{
    TempAppFolder folder;
    QCOMPARE(signRequestParams(QStringList{"k=v"}), QByteArray("k=v&sign=284624aa59187769193a50bf8185579b"));
    // Changed between two calls in the same process, so the secret has to be looked up for each
    // signing and not kept from the first.
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", "test-secret");
    QCOMPARE(requestSignSecret(), QStringLiteral("test-secret"));
    QCOMPARE(signRequestParams(QStringList{"k=v"}), QByteArray("k=v&sign=7d73aafefd9198bc41142b986f235d42"));
    // With a single pair both forms sign the same text, k=v, and so give the same digest.
    QCOMPARE(signRequestParams(RequestParams{{"k", "v"}}).sign, QStringLiteral("7d73aafefd9198bc41142b986f235d42"));
    // An emptied setting falls back to the default rather than signing with no secret.
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", "");
    QCOMPARE(signRequestParams(QStringList{"k=v"}), QByteArray("k=v&sign=284624aa59187769193a50bf8185579b"));
}

void TestRequestSigner::serviceSideCheckMatchesBothForms()
{
    // The pairs stand unsorted, b before a, so the signatures agree only if encodedParameterText()
    // orders them as signRequestParams() does.
    const RequestParams pairs{{"b", "x y"}, {"a", "1"}};
    const SignedRequest encoded = signRequestParams(pairs, "s");
    QCOMPARE(requestSignature(encodedParameterText(pairs), "s"), encoded.sign);

    const QStringList texts{"b=x y", "a=1"};
    const QByteArray plain = signRequestParams(texts, "s");
    // The signature is computed from the raw "x y", although the body that it closes carries
    // x%20y.
    QVERIFY(plain.endsWith("&sign=" + requestSignature(plainParameterText(texts), "s").toLatin1()));
    QVERIFY(plain.startsWith("a=1&b=x%20y&"));
}

QTEST_GUILESS_MAIN(TestRequestSigner)
#include "tst_requestsigner.moc"
