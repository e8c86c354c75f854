/*
 * Computes SHA-256 by streaming a device through OpenSSL in pieces of up to 1 MiB, so memory use
 * does not grow with the file, and checks the form of digest text. An empty string is the failure
 * result throughout, which no real digest can be mistaken for.
 */
#include "util/FileDigest.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return sha256Of(&file);
}

QString sha256Of(QIODevice *device)
{
    // The library's digest uses the processor's SHA instructions: a removal
    // reads every installed program, tens of MiB, more than once.
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return QString();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device->read(chunk.data(), chunk.size());
        if (got < 0)
            return QString();
        // A device with nothing left still gets a digest, that of empty input, not the failure
        // value.
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), chunk.constData(), size_t(got)) != 1)
            return QString();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

bool isSha256Hex(const QString &text)
{
    // Anchored, so 64 digits inside a longer text do not match.
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
    return hex.match(text).hasMatch();
}
