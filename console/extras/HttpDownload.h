#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QTimer;

// Fetches one file over HTTP(S) into a folder, following redirects, and
// reports progress, completion and cancellation by signals and by events
// posted to the main window. Lives in the worker thread of an
// HttpDownloadController once started; reach it only through queued calls.
class HttpDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxUrlBytes = 4095;
    static constexpr int kMaxRedirects = 10;
    static constexpr int kDefaultIdleTimeoutMsecs = 30000;

    HttpDownload(const char *url, const QString &saveDir, int eventType, const QString &fileName);

    // The name a download of url saves under: fileName when given, else the
    // address's last path segment, else "httpDownTmpFile". Empty when the name
    // is not a plain file name ("." or "..", or one holding a separator), so
    // that a server cannot steer the file out of the folder.
    static QString downloadFileName(const QUrl &url, const QString &fileName);

    void cancelDownload();
    QString currentFileName() const;
    QString currentFilePath() const { return m_filePath; }
    QByteArray currentUrl() const { return m_url; }

    // Where the events go; the main window unless set (before the start).
    void setEventReceiver(QObject *receiver) { m_eventReceiver = receiver; }
    // A request that receives nothing for this long is given up with
    // QNetworkReply::TimeoutError (before the start).
    void setIdleTimeout(int msecs) { m_idleTimeoutMsecs = msecs; }

signals:
    void urlChanged(const QUrl &url);
    void finished();
    // Qt's code, or: TooManyRedirectsError past the redirect limit,
    // ProtocolUnknownError for a target that is not http(s),
    // ProtocolInvalidOperationError for a refused file name,
    // ContentAccessDenied when the file cannot be written, TimeoutError.
    void sigError(QNetworkReply::NetworkError code);
    void sigDownProg(qint64 bytesReceived, qint64 bytesTotal);

public slots:
    void downloadFile(bool isRedirection = false);
    void onReadyRead();
    void onProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onReplyFinished();
    void onRedirected(const QUrl &url);

private:
    void onReplyError(QNetworkReply::NetworkError code);
    void onIdleTimeout();
    void fail(QNetworkReply::NetworkError code);
    void post(QEvent *event);
    static QByteArray clippedUrl(const QByteArray &url);

    QPointer<QNetworkReply> m_reply;
    QByteArray m_url;
    QString m_saveDir;
    QString m_fileName;
    QFile *m_file = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QTimer *m_idleTimer = nullptr;
    int m_eventType;
    QString m_filePath;
    bool m_cancelled = false;
    bool m_timedOut = false;
    int m_redirects = 0;
    int m_idleTimeoutMsecs = kDefaultIdleTimeoutMsecs;
    QPointer<QObject> m_eventReceiver;
};
