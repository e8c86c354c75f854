#include "RuntimeFolderRule.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace RuntimeFolderRule {

namespace {
std::string absoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string home()
{
    std::string folder = absoluteVariable("HOME");
    if (!folder.empty())
        return folder;
    long room = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(room > 0 ? std::size_t(room) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        folder = found->pw_dir;
    return folder;
}
} // namespace

std::size_t maxFolderLength(const std::string &project)
{
    // "<folder>/<project>/<name>" and its closing NUL.
    const std::size_t rest = 1 + project.size() + 1 + kSocketNameRoom + 1;
    const std::size_t room = sizeof(sockaddr_un::sun_path);
    return room > rest ? room - rest : 0;
}

std::string given()
{
    const char *value = std::getenv("XDG_RUNTIME_DIR");
    return value ? std::string(value) : std::string();
}

std::string standIn(const std::string &project)
{
    std::string cache = absoluteVariable("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string own = home();
        if (own.empty())
            return std::string();
        cache = own + (own.back() == '/' ? "" : "/") + ".cache";
    }
    if (cache.back() != '/')
        cache += '/';
    return cache + project + "-runtime-" + std::to_string(::geteuid());
}

Fault faultOf(const std::string &folder, bool followLink, const std::string &project)
{
    if (folder.empty() || folder[0] != '/')
        return Fault::Relative;
    if (folder.size() > maxFolderLength(project))
        return Fault::TooLong;
    struct stat st {};
    if ((followLink ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st)) != 0)
        return Fault::Missing;
    if (S_ISLNK(st.st_mode))
        return Fault::Link;
    if (!S_ISDIR(st.st_mode))
        return Fault::NotAFolder;
    if (st.st_uid != ::geteuid())
        return Fault::NotTheUsers;
    if ((st.st_mode & 077) != 0)
        return Fault::OpenToOthers;
    return Fault::None;
}

std::string find(const std::string &project)
{
    const std::string variable = given();
    if (faultOf(variable, true, project) == Fault::None)
        return variable;
    const std::string folder = standIn(project);
    return faultOf(folder, false, project) == Fault::None ? folder : std::string();
}

} // namespace RuntimeFolderRule
