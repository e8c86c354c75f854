/*
 * Checks the cipher that protects the start command and the password it is keyed with. The tests
 * take bytes through enciphering, base64 and back, both with the shared functions and with a
 * separately built Encryptor, so the two ends are shown to agree on mode and key. Each test row
 * gets a fresh app folder from init(), which keeps a password set by one test away from the next.
 */
#include "config/RodeConfig.h"
#include "util/Encryptor.h"
#include "util/StartCmdCipher.h"
#include "TempAppFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestStartCmdCipher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void jsonTravelsAsBase64();
    void sameInputEnciphersDifferentlyEachTime();
    void passwordIsStableAndPrintable();
    void settingChangesKeyOnBothSides();
    void emptySettingFallsBackToDefault();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestStartCmdCipher::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
}

void TestStartCmdCipher::cleanup()
{
    // Dropped here, not left to the next init(): the assignment there builds the new folder before
    // it destroys the old one, so the two would overlap.
    m_folder.reset();
}

void TestStartCmdCipher::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    // The length is passed because the constructor would otherwise stop at the first zero byte and
    // test only "ab".
    QTest::newRow("zero bytes inside") << QByteArray("ab\0\0cd\0", 7);
    QTest::newRow("only zeros") << QByteArray(33, '\0');
    QTest::newRow("all byte values") << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        return all;
    }();
    QTest::newRow("long") << QByteArray(100000, 'q');
}

void TestStartCmdCipher::roundTrip()
{
    QFETCH(QByteArray, plain);
    const QByteArray cipher = encryptorChiperString(plain);
    // The cipher text is the initialisation vector followed by as many bytes as the input has,
    // without padding: 33 zeros give IvLength + 33 bytes. Empty input is left out of this size
    // rule and only has to come back empty.
    if (!plain.isEmpty())
        QCOMPARE(cipher.size(), Encryptor::IvLength + plain.size());
    QCOMPARE(decryptorChiperString(cipher), plain);
}

void TestStartCmdCipher::jsonTravelsAsBase64()
{
    QJsonObject params{{"padCode", "AC32010180142"}, {"ip", "10.2.3.4"}, {"port", 9082},
                       {"token", QString::fromUtf8("令牌-ä")}};
    const QByteArray compact = QJsonDocument(params).toJson(QJsonDocument::Compact);
    const QByteArray argument = encryptorChiperString(compact).toBase64();

    // The phone window's side: base64, decipher, read up to the first zero, parse.
    QByteArray plain = decryptorChiperString(QByteArray::fromBase64(argument));
    // indexOf() gives -1 when there is no zero byte, and then the whole text is kept. Compact JSON
    // writes a zero inside a string as an escape, so this cut cannot shorten a valid document.
    plain = plain.left(plain.indexOf('\0') < 0 ? plain.size() : plain.indexOf('\0'));
    QCOMPARE(QJsonDocument::fromJson(plain).object(), params);

    // The phone window may decipher with its own cipher object keyed the same way.
    Encryptor own("aes-128-cfb", getStartCmdPassword().toLocal8Bit());
    QCOMPARE(own.decrypt(QByteArray::fromBase64(argument)), compact);
}

void TestStartCmdCipher::sameInputEnciphersDifferentlyEachTime()
{
    const QByteArray plain = R"({"cmd":"getinitparam"})";
    const QByteArray first = encryptorChiperString(plain);
    const QByteArray second = encryptorChiperString(plain);
    // Equal input gives different cipher text. Deciphering the second before the first shows that
    // each text carries all it needs and that no order between calls has to be kept.
    QVERIFY(first != second);
    QCOMPARE(decryptorChiperString(second), plain);
    QCOMPARE(decryptorChiperString(first), plain);
}

// With no setting in the fresh folder the default applies. Its characters lie between 0x21 and
// 0x7e, so it holds no spaces, control characters or non-ASCII letters.
void TestStartCmdCipher::passwordIsStableAndPrintable()
{
    const QString password = getStartCmdPassword();
    QCOMPARE(password.size(), 24);
    QCOMPARE(password, defaultStartCmdPassword());
    QCOMPARE(getStartCmdPassword(), password);
    for (QChar c : password)
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f, qPrintable(password));
}

void TestStartCmdCipher::settingChangesKeyOnBothSides()
{
    const QByteArray plain = R"({"padCode":"AC1"})";
    const QByteArray underDefault = encryptorChiperString(plain);

    // The setting takes effect at the next call in the running process; nothing has to be
    // restarted.
    RodeConfig::getInstance()->setRodeConfig("security", "startcmd_password", "another secret");
    QCOMPARE(getStartCmdPassword(), QString("another secret"));
    const QByteArray underSetting = encryptorChiperString(plain);
    QCOMPARE(decryptorChiperString(underSetting), plain);
    // A text enciphered under the old password is not readable after the change. The test compares
    // the bytes, since a wrong key in this mode yields other bytes and not an error.
    QVERIFY(decryptorChiperString(underDefault) != plain);

    Encryptor withDefault("aes-128-cfb", defaultStartCmdPassword().toLocal8Bit());
    QVERIFY(withDefault.decrypt(underSetting) != plain);
    Encryptor withSetting("aes-128-cfb", "another secret");
    QCOMPARE(withSetting.decrypt(underSetting), plain);
}

// An empty setting counts as no setting, so it never becomes an empty password.
void TestStartCmdCipher::emptySettingFallsBackToDefault()
{
    RodeConfig::getInstance()->setRodeConfig("security", "startcmd_password", "");
    QCOMPARE(getStartCmdPassword(), defaultStartCmdPassword());
}

QTEST_GUILESS_MAIN(TestStartCmdCipher)
#include "tst_startcmdcipher.moc"
