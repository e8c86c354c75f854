#include "shop/DownloadImageLabel.h"

#include "util/AppFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

DownloadImageLabel::DownloadImageLabel(const QString &url, int delayMs, int iconSize, QWidget *parent)
    : QLabel(parent)
    , m_url(url)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &DownloadImageLabel::onRequestImageFinished);
    // Each user's cache, as their other data: never in an installation for every user.
    const QString folder = AppFolder::dataFilePath(QStringLiteral("gameicons/%1").arg(iconSize));
    // A folder that cannot be made only costs the cache.
    QDir().mkpath(folder);
    m_cachePath = folder + QLatin1Char('/') + cacheFileName(url);
    if (!url.isEmpty() && QFileInfo::exists(m_cachePath) && m_pixmap.load(m_cachePath)) {
        setPixmap(m_pixmap);
        return;
    }
    if (delayMs <= 0)
        queryImage();
    else
        QTimer::singleShot(delayMs, this, &DownloadImageLabel::queryImage);
}

QString DownloadImageLabel::cacheFileName(const QString &url)
{
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    // Whatever the address's own suffix, the scaled picture is stored as PNG.
    return QString::fromLatin1(hash) + QStringLiteral(".png");
}

void DownloadImageLabel::queryImage()
{
    if (m_url.isEmpty()) {
        m_pixmap = QPixmap();
        setPixmap(m_pixmap);
        return;
    }
    QNetworkRequest request{QUrl(m_url)};
    request.setTransferTimeout(kTransferTimeoutMs);
    m_manager.get(request);
}

void DownloadImageLabel::onRequestImageFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        if (m_retryCount < kMaxRetries) {
            ++m_retryCount;
            queryImage();
        }
        return;
    }
    QImage image;
    if (!image.loadFromData(body)) {
        m_pixmap = QPixmap();
        setPixmap(m_pixmap);
        return;
    }
    m_pixmap = QPixmap::fromImage(image).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setPixmap(m_pixmap);
    // Through a temporary file, so a broken write never leaves half a picture.
    QSaveFile file(m_cachePath);
    if (file.open(QIODevice::WriteOnly) && m_pixmap.save(&file, "PNG"))
        file.commit();
}
