#include "SegmentName.h"

#include <openssl/evp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace brennal {

namespace {
bool isPrivateFolder(const std::string &folder, bool followLink)
{
    struct stat st {};
    const int looked = followLink ? stat(folder.c_str(), &st) : lstat(folder.c_str(), &st);
    return looked == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

std::string tempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    char resolved[PATH_MAX];
    if (!realpath(tmp && *tmp ? tmp : "/tmp/", resolved))
        return std::string();
    return resolved;
}

std::string runtimeFolder()
{
    const char *given = std::getenv("XDG_RUNTIME_DIR");
    if (given && given[0] == '/' && isPrivateFolder(given, true))
        return given;
    const std::string temp = tempFolder();
    if (temp.empty())
        return std::string();
    const std::string standIn = temp + "/runtime-" + std::to_string(geteuid());
    return isPrivateFolder(standIn, false) ? standIn : std::string();
}

std::string nativeKeyPath(const std::string &key)
{
    const std::string folder = runtimeFolder();
    if (key.empty() || folder.empty())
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
    return folder + '/' + name;
}

} // namespace brennal
