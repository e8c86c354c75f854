#pragma once

#include <string>

#include <sys/types.h>

// Whether a program, or a library, is root's alone: its file and every folder
// on the way to it from "/" belong to root, and no other user may write any
// of them (nor its group, unless it is root's), by its mode bits or by its
// access control list. A sticky folder of root's, such as /tmp, is fine on
// the way, where nobody else may rename or remove root's entries, but never
// as the folder that holds the file: anyone may add files there, and the
// loader finds a library there first. Plain C++ without Qt: Crandel asks this
// before it loads anything of its folder.
namespace TrustWalk {

enum class Problem {
    None,
    // Belongs to another user than root.
    OtherOwner,
    // Its group, not root's, may write it.
    GroupWritable,
    // Every user may write it.
    EveryoneWritable,
    // Its access control list lets another user or group write it: a named
    // user or group, or a mask with write over a group that is not root's.
    AclWritable,
    // Cannot be looked at, is a link or no plain file, or is not the file
    // that runs.
    Unverifiable,
};

struct Finding
{
    // The file or folder at fault.
    std::string path;
    Problem problem = Problem::None;
    uid_t owner = 0;
    gid_t group = 0;
    // AclWritable: the list as getfacl's short form writes it, and who it
    // lets write ("the user bob", "the group staff").
    std::string acl;
    std::string aclWriter;

    bool ok() const { return problem == Problem::None; }
};

// path: absolute and without links, as the kernel names a file a program
// runs. With device and inode given, the file there must be that one.
Finding check(const std::string &path, dev_t device = 0, ino_t inode = 0);

// check(), and then everything the program's folder holds: each entry root's
// and closed to every other user, and no link. Whatever lies beside the
// program is what the loader and the toolkit's plug-in search take first.
Finding checkProgram(const std::string &path, dev_t device, ino_t inode);

// Whether nobody but root and the file's owner could change the plain file at
// path or put another in its place: no link on the way, every folder root's
// or the owner's and closed to everyone else (a sticky one excepted, where
// nobody else may rename the owner's entry). What root may read of a user's,
// such as the display's authority file.
bool isOwnersAlone(const std::string &path);

// What root reads when program may not run: which file or folder another
// user could change, and the setup program to run instead.
std::string refusal(const std::string &program, const Finding &finding);

} // namespace TrustWalk
