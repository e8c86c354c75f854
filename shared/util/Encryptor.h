#pragma once

#include "devod_global.h"

#include <QByteArray>

#include <memory>

// One direction of an "aes-128-cfb" stream: AES-128 with 128-bit cipher
// feedback, key = MD5(password) (OpenSSL's EVP_BytesToKey with one round and no
// salt). The enciphering side writes a fresh random 16-byte IV before its first
// ciphertext byte; the deciphering side reads it before its first plain byte.
// All calls on one object form one continuous stream in wire order.
class DEVOD_EXPORT Encryptor
{
public:
    Encryptor(const QByteArray &method, const QByteArray &password);
    ~Encryptor();
    Encryptor(const Encryptor &) = delete;
    Encryptor &operator=(const Encryptor &) = delete;

    // False when the method is not one this build supports.
    bool isValid() const;

    QByteArray encrypt(const QByteArray &plain);
    QByteArray decrypt(const QByteArray &cipher);

    // Fixes the IV of the enciphering side (known-answer tests); must be called
    // before the first encrypt.
    void setEncryptIv(const QByteArray &iv);

    static constexpr int IvLength = 16;
    static constexpr int KeyLength = 16;
    static QByteArray deriveKey(const QByteArray &password);

private:
    struct Direction;
    QByteArray m_key;
    bool m_valid = false;
    std::unique_ptr<Direction> m_encrypt;
    std::unique_ptr<Direction> m_decrypt;
};
