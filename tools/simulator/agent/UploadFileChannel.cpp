/*
 * Receives uploaded files in two stages: the first call for a connection reads the init packet,
 * answers with a status and opens the file, and later calls write the bytes until the announced
 * size is reached. One store for the whole process holds the open transfers by connection and the
 * last announcement by path, which is what a resume is checked against.
 */
#include "UploadFileChannel.h"

#include "channels/ChannelProtocol.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <memory>

namespace {

struct Announced
{
    // Kept after the upload ends or breaks, so that a later connection can resume it.
    QByteArray digest;
    qint64 size = 0;
};

struct Transfer
{
    std::shared_ptr<QFile> file;
    // Bytes still to come, not the file's size; it falls to 0 as they are written.
    qint64 expected = 0;
};

// Handlers run on the agent's thread; storedPath may be called from any.
struct Store
{
    // Guards the two hashes below.
    QMutex mutex;
    QTemporaryDir folder;
    QHash<QString, Announced> announced; // stored path -> last announcement
    QHash<AgentConnection *, Transfer> transfers;
};

// Atomic, as it is set and read without the store's mutex. The LL keeps the product, 10737418240,
// from overflowing an int.
std::atomic<qint64> g_cloudCapacity { 10240LL * 1024 * 1024 };

Store &store()
{
    static Store instance;
    return instance;
}

QString field(const QByteArray &packet, int offset)
{
    // A text that fills the whole field has no terminator and is taken in full.
    const QByteArray bytes = packet.mid(offset, ChannelProtocol::TextFieldSize);
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

// The phone's name for the upload; empty when it could leave the phone's folder.
QString safeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    return name;
}

QByteArray reply(char status, bool withOffset, qint64 offset)
{
    // Four bytes, the status and three zeros; a resume gets the offset as eight more,
    // little-endian, 12 in all.
    QByteArray bytes(4, '\0');
    bytes[0] = status;
    if (withOffset) {
        QByteArray word(8, '\0');
        qToLittleEndian<qint64>(offset, word.data());
        bytes += word;
    }
    return bytes;
}

void begin(AgentConnection &c)
{
    const QByteArray packet = c.initPacket();
    const qint64 kind = qFromLittleEndian<qint64>(packet.constData() + 24);
    const bool resume = kind == 3;
    const qint64 size = qFromLittleEndian<qint64>(packet.constData() + 544);
    const QByteArray digest = packet.mid(552, 32);
    // The check is made on the joined name, since two harmless halves can make a bad whole: "."
    // and "." give "..".
    const QString name = safeName(field(packet, 32) + field(packet, 288));
    if (name.isEmpty() || size < 0) {
        // Neither 0, 1 nor 2: nothing to send, and the close is a break.
        c.send(reply('3', resume, 0));
        c.close();
        return;
    }
    // The whole announced size is compared, on a resume too: with 40 bytes free a file of 41 is
    // refused. Scripts do not count against the room.
    if (kind != UploadFileChannel::kScriptKind && size > UploadFileChannel::cloudFreeBytes(c.uuid())) {
        c.send(reply('2', resume, 0) + "too large");
        c.close();
        return;
    }
    const QString path = kind == UploadFileChannel::kScriptKind
        ? QDir(UploadFileChannel::scriptsFolder()).filePath(name)
        : UploadFileChannel::storedPath(c.uuid(), name);
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    QDir().mkpath(QFileInfo(path).absolutePath());
    qint64 from = 0;
    // Read before the new announcement replaces it below.
    const Announced before = s.announced.value(path);
    // The stored part counts only if digest and size equal the last announcement: with 400 of 1000
    // bytes there, 600 remain to be sent. Otherwise the upload starts at 0. The digest is not
    // computed from the stored bytes.
    if (resume && before.digest == digest && before.size == size && QFileInfo::exists(path))
        from = qMin(QFileInfo(path).size(), size);
    s.announced.insert(path, Announced { digest, size });
    if (resume && from == size) {
        c.send(reply('1', true, from) + "stored");
        c.close();
        return;
    }
    Transfer t;
    t.file = std::make_shared<QFile>(path);
    t.expected = size - from;
    if (!t.file->open(from > 0 ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) {
        c.send(reply('3', resume, 0));
        c.close();
        return;
    }
    c.send(reply('0', resume, from));
    // An empty file brings no bytes that could complete it later, so it is finished here.
    if (t.expected == 0) {
        c.send("stored");
        c.close();
        return;
    }
    AgentConnection *key = &c;
    // Without this a broken upload would leave its entry under a pointer that a later connection
    // may reuse. The part already written stays on disk for a resume.
    c.setOnGone([key] {
        QMutexLocker lock(&store().mutex);
        store().transfers.remove(key);
    });
    s.transfers.insert(key, t);
}

void receive(AgentConnection &c)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    auto it = s.transfers.find(&c);
    // Bytes with no transfer, such as those after a refusal, are thrown away.
    if (it == s.transfers.end()) {
        c.buffer().clear();
        return;
    }
    Transfer &t = it.value();
    // Anything beyond the announced size is dropped: of 16 bytes with 10 expected, 10 are written.
    const QByteArray bytes = c.buffer().left(int(qMin<qint64>(t.expected, c.buffer().size())));
    c.buffer().clear();
    if (t.file->write(bytes) != bytes.size()) {
        // The reference t points into the hash and must not be used after the erase.
        s.transfers.erase(it);
        c.close();
        return;
    }
    t.expected -= bytes.size();
    if (t.expected > 0)
        return;
    // Closed, and so flushed, before "stored" is sent, so the sender can rely on the file being
    // complete.
    t.file->close();
    s.transfers.erase(it);
    c.send("stored");
    c.close();
}

} // namespace

PhoneAgentServer::KindHandler UploadFileChannel::handler()
{
    return [](AgentConnection &c) {
        // An empty buffer marks the opening call. receive() empties the buffer each time, and a
        // call without new bytes would begin the upload again.
        if (c.buffer().isEmpty())
            begin(c);
        else
            receive(c);
    };
}

QString UploadFileChannel::storedPath(const QString &uuid, const QString &fileName)
{
    // Only builds the path: the folder may not exist yet, and the name is not checked here.
    return store().folder.filePath(uuid + QLatin1Char('/') + fileName);
}

QString UploadFileChannel::scriptsFolder()
{
    // Not a phone id: those never hold a "#".
    return store().folder.filePath(QStringLiteral("#scripts"));
}

void UploadFileChannel::setCloudCapacity(qint64 bytes)
{
    g_cloudCapacity = bytes;
}

qint64 UploadFileChannel::cloudFreeBytes(const QString &uuid)
{
    qint64 used = 0;
    // The name "x" serves only to find the phone's folder. A folder not made yet lists no files,
    // so the whole capacity is free; the result is negative when the capacity was set below what
    // is stored.
    const QFileInfoList files
        = QDir(QFileInfo(storedPath(uuid, QStringLiteral("x"))).path()).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        used += file.size();
    return g_cloudCapacity.load() - used;
}
