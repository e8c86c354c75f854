/*
 * Builds a key file's path by filtering and hashing the key; an empty result stands for failure,
 * so callers test for it before opening anything.
 */
#include "SegmentName.h"

#include "RuntimeFolderRule.h"

#include <openssl/evp.h>

namespace brennal {

std::string runtimeFolder()
{
    return RuntimeFolderRule::find(kProjectWord);
}

std::string nativeKeyPath(const std::string &key)
{
    const std::string folder = runtimeFolder();
    if (key.empty() || folder.empty())
        return std::string();
    std::string name = "qipc_sharedmemory_";
    // Digits and underscores drop out here, so keys that differ only in the user id share these
    // letters; the digest of the whole key separates them.
    for (const char c : key) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            name += c;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 0x0f];
    }
    return folder + '/' + name;
}

} // namespace brennal
