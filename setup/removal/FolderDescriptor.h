#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// A folder opened without following links and held by its descriptor. What
// is looked at, read and removed through it stays inside that very folder,
// whatever is renamed, or swapped for a link, on the way meanwhile: a path is
// never resolved again. Names are single entries of the folder (no "/").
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

    // An absolute path opened one folder at a time from "/", none of them a
    // link; invalid (error() says why) when any is.
    static FolderDescriptor openPath(const QString &absolutePath);
    // A folder inside this one, not followed when it is a link.
    FolderDescriptor openFolder(const QString &name) const;

    bool isValid() const { return m_fd >= 0; }
    // The errno of a failed open (ELOOP or ENOTDIR for a link).
    int error() const { return m_error; }
    uid_t owner() const;

    // The entries without "." and ".."; false when the folder cannot be read.
    bool list(QList<Entry> *entries) const;
    Kind kindOf(const QString &name) const;
    // SHA-256 (hex) of a plain file inside, opened without following a link;
    // empty when it is none or cannot be read.
    QString fileSha256(const QString &name) const;
    // Removes a file or a link (never what it points to); errno in *error.
    bool removeFile(const QString &name, int *error = nullptr) const;
    // Removes an empty folder inside; a link is no folder.
    bool removeFolder(const QString &name, int *error = nullptr) const;

private:
    bool removeEntry(const QString &name, int flags, int *error) const;

    explicit FolderDescriptor(int fd, int error = 0)
        : m_fd(fd)
        , m_error(error)
    {
    }

    int m_fd = -1;
    int m_error = 0;
};
