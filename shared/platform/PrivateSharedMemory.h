#pragma once

#include "devod_global.h"
#include "platform/SegmentRecord.h"

#include <QSharedMemory>
#include <QString>

struct ipc_perm;

// A named System V shared-memory segment, and the semaphore that locks it,
// that belong to this user alone. Named by a key as QSharedMemory names one,
// but found through the key's file in the user's private runtime folder
// (UserRuntimeFolder, SegmentRecord), which names them by id. Their System V
// keys are fresh random ones, taken only while free and recorded before the
// objects are made, so that a maker killed half-way leaves nothing the next
// start cannot remove; no key the programs could be expected to look under
// leads to them, so nobody else can make an object first where they would
// be. An object the file names is used only while it is the one made for the
// file, this user's, and nobody else may reach it (mode 0600); a file naming
// any other is out of date and is replaced, the other object left alone.
//
// Made, joined, let go of and removed under the key file's lock, so that a
// process letting go late touches only the objects it held.
class DEVOD_EXPORT PrivateSharedMemory
{
public:
    static const char SegmentPrefix[];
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
    // when the key has one (also one nobody holds any more).
    bool create(int size, QSharedMemory::AccessMode mode = QSharedMemory::ReadWrite);
    // Attaches to the key's segment; PermissionDenied when it is refused.
    bool attach(QSharedMemory::AccessMode mode = QSharedMemory::ReadWrite);
    // create(), or attach() to the key's segment when there is one; `made`
    // tells which. One that nobody holds and whose maker has ended is removed
    // and made anew.
    bool makeOrJoin(int size, bool *made = nullptr);
    bool isAttached() const { return m_memory != nullptr; }
    // Lets go; the last process to let go of the segment removes it and its
    // semaphore, and the key file while that still names them.
    bool detach();
    // Removes the key's segment now: its users keep their mapping until they
    // let go, but nothing finds it any more. Its semaphore and the key file
    // go at once. False when there was no key file of this user's.
    bool remove();

    // How many processes have the segment attached now, this one included;
    // -1 while not attached.
    int attachments() const;

    void *data() { return m_memory; }
    const void *data() const { return m_memory; }
    const void *constData() const { return m_memory; }
    int size() const { return m_size; }

    // The segment's semaphore, while attached; false when another process
    // held it for waitMs, or when it is gone.
    bool lock(int waitMs = kLockWaitMs);
    bool unlock();

    QSharedMemory::SharedMemoryError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // <folder>/<prefix><letters of key><SHA-1 of key in hex>, the file name
    // QSharedMemory gives a key, in the user's runtime folder unless another
    // is named; empty without a key or a folder.
    static QString keyFile(const char *prefix, const QString &key, const QString &folder = QString());
    // For tests that end a maker at one step of its making: called after
    // each (SegmentRecord::MakingStep) with the object's id where it has one.
    static void setMakingStepHook(void (*hook)(SegmentRecord::MakingStep step, int id));

    // Why an object of these permissions must not be used: it is not this
    // user's own, or its mode lets others in. Empty when it may be used.
    static QString refusal(const struct ipc_perm &permissions);

private:
    enum class Want { Make, Join, MakeOrJoin };
    // The one road of create(), attach() and makeOrJoin().
    bool open(Want want, int size, QSharedMemory::AccessMode mode, bool *made);
    bool fail(QSharedMemory::SharedMemoryError error, const QString &text);
    // The text's last placeholder takes the error's description.
    bool fail(int error, const QString &text);
    bool isKeyFileReady();

    QString m_key;
    QString m_keyFile;
    SegmentRecord::Record m_record;
    void *m_memory = nullptr;
    int m_size = 0;
    bool m_locked = false;
    QSharedMemory::SharedMemoryError m_error = QSharedMemory::NoError;
    QString m_errorString;
};
