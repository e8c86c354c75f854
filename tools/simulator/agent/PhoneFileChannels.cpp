/*
 * Serves the simulated phones' files over two channels and keeps the screenshots that shell
 * commands take. A capture line renders the phone's screen through the source that install sets,
 * and stores the PNG in memory under phone and path; a download looks there first and then in the
 * folders on disk. The file manager channel lists or deletes what lies on disk. Both handlers take
 * the whole request from the init packet and then close the connection. One mutex guards the
 * source, the captures and the set of seeded stores.
 */
#include "PhoneFileChannels.h"

#include "PhoneAgentServer.h"
#include "SimulatedPhoneChannels.h"
#include "SimulatedScriptPlayer.h"
#include "UploadFileChannel.h"

#include "channels/ChannelProtocol.h"
#include "channels/SocketType.h"
#include "util/GzipFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>


namespace {

// Downloads of this kind name a file of the phone's picture folder.
constexpr qint64 kPictureKind = 3;
const char kPictureFolder[] = "/data/media/0/Pictures";
// The mode word of a download that asks for the forced mode.
constexpr quint32 kForcedDownloadMode = 1;

// Demo scripts in the script file format: taps and a swipe on the phone's
// screen, one with a clipboard text.
struct DemoScript
{
    const char *name;
    const char *body;
};

const DemoScript kDemoScripts[] = {
    {"Daily_sign-in.mir", "400000--VINPUT--MULTI2:1:0:0:360:900:0\n"
                          "500000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                          "1400000--VINPUT--MULTI2:1:0:1:200:400:0\n"
                          "1500000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                          "2200000--CLIPBOARD--signed in\n"},
    {"Swipe_left.mir", "300000--VINPUT--MULTI2:1:0:2:600:640:0\n"
                       "400000--VINPUT--MULTI2:1:0:2:450:640:1\n"
                       "500000--VINPUT--MULTI2:1:0:2:300:640:1\n"
                       "600000--VINPUT--MULTI2:1:0:2:150:640:1\n"
                       "700000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"},
    {"Warm-up.mir", "200000--VINPUT--KBDPR:30:1\n"
                    "300000--VINPUT--KBDRL:30:0\n"
                    "900000--VINPUT--MULTI2:1:0:3:360:640:0\n"
                    "1000000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"},
};

// The text ends at the first NUL. A text that fills the whole field has none and is taken in full,
// and a packet that ends early just gives a shorter text, since mid() stops at its end.
QString textField(const QByteArray &packet, int offset)
{
    const QByteArray bytes = packet.mid(offset, ChannelProtocol::TextFieldSize);
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

// A name that stays inside the script folder; empty otherwise.
QString scriptName(const QString &path)
{
    // Only the part after the last slash counts: "a/b/Warm-up.mir" gives "Warm-up.mir" and "a/"
    // gives an empty name. "a/.." still gives "..", which is why the dot names are tested as well.
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')))
        return QString();
    return name;
}

QByteArray readFile(const QString &path, bool *found)
{
    QFile file(path);
    *found = file.open(QIODevice::ReadOnly);
    return *found ? file.readAll() : QByteArray();
}

} // namespace

PhoneFileChannels::PhoneFileChannels()
    : m_player(std::make_unique<SimulatedScriptPlayer>(UploadFileChannel::scriptsFolder()))
{
    // Opening a file for writing does not create its folder, so the folder has to exist before the
    // loop below.
    QDir().mkpath(UploadFileChannel::scriptsFolder());
    const QDir folder(UploadFileChannel::scriptsFolder());
    for (const DemoScript &script : kDemoScripts) {
        const QString name = QString::fromUtf8(script.name);
        QFile file(folder.filePath(name));
        // Scripts already on disk are left as they are, so an edited demo script keeps its
        // changes, while a deleted one comes back when the next object of this class is built.
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(script.body);
    }
}

// Defined here because the header only forward-declares SimulatedScriptPlayer, and the unique_ptr
// needs the complete type to delete it.
PhoneFileChannels::~PhoneFileChannels() = default;

bool PhoneFileChannels::scriptCommand(const QString &uuid, const QByteArray &line, QByteArray *reply)
{
    return m_player->hostCommand(uuid, line, reply);
}

void PhoneFileChannels::install(PhoneAgentServer *server, SimulatedPhoneChannels *screens,
                                const QHash<QString, QString> &names)
{
    // A played clipboard text shows on the screen beside the input lines.
    m_player->setSink([screens](const QString &uuid, const QByteArray &type, const QByteArray &data) {
        // Input lines are shown as they came; other types get their lower-case type in front, so
        // type "CLIPBOARD" with data "signed in" shows as "clipboard signed in".
        screens->addInputLine(uuid, type == "VINPUT" ? data : type.toLower() + ' ' + data);
    });
    {
        // capture() may read the source on another thread, so it is replaced under the lock. The
        // lambda holds its own copy of names but only a pointer to screens.
        QMutexLocker lock(&m_mutex);
        m_source = [screens, names](const QString &uuid) {
            PhoneScreenState state = screens->screenState(uuid);
            state.name = names.value(uuid);
            return state;
        };
    }
    // Downloads: the file at once, then the close; nothing at all for a file the phone lacks.
    server->setKindHandler(DownloadFileSocket, [this](AgentConnection &c) {
        // The request is already complete in the init packet. Bytes that arrive later are dropped,
        // or they would set off the same answer again.
        if (!c.buffer().isEmpty()) {
            c.buffer().clear();
            return;
        }
        const QByteArray packet = c.initPacket();
        bool found = false;
        // The kind is a 64-bit number at 24 to 31, directly before the path. The file manager
        // below splits the same eight bytes into a 32-bit kind and a 32-bit operation.
        const QByteArray bytes = file(c.uuid(), textField(packet, 32),
                                      qFromLittleEndian<qint64>(packet.constData() + 24), &found);
        c.send(bytes);
        c.close();
    });
    // The request is the init packet: operation at 28, path at 32, kind at 24.
    server->setKindHandler(FileManagerSocket, [this](AgentConnection &c) {
        if (!c.buffer().isEmpty()) {
            c.buffer().clear();
            return;
        }
        const QByteArray packet = c.initPacket();
        const int kind = qFromLittleEndian<qint32>(packet.constData() + 24);
        const int operation = qFromLittleEndian<qint32>(packet.constData() + 28);
        // Operation 0 lists and 1 deletes. Any other operation, or a delete for a kind other than
        // the two handled here, gets no bytes, only the close.
        if (operation == 0)
            c.send(list(c.uuid(), kind));
        else if (operation == 1 && kind == UploadFileChannel::kScriptKind)
            c.send(removeScript(textField(packet, 32)) ? "ok" : "not found");
        else if (operation == 1 && kind == 0)
            c.send(removeCloudFile(c.uuid(), textField(packet, 32)) ? "ok" : "not found");
        c.close();
    });
}

QImage PhoneFileChannels::screenPicture(const PhoneScreenState &state, QSize size)
{
    // The aspect ratio is ignored so that the result has exactly the requested size, even if the
    // 360x640 frame is distorted by it.
    return renderPhoneScreen(state).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool PhoneFileChannels::capture(const QString &uuid, const QByteArray &line, bool host, QSize screen)
{
    // simplified() trims the line and folds runs of white space, a trailing carriage return
    // included, so the word counts below are exact. A path with a space in it makes one word too
    // many, and the line is then not taken as a capture.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) != "screencap")
        return false;
    QSize size = screen.isEmpty() ? kSimulatedPhoneSize : screen;
    QString path;
    if (host) {
        // "screencap -w <width> -h <height> -o <name>"
        if (words.size() != 7 || words.at(1) != "-w" || words.at(3) != "-h" || words.at(5) != "-o")
            return false;
        // toInt() gives 0 for a word that is not a number, which the lower bound turns into 1;
        // 5000 is cut to 4096. This keeps the scaled picture from being empty or huge.
        size = QSize(qBound(1, words.at(2).toInt(), 4096), qBound(1, words.at(4).toInt(), 4096));
        path = QString::fromUtf8(words.at(6));
    } else {
        if (words.size() != 2)
            return false;
        path = QString::fromUtf8(words.at(1));
    }
    std::function<PhoneScreenState(const QString &uuid)> source;
    {
        // The source is copied and the lock released before it is called. Rendering and PNG
        // encoding then hold up no other thread, and the second lock below does not deadlock on
        // this non-recursive mutex.
        QMutexLocker lock(&m_mutex);
        source = m_source;
    }
    // Before install has run there is no source, and the capture shows a default, empty screen
    // state.
    PhoneScreenState state = source ? source(uuid) : PhoneScreenState();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screenPicture(state, size).save(&buffer, "PNG");
    QMutexLocker lock(&m_mutex);
    // A second capture to the same path replaces the first. Host captures are stored compressed,
    // so a download sends them as they are.
    m_captures[uuid].insert(path, host ? gzipBytes(png) : png);
    return true;
}

QByteArray PhoneFileChannels::file(const QString &uuid, const QString &path, qint64 kind, bool *found) const
{
    // With kind 3, "shot.png" is looked up as "/data/media/0/Pictures/shot.png", the key a guest
    // capture to that full path has. A path that contains a slash is used unchanged.
    const QString capture = kind == kPictureKind && !path.contains(QLatin1Char('/'))
        ? QStringLiteral("%1/%2").arg(QLatin1String(kPictureFolder), path)
        : path;
    {
        QMutexLocker lock(&m_mutex);
        // Captures win over files on disk. They match only on the same path text that the capture
        // command gave, whatever the kind.
        const auto phone = m_captures.constFind(uuid);
        if (phone != m_captures.constEnd() && phone->contains(capture)) {
            *found = true;
            return phone->value(capture);
        }
    }
    // On disk only the last part of the requested path counts, so "/sdcard/Download/a.apk" looks
    // for "a.apk".
    const QString name = scriptName(path);
    *found = false;
    if (name.isEmpty())
        return QByteArray();
    if (kind == UploadFileChannel::kScriptKind)
        return readFile(QDir(UploadFileChannel::scriptsFolder()).filePath(name), found);
    // Every kind but the script kind ends here, picture downloads without a matching capture
    // included, and reads from the phone's own store.
    return readFile(UploadFileChannel::storedPath(uuid, name), found);
}

QByteArray PhoneFileChannels::list(const QString &uuid, int kind)
{
    if (kind == 0) {
        // Runs before the folder is read, so the first list already has the demo files. It takes
        // m_mutex itself and must not be called with the lock held.
        seedCloudStore(uuid);
        QByteArray lines;
        // The name "x" serves only to learn the store's folder from storedPath(); path() drops it
        // again, and no such file is needed.
        const QFileInfoList files = QDir(QFileInfo(UploadFileChannel::storedPath(uuid, QStringLiteral("x"))).path())
                                        .entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            // The untouched demo shopping list, for example, gives "Shopping list.txt###16###"
            // followed by its time of change in seconds.
            lines += file.fileName().toUtf8() + "###" + QByteArray::number(file.size()) + "###"
                + QByteArray::number(file.lastModified().toSecsSinceEpoch()) + "\n";
        }
        return lines;
    }
    if (kind != UploadFileChannel::kScriptKind)
        return QByteArray();
    QByteArray lines;
    const QFileInfoList scripts
        = QDir(UploadFileChannel::scriptsFolder()).entryInfoList(QDir::Files, QDir::Name);
    QMutexLocker lock(&m_mutex);
    for (const QFileInfo &script : scripts) {
        lines += script.fileName().toUtf8() + "###" + QByteArray::number(script.size()) + "###"
            + QByteArray::number(script.lastModified().toSecsSinceEpoch()) + "\n";
    }
    return lines;
}

void PhoneFileChannels::seedCloudStore(const QString &uuid)
{
    {
        QMutexLocker lock(&m_mutex);
        // Test and insert share one lock, so two threads cannot both seed a store. The mark also
        // keeps a deleted demo file from coming back with the next list request, as long as this
        // object lives.
        if (m_seededStores.contains(uuid))
            return;
        m_seededStores.insert(uuid);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A default state is enough for the demo photo. It is rendered outside the lock, as in
    // capture().
    screenPicture(PhoneScreenState(), QSize(180, 320)).save(&buffer, "PNG");
    const QList<QPair<QString, QByteArray>> demo {
        { QStringLiteral("Puzzle game.apk"), QByteArray(180000, 'a') },
        { QStringLiteral("Holiday photo.png"), png },
        { QStringLiteral("Shopping list.txt"), QByteArrayLiteral("milk\nbread\neggs\n") },
        { QStringLiteral("Backup.tar.gz"), QByteArray(52000, 'b') },
        { QStringLiteral("Half a video.mp4.yc!"), QByteArray(9000, 'c') },
    };
    for (const auto &file : demo) {
        const QString path = UploadFileChannel::storedPath(uuid, file.first);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        // An existing file of the same name, such as an earlier upload, is not overwritten.
        if (!out.exists() && out.open(QIODevice::WriteOnly))
            out.write(file.second);
    }
}

bool PhoneFileChannels::removeCloudFile(const QString &uuid, const QString &path)
{
    const QString name = scriptName(path);
    // QFile::remove() returns false for a file that is not there, which the file manager channel
    // answers with "not found".
    return !name.isEmpty() && !name.contains(QLatin1Char('/'))
        && QFile::remove(UploadFileChannel::storedPath(uuid, name));
}

bool PhoneFileChannels::removeScript(const QString &path)
{
    const QString name = scriptName(path);
    return !name.isEmpty() && QFile::remove(QDir(UploadFileChannel::scriptsFolder()).filePath(name));
}

qint32 PhoneFileChannels::downloadStatus(const QByteArray &initPacket, bool forcedOnly)
{
    // The mode is looked at only for phones that insist on the forced mode. A packet too short to
    // hold its four bytes is accepted.
    if (!forcedOnly || initPacket.size() < ChannelProtocol::SubKindOffset + 4)
        return ChannelProtocol::StatusAccepted;
    const quint32 mode = qFromLittleEndian<quint32>(initPacket.constData() + ChannelProtocol::SubKindOffset);
    return mode == kForcedDownloadMode ? ChannelProtocol::StatusAccepted : ChannelProtocol::StatusBusy;
}
