#pragma once

#include <string>
#include <vector>

// The environment root's setup program runs with. `su` without "-" and
// `sudo -E` hand root a user's environment, whose variables name plug-in and
// module folders (QT_PLUGIN_PATH, GTK_MODULES and many more), a session bus
// whose address may start a program of the user's (unixexec:), a toolkit
// platform that serves the window to the network (QT_QPA_PLATFORM=vnc),
// folders the user owns (HOME, XDG_*, TMPDIR), where root would make its own
// folders and files and read the user's font settings, and a PATH that finds
// the user's programs first. Root's is built from root's account and the
// system instead; of the caller's it takes only what shows the window (the
// display, and its authority file while nobody else could change it), a
// proxy for downloads (which are checked by their digest), the language by
// name and the package manager's root that the package's scripts run in.
namespace RootEnvironment {

// The system's program folders, as sudo sets them.
extern const char *const systemPath;

// The session bus address root gets: none there is. Left unset, the D-Bus
// library would take a bus another program announced on the display, or
// start one.
extern const char *const noSessionBus;

// Root's account as the password database gives it.
struct Account
{
    std::string name;
    std::string home;
};

// Root's account; "root" in "/root" when the database has no entry for it.
Account rootAccount();

// Root's environment ("NAME=value" entries) from the one given.
std::vector<std::string> build(const std::vector<std::string> &given, const Account &root);

// Makes this process's environment build() of it.
void apply();

} // namespace RootEnvironment
