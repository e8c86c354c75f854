/*
 * Walks an absolute path from "/" one folder at a time, each opened relative to the descriptor of
 * the one before and judged by owner, mode bits and access control list; the first fault ends the
 * walk and becomes the Finding. check and checkProgram share checkWalked, which trusts root alone
 * and for a program also judges what lies beside it. isOwnersAlone makes the same walk with the
 * file's owner trusted as well. A file or folder that cannot be opened counts as a fault, and
 * refusal turns a Finding into the message for root.
 */
#include "TrustWalk.h"

#include "HeldDescriptor.h"

#include <cerrno>
#include <vector>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TrustWalk {

namespace {
// The walk of a program trusts root alone; that of a user's file, the file's owner too.
constexpr uid_t kRootAlone = uid_t(-1);

// pw_name points into buffer, so the name is copied out before buffer goes. Without an entry the
// id stands in: user 1001 becomes "1001", and the message still says who it is.
std::string userName(uid_t user)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(user);
}

std::string groupName(gid_t group)
{
    struct group entry {};
    struct group *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return found->gr_name;
    return std::to_string(group);
}

// What libacl hands out, freed with it.
class HeldAclObject
{
public:
    explicit HeldAclObject(void *object)
        : m_object(object)
    {
    }
    ~HeldAclObject()
    {
        if (m_object)
            ::acl_free(m_object);
    }
    // A copy would free the same object twice.
    HeldAclObject(const HeldAclObject &) = delete;
    HeldAclObject &operator=(const HeldAclObject &) = delete;
    void *get() const { return m_object; }

private:
    void *m_object;
};

// The access control list of the file or folder fd holds (a path descriptor
// will do: the list is read through /proc). An extended list decides who
// besides the owner may write, and the group bits show only its mask: a named
// user or group may write where the mask lets it, and the mask's write
// reaches the owning group too. False when the list cannot be read.
bool judgeAccessList(int fd, const struct stat &st, uid_t alsoTrusted, Finding *finding)
{
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    // Cleared so that ENOTSUP below can only come from this call: the file system keeps no access
    // control lists, and the mode bits alone decide. Another failure leaves the list unjudged and
    // returns false.
    errno = 0;
    const HeldAclObject list(::acl_get_file(proc.c_str(), ACL_TYPE_ACCESS));
    const acl_t acl = static_cast<acl_t>(list.get());
    if (!acl)
        return errno == ENOTSUP;
    bool extended = false;
    bool maskWrites = false;
    // The first named user or group with write who is not trusted; later ones are not looked up,
    // as one is enough to refuse.
    std::string writer;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t permissions = nullptr;
        if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0)
            return false;
        // What the entry itself grants. Whether it takes effect is known only once the mask has
        // been seen, so the verdict waits until after the loop.
        const bool writes = ::acl_get_perm(permissions, ACL_WRITE) == 1;
        if (tag == ACL_MASK) {
            extended = true;
            maskWrites = writes;
        } else if ((tag == ACL_USER || tag == ACL_GROUP) && writes && writer.empty()) {
            const HeldAclObject qualifier(::acl_get_qualifier(entry));
            if (!qualifier.get())
                return false;
            if (tag == ACL_USER) {
                const uid_t user = *static_cast<uid_t *>(qualifier.get());
                if (user != 0 && user != alsoTrusted)
                    writer = "the user " + userName(user);
            } else {
                const gid_t group = *static_cast<gid_t *>(qualifier.get());
                if (group != 0)
                    writer = "the group " + groupName(group);
            }
        }
    }
    // Without a mask the list says no more than the mode bits, which walkFinding judges itself. A
    // mask without write cancels the named entries' write: user:bob:rw- under mask::r-- leaves bob
    // reading only.
    if (!extended || !maskWrites)
        return true;
    if (writer.empty() && st.st_gid != 0)
        writer = "the group " + groupName(st.st_gid);
    if (writer.empty())
        return true;
    // Only for the message: when no text can be made, acl stays empty and the finding stands all
    // the same.
    const HeldAclObject text(::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE));
    finding->problem = Problem::AclWritable;
    finding->acl = text.get() ? static_cast<const char *>(text.get()) : "";
    finding->aclWriter = writer;
    return true;
}

