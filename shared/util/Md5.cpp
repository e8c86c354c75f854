/*
 * Turns files, open streams and strings into MD5 hex text and checks a file against an expected
 * digest. The functions that fill a char buffer all end in writeHex, the two stream readers by way
 * of digestStream, while fileMatchesMd5 reads through QFile and compares. No state is kept between
 * calls.
 */
#include "util/Md5.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstring>

namespace {
const int kReadPiece = 1024;

void writeHex(const QByteArray &digest, char *hexOut)
{
    // An MD5 digest is 16 bytes, two digits each, so exactly 32 characters are copied and index 32
    // takes the zero.
    const QByteArray hex = digest.toHex();
    std::memcpy(hexOut, hex.constData(), 32);
    hexOut[32] = '\0';
}

void digestStream(FILE *file, char *hexOut)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    char piece[kReadPiece];
    // A read error ends the input like the end of the file does.
    for (;;) {
        const size_t got = std::fread(piece, 1, sizeof piece, file);
        if (got == 0)
            break;
        hash.addData(piece, static_cast<int>(got));
    }
    writeHex(hash.result(), hexOut);
}
} // namespace

int fileMD5(const char *filePath, char *hexOut)
{
    if (!filePath || !hexOut)
        return 0;
    FILE *file = std::fopen(filePath, "rb");
    if (!file) {
        std::fprintf(stderr, "fopen %s failed\n", filePath);
        return 0;
    }
    digestStream(file, hexOut);
    std::fclose(file);
    return 1;
}

// Reading leaves the stream at its end: a second call without a rewind digests no bytes.
int fileMD5(FILE *file, char *hexOut)
{
    if (!file || !hexOut) {
        std::fprintf(stderr, "fopen failed\n");
        return 0;
    }
    digestStream(file, hexOut);
    return 1;
}

void stringMD5(const char *text, char *hexOut)
{
    if (!hexOut)
        return;
    // Null text is digested as zero bytes, the same as an empty string.
    const QByteArray bytes = text ? QByteArray(text) : QByteArray();
    writeHex(QCryptographicHash::hash(bytes, QCryptographicHash::Md5), hexOut);
}

QString getMd5(const QString &text)
{
    // Through stringMD5 so that a zero character ends the digested bytes, as it does there.
    const QByteArray bytes = text.toLocal8Bit();
    char hex[33] = {};
    stringMD5(bytes.constData(), hex);
    return QString::fromLatin1(hex);
}

bool isMd5Hex(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        // Plain ASCII ranges, because QChar::isDigit would also accept the digits of other
        // scripts.
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('f');
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        if (!digit && !lower && !upper)
            return false;
    }
    return true;
}

bool fileMatchesMd5(const QString &filePath, const QString &expected)
{
    if (!isMd5Hex(expected))
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return false;
    // toHex gives lower case, so an expected "AB..." must still match "ab...".
    return QString::fromLatin1(hash.result().toHex()).compare(expected, Qt::CaseInsensitive) == 0;
}
