#include "util/DeviceIdentity.h"

#include "util/Md5.h"

#include <QTime>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Digits from the high-resolution counter through MD5: no state, so two
// threads never share anything. At most 32 digits, one MD5 digest's worth.
void genRandomDigits(char *buffer, int count)
{
    if (count > 32 || count < 0)
        return;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const quint32 low = static_cast<quint32>(ticks);
    char hex[33] = {};
    stringMD5(QByteArray::number(low).constData(), hex);
    static const char kLetterDigit[] = {'3', '1', '2', '5', '7', '4'}; // a..f
    for (int i = 0; i < count; ++i) {
        const char c = hex[i];
        buffer[i] = (c >= 'a' && c <= 'f') ? kLetterDigit[c - 'a'] : c;
    }
    buffer[count] = '\0';
}

// Same seed within one millisecond gives the same value, as the profiles
// expect; a local engine keeps other users of a generator undisturbed.
std::mt19937 millisecondSeededEngine()
{
    return std::mt19937(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
}

// Counting from 0 at the left, odd positions are doubled (the IMEI rule).
int luhnCheckDigit(const char *digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        int d = digits[i] - '0';
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

} // namespace

void genImei(char *out, int prefix)
{
    if (prefix > 9999)
        prefix = 86;
    char random[33] = {};
    char digits[64] = {};
    if (prefix <= 99) {
        genRandomDigits(random, 12);
        std::snprintf(digits, sizeof digits, "%02d%s", prefix, random);
    } else if (prefix <= 999) {
        genRandomDigits(random, 11);
        std::snprintf(digits, sizeof digits, "%d%s", prefix, random);
    } else {
        genRandomDigits(random, 10);
        std::snprintf(digits, sizeof digits, "%d%s", prefix, random);
    }
    std::memcpy(out, digits, 14);
    out[14] = static_cast<char>('0' + luhnCheckDigit(out, 14));
    out[15] = '\0';
}

void genImsi(char *out, int mcc, int mnc)
{
    char random[33] = {};
    genRandomDigits(random, 10);
    if (mnc <= 9) {
        std::sprintf(out, "%d%02d%s", mcc, mnc, random);
    } else if (mnc <= 99) {
        std::sprintf(out, "%d%d%s", mcc, mnc, random);
    } else if (mnc <= 999) {
        genRandomDigits(random, 9);
        std::sprintf(out, "%d%d%s", mcc, mnc, random);
    } else {
        std::sprintf(out, "46000%s", random);
    }
}

void genSimserial(char *out, int countryCode)
{
    char random[33] = {};
    genRandomDigits(random, 14);
    if (countryCode == 86)
        std::sprintf(out, "898600%s", random);
    else
        std::sprintf(out, "%04d00%s", countryCode, random);
}

void genLinenum(char *out, int countryCode)
{
    char random[33] = {};
    switch (countryCode) {
    case 86:
        genRandomDigits(random, 8);
        std::sprintf(out, "+86176%s", random);
        break;
    case 82:
        genRandomDigits(random, 8);
        std::sprintf(out, "+82010%s", random);
        break;
    case 1:
        genRandomDigits(random, 10);
        std::sprintf(out, "+1%s", random);
        break;
    default:
        genRandomDigits(random, 11);
        std::sprintf(out, "+%d%s", countryCode, random);
        break;
    }
}

QString genWifiName()
{
    std::mt19937 engine = millisecondSeededEngine();
    const int k = static_cast<int>(engine() % 4);
    QString name;
    for (int i = 0; i < k + 4; ++i)
        name.append(QChar('a' + static_cast<int>(engine() % 25)));
    for (int i = 0; i < 6 - k; ++i)
        name.append(QChar('0' + static_cast<int>(engine() % 9)));
    return name;
}

QString generateMacAddr()
{
    std::mt19937 engine = millisecondSeededEngine();
    static const char kHex[] = "0123456789ABCDEF";
    QStringList groups;
    for (int g = 0; g < 6; ++g) {
        QString group;
        group.append(QChar(kHex[engine() % 16]));
        // An even second digit keeps the address unicast.
        group.append(QChar(kHex[g == 0 ? (engine() % 8) * 2 : engine() % 16]));
        groups.append(group);
    }
    return groups.join(QLatin1Char('-'));
}

QString genAndroidId(const char *first, const char *second)
{
    static const int kPositions[] = {12, 2, 8, 6, 3, 0, 13, 7};
    QByteArray joined;
    for (const char *text : {second, first}) {
        const size_t length = text ? std::strlen(text) : 0;
        for (int pos : kPositions) {
            if (static_cast<size_t>(pos) < length)
                joined.append(text[pos]);
        }
    }
    return getMd5(QString::fromLocal8Bit(joined)).left(16);
}
