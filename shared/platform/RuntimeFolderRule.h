#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// Which folder is the user's runtime folder, in plain C++: the programs
// (UserRuntimeFolder) and the camera frame library, which links no Qt and
// only finds it, decide alike.
//
// $XDG_RUNTIME_DIR is used when it names a folder of the user's alone
// (links followed) short enough for the programs' sockets below it. Else
// the stand-in "<cache>/<project>-runtime-<user id>" in the first cache
// folder of the user's alone, of $XDG_CACHE_HOME, "$HOME/.cache" and
// "<home>/.cache" with the home the password database gives (so root
// started with another user's $HOME uses its own). A cache folder is the
// user's alone when it is walked from "/" one folder at a time, a link
// followed only when it is the user's or root's (never another user's), every
// folder on the way is the user's or root's and lets nobody else put another
// in the next one's place (no one else may write it, or it is sticky), and the
// folder reached is the user's own and no one else may write it: no other
// user can make the stand-in first, nor move it aside while the programs run.
// The write bit of the user's private group (named after the user, with no
// other member) lets in nobody else. Any other cache folder is passed over, as
// a $XDG_RUNTIME_DIR that is not private is. The stand-in is used when it is a
// folder of the user's alone that is not a link, and short enough; its path
// is written as the cache folder's is, through the links the walk followed.
namespace RuntimeFolderRule {

// The longest socket name the programs give below "<runtime folder>/<project>/";
// a longer name is shortened to it (UserLocalServer).
constexpr std::size_t kSocketNameRoom = 24;

// The longest runtime folder (as its path is written) below which every
// socket of the programs fits a socket address.
std::size_t maxFolderLength(const std::string &project);

// $XDG_RUNTIME_DIR as it is written; empty when unset.
std::string given();

// Why a folder cannot be the runtime folder, or a cache folder the stand-in's place.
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

// Where the stand-in lies, and the cache folders passed over for it.
struct StandIn
{
    struct PassedOver
    {
        // The stand-in that cache folder would have held.
        std::string standIn;
        // What stood against it: the cache folder or a folder on the way.
        std::string folder;
        // Link (too many, or ".." back past one), NotAFolder, NotTheUsers
        // (owner, of a folder or a link), OpenToOthers (mode) or Missing
        // (error: it cannot be made there, or not be entered).
        Fault fault = Fault::None;
        uid_t owner = 0;
        mode_t mode = 0;
        int error = 0;
    };
    // Empty when every cache folder was passed over, or there is none.
    std::string path;
    std::vector<PassedOver> passedOver;
};

// Decides, making nothing. A cache folder still missing where the user
// alone could make it is taken.
StandIn chooseStandIn(const std::string &project);
// Decides alike, and makes what is missing of the cache folder taken (0700)
// and the stand-in (0700); a stand-in of the user's is made 0700. Nothing
// is made when the stand-in would be too long.
StandIn makeStandIn(const std::string &project);

// What stands against folder (its last step a link followed only when
// followLink).
Fault faultOf(const std::string &folder, bool followLink, const std::string &project);

// The runtime folder the programs use, found and never made; empty when
// neither is usable.
std::string find(const std::string &project);

} // namespace RuntimeFolderRule
