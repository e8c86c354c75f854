/*
 * Reads a tar stream in pieces and lists its members without unpacking them or keeping their data.
 * feed() carries a state machine across calls: blocks gather into a header, takeHeader() decides
 * what follows it, and the data is then skipped or, for long names and extended headers, gathered
 * for the member that comes next. addMember() checks a name and the running total before the
 * member enters the list. The first refusal leaves the object failed for good. finish() must
 * follow the last bytes, since only it notices a stream cut short.
 */
#include "install/PackageListing.h"

#include "util/GzipFile.h"

#include <QStringList>

#include <cstring>

namespace {
constexpr int kBlock = 512;
constexpr qint64 kMaxLongName = 64 * 1024;
constexpr qint64 kMaxExtendedHeader = 1024 * 1024;
constexpr int kMaxNameBytes = 4096;

// Rounds up to whole blocks, as a member's data is filled up to a block's end: 0 stays 0, 1 and
// 512 give 512, and 513 gives 1024.
qint64 padded(qint64 size)
{
    return (size + kBlock - 1) / kBlock * kBlock;
}

// A NUL-ended field that may fill its room.
QByteArray field(const char *block, int offset, int length)
{
    const char *start = block + offset;
    const void *end = std::memchr(start, '\0', size_t(length));
    return QByteArray(start, end ? int(static_cast<const char *>(end) - start) : length);
}

// Octal digits between optional blanks; -1 for anything else, the base-256
// form of very large sizes included (no package holds one).
qint64 octal(const char *block, int offset, int length)
{
    const QByteArray text = field(block, offset, length).trimmed();
    // Twelve octal digits reach 68719476735, well within a qint64, so the loop needs no overflow
    // check. A blank field is refused, not read as 0.
    if (text.isEmpty() || text.size() > 12)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '7')
            return -1;
        value = value * 8 + (c - '0');
    }
    return value;
}

// The checksum field itself counts as eight blanks. Some writers add the bytes as signed: a 0xC3
// in a name counts 195 in one sum and -61 in the other, so either sum is accepted. An unreadable
// field gives -1, and the test for stored >= 0 keeps that from matching a negative signed sum.
bool checksumMatches(const char *block)
{
    const qint64 stored = octal(block, 148, 8);
    qint64 unsignedSum = 0;
    qint64 signedSum = 0;
    for (int i = 0; i < kBlock; ++i) {
        const bool inField = i >= 148 && i < 156;
        unsignedSum += inField ? ' ' : static_cast<unsigned char>(block[i]);
        signedSum += inField ? ' ' : static_cast<signed char>(block[i]);
    }
    return stored >= 0 && (stored == unsignedSum || stored == signedSum);
}

bool allZero(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}
} // namespace

// Keeps the first problem and returns false, so that callers can fail and return in one statement.
// A caller must not set m_state afterwards, or the failure would be lost.
bool PackageListing::fail(const QString &problem)
{
    if (m_state != State::Failed)
        m_problem = problem;
    m_state = State::Failed;
    return false;
}

// Pieces may end anywhere, even within a header, because what is unfinished waits in m_block,
// m_left and m_gathered. A first piece of 700 bytes gives the header its 512 and leaves 188 for
// what follows it.
bool PackageListing::feed(const char *data, qint64 size)
{
    qint64 at = 0;
    while (at < size) {
        const qint64 rest = size - at;
        switch (m_state) {
        case State::Failed:
            return false;
        case State::Trailer:
            // Only the zeros that pad the archive follow its end.
            if (!allZero(data + at, rest))
                return fail(QStringLiteral("bytes follow the end of the archive"));
            return true;
        case State::Header: {
            const qint64 n = qMin<qint64>(kBlock - m_block.size(), rest);
            m_block.append(data + at, int(n));
            at += n;
            if (m_block.size() == kBlock) {
                const QByteArray block = m_block;
                m_block.clear();
                if (!takeHeader(block.constData()))
                    return false;
            }
            break;
        }
        case State::Data: {
            const qint64 n = qMin(m_left, rest);
            at += n;
            m_left -= n;
            if (m_left == 0)
                m_state = State::Header;
            break;
        }
        case State::LongName:
        case State::Extended: {
            const qint64 n = qMin(m_left, rest);
            // m_left counts the padding and m_gatherSize does not: a long name of 130 bytes has
            // 512 to pass, of which 130 are kept and 382 dropped.
            const qint64 wanted = qMin(n, m_gatherSize - m_gathered.size());
            if (wanted > 0)
                m_gathered.append(data + at, int(wanted));
            at += n;
            m_left -= n;
            if (m_left > 0)
                break;
            if (m_state == State::LongName) {
                m_nextName = QString::fromUtf8(field(m_gathered.constData(), 0, m_gathered.size()));
                m_state = State::Header;
            } else if (takeExtended()) {
                m_state = State::Header;
            } else {
                return false;
            }
            break;
        }
        }
    }
    return m_state != State::Failed;
}

bool PackageListing::finish()
{
    if (m_state == State::Failed)
        return false;
    // Even a stream that stops right after a member's data is refused: without the block of zeros
    // nothing shows that no member was lost.
    if (m_state != State::Trailer)
        return fail(QStringLiteral("the archive ends early"));
    return true;
}