// holdsTheFile: the folder the file lies in, where a sticky bit is no excuse.
Finding walkFinding(const std::string &path, int fd, const struct stat &st, bool holdsTheFile, uid_t alsoTrusted)
{
    Finding finding;
    finding.path = path;
    finding.owner = st.st_uid;
    finding.group = st.st_gid;
    // The order matters. The owner comes first, since an owner can change the mode at will. The
    // sticky case must precede the write bits: /tmp with mode 1777 passes on the way, but as the
    // folder holding the file it falls through to EveryoneWritable. The list is judged before the
    // group bits because with a mask those bits show the mask, and an AclWritable already found is
    // kept rather than overwritten by GroupWritable.
    if (st.st_uid != 0 && st.st_uid != alsoTrusted)
        finding.problem = Problem::OtherOwner;
    else if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && !holdsTheFile)
        finding.problem = Problem::None;
    else if (st.st_mode & S_IWOTH)
        finding.problem = Problem::EveryoneWritable;
    else if (!judgeAccessList(fd, st, alsoTrusted, &finding))
        finding.problem = Problem::Unverifiable;
    else if (finding.ok() && (st.st_mode & S_IWGRP) && st.st_gid != 0)
        finding.problem = Problem::GroupWritable;
    return finding;
}

Finding unverifiable(const std::string &path)
{
    Finding finding;
    finding.path = path;
    finding.problem = Problem::Unverifiable;
    return finding;
}

// The parts of an absolute path without ".", ".." or empty parts; empty when it is no such path.
std::vector<std::string> walkParts(const std::string &path)
{
    // A path that is refused gives no parts, which callers take as a failure: "/", "opt/x",
    // "/opt/" and "/opt//x" all end that way.
    std::vector<std::string> parts;
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return parts;
    size_t at = 1;
    // For "/opt/x" the first round takes "opt" from 1 to 4, the second "x" from 5 to the end at 6;
    // at is then 7 and the loop stops.
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return {};
        parts.push_back(part);
        at = end + 1;
    }
    return parts;
}

std::string joinedPath(const std::string &folder, const std::string &name)
{
    // Keeps "/" and "opt" from becoming "//opt" in messages.
    return folder == "/" ? folder + name : folder + '/' + name;
}

// Walks to the file's folder, judging each folder; folder then holds it and
// folderPath names it. stickyHolds: whether a sticky folder may hold the file.
Finding walkToFolder(const std::vector<std::string> &parts, uid_t alsoTrusted, bool stickyHolds, HeldDescriptor *folder,
                     std::string *folderPath)
{
    folder->reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    *folderPath = "/";
    struct stat st {};
    if (folder->get() < 0 || ::fstat(folder->get(), &st) != 0)
        return unverifiable("/");
    // With a single part, as in "/prog", the root folder itself holds the file and gets no sticky
    // excuse unless stickyHolds.
    Finding finding = walkFinding("/", folder->get(), st, parts.size() == 1 && !stickyHolds, alsoTrusted);
    for (size_t i = 0; finding.ok() && i + 1 < parts.size(); ++i) {
        *folderPath = joinedPath(*folderPath, parts[i]);
        // Opened from the folder just judged, not by the whole path, so renaming a folder higher
        // up cannot lead the walk elsewhere. O_NOFOLLOW together with O_DIRECTORY makes a link
        // fail here instead of being followed.
        folder->reset(::openat(folder->get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder->get() < 0 || ::fstat(folder->get(), &st) != 0)
            return unverifiable(*folderPath);
        // The last folder is the one holding the file: for "/opt/x/prog" there are three parts,
        // and i is 1 at "x", so i + 2 is 3.
        finding = walkFinding(*folderPath, folder->get(), st, i + 2 == parts.size() && !stickyHolds, alsoTrusted);
    }
    return finding;
}

// The entry name of folder, opened as itself (a link stays a link).
int openedEntry(const HeldDescriptor &folder, const std::string &name, struct stat *st)
{
    // O_PATH needs no read permission and does not really open the file, so a pipe cannot block
    // here and a device does not act.
    const int fd = ::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, st) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Finding checkWalked(const std::string &path, dev_t device, ino_t inode, bool withEntries)
{
    const std::vector<std::string> parts = walkParts(path);
    if (parts.empty())
        return unverifiable(path);
    HeldDescriptor folder;
    std::string folderPath;
    Finding finding = walkToFolder(parts, kRootAlone, false, &folder, &folderPath);
    if (!finding.ok())
        return finding;
    struct stat st {};
    const HeldDescriptor file(openedEntry(folder, parts.back(), &st));
    // An inode of 0 means the caller named no particular file, and the comparison is skipped.
    // Otherwise a file put at this path after the program started is told apart by device and
    // inode.
    if (file.get() < 0 || !S_ISREG(st.st_mode) || (inode != 0 && (st.st_dev != device || st.st_ino != inode)))
        return unverifiable(path);
    finding = walkFinding(path, file.get(), st, false, kRootAlone);
    if (!finding.ok() || !withEntries)
        return finding;

    // A path descriptor cannot be listed, so the same folder is opened again for reading through
    // ".", which still means the folder that was judged. On success fdopendir takes over the
    // descriptor and closedir closes it.
    const int listed = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return unverifiable(folderPath);
    }
    while (finding.ok()) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call. A listing cut short must not pass as complete.
        errno = 0;
        const struct dirent *entry = ::readdir(entries);
        if (!entry) {
            if (errno != 0)
                finding = unverifiable(folderPath);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // An entry that vanishes between listing and opening ends as Unverifiable. Passing true
        // below denies a sticky folder beside the program its excuse.
        const HeldDescriptor beside(openedEntry(folder, name, &st));
        if (beside.get() < 0 || S_ISLNK(st.st_mode))
            finding = unverifiable(joinedPath(folderPath, name));
        else
            finding = walkFinding(joinedPath(folderPath, name), beside.get(), st, true, kRootAlone);
    }
    ::closedir(entries);
    return finding;
}
} // namespace

