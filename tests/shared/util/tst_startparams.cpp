/*
 * Checks that a JSON object of start parameters survives being encoded to text and decoded again,
 * and that PhoneStartParams reads its keys from the result. Encoding and decoding depend on the
 * configured password, so init() gives every test row its own app folder. The remaining tests feed
 * objects straight to fromJson() to pin down defaults, the choice of device type and list
 * splitting, or feed bad text to the decoder.
 */
#include "TempAppFolder.h"
#include "config/RodeConfig.h"
#include "util/StartCmdCipher.h"
#include "util/StartParams.h"

#include <QJsonDocument>
#include <QtTest>

// The start text between console and phone window: its encoding both ways and
// the reading of every key with its default.
class TestStartParams : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTripKeepsEveryKey();
    void missingOrMistypedKeysGiveDefaults();
    void deviceType_data();
    void deviceType();
    void syncIdsKeepEmptyParts();
    void badTextIsAParseError_data();
    void badTextIsAParseError();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestStartParams::init()
{
    m_folder = std::make_unique<TempAppFolder>();
}

void TestStartParams::cleanup()
{
    // Removes the folder before the next init() builds another, so that two never exist at once.
    m_folder.reset();
}

void TestStartParams::roundTripKeepsEveryKey()
{
    // The values differ from the defaults, so a key that is not read shows up: canupgrade is false
    // here where its default is true, and orientation is 1 where its default is 0.
    const QJsonObject object{{"uuid", "a1b2c3d4"},        {"orientation", 1},
                             {"username", "user"},        {"token", "tok"},
                             {"nametag", "名字"},          {"ip", "10.1.2.3"},
                             {"port", 9001},              {"dummyuuid", "d1d2d3d4"},
                             {"dummyip", "10.9.9.9"},     {"dummyport", 9002},
                             {"rtcurl", "wss://signal.example.invalid:443/very/long/path/of/the/signalling"},
                             {"stun", "stun.example.invalid:3478"},
                             {"syncuuids", "x;y"},        {"featuresupport", 0x3ff},
                             {"module", "B"},             {"modulename", "Model"},
                             {"moduletag", "tag"},        {"canupgrade", false},
                             {"selectoperator", true},    {"syncopen", true},
                             {"suffix", "2"},             {"devicetype", 1}};
    const QByteArray text = encodeStartText(object);
    // Base64 only: safe on a command line and on one line of standard input.
    const QRegularExpression base64(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/=]+")));
    // The pattern has to match the whole text and allows no line break, so even this long object
    // must be encoded without wrapping.
    QVERIFY(base64.match(QString::fromLatin1(text)).hasMatch());
    QJsonParseError error;
    const QJsonObject back = decodeStartText(text, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Comparing the whole object first separates a fault in the encoding from one in reading
    // single keys below.
    QCOMPARE(back, object);

    const PhoneStartParams p = PhoneStartParams::fromJson(back);
    QCOMPARE(p.uuid, QStringLiteral("a1b2c3d4"));
    QCOMPARE(p.orientation, 1);
    QCOMPARE(p.username, QStringLiteral("user"));
    QCOMPARE(p.token, QStringLiteral("tok"));
    QCOMPARE(p.nametag, QStringLiteral("名字"));
    QCOMPARE(p.ip, QStringLiteral("10.1.2.3"));
    QCOMPARE(p.port, 9001);
    QCOMPARE(p.dummyUuid, QStringLiteral("d1d2d3d4"));
    QCOMPARE(p.dummyIp, QStringLiteral("10.9.9.9"));
    QCOMPARE(p.dummyPort, 9002);
    QCOMPARE(p.rtcUrl, QStringLiteral("wss://signal.example.invalid:443/very/long/path/of/the/signalling"));
    QCOMPARE(p.stun, QStringLiteral("stun.example.invalid:3478"));
    QCOMPARE(p.syncUuids, (QStringList{"x", "y"}));
    QCOMPARE(p.featureSupport, 0x3ff);
    QCOMPARE(p.module, QStringLiteral("B"));
    QCOMPARE(p.moduleName, QStringLiteral("Model"));
    QCOMPARE(p.moduleTag, QStringLiteral("tag"));
    QCOMPARE(p.canUpgrade, false);
    QCOMPARE(p.selectOperator, true);
    QCOMPARE(p.syncOpen, true);
    QCOMPARE(p.suffix, QStringLiteral("2"));
    // Module B alone would lead to type 0; the 1 comes from the given devicetype.
    QCOMPARE(p.effectiveDeviceType(), 1);
}

// A value of the wrong JSON type counts as missing and is not converted: the text "9000" gives
// port 0, not 9000. The text "no" likewise leaves canUpgrade at its default, true, whereas
// selectOperator defaults to false.
void TestStartParams::missingOrMistypedKeysGiveDefaults()
{
    const PhoneStartParams p = PhoneStartParams::fromJson(
        QJsonObject{{"uuid", "a1"}, {"port", "9000"}, {"canupgrade", "no"}, {"orientation", "1"}});
    QCOMPARE(p.port, 0);
    QCOMPARE(p.orientation, 0);
    QCOMPARE(p.canUpgrade, true);
    QCOMPARE(p.selectOperator, false);
    QVERIFY(p.token.isEmpty() && p.suffix.isEmpty() && p.syncUuids.isEmpty());
    QCOMPARE(p.effectiveDeviceType(), 0);
}

// A device type of -1 means that the module decides: exactly "A" or "B" gives 0, other names give
// 1, and case matters. Any other given type is used as it is. A missing key is not the same as -1:
// it gives 0 even for module C.
void TestStartParams::deviceType_data()
{
    QTest::addColumn<QJsonValue>("deviceType");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("expected");
    QTest::newRow("-1, module A") << QJsonValue(-1) << "A" << 0;
    QTest::newRow("-1, module B") << QJsonValue(-1) << "B" << 0;
    QTest::newRow("-1, module C") << QJsonValue(-1) << "C" << 1;
    QTest::newRow("-1, lower-case a keeps case") << QJsonValue(-1) << "a" << 1;
    QTest::newRow("given type wins") << QJsonValue(3) << "A" << 3;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "C" << 0;
}

void TestStartParams::deviceType()
{
    QFETCH(QJsonValue, deviceType);
    QFETCH(QString, module);
    QJsonObject object{{"module", module}};
    // The key is left out altogether for the "missing" row, so that the default is tested and not
    // some stored value.
    if (!deviceType.isUndefined())
        object.insert("devicetype", deviceType);
    QTEST(PhoneStartParams::fromJson(object).effectiveDeviceType(), "expected");
}

void TestStartParams::syncIdsKeepEmptyParts()
{
    // "x;;y" gives three entries, the middle one empty, so the later ids keep their positions. A
    // missing key gives an empty list, not a list with one empty entry.
    QCOMPARE(PhoneStartParams::fromJson(QJsonObject{{"syncuuids", "x;;y"}}).syncUuids,
             (QStringList{"x", "", "y"}));
}

// The rows fail at different stages: no text at all, characters outside base64, and base64 whose
// content was never enciphered. The last is valid JSON but an array, which the JSON parser
// accepts, so the decoder itself has to report an error when the document is not an object.
void TestStartParams::badTextIsAParseError_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not base64 at all") << QByteArray("%%%%");
    QTest::newRow("plain JSON in base64, not enciphered") << QByteArray("{\"uuid\":\"a1\"}").toBase64();
    QTest::newRow("enciphered array") << encryptorChiperString("[1,2]").toBase64();
}

void TestStartParams::badTextIsAParseError()
{
    QFETCH(QByteArray, text);
    QJsonParseError error;
    // The returned object is ignored on purpose: the error is what tells a caller that the text
    // was bad, so it must be checked before the object is used.
    decodeStartText(text, &error);
    QVERIFY(error.error != QJsonParseError::NoError);
}

// No widgets are used, so a core application object is enough and no display is needed.
QTEST_GUILESS_MAIN(TestStartParams)
#include "tst_startparams.moc"