bool PackageListing::takeHeader(const char *block)
{
    if (allZero(block, kBlock)) {
        // A long name or extended header describes the member after it, so an end marker here
        // means that member is absent.
        if (!m_nextName.isEmpty() || m_nextSize >= 0)
            return fail(QStringLiteral("the archive ends inside a member"));
        m_state = State::Trailer;
        return true;
    }
    if (!checksumMatches(block))
        return fail(QStringLiteral("a member's header is damaged"));
    const char type = block[156];
    const qint64 size = octal(block, 124, 12);
    if (size < 0)
        return fail(QStringLiteral("a member's size cannot be read"));

    QByteArray name = field(block, 0, 100);
    // POSIX headers carry the start of a long name apart; GNU ones use the room otherwise.
    if (std::memcmp(block + 257, "ustar\0", 6) == 0) {
        const QByteArray prefix = field(block, 345, 155);
        if (!prefix.isEmpty())
            name = prefix + '/' + name;
    }

    switch (type) {
    case 'L':
    case 'x':
        // Checked before gathering, as these bytes are held in memory while a member's data is
        // only skipped.
        if (size > (type == 'L' ? kMaxLongName : kMaxExtendedHeader))
            return fail(QStringLiteral("a member's name or extended header is too long"));
        m_state = type == 'L' ? State::LongName : State::Extended;
        m_gatherSize = size;
        m_gathered.clear();
        m_left = padded(size);
        if (m_left > 0)
            return true;
        if (type == 'x' && !takeExtended())
            return false;
        m_state = State::Header;
        return true;
    case '0':
    case '\0':
    case '7':
    case '5': {
        // Overrides win over the header's own name and size, and are cleared at once so that they
        // apply to one member only. No size override is -1, since 0 is a valid size.
        const QString memberName = m_nextName.isEmpty() ? QString::fromUtf8(name) : m_nextName;
        const qint64 memberSize = m_nextSize >= 0 ? m_nextSize : size;
        m_nextName.clear();
        m_nextSize = -1;
        if (!addMember(memberName, type, memberSize))
            return false;
        m_left = padded(memberSize);
        m_state = m_left > 0 ? State::Data : State::Header;
        return true;
    }
    default:
        return fail(QStringLiteral("%1 is a link or a special file").arg(QString::fromUtf8(name)));
    }
}

bool PackageListing::takeExtended()
{
    // Records "<length> <key>=<value>\n", the length counting the whole record.
    const QByteArray &text = m_gathered;
    int at = 0;
    while (at < text.size()) {
        const int space = text.indexOf(' ', at);
        if (space <= at || space - at > 9)
            return fail(QStringLiteral("an extended header is damaged"));
        bool ok = false;
        const int length = text.mid(at, space - at).toInt(&ok);
        // For "12 path=a/b\n" the space is at 2 and the length is 12, so the byte at 11 must be
        // the newline and the record is the 8 bytes "path=a/b". The length must exceed its own
        // digits and blank, which also keeps the loop moving forward.
        if (!ok || length <= space - at + 1 || length > text.size() - at || text.at(at + length - 1) != '\n')
            return fail(QStringLiteral("an extended header is damaged"));
        const QByteArray record = text.mid(space + 1, at + length - 1 - (space + 1));
        const int equals = record.indexOf('=');
        if (equals <= 0)
            return fail(QStringLiteral("an extended header is damaged"));
        const QByteArray key = record.left(equals);
        const QByteArray value = record.mid(equals + 1);
        // A later record replaces an earlier one, and a path replaces a long name already read.
        // Keys not handled here, such as mtime, are passed over.
        if (key == "path") {
            m_nextName = QString::fromUtf8(value);
        } else if (key == "size") {
            m_nextSize = value.toLongLong(&ok);
            if (!ok || m_nextSize < 0)
                return fail(QStringLiteral("a member's size cannot be read"));
        } else if (key.startsWith("GNU.sparse")) {
            return fail(QStringLiteral("a sparse file"));
        }
        at += length;
    }
    return true;
}

// Names are brought to one form: "./a//b/" is listed as the folder "a/b". Whole parts are compared
// with "..", so "a..b" passes while "a/../b" is refused. A name that occurs twice is listed twice.
bool PackageListing::addMember(const QString &name, char type, qint64 size)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return fail(QStringLiteral("\"%1\" is not a name inside the package").arg(name));
    if (name.toUtf8().size() > kMaxNameBytes)
        return fail(QStringLiteral("a member's name is too long"));
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return fail(QStringLiteral("\"%1\" climbs out of the package").arg(name));
        if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
    }
    // An old-style folder is a file whose name ends with "/".
    const bool folder = type == '5' || name.endsWith(QLatin1Char('/'));
    if (parts.isEmpty()) {
        // "./": the package's own top folder.
        if (!folder)
            return fail(QStringLiteral("\"%1\" is not a name inside the package").arg(name));
        return true;
    }
    if (m_members.size() >= kMaxMembers)
        return fail(QStringLiteral("more members than a package holds"));
    m_totalBytes += size;
    if (m_totalBytes > kMaxUnpackedBytes)
        return fail(QStringLiteral("larger unpacked than a package may be"));
    m_members.append({parts.join(QLatin1Char('/')), folder, size});
    return true;
}

// The listing should be a new one, since members, totals and state carry on from earlier feeding.
bool PackageListing::listFile(const QString &path, PackageListing *listing)
{
    const auto feed = [listing](const char *data, qint64 size) { return listing->feed(data, size); };
    // Headers and padding come on top of the members' bytes.
    if (!gunzipInto(path, feed, kMaxUnpackedBytes + kMaxUnpackedBytes / 16)) {
        // A problem set by feed() names the exact cause and is kept; an empty one means that
        // reading the gzip data itself failed.
        if (listing->problem().isEmpty())
            listing->fail(QStringLiteral("not a gzip-compressed archive, or too large"));
        return false;
    }
    return listing->finish();
}
