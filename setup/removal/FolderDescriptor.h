#pragma once

#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// A folder opened without following links and held by its descriptor. What
// is looked at, read and removed through it stays inside that very folder,
// whatever is renamed, or swapped for a link, on the way meanwhile: a path is
// never resolved again. Names are single entries of the folder (no "/").
//
// A path is walked one folder at a time from "/". The only links followed on
// the way are those nobody but root could have made: root's own, in a folder
// of root's that nobody else may write (a system's /home moved elsewhere).
// Any other link, the user's own included, ends the walk, and the walk names
// it: setup acting as root for a user never lands where that user pointed it.
// The folder a path names is never a link itself, whoever made it.
class FolderDescriptor
{
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    struct Entry
    {
        QString name;
        Kind kind = Kind::Missing;
    };

    FolderDescriptor() = default;
    ~FolderDescriptor();
    FolderDescriptor(FolderDescriptor &&other) noexcept;
    FolderDescriptor &operator=(FolderDescriptor &&other) noexcept;
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;

    // How a walk from "/" went.
    struct Walk
    {
        // The folder reached, or that would be reached past the missing part:
        // the path with root's links resolved, "." and ".." gone.
        QString path;
        // The link that ended the walk, as a path; empty when none did.
        QString refusedLink;
        // Folders a walk that makes them made, the deepest last.
        int made = 0;
    };

    // An absolute path opened one folder at a time from "/"; invalid (error()
    // says why: ELOOP for a link not followed, then in walk->refusedLink)
    // when a part is missing, no folder, or a link only root's may be.
    static FolderDescriptor openPath(const QString &absolutePath, Walk *walk = nullptr);
    // The same walk, making the missing folders (the mask decides their mode).
    static FolderDescriptor makePath(const QString &absolutePath, Walk *walk = nullptr);
    // A folder inside this one, not followed when it is a link.
    FolderDescriptor openFolder(const QString &name) const;

    bool isValid() const { return m_fd >= 0; }
    // The errno of a failed open (ELOOP or ENOTDIR for a link).
    int error() const { return m_error; }
    uid_t owner() const;
    // fstat of the folder held, and fstatat of an entry inside (a link as itself).
    bool status(struct stat *st) const;
    bool statusOf(const QString &name, struct stat *st) const;
    // Where the folder held lies now, whatever it was opened by; empty once
    // it is removed.
    QString currentPath() const;
    // A path to this very folder, whatever becomes of the path it was opened
    // by, for code that takes paths; valid while this object holds it.
    QString accessPath() const;

    // The entries without "." and ".."; false when the folder cannot be read.
    bool list(QList<Entry> *entries) const;
    Kind kindOf(const QString &name) const;
    // SHA-256 (hex) of a plain file inside, opened without following a link;
    // empty when it is none or cannot be read.
    QString fileSha256(const QString &name) const;
    // A plain file inside opened for reading, without following a link or
    // waiting on a pipe; -1 when it is none. The caller closes it.
    int openFile(const QString &name) const;
    // Removes a file or a link (never what it points to); errno in *error.
    bool removeFile(const QString &name, int *error = nullptr) const;
    // Removes an empty folder inside; a link is no folder.
    bool removeFolder(const QString &name, int *error = nullptr) const;
    // Removes the empty folder name inside while it is the very folder held:
    // 0 once held is gone, else the errno, ESTALE when held still is
    // somewhere but no longer there (moved away, or swapped for a link).
    int removeHeldFolder(const QString &name, const FolderDescriptor &held) const;

private:
    static FolderDescriptor walkPath(const QString &absolutePath, bool make, Walk *walk);
    // Whether the link name in this folder could only have been made by root.
    bool isRootsLink(const QString &name) const;
    bool removeEntry(const QString &name, int flags, int *error) const;

    explicit FolderDescriptor(int fd, int error = 0)
        : m_fd(fd)
        , m_error(error)
    {
    }

    int m_fd = -1;
    int m_error = 0;
};
