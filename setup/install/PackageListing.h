#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The members of a setup package's tar stream, read before anything is
// unpacked. A package holds plain files and folders under relative names
// that stay inside it; a link of any kind, a device, a sparse file, a name
// that is absolute or climbs with "..", or bytes after the end marker make
// it unsafe, and it is never unpacked.
class PackageListing
{
public:
    struct Member
    {
        QString name; // "." parts dropped, no trailing "/"
        bool folder = false;
        qint64 size = 0;
    };

    // More than a setup package ever holds.
    static constexpr int kMaxMembers = 10000;
    static constexpr qint64 kMaxUnpackedBytes = qint64(4) * 1024 * 1024 * 1024;

    // The next bytes of the tar stream; false once it is broken or unsafe.
    bool feed(const char *data, qint64 size);
    bool feed(const QByteArray &bytes) { return feed(bytes.constData(), bytes.size()); }
    // After the last bytes: true when the stream was whole and safe.
    bool finish();

    // Why the listing failed; empty while it has not.
    QString problem() const { return m_problem; }
    const QList<Member> &members() const { return m_members; }

    // Lists a gzip-compressed tar file; false, with the problem, when it is
    // not a safe package.
    static bool listFile(const QString &path, PackageListing *listing);

private:
    enum class State { Header, Data, LongName, Extended, Trailer, Failed };

    bool fail(const QString &problem);
    bool takeHeader(const char *block);
    bool takeExtended();
    bool addMember(const QString &name, char type, qint64 size);

    State m_state = State::Header;
    QByteArray m_block;
    // Data still to skip, or to gather for a long name or extended header,
    // with its padding.
    qint64 m_left = 0;
    qint64 m_gatherSize = 0;
    QByteArray m_gathered;
    // Overrides for the next member, from a long name or extended header.
    QString m_nextName;
    qint64 m_nextSize = -1;
    qint64 m_totalBytes = 0;
    QList<Member> m_members;
    QString m_problem;
};
