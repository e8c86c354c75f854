#include "RootEnvironment.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

extern char **environ;

namespace RootEnvironment {

const char *const systemPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

namespace {
const char *const keptNames[] = {
    "HOME", "USER", "LOGNAME", "TERM", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
    "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
    "TMPDIR", "QT_QPA_PLATFORM", "QT_LOGGING_RULES", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "http_proxy", "https_proxy",
    "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY", "ASAN_OPTIONS", "UBSAN_OPTIONS",
    "LSAN_OPTIONS",
};
// A language named by a path would have the C library read its files from there.
const char *const languageNames[] = {"LANG", "LANGUAGE"};

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}
} // namespace

bool keeps(const std::string &entry)
{
    const size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    const std::string name = entry.substr(0, equals);
    const std::string value = entry.substr(equals + 1);
    for (const char *kept : keptNames) {
        if (name == kept)
            return true;
    }
    const bool language = startsWith(name, "LC_") || name == languageNames[0] || name == languageNames[1];
    if (language)
        return value.find('/') == std::string::npos;
    // The package manager's own, which its scripts run setup with.
    return startsWith(name, "DPKG_");
}

void apply()
{
    std::vector<std::string> kept;
    for (char **entry = environ; entry && *entry; ++entry) {
        if (keeps(*entry))
            kept.emplace_back(*entry);
    }
    ::clearenv();
    for (const std::string &entry : kept) {
        const size_t equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
    ::setenv("PATH", systemPath, 1);
}

} // namespace RootEnvironment
