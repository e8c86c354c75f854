/*
 * Checks the MD5 helpers for text, for a file given by name and for a file that is already open,
 * against the published test vectors and against each other. The C-style functions write 32 hex
 * digits and a closing zero into a buffer of the caller, which therefore needs 33 bytes. The file
 * versions return 1 on success and 0 on failure, and on failure they leave the buffer as it was.
 */
#include "util/Md5.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

class TestMd5 : public QObject
{
    Q_OBJECT
private slots:
    void rfc1321Vectors_data();
    void rfc1321Vectors();
    void textStopsAtFirstZeroCharacter();
    void fileMatchesString_data();
    void fileMatchesString();
    void openFileDigestsFromCurrentPosition();
    void missingFileLeavesOutputUntouched();
    void nullFileIsRefused();
};

void TestMd5::rfc1321Vectors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("a-z") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                         << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("A-Za-z0-9") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                               << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("8x1234567890")
        << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
        << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void TestMd5::rfc1321Vectors()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, digest);
    char hex[40];
    // The filler shows how far the function writes: comparing the text needs a zero at index 32,
    // and the X still at index 33 shows that the write did not run past it.
    memset(hex, 'X', sizeof hex);
    stringMD5(text.constData(), hex);
    QCOMPARE(QByteArray(hex), digest);
    QCOMPARE(hex[33], 'X');
    QCOMPARE(getMd5(QString::fromLatin1(text)), QString::fromLatin1(digest));
}

void TestMd5::textStopsAtFirstZeroCharacter()
{
    // The length 7 is passed so that the QString really holds the zero and "def" after it. The
    // digest is still that of "abc".
    QCOMPARE(getMd5(QString::fromLatin1("abc\0def", 7)), QString("900150983cd24fb0d6963f7d28e17f72"));
}

void TestMd5::fileMatchesString_data()
{
    // The sizes lie just below, at and just above 1024, plus one that spans several such pieces,
    // so that reading in blocks may neither lose nor repeat a byte at the edges.
    QTest::addColumn<int>("size");
    QTest::newRow("0 bytes") << 0;
    QTest::newRow("1023 bytes") << 1023;
    QTest::newRow("1024 bytes") << 1024;
    QTest::newRow("1025 bytes") << 1025;
    QTest::newRow("3000 bytes") << 3000;
}

void TestMd5::fileMatchesString()
{
    QFETCH(int, size);
    QByteArray content;
    for (int i = 0; i < size; ++i)
        content += char('a' + i % 26);
    QTemporaryDir dir;
    const QString path = dir.filePath("payload.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // The file is read again by name below, so bytes still held in the buffer of the QFile have to
    // reach the disk first.
    file.close();

    char fromFile[33] = {};
    char fromString[33] = {};
    QCOMPARE(fileMD5(QFile::encodeName(path).constData(), fromFile), 1);
    stringMD5(content.constData(), fromString);
    QCOMPARE(QByteArray(fromFile), QByteArray(fromString));
}

void TestMd5::openFileDigestsFromCurrentPosition()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("abc.txt"));
    FILE *file = std::fopen(path.constData(), "wb+");
    QVERIFY(file);
    std::fputs("xxabc", file);
    // C requires a seek or flush between writing and reading the same stream. Position 2 also
    // skips "xx", so only "abc" goes into the digest.
    std::fseek(file, 2, SEEK_SET);
    char hex[33] = {};
    QCOMPARE(fileMD5(file, hex), 1);
    QCOMPARE(QByteArray(hex), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    // The caller still owns the file.
    QCOMPARE(std::fseek(file, 0, SEEK_SET), 0);
    std::fclose(file);
}

void TestMd5::missingFileLeavesOutputUntouched()
{
    char hex[33];
    memset(hex, 'X', sizeof hex);
    QCOMPARE(fileMD5("/nonexistent/folder/file.bin", hex), 0);
    // The length is given because an untouched buffer has no closing zero.
    QCOMPARE(QByteArray(hex, 33), QByteArray(33, 'X'));
}

void TestMd5::nullFileIsRefused()
{
    char hex[33];
    memset(hex, 'X', sizeof hex);
    // The cast picks the overload for an open file; a bare nullptr would fit the file name version
    // as well.
    QCOMPARE(fileMD5(static_cast<FILE *>(nullptr), hex), 0);
    QCOMPARE(QByteArray(hex, 33), QByteArray(33, 'X'));
}

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
