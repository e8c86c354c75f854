#pragma once

#include "devod_global.h"

#include <QSharedMemory>
#include <QString>

struct ipc_perm;

// A named System V shared-memory segment, and the semaphore that locks it,
// that belong to this user alone. Named by a key as QSharedMemory names one,
// but its key files live in the user's private runtime folder
// (UserRuntimeFolder), so that nobody else can make or read them; and since
// System V keys can still be guessed, an object found under the key is used
// only when this user made it, owns it and nobody else may reach it (mode
// 0600). Any other is refused with an error that says why and is left alone;
// one of the user's own with an open mode is removed.
//
// Made, joined and let go of without the lock: a segment that its last user
// removes while another joins is noticed by the joiner. The lock serves the
// users' own agreements about the contents.
class DEVOD_EXPORT PrivateSharedMemory
{
public:
    static const char SegmentPrefix[];
    static const char SemaphorePrefix[];
    // A lock held longer than this by another process is reported, not waited for.
    static constexpr int kLockWaitMs = 5000;

    explicit PrivateSharedMemory(const QString &key = QString());
    // Unlocks and detaches.
    ~PrivateSharedMemory();
    PrivateSharedMemory(const PrivateSharedMemory &) = delete;
    PrivateSharedMemory &operator=(const PrivateSharedMemory &) = delete;

    // Detaches from the segment of an earlier key.
    void setKey(const QString &key);
    QString key() const { return m_key; }
    // The segment's key file; empty without a key or a private runtime folder.
    QString nativeKey() const;

    // Makes a new segment of size bytes and attaches to it. AlreadyExists
    // when the key has one.
    bool create(int size, QSharedMemory::AccessMode mode = QSharedMemory::ReadWrite);
    // Attaches to the key's segment; PermissionDenied when it is refused.
    bool attach(QSharedMemory::AccessMode mode = QSharedMemory::ReadWrite);
    // create(), or attach() to the key's segment when there is one; `made`
    // tells which. One of this user's that nobody holds and whose maker has
    // ended is removed and made anew.
    bool makeOrJoin(int size, bool *made = nullptr);
    bool isAttached() const { return m_memory != nullptr; }
    // Lets go; the last process to let go of the segment removes it, its
    // semaphore and their key files.
    bool detach();
    // Removes the key's segment now: its users keep their mapping until they
    // let go, but nothing finds it any more. Its semaphore and the key files
    // go at once. Only this user's own objects are touched; false when there
    // was no key file of this user's.
    bool remove();

    // How many processes have the segment attached now, this one included;
    // -1 while not attached.
    int attachments() const;

    void *data() { return m_memory; }
    const void *data() const { return m_memory; }
    const void *constData() const { return m_memory; }
    int size() const { return m_size; }

    // The key's semaphore, made when missing; false when another process
    // held it for waitMs, or when it is refused.
    bool lock(int waitMs = kLockWaitMs);
    bool unlock();

    QSharedMemory::SharedMemoryError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // <folder>/<prefix><letters of key><SHA-1 of key in hex>, the file name
    // QSharedMemory gives a key, in the user's runtime folder unless another
    // is named; empty without a key or a folder.
    static QString keyFile(const char *prefix, const QString &key, const QString &folder = QString());
    // Why an object of these permissions must not be used: it is not this
    // user's own, or its mode lets others in. Empty when it may be used.
    static QString refusal(const struct ipc_perm &permissions);
    // Made and owned by this user (whatever its mode): its to remove.
    static bool isOwn(const struct ipc_perm &permissions);

private:
    bool fail(QSharedMemory::SharedMemoryError error, const QString &text);
    // The key file for the prefix, made (mode 0600) when missing.
    bool keyFileReady(const char *prefix, QString *file, bool *made);
    int joinSemaphore(int systemKey);
    // Removes the key's segment when it is this user's, unattached, and its
    // maker has ended.
    bool removeAbandoned();
    void removeSemaphore();

    QString m_key;
    QString m_keyFile;
    int m_id = -1;
    void *m_memory = nullptr;
    int m_size = 0;
    int m_semaphore = -1;
    bool m_locked = false;
    QSharedMemory::SharedMemoryError m_error = QSharedMemory::NoError;
    QString m_errorString;
};
