#include "RuntimeFolderRule.h"

#include "HeldDescriptor.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <grp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace RuntimeFolderRule {

namespace {
// A folder on the way needs to be searched, not read.
constexpr int kRuleFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many links as the kernel itself follows in one path.
constexpr int kRuleMostLinks = 40;

std::string absoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string passwordDatabaseHome()
{
    long room = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(room > 0 ? std::size_t(room) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

std::string cacheFolderOfHome(const std::string &home)
{
    return home + (home.back() == '/' ? "" : "/") + ".cache";
}

// The cache folders a stand-in may lie in, in the order they are tried.
std::vector<std::string> standInCacheFolders()
{
    std::vector<std::string> folders;
    const auto add = [&folders](const std::string &folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    add(absoluteVariable("XDG_CACHE_HOME"));
    const std::string home = absoluteVariable("HOME");
    if (!home.empty())
        add(cacheFolderOfHome(home));
    const std::string own = passwordDatabaseHome();
    if (!own.empty())
        add(cacheFolderOfHome(own));
    return folders;
}

std::string standInNameOf(const std::string &project)
{
    return project + "-runtime-" + std::to_string(::geteuid());
}

// The user's primary group when nobody else can be in it: a user private
// group, named after the user, that lists no other member and is no other
// local account's primary group. Its write bit lets in only the user, as the
// owner's does; a shared group's ("users") lets in everyone in it. Accounts
// of a directory service are not listed in /etc/passwd: for them the name
// stands, since such a service gives each user a group of the user's name
// or a shared group of another name. gid_t(-1) when there is none.
gid_t privateGroupOf(uid_t uid)
{
    const gid_t none = gid_t(-1);
    long room = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(room > 0 ? std::size_t(room) : 16384);
    passwd user {};
    passwd *foundUser = nullptr;
    if (::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser || !user.pw_name)
        return none;
    const std::string name = user.pw_name;
    const gid_t gid = user.pw_gid;

    std::vector<char> groupBuffer(16384);
    group entry {};
    group *foundGroup = nullptr;
    int error;
    while ((error = ::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup)) == ERANGE
           && groupBuffer.size() < (std::size_t(1) << 24))
        groupBuffer.resize(groupBuffer.size() * 2);
    if (error != 0 || !foundGroup || !entry.gr_name || name != entry.gr_name)
        return none;
    for (char **member = entry.gr_mem; member && *member; ++member) {
        if (name != *member)
            return none;
    }

    std::FILE *accounts = std::fopen("/etc/passwd", "re");
    if (!accounts)
        return none;
    bool alone = true;
    std::vector<char> line(16384);
    passwd other {};
    passwd *read = nullptr;
    while (alone && ::fgetpwent_r(accounts, &other, line.data(), line.size(), &read) == 0 && read)
        alone = other.pw_gid != gid || other.pw_uid == uid;
    // A line too long to read is not known to be another's: the group is taken as shared.
    alone = alone && std::feof(accounts);
    std::fclose(accounts);
    return alone ? gid : none;
}

// Whom a decision is for: the user, and the user's private group once asked.
class RuleUser
{
public:
    uid_t uid() const { return m_uid; }

    bool othersMayWrite(const struct stat &st)
    {
        if (st.st_mode & S_IWOTH)
            return true;
        return (st.st_mode & S_IWGRP) && st.st_gid != privateGroup();
    }

    bool isUsersOrRoots(const struct stat &st) const { return st.st_uid == m_uid || st.st_uid == 0; }

    bool isUsersAlone(const struct stat &st) { return st.st_uid == m_uid && !othersMayWrite(st); }

private:
    gid_t privateGroup()
    {
        if (!m_groupKnown) {
            m_privateGroup = privateGroupOf(m_uid);
            m_groupKnown = true;
        }
        return m_privateGroup;
    }

    const uid_t m_uid = ::geteuid();
    gid_t m_privateGroup = gid_t(-1);
    bool m_groupKnown = false;
};

bool isSameFolder(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The steps of a path, without empty ones and ".".
std::deque<std::string> pathSteps(const std::string &path)
{
    std::deque<std::string> steps;
    std::size_t at = 0;
    for (;;) {
        const std::size_t slash = path.find('/', at);
        const std::string step = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (!step.empty() && step != ".")
            steps.push_back(step);
        if (slash == std::string::npos)
            return steps;
        at = slash + 1;
    }
}

std::string pathOfSteps(const std::vector<std::string> &steps, const std::string &next = std::string())
{
    std::string path;
    for (const std::string &step : steps)
        path += "/" + step;
    if (!next.empty())
        path += "/" + next;
    return path.empty() ? std::string("/") : path;
}

// How the walk to a cache folder went.
struct CacheFolderWalk
{
    StandIn::PassedOver fault;
    // The cache folder once reached; none while it is still to be made.
    HeldDescriptor held;

    void stop(Fault why, const std::string &folder)
    {
        fault.fault = why;
        fault.folder = folder;
        held.reset(-1);
    }
};

bool openWalkTop(CacheFolderWalk *walk, std::vector<struct stat> *entered)
{
    walk->held.reset(::open("/", kRuleFolderFlags));
    entered->assign(1, {});
    if (walk->held.get() >= 0 && ::fstat(walk->held.get(), &entered->back()) == 0)
        return true;
    walk->fault.error = errno;
    walk->stop(Fault::Missing, "/");
    return false;
}

// Walks from "/" to the cache folder, one folder at a time; fault.fault is
// None when the cache folder is the user's alone, or may be made so.
void walkToCacheFolder(const std::string &cache, bool make, RuleUser &user, CacheFolderWalk *walk)
{
    // The folders entered, "/" first, and the steps that led to them.
    std::vector<struct stat> entered;
    std::vector<std::string> names;
    if (!openWalkTop(walk, &entered))
        return;
    std::deque<std::string> steps = pathSteps(cache);
    int links = 0;
    while (!steps.empty()) {
        const std::string step = steps.front();
        steps.pop_front();
        const int at = walk->held.get();
        if (step == "..") {
            if (entered.size() == 1)
                continue;
            const int up = ::openat(at, "..", kRuleFolderFlags);
            struct stat st {};
            // Only back to where it came from: past a link, ".." leads where the walk never looked.
            if (up < 0 || ::fstat(up, &st) != 0 || !isSameFolder(st, entered[entered.size() - 2])) {
                if (up >= 0)
                    ::close(up);
                walk->stop(Fault::Link, pathOfSteps(names, step));
                return;
            }
            walk->held.reset(up);
            entered.pop_back();
            names.pop_back();
            continue;
        }
        const struct stat parent = entered.back();
        const std::string path = pathOfSteps(names, step);
        // Whoever else may write a folder could put another in the next one's place.
        if (user.othersMayWrite(parent) && (parent.st_mode & S_ISVTX) == 0) {
            walk->fault.mode = parent.st_mode & 07777;
            walk->stop(Fault::OpenToOthers, pathOfSteps(names));
            return;
        }
        int next = ::openat(at, step.c_str(), kRuleFolderFlags);
        if (next < 0 && errno == ENOENT && user.isUsersAlone(parent)) {
            // What is missing in a folder of the user's alone, nobody else can make first.
            if (!make) {
                walk->held.reset(-1);
                return;
            }
            if (::mkdirat(at, step.c_str(), 0700) == 0 || errno == EEXIST)
                next = ::openat(at, step.c_str(), kRuleFolderFlags);
        }
        if (next < 0) {
            const int error = errno;
            struct stat st {};
            if ((error != ELOOP && error != ENOTDIR) || ::fstatat(at, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                walk->fault.error = error;
                walk->stop(Fault::Missing, path);
                return;
            }
            if (!S_ISLNK(st.st_mode)) {
                walk->stop(Fault::NotAFolder, path);
                return;
            }
            // A link of the user's or root's is followed, the cache folder's
            // own too: nobody else may put another in its place (its folder
            // was looked at above), and where it leads is walked as any path.
            if (!user.isUsersOrRoots(st)) {
                walk->fault.owner = st.st_uid;
                walk->stop(Fault::NotTheUsers, path);
                return;
            }
            char target[PATH_MAX];
            const ssize_t size = ++links <= kRuleMostLinks ? ::readlinkat(at, step.c_str(), target, sizeof target) : -1;
            if (size <= 0 || std::size_t(size) >= sizeof target) {
                walk->stop(Fault::Link, path);
                return;
            }
            const std::string to(target, std::size_t(size));
            const std::deque<std::string> more = pathSteps(to);
            steps.insert(steps.begin(), more.begin(), more.end());
            if (to[0] == '/') {
                names.clear();
                if (!openWalkTop(walk, &entered))
                    return;
            }
            continue;
        }
        struct stat st {};
        const bool looked = ::fstat(next, &st) == 0;
        if (!looked || !S_ISDIR(st.st_mode)) {
            walk->fault.error = errno;
            ::close(next);
            walk->stop(looked ? Fault::NotAFolder : Fault::Missing, path);
            return;
        }
        walk->held.reset(next);
        entered.push_back(st);
        names.push_back(step);
        if (!user.isUsersOrRoots(st)) {
            walk->fault.owner = st.st_uid;
            walk->stop(Fault::NotTheUsers, path);
            return;
        }
    }
    const struct stat &folder = entered.back();
    if (folder.st_uid != user.uid()) {
        walk->fault.owner = folder.st_uid;
        walk->stop(Fault::NotTheUsers, pathOfSteps(names));
    } else if (user.othersMayWrite(folder)) {
        walk->fault.mode = folder.st_mode & 07777;
        walk->stop(Fault::OpenToOthers, pathOfSteps(names));
    }
}

// The stand-in inside the cache folder held, made when missing, of mode 0700
// when it is the user's; a link or anything else there stays as it is.
void makeStandInInside(int cache, const std::string &name)
{
    if (::mkdirat(cache, name.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    const int fd = ::openat(cache, name.c_str(), kRuleFolderFlags);
    if (fd < 0)
        return;
    struct stat st {};
    // Nobody else can put another in its place: the cache folder is the user's alone.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700)
        ::fchmodat(cache, name.c_str(), 0700, 0);
    ::close(fd);
}

StandIn decideStandIn(const std::string &project, bool make)
{
    StandIn decided;
    const std::string name = standInNameOf(project);
    RuleUser user;
    for (const std::string &cache : standInCacheFolders()) {
        const std::string standIn = cache + (cache.back() == '/' ? "" : "/") + name;
        // Nothing is made for a stand-in that would not serve.
        const bool makes = make && standIn.size() <= maxFolderLength(project);
        CacheFolderWalk walk;
        walkToCacheFolder(cache, makes, user, &walk);
        if (walk.fault.fault != Fault::None) {
            walk.fault.standIn = standIn;
            decided.passedOver.push_back(walk.fault);
            continue;
        }
        decided.path = standIn;
        if (makes && walk.held.get() >= 0)
            makeStandInInside(walk.held.get(), name);
        break;
    }
    return decided;
}
} // namespace

std::size_t maxFolderLength(const std::string &project)
{
    // "<folder>/<project>/<name>" and its closing NUL.
    const std::size_t rest = 1 + project.size() + 1 + kSocketNameRoom + 1;
    const std::size_t room = sizeof(sockaddr_un::sun_path);
    return room > rest ? room - rest : 0;
}

std::string given()
{
    const char *value = std::getenv("XDG_RUNTIME_DIR");
    return value ? std::string(value) : std::string();
}

StandIn chooseStandIn(const std::string &project)
{
    return decideStandIn(project, false);
}

StandIn makeStandIn(const std::string &project)
{
    return decideStandIn(project, true);
}

Fault faultOf(const std::string &folder, bool followLink, const std::string &project)
{
    if (folder.empty() || folder[0] != '/')
        return Fault::Relative;
    if (folder.size() > maxFolderLength(project))
        return Fault::TooLong;
    struct stat st {};
    if ((followLink ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st)) != 0)
        return Fault::Missing;
    if (S_ISLNK(st.st_mode))
        return Fault::Link;
    if (!S_ISDIR(st.st_mode))
        return Fault::NotAFolder;
    if (st.st_uid != ::geteuid())
        return Fault::NotTheUsers;
    if ((st.st_mode & 077) != 0)
        return Fault::OpenToOthers;
    return Fault::None;
}

std::string find(const std::string &project)
{
    const std::string variable = given();
    if (faultOf(variable, true, project) == Fault::None)
        return variable;
    const std::string folder = chooseStandIn(project).path;
    return faultOf(folder, false, project) == Fault::None ? folder : std::string();
}

} // namespace RuntimeFolderRule
