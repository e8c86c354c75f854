#pragma once

#include <string>

// What root's setup program keeps of the environment it was started with.
// `su` without "-" and `sudo -E` hand root a user's environment, whose
// variables name plug-in and module folders (QT_PLUGIN_PATH, GTK_MODULES,
// LIBGL_DRIVERS_PATH, OPENSSL_CONF and many more), and a PATH that finds the
// user's programs first. Root keeps only what names a display, a language,
// the XDG folders, proxies, the package manager's settings and the
// sanitizers' options of a test build; PATH becomes the system's.
namespace RootEnvironment {

// The system's program folders, as sudo sets them.
extern const char *const systemPath;

// Whether an entry ("NAME=value") is kept.
bool keeps(const std::string &entry);

// Makes this process's environment what root keeps of it.
void apply();

} // namespace RootEnvironment
