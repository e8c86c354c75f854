// What another user plants where root's setup program might load it: as a
// library (copied as libxcb-keysyms.so.1, which libDevod.so asks the loader
// for, with the functions it takes from that library) and as a platform
// plug-in of the key "offscreen"; built with PLANTED_THEME, as the platform
// theme "generic" instead, which Qt looks for as a plug-in first in every
// folder of its library paths. The moment it is loaded, before anything
// could refuse it, it leaves "<its own path>.ran" beside itself, naming the
// user it ran as; a test looks for that file. Nothing of it is ever called.
#include <QObject>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {
__attribute__((constructor)) void plantedCodeRan()
{
    Dl_info self {};
    if (::dladdr(reinterpret_cast<void *>(&plantedCodeRan), &self) == 0 || !self.dli_fname)
        return;
    char marker[4096];
    std::snprintf(marker, sizeof(marker), "%s.ran", self.dli_fname);
    if (FILE *file = std::fopen(marker, "w")) {
        std::fprintf(file, "uid %u\n", unsigned(::geteuid()));
        std::fclose(file);
    }
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) void *xcb_key_symbols_alloc(void *)
{
    return nullptr;
}
__attribute__((visibility("default"))) void xcb_key_symbols_free(void *)
{
}
__attribute__((visibility("default"))) unsigned char *xcb_key_symbols_get_keycode(void *, unsigned)
{
    return nullptr;
}
}

// The plug-ins' interface name of this Qt; the cast to its class fails, so
// the toolkit gives up on it once it has loaded it.
class PlantedPlugin : public QObject
{
    Q_OBJECT
#ifdef PLANTED_THEME
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "plantedtheme.json")
#else
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "planted.json")
#endif
};

#include "PlantedPlugin.moc"
