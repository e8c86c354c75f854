#pragma once

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QString>

class QNetworkReply;

// A game icon from the service: downloaded once (with three retries), kept in
// a cache folder per size and shown from there on later runs.
class DownloadImageLabel : public QLabel
{
    Q_OBJECT
public:
    // The caller gives the label a fixed size of iconSize.
    DownloadImageLabel(const QString &url, int delayMs, int iconSize, QWidget *parent);

    static constexpr int kMaxRetries = 3;
    static constexpr int kTransferTimeoutMs = 15000;

    // The file a picture of that address is kept in: a hash of the whole
    // address, so two addresses never share one.
    static QString cacheFileName(const QString &url);

    QString cachePath() const { return m_cachePath; }
    int retryCount() const { return m_retryCount; }

public slots:
    void queryImage();
    void onRequestImageFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager m_manager;
    QString m_url;
    QString m_cachePath;
    QPixmap m_pixmap;
    int m_retryCount = 0;
};
