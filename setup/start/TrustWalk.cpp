#include "TrustWalk.h"

#include "HeldDescriptor.h"

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TrustWalk {

namespace {
// holdsTheFile: the folder the file lies in, where a sticky bit is no excuse.
Problem walkProblemOf(const struct stat &st, bool holdsTheFile)
{
    if (st.st_uid != 0)
        return Problem::OtherOwner;
    if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && !holdsTheFile)
        return Problem::None;
    if (st.st_mode & S_IWOTH)
        return Problem::EveryoneWritable;
    if ((st.st_mode & S_IWGRP) && st.st_gid != 0)
        return Problem::GroupWritable;
    return Problem::None;
}

Finding walkFinding(const std::string &path, const struct stat &st, bool holdsTheFile)
{
    Finding finding;
    finding.path = path;
    finding.problem = walkProblemOf(st, holdsTheFile);
    finding.owner = st.st_uid;
    finding.group = st.st_gid;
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
    std::vector<std::string> parts;
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return parts;
    size_t at = 1;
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
    return folder == "/" ? folder + name : folder + '/' + name;
}

// Walks to the file's folder, judging each folder; folder then holds it and
// folderPath names it.
Finding walkToFolder(const std::vector<std::string> &parts, HeldDescriptor *folder, std::string *folderPath)
{
    folder->reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    *folderPath = "/";
    struct stat st {};
    if (folder->get() < 0 || ::fstat(folder->get(), &st) != 0)
        return unverifiable("/");
    Finding finding = walkFinding("/", st, parts.size() == 1);
    for (size_t i = 0; finding.ok() && i + 1 < parts.size(); ++i) {
        *folderPath = joinedPath(*folderPath, parts[i]);
        folder->reset(::openat(folder->get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder->get() < 0 || ::fstat(folder->get(), &st) != 0)
            return unverifiable(*folderPath);
        finding = walkFinding(*folderPath, st, i + 2 == parts.size());
    }
    return finding;
}

Finding checkWalked(const std::string &path, dev_t device, ino_t inode, bool withEntries)
{
    const std::vector<std::string> parts = walkParts(path);
    if (parts.empty())
        return unverifiable(path);
    HeldDescriptor folder;
    std::string folderPath;
    Finding finding = walkToFolder(parts, &folder, &folderPath);
    if (!finding.ok())
        return finding;
    struct stat st {};
    if (::fstatat(folder.get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
        || (inode != 0 && (st.st_dev != device || st.st_ino != inode)))
        return unverifiable(path);
    finding = walkFinding(path, st, false);
    if (!finding.ok() || !withEntries)
        return finding;

    const int listed = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return unverifiable(folderPath);
    }
    while (finding.ok()) {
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
        if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            finding = unverifiable(joinedPath(folderPath, name));
        else
            finding = walkFinding(joinedPath(folderPath, name), st, true);
    }
    ::closedir(entries);
    return finding;
}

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
} // namespace

Finding check(const std::string &path, dev_t device, ino_t inode)
{
    return checkWalked(path, device, inode, false);
}

Finding checkProgram(const std::string &path, dev_t device, ino_t inode)
{
    return checkWalked(path, device, inode, true);
}

std::string refusal(const std::string &program, const Finding &finding)
{
    std::string why;
    switch (finding.problem) {
    case Problem::None: return std::string();
    case Problem::OtherOwner: why = finding.path + " belongs to the user " + userName(finding.owner); break;
    case Problem::GroupWritable: why = "the group " + groupName(finding.group) + " may change " + finding.path; break;
    case Problem::EveryoneWritable: why = "every user may change " + finding.path; break;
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
