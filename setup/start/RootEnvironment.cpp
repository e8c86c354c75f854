#include "RootEnvironment.h"

#include "TrustWalk.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

extern char **environ;

namespace RootEnvironment {

const char *const systemPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
const char *const noSessionBus = "disabled:";

namespace {
// Addresses downloads may go through; what comes back is checked by its digest.
const char *const proxyNames[] = {"http_proxy",  "https_proxy", "all_proxy",  "no_proxy",
                                  "HTTP_PROXY",  "HTTPS_PROXY", "ALL_PROXY",  "NO_PROXY"};

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// A language by its name ("de_DE.UTF-8", "de:en", "C"): anything else would
// have the C library read its files from a path.
bool isLanguageName(const std::string &value)
{
    for (const char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain && c != '_' && c != '-' && c != '.' && c != '@' && c != ':')
            return false;
    }
    return value.find("..") == std::string::npos;
}

// Whether the caller's entry is taken as it is.
bool passes(const std::string &name, const std::string &value)
{
    if (name == "DISPLAY" || name == "DPKG_ROOT")
        return true;
    for (const char *proxy : proxyNames) {
        if (name == proxy)
            return true;
    }
    if (name == "LANG" || name == "LANGUAGE" || startsWith(name, "LC_"))
        return isLanguageName(value);
    // The X library reads the display's key from this file; through a link or
    // a folder another user may change, root would read whatever that user
    // put there: a pipe that never ends or a device that acts when opened.
    if (name == "XAUTHORITY")
        return TrustWalk::isOwnersAlone(value);
    return false;
}
} // namespace

Account rootAccount()
{
    Account root{"root", "/root"};
    if (const struct passwd *entry = ::getpwuid(0)) {
        if (entry->pw_name && *entry->pw_name)
            root.name = entry->pw_name;
        if (entry->pw_dir && *entry->pw_dir == '/')
            root.home = entry->pw_dir;
    }
    return root;
}

std::vector<std::string> build(const std::vector<std::string> &given, const Account &root)
{
    std::vector<std::string> built = {"HOME=" + root.home, "USER=" + root.name, "LOGNAME=" + root.name,
                                      std::string("PATH=") + systemPath,
                                      std::string("DBUS_SESSION_BUS_ADDRESS=") + noSessionBus};
    bool display = false;
    for (const std::string &entry : given) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        const std::string name = entry.substr(0, equals);
        if (!passes(name, entry.substr(equals + 1)))
            continue;
        built.push_back(entry);
        display = display || name == "DISPLAY";
    }
    // The platform the system picks for an X display, never one the caller
    // named; Qt's own choice would follow XDG_SESSION_TYPE.
    if (display)
        built.emplace_back("QT_QPA_PLATFORM=xcb");
    return built;
}

void apply()
{
    std::vector<std::string> given;
    for (char **entry = environ; entry && *entry; ++entry)
        given.emplace_back(*entry);
    const std::vector<std::string> built = build(given, rootAccount());
    ::clearenv();
    for (const std::string &entry : built) {
        const size_t equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
}

} // namespace RootEnvironment
