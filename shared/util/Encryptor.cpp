/*
 * Turns chunks of bytes into an AES-128-CFB stream and back, with a separate OpenSSL context for
 * each way so that the two never disturb each other. The constructor derives the key; the first
 * non-empty calls in a direction settle its IV and initialise its context, and later calls carry
 * on from that cipher state. Chunks may be cut anywhere, but each must be passed once and in wire
 * order.
 */
#include "util/Encryptor.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

struct Encryptor::Direction
{
    struct CtxFree
    {
        void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx{EVP_CIPHER_CTX_new()};
    QByteArray iv;       // collected or chosen IV
    // Once set, the context is keyed and in mid-stream, and the IV is neither read nor changed
    // again.
    bool started = false;
};

namespace {
const EVP_CIPHER *cipherFor(const QByteArray &method)
{
    if (method == "aes-128-cfb")
        return EVP_aes_128_cfb128();
    return nullptr;
}

QByteArray run(EVP_CIPHER_CTX *ctx, const QByteArray &in)
{
    // CFB needs no padding and no final call: 5 bytes in give 5 bytes out.
    QByteArray out(in.size(), Qt::Uninitialized);
    int produced = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &produced,
                     reinterpret_cast<const unsigned char *>(in.constData()), in.size());
    out.resize(produced);
    return out;
}
} // namespace

Encryptor::Encryptor(const QByteArray &method, const QByteArray &password)
    : m_encrypt(std::make_unique<Direction>())
    , m_decrypt(std::make_unique<Direction>())
{
    m_valid = cipherFor(method) != nullptr && m_encrypt->ctx && m_decrypt->ctx;
    m_key = deriveKey(password);
}

Encryptor::~Encryptor() = default;

bool Encryptor::isValid() const
{
    return m_valid;
}

QByteArray Encryptor::deriveKey(const QByteArray &password)
{
    unsigned char key[EVP_MAX_KEY_LENGTH] = {};
    unsigned char iv[EVP_MAX_IV_LENGTH] = {};
    // The IV derived here is dropped; the stream's own IV travels in front of the ciphertext.
    EVP_BytesToKey(EVP_aes_128_cfb128(), EVP_md5(), nullptr,
                   reinterpret_cast<const unsigned char *>(password.constData()), password.size(), 1,
                   key, iv);
    return QByteArray(reinterpret_cast<const char *>(key), KeyLength);
}

void Encryptor::setEncryptIv(const QByteArray &iv)
{
    if (!m_encrypt->started && iv.size() == IvLength)
        m_encrypt->iv = iv;
}

QByteArray Encryptor::encrypt(const QByteArray &plain)
{
    if (!m_valid || plain.isEmpty())
        return {};
    Direction &d = *m_encrypt;
    QByteArray prefix;
    if (!d.started) {
        // Any other size means that setEncryptIv fixed none, so a random one is drawn.
        if (d.iv.size() != IvLength) {
            d.iv.resize(IvLength);
            RAND_bytes(reinterpret_cast<unsigned char *>(d.iv.data()), IvLength);
        }
        EVP_CipherInit_ex(d.ctx.get(), EVP_aes_128_cfb128(), nullptr,
                          reinterpret_cast<const unsigned char *>(m_key.constData()),
                          reinterpret_cast<const unsigned char *>(d.iv.constData()), 1);
        d.started = true;
        prefix = d.iv;
    }
    // The prefix is empty after the first call: 5 plain bytes give 21 bytes at first, then 5.
    return prefix + run(d.ctx.get(), plain);
}

QByteArray Encryptor::decrypt(const QByteArray &cipher)
{
    if (!m_valid || cipher.isEmpty())
        return {};
    Direction &d = *m_decrypt;
    QByteArray data = cipher;
    if (!d.started) {
        // The IV may arrive split over several reads: hold bytes until it is whole.
        const int need = IvLength - d.iv.size();
        // With reads of 10 and 20 bytes, the first returns nothing; the second gives 6 bytes to
        // the IV and 14 to the cipher.
        d.iv += data.left(need);
        data.remove(0, need);
        if (d.iv.size() < IvLength)
            return {};
        EVP_CipherInit_ex(d.ctx.get(), EVP_aes_128_cfb128(), nullptr,
                          reinterpret_cast<const unsigned char *>(m_key.constData()),
                          reinterpret_cast<const unsigned char *>(d.iv.constData()), 0);
        d.started = true;
        if (data.isEmpty())
            return {};
    }
    return run(d.ctx.get(), data);
}
