/*
 * Builds a screenshot file from pieces and settles its fate at the end. Each append opens the file
 * anew and adds one piece; the first failure marks the screenshot spoilt, which turns away later
 * pieces and makes finish remove the file. One mutex guards the state, so pieces and the ending
 * may come from different threads.
 */
#include "common/ScreenshotWriter.h"

#include "platform/OwnerOnlyFile.h"
#include "util/GzipFile.h"

#include <QDebug>
#include <QFile>

#include <unistd.h>

namespace {
const char kScreenshotGzipSuffix[] = ".gz";
} // namespace

ScreenshotWriter::ScreenshotWriter(QString path, qint64 maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
{
}

bool ScreenshotWriter::append(const QByteArray &piece)
{
    QMutexLocker lock(&m_mutex);
    if (m_spoilt)
        return false;
    // Counted before writing, so the piece that would pass the limit never reaches the disk.
    m_bytes += piece.size();
    if (m_bytes > m_maxBytes) {
        qDebug().noquote() << QStringLiteral("screenshot: more than %1 bytes for %2").arg(m_maxBytes).arg(m_path);
        m_spoilt = true;
        m_tooLarge = true;
        QFile::remove(m_path);
        return false;
    }
    // Only a file of the screenshot's own: a link or another file's name
    // there (the folder may be a shared one) is never written through.
    QString why;
    const int fd = OwnerOnlyFile::openForAppend(m_path, &why);
    QFile file;
    const bool written = fd >= 0 && file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)
        && file.write(piece) == piece.size() && file.flush();
    // Once open, the QFile owns the descriptor and closes it; only when that open failed is it
    // still ours to close.
    if (fd >= 0 && !file.isOpen())
        ::close(fd);
    m_written = true;
    if (!written) {
        qDebug().noquote() << QStringLiteral("screenshot: cannot write %1: %2")
                                  .arg(m_path, why.isEmpty() ? file.errorString() : why);
        m_spoilt = true;
    }
    return written;
}

// Call it once, after the last piece: an unpacked archive is gone afterwards, so a second call
// would report Empty.
ScreenshotWriter::Outcome ScreenshotWriter::finish()
{
    QMutexLocker lock(&m_mutex);
    if (m_spoilt) {
        QFile::remove(m_path);
        return m_tooLarge ? Outcome::TooLarge : Outcome::WriteFailed;
    }
    if (!m_written || QFile(m_path).size() == 0) {
        QFile::remove(m_path);
        return Outcome::Empty;
    }
    if (!m_path.endsWith(QLatin1String(kScreenshotGzipSuffix))) {
        m_saved = m_path;
        return Outcome::Saved;
    }
    // The suffix is 3 characters without its terminating zero, so "a.png.gz" becomes "a.png".
    const QString unpacked = m_path.left(m_path.size() - int(sizeof kScreenshotGzipSuffix - 1));
    const bool ok = gunzipFile(m_path, unpacked);
    QFile::remove(m_path);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("screenshot: cannot unpack %1").arg(m_path);
        return Outcome::UnpackFailed;
    }
    m_saved = unpacked;
    return Outcome::Saved;
}

// Acts on the download path only, so after finish it would delete a saved plain PNG but not an
// unpacked one.
void ScreenshotWriter::discard()
{
    QMutexLocker lock(&m_mutex);
    if (m_written)
        QFile::remove(m_path);
}

QString ScreenshotWriter::savedPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_saved;
}
