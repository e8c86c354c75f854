/*
 * Checks the stream cipher wrapper against a fixed answer and against its own other direction. The
 * key is the MD5 of the password, and the first output of an encrypting object starts with the
 * 16-byte IV, which the decrypting side takes off before it returns any text. Both directions keep
 * state between calls, so each test uses one object per direction and feeds the bytes in order.
 */
#include "util/Encryptor.h"

#include <QtTest>

class TestEncryptor : public QObject
{
    Q_OBJECT
private slots:
    void keyIsMd5OfPassword();
    void knownAnswerWithInjectedIv();
    void continuousStreamAcrossCalls();
    void ivSplitOverReads_data();
    void ivSplitOverReads();
    void emptyInputGivesEmptyOutput();
    void freshIvPerObject();
    void unknownMethodIsInvalid();
};

namespace {
const QByteArray kIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// 28 bytes, one full AES block and 12 more, so the fixed answer also covers a last block that is
// not full. CFB adds no padding, and the cipher text is 28 bytes too.
const QByteArray kPlain = "hello cloud phone, stream me";
// openssl enc -aes-128-cfb -K md5("token-123") -iv 00..0f
const QByteArray kCipher = QByteArray::fromHex("d9c558a3290da3b9c360c437c73fbf0907a0b59e6ac76ade4bdab880");
} // namespace

void TestEncryptor::keyIsMd5OfPassword()
{
    // MD5 gives 16 bytes, exactly the key length of AES-128.
    QCOMPARE(Encryptor::deriveKey("token-123").toHex(), QByteArray("5629ca437c26d149f1fd8da798c37892"));
}

void TestEncryptor::knownAnswerWithInjectedIv()
{
    Encryptor enc("aes-128-cfb", "token-123");
    // A fixed IV makes the output repeatable; without this call each object picks its own.
    enc.setEncryptIv(kIv);
    QCOMPARE(enc.encrypt(kPlain), kIv + kCipher);

    Encryptor dec("aes-128-cfb", "token-123");
    QCOMPARE(dec.decrypt(kIv + kCipher), kPlain);
}

void TestEncryptor::continuousStreamAcrossCalls()
{
    Encryptor enc("aes-128-cfb", "token-123");
    enc.setEncryptIv(kIv);
    QByteArray wire;
    // Pieces that are not block-aligned must chain exactly like one call.
    for (int pos = 0; pos < kPlain.size(); pos += 5)
        wire += enc.encrypt(kPlain.mid(pos, 5));
    QCOMPARE(wire, kIv + kCipher);

    Encryptor dec("aes-128-cfb", "token-123");
    QByteArray plain;
    // The 16-byte IV arrives over six calls: five bring 15 bytes and return nothing, and the sixth
    // completes it and returns the first 2 bytes of text.
    for (int pos = 0; pos < wire.size(); pos += 3)
        plain += dec.decrypt(wire.mid(pos, 3));
    QCOMPARE(plain, kPlain);
}

void TestEncryptor::ivSplitOverReads_data()
{
    QTest::addColumn<int>("firstChunk");
    QTest::newRow("one byte") << 1;
    QTest::newRow("fifteen bytes") << 15;
    QTest::newRow("exactly the IV") << 16;
    QTest::newRow("IV and one byte") << 17;
}

void TestEncryptor::ivSplitOverReads()
{
    QFETCH(int, firstChunk);
    const QByteArray wire = kIv + kCipher;
    Encryptor dec("aes-128-cfb", "token-123");
    const QByteArray first = dec.decrypt(wire.left(firstChunk));
    // Only bytes past the IV give text: 17 bytes return one character, while 15 would give -1,
    // which qMax turns into 0.
    QCOMPARE(first, kPlain.left(qMax(0, firstChunk - Encryptor::IvLength)));
    QCOMPARE(first + dec.decrypt(wire.mid(firstChunk)), kPlain);
}

void TestEncryptor::emptyInputGivesEmptyOutput()
{
    Encryptor enc("aes-128-cfb", "pw");
    // An empty call must not use up the IV, or the receiver would never get it.
    QVERIFY(enc.encrypt(QByteArray()).isEmpty());
    // The IV still leads the first bytes that are really sent.
    QCOMPARE(enc.encrypt("x").size(), Encryptor::IvLength + 1);
    Encryptor dec("aes-128-cfb", "pw");
    QVERIFY(dec.decrypt(QByteArray()).isEmpty());
}

void TestEncryptor::freshIvPerObject()
{
    Encryptor a("aes-128-cfb", "pw");
    Encryptor b("aes-128-cfb", "pw");
    const QByteArray wa = a.encrypt(kPlain);
    const QByteArray wb = b.encrypt(kPlain);
    // Password and text are the same, so only a different IV can make the outputs differ.
    QVERIFY(wa != wb);
    Encryptor da("aes-128-cfb", "pw");
    Encryptor db("aes-128-cfb", "pw");
    QCOMPARE(db.decrypt(wb), kPlain);
    QCOMPARE(da.decrypt(wa), kPlain);
}

void TestEncryptor::unknownMethodIsInvalid()
{
    Encryptor enc("rc4-md5", "pw");
    QVERIFY(!enc.isValid());
    // An object with an unsupported method returns nothing, rather than passing the plain text
    // through.
    QVERIFY(enc.encrypt(kPlain).isEmpty());
}

QTEST_GUILESS_MAIN(TestEncryptor)
#include "tst_encryptor.moc"
