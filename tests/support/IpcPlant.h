#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <sys/types.h>

// A System V segment or semaphore a hostile local program would plant: under
// the key it guessed a key file gives (ftok of its inode), or named in the
// key file itself as if an id had come round to it; with a mode that lets
// others in, given away to another user, or (as root only) made by another
// user. Removed again at the end.
class IpcPlant
{
public:
    enum class Kind { Segment, Semaphore };
    enum class Maker {
        // This user's own, mode 0666.
        OwnOpenMode,
        // Made by this user and handed to another (IPC_SET), mode 0600: its
        // maker keeps the owner's access.
        GivenAway,
        // Made by another user, mode 0666 (root only).
        OtherUser,
        // Made by another user and handed to this one, mode 0600 (root only).
        OtherUserGivenToUs,
    };
    static constexpr uid_t kOtherUser = 61003;

    IpcPlant() = default;
    ~IpcPlant();
    IpcPlant(const IpcPlant &) = delete;
    IpcPlant &operator=(const IpcPlant &) = delete;

    // Another user can be played only by root.
    static bool needsRoot(Maker maker) { return maker == Maker::OtherUser || maker == Maker::OtherUserGivenToUs; }
    static const char *name(Maker maker);
    // Every maker, in the order of the enum.
    static QVector<Maker> everyMaker()
    {
        return {Maker::OwnOpenMode, Maker::GivenAway, Maker::OtherUser, Maker::OtherUserGivenToUs};
    }
    // A test's table of plants: the "kind" and "maker" columns and a row
    // "<label>, <maker>" for each maker of each kind.
    static void addRows(const char *segmentLabel, const QVector<Maker> &segmentMakers,
                        const char *semaphoreLabel, const QVector<Maker> &semaphoreMakers);
    // A test's table of makers alone: the "maker" column, a row named after each.
    static void addMakerRows(const QVector<Maker> &makers = everyMaker());

    // Makes the key file (empty, 0600) when missing and plants under its key:
    // a segment of `bytes` bytes filled with `fill`, or a semaphore of value
    // 0 (held). False when that failed. A key file made here goes at the end,
    // unless a program has put one of its own in its place.
    bool plant(Kind kind, const QString &keyFile, Maker maker, int bytes = 4096, char fill = 'Z');
    // The same under the key file the programs derive from `key` (for a
    // semaphore, the file beside it that once named the key's lock).
    bool plantUnderKey(Kind kind, const QString &key, Maker maker, int bytes = 4096, char fill = 'Z');
    // Plants a segment and writes the programs' key file of `key` so that it
    // names it, as the user's own record of a segment would.
    bool plantInKeyFile(const QString &key, Maker maker, int bytes = 4096, char fill = 'Z');

    // Removes what an ended test process left under `key` (this user's or
    // the played other user's; unattached, its makers gone, or for a
    // semaphore untouched for a minute): key files are new each run, but a
    // new file may get the inode, and so the key, of one long deleted.
    static void clearLeftover(Kind kind, key_t key);
    // The System V key ftok gives a key file (project 'Q'): makes the
    // file (empty, 0600) when missing and clears what an ended test left of
    // `kind` under the key, so that a new object can be made there. -1 when
    // the file cannot be made or read; *made tells whether it was made here.
    static key_t keyOfFile(const QString &keyFile, Kind kind = Kind::Segment, bool *made = nullptr);

    // The segment and semaphore ids the programs' key file names; false when
    // it names none (missing, or not a record).
    static bool objectsOfKeyFile(const QString &keyFile, int *segment, int *semaphore = nullptr);
    // The segment the key file of `key` names, or -1.
    static int segmentOfKey(const QString &key);
    // Whether a segment or semaphore of that id exists.
    static bool segmentExists(int id);
    static bool semaphoreExists(int id);

    int id() const { return m_id; }
    // Whether the planted object still exists (under any key).
    bool exists() const;
    // The segment's bytes as they are now; empty for a semaphore or once gone.
    QByteArray contents() const;
    // The bytes the segment held when planted.
    QByteArray planted() const { return m_planted; }

private:
    bool plantUnder(Kind kind, key_t key, Maker maker, int bytes, char fill);

    Kind m_kind = Kind::Segment;
    int m_id = -1;
    QString m_madeKeyFile;
    ino_t m_madeInode = 0;
    QByteArray m_planted;
};

Q_DECLARE_METATYPE(IpcPlant::Kind)
Q_DECLARE_METATYPE(IpcPlant::Maker)
