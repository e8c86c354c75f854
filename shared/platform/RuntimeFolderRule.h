#pragma once

#include <cstddef>
#include <string>

// Which folder is the user's runtime folder, in plain C++: the programs
// (UserRuntimeFolder, which also makes the stand-in) and the camera frame
// library, which links no Qt and only finds it, decide alike.
//
// $XDG_RUNTIME_DIR is used when it names a folder of the user's alone
// (links followed) short enough for the programs' sockets below it. Else
// the stand-in: "<cache>/<project>-runtime-<user id>", where <cache> is
// $XDG_CACHE_HOME when that is an absolute path, else "<home>/.cache", and
// <home> is $HOME when that is an absolute path, else the home the password
// database gives. It lies in the user's own home, where no other user can
// make anything first, and is used when it is a folder of the user's alone
// that is not a link, and short enough.
namespace RuntimeFolderRule {

// The longest socket name the programs give below "<runtime folder>/<project>/";
// a longer name is shortened to it (UserLocalServer).
constexpr std::size_t kSocketNameRoom = 24;

// The longest runtime folder (as its path is written) below which every
// socket of the programs fits a socket address.
std::size_t maxFolderLength(const std::string &project);

// $XDG_RUNTIME_DIR as it is written; empty when unset.
std::string given();
// Where the stand-in lies; empty when there is no home to put it in.
std::string standIn(const std::string &project);

// Why a folder cannot be the runtime folder.
enum class Fault {
    None,
    Missing,
    Relative,
    Link,
    NotAFolder,
    NotTheUsers,
    OpenToOthers,
    TooLong,
};
// What stands against folder (its last step a link followed only when
// followLink).
Fault faultOf(const std::string &folder, bool followLink, const std::string &project);

// The runtime folder the programs use, found and never made; empty when
// neither is usable.
std::string find(const std::string &project);

} // namespace RuntimeFolderRule
