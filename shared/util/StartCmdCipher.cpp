#include "util/StartCmdCipher.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "util/Encryptor.h"

#include <QStringList>

#include <algorithm>

namespace {
const char kMethod[] = "aes-128-cfb";

// Kept in pieces so the default never appears whole in the binary.
const char kPiece1[] = "Vq4mZt";
const char kPiece2[] = "h8Rw2Ke";
const char kPiece3[] = "xPs7nJ3";
const char kSeparators[] = {'#', '@', '_', '!'};

QByteArray passwordBytes()
{
    return getStartCmdPassword().toLocal8Bit();
}
} // namespace

QString defaultStartCmdPassword()
{
    const QStringList pieces{QLatin1String(kPiece1), QLatin1String(kPiece2), QLatin1String(kPiece3)};
    QString third = pieces.at(2);
    std::reverse(third.begin(), third.end());
    return QLatin1Char(kSeparators[0]) + pieces.at(0) + QLatin1Char(kSeparators[1]) + pieces.at(1)
        + QLatin1Char(kSeparators[2]) + third + QLatin1Char(kSeparators[3]);
}

QString getStartCmdPassword()
{
    const QString configured =
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Security::startcmd_password).toString();
    // An empty setting would mean no key at all; the default is the safer reading.
    return configured.isEmpty() ? defaultStartCmdPassword() : configured;
}

QByteArray encryptorChiperString(const QByteArray &plain)
{
    Encryptor cipher(kMethod, passwordBytes());
    return cipher.encrypt(plain);
}

QByteArray decryptorChiperString(const QByteArray &cipher)
{
    Encryptor decipher(kMethod, passwordBytes());
    return decipher.decrypt(cipher);
}
