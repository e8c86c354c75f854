#include "SegmentName.h"

#include <openssl/evp.h>

#include <climits>
#include <cstdlib>

namespace brennal {

std::string tempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    char resolved[PATH_MAX];
    if (!realpath(tmp && *tmp ? tmp : "/tmp/", resolved))
        return std::string();
    return resolved;
}

std::string nativeKeyPath(const std::string &key)
{
    if (key.empty())
        return std::string();
    std::string name = "qipc_sharedmemory_";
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
    return tempFolder() + '/' + name;
}

} // namespace brennal