Finding check(const std::string &path, dev_t device, ino_t inode)
{
    return checkWalked(path, device, inode, false);
}

Finding checkProgram(const std::string &path, dev_t device, ino_t inode)
{
    return checkWalked(path, device, inode, true);
}

bool isOwnersAlone(const std::string &path)
{
    const std::vector<std::string> parts = walkParts(path);
    struct stat named {};
    // The owner to trust is taken from the file itself, before the walk, because the folders are
    // judged against that owner.
    if (parts.empty() || ::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    const uid_t owner = named.st_uid;
    HeldDescriptor folder;
    std::string folderPath;
    // Unlike for a program, a sticky folder may hold the file: a user's own file directly in /tmp
    // can pass.
    if (!walkToFolder(parts, owner, true, &folder, &folderPath).ok())
        return false;
    struct stat st {};
    const HeldDescriptor file(openedEntry(folder, parts.back(), &st));
    // The file may have been replaced since lstat, so the opened one must again be a plain file of
    // the same owner.
    return file.get() >= 0 && S_ISREG(st.st_mode) && st.st_uid == owner
        && walkFinding(path, file.get(), st, false, owner).ok();
}

std::string refusal(const std::string &program, const Finding &finding)
{
    // Each problem fills only the reason; the advice around it is shared. aclWriter already
    // carries "the user" or "the group", while owner and group are turned into names here.
    std::string why;
    switch (finding.problem) {
    case Problem::None: return std::string();
    case Problem::OtherOwner: why = finding.path + " belongs to the user " + userName(finding.owner); break;
    case Problem::GroupWritable: why = "the group " + groupName(finding.group) + " may change " + finding.path; break;
    case Problem::EveryoneWritable: why = "every user may change " + finding.path; break;
    case Problem::AclWritable:
        why = "the access control list of " + finding.path + " (" + finding.acl + ") lets " + finding.aclWriter
            + " change it";
        break;
    case Problem::Unverifiable:
        why = finding.path + " cannot be looked at without following a link, or is not the file that runs";
        break;
    }
    return program + " does not run as root: " + why
        + ", so another user could have changed the program. Nothing was changed. As root, run the package's "
        CRANDEL_PACKAGE_FOLDER "/Crandel, or the Crandel of a setup package that root unpacked into a folder only "
        "root may change.";
}

} // namespace TrustWalk
