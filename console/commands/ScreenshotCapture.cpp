#include "commands/ScreenshotCapture.h"

#include "commands/CommandHandlerPeers.h"
#include "commands/ScreenshotFiles.h"
#include "util/GzipFile.h"
#include "util/SharedHelpers.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <memory>

namespace {

// What a download piece says: text up to its first zero byte.
QByteArray pieceWord(const QByteArray &piece)
{
    const int end = piece.indexOf('\0');
    return end < 0 ? piece : piece.left(end);
}

// The capture's file while it downloads. Pieces go to a temporary file that
// only "finish" turns into the download file; a download that never finishes
// (its callbacks released) takes its temporary file with it. Each (re)start
// is a generation of its own, so a late piece of an earlier download is
// never mixed into the later one.
class CaptureDownload
{
public:
    CaptureDownload(CommandHandlerPeers *peers, QString uuid, QString localName, qint64 maxBytes)
        : m_peers(peers)
        , m_uuid(std::move(uuid))
        , m_localName(std::move(localName))
        , m_maxBytes(maxBytes)
    {
    }

    static void begin(const std::shared_ptr<CaptureDownload> &self)
    {
        int generation = 0;
        {
            QMutexLocker lock(&self->m_mutex);
            if (!self->openFresh())
                return;
            generation = ++self->m_generation;
        }
        // The phone's current address, when the model still holds it.
        const CommandPhone phone = self->m_peers->findPhones({ self->m_uuid }).value(0);
        if (!phone.isFound())
            return;
        self->m_peers->downloadFile(phone, ScreenshotFiles::nameOnPhone(), 0,
                                    [self, generation](QByteArray piece) { self->onPiece(self, generation, piece); });
    }

private:
    // Under m_mutex.
    bool openFresh()
    {
        if (!m_folderKnown) {
            m_folder = QDir::fromNativeSeparators(getScreenshotFolder(m_uuid));
            m_folderKnown = true;
        }
        m_file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/.capture-XXXXXX"));
        m_bytes = 0;
        return m_file->open();
    }

    void onPiece(const std::shared_ptr<CaptureDownload> &self, int generation, const QByteArray &piece)
    {
        const QByteArray word = pieceWord(piece);
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || !m_file)
            return;
        if (word == "finish") {
            finish();
            return;
        }
        if (word == "query") {
            // The phone asks for the download to start over: from an empty file.
            m_file.reset();
            if (++m_restarts > ScreenshotCapture::kMaxDownloadRestarts)
                return;
            lock.unlock();
            begin(self);
            return;
        }
        m_bytes += piece.size();
        if (m_bytes > m_maxBytes || m_file->write(piece) != piece.size())
            m_file.reset();
    }

    // Under m_mutex.
    void finish()
    {
        std::unique_ptr<QTemporaryFile> file = std::move(m_file);
        if (!file->flush())
            return;
        const QString base = ScreenshotFiles::baseName(m_localName);
        const QString download = QStringLiteral("%1/%2.%3").arg(m_folder, base, ScreenshotFiles::extension());
        QFile::remove(download);
        if (!file->rename(download))
            return;
        file->setAutoRemove(false);
        file.reset();
        gunzipFile(download, QStringLiteral("%1/%2.png").arg(m_folder, base));
        QFile::remove(download);
    }

    CommandHandlerPeers *m_peers;
    const QString m_uuid;
    const QString m_localName;
    const qint64 m_maxBytes;
    QMutex m_mutex;
    qint64 m_bytes = 0;
    QString m_folder;
    bool m_folderKnown = false;
    std::unique_ptr<QTemporaryFile> m_file;
    int m_generation = 0;
    int m_restarts = 0;
};

} // namespace

namespace ScreenshotCapture {

void start(CommandHandlerPeers *peers, const CommandPhone &phone, std::function<QDateTime()> now, qint64 maxBytes)
{
    // The phone's id names its folder: it must stay one folder.
    const QString &folderName = phone.uuid;
    if (folderName.isEmpty() || folderName == QLatin1String(".") || folderName == QLatin1String("..")
        || folderName.contains(QLatin1Char('/')) || folderName.contains(QLatin1Char('\\')))
        return;
    peers->sendHost(phone, "get_all_resolutions", [peers, phone, now, maxBytes](QByteArray resolutions) {
        peers->getConfig(phone, QStringLiteral("status"), QStringLiteral("resolution_mode"),
                         [peers, phone, now, maxBytes, resolutions](QJsonValue mode) {
                             const QSize size = ScreenshotFiles::captureSize(resolutions, mode);
                             const QString localName = ScreenshotFiles::localName(now());
                             peers->sendHostForPreview(
                                 phone, ScreenshotFiles::captureCommand(size),
                                 [peers, uuid = phone.uuid, localName, maxBytes](QByteArray) {
                                     CaptureDownload::begin(
                                         std::make_shared<CaptureDownload>(peers, uuid, localName, maxBytes));
                                 });
                         });
    });
}

} // namespace ScreenshotCapture
