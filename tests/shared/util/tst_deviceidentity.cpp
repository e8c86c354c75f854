#include "util/DeviceIdentity.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstring>

class TestDeviceIdentity : public QObject
{
    Q_OBJECT
private slots:
    void imeiPrefixesAndCheckDigit_data();
    void imeiPrefixesAndCheckDigit();
    void imsiForms_data();
    void imsiForms();
    void simSerialAndLineNumber_data();
    void simSerialAndLineNumber();
    void wifiNameShape();
    void macAddressShape();
    void sameMillisecondSameValue();
    void androidIdPicksPositions();
};

namespace {
// Validates the whole number the usual way, from the right, so a fault in the
// generator's left-to-right rule shows up.
bool luhnValid(const QByteArray &number)
{
    int sum = 0;
    for (int i = 0; i < number.size(); ++i) {
        int d = number.at(number.size() - 1 - i) - '0';
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

bool allDigits(const QByteArray &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*")));
    return digits.match(QString::fromLatin1(text)).hasMatch();
}
} // namespace

void TestDeviceIdentity::imeiPrefixesAndCheckDigit_data()
{
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QByteArray>("begins");
    QTest::newRow("two digits") << 86 << QByteArray("86");
    QTest::newRow("padded") << 7 << QByteArray("07");
    QTest::newRow("too large falls back") << 12345 << QByteArray("86");
    QTest::newRow("three digits") << 490 << QByteArray("490");
    QTest::newRow("four digits") << 3520 << QByteArray("3520");
}

void TestDeviceIdentity::imeiPrefixesAndCheckDigit()
{
    QFETCH(int, prefix);
    QFETCH(QByteArray, begins);
    for (int round = 0; round < 50; ++round) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        genImei(out, prefix);
        const QByteArray imei(out);
        QCOMPARE(imei.size(), 15);
        QVERIFY(imei.startsWith(begins));
        QVERIFY(allDigits(imei));
        QVERIFY2(luhnValid(imei), imei.constData());
    }
}

void TestDeviceIdentity::imsiForms_data()
{
    QTest::addColumn<int>("mcc");
    QTest::addColumn<int>("mnc");
    QTest::addColumn<QByteArray>("begins");
    QTest::addColumn<int>("length");
    QTest::newRow("one-digit mnc padded") << 460 << 1 << QByteArray("46001") << 15;
    QTest::newRow("two-digit mnc") << 460 << 11 << QByteArray("46011") << 15;
    QTest::newRow("three-digit mnc, nine digits") << 310 << 260 << QByteArray("310260") << 15;
    QTest::newRow("four-digit mnc ignores mcc") << 310 << 1000 << QByteArray("46000") << 15;
}

void TestDeviceIdentity::imsiForms()
{
    QFETCH(int, mcc);
    QFETCH(int, mnc);
    QFETCH(QByteArray, begins);
    QFETCH(int, length);
    char out[32] = {};
    genImsi(out, mcc, mnc);
    const QByteArray imsi(out);
    QCOMPARE(imsi.size(), length);
    QVERIFY(imsi.startsWith(begins));
    QVERIFY(allDigits(imsi));
}

void TestDeviceIdentity::simSerialAndLineNumber_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("country");
    QTest::addColumn<QByteArray>("begins");
    QTest::addColumn<int>("length");
    QTest::newRow("serial china") << true << 86 << QByteArray("898600") << 20;
    QTest::newRow("serial other padded") << true << 44 << QByteArray("004400") << 20;
    QTest::newRow("line china") << false << 86 << QByteArray("+86176") << 14;
    QTest::newRow("line korea") << false << 82 << QByteArray("+82010") << 14;
    QTest::newRow("line north america") << false << 1 << QByteArray("+1") << 12;
    QTest::newRow("line other") << false << 44 << QByteArray("+44") << 14;
}

void TestDeviceIdentity::simSerialAndLineNumber()
{
    QFETCH(bool, serial);
    QFETCH(int, country);
    QFETCH(QByteArray, begins);
    QFETCH(int, length);
    char out[32] = {};
    if (serial)
        genSimserial(out, country);
    else
        genLinenum(out, country);
    const QByteArray value(out);
    QCOMPARE(value.size(), length);
    QVERIFY(value.startsWith(begins));
    QVERIFY(allDigits(value.mid(serial ? 0 : 1)));
}

void TestDeviceIdentity::wifiNameShape()
{
    const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[a-y]{4,7}[0-8]{3,6}")));
    for (int round = 0; round < 200; ++round) {
        const QString name = genWifiName();
        QCOMPARE(name.size(), 10);
        QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));
        QThread::usleep(round % 7 == 0 ? 1100 : 0);
    }
}

void TestDeviceIdentity::macAddressShape()
{
    const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F][02468ACE](-[0-9A-F]{2}){5}")));
    for (int round = 0; round < 100; ++round) {
        const QString mac = generateMacAddr();
        QVERIFY2(shape.match(mac).hasMatch(), qPrintable(mac));
        QThread::usleep(round % 7 == 0 ? 1100 : 0);
    }
}

void TestDeviceIdentity::sameMillisecondSameValue()
{
    // Retry until both calls fall into one millisecond.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QTime before = QTime::currentTime();
        const QString a = genWifiName();
        const QString b = genWifiName();
        const QString m1 = generateMacAddr();
        const QString m2 = generateMacAddr();
        if (QTime::currentTime() == before) {
            QCOMPARE(a, b);
            QCOMPARE(m1, m2);
            return;
        }
    }
    QSKIP("never managed two calls within one millisecond");
}

void TestDeviceIdentity::androidIdPicksPositions()
{
    const char *first = "ABCDEFGHIJKLMNOP";
    const char *second = "abcdefghijklmnop";
    // second at 12,2,8,6,3,0,13,7 then first at the same positions
    const QByteArray joined = "mcigdanhMCIGDANH";
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex().left(16));
    QCOMPARE(genAndroidId(first, second), expected);

    const QByteArray shortJoined = "cdaCDA"; // positions beyond "abcd" contribute nothing
    QCOMPARE(genAndroidId("ABCD", "abcd"),
             QString::fromLatin1(QCryptographicHash::hash(shortJoined, QCryptographicHash::Md5).toHex().left(16)));
    QCOMPARE(genAndroidId(nullptr, nullptr),
             QString::fromLatin1(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5).toHex().left(16)));
    QCOMPARE(genAndroidId(first, nullptr).size(), 16);
}

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_deviceidentity.moc"
