/*
 * Streams one web file to disk and turns the reply's signals into signals and posted events.
 * downloadFile opens the target, sends the request and starts the idle timer; onReadyRead appends
 * what arrives, and onReplyFinished closes the file and either announces it or emits urlChanged.
 * That signal leads through onRedirected back into downloadFile for the next hop. m_reply marks
 * the request in flight, and m_cancelled keeps later errors and completion quiet.
 */
#include "extras/HttpDownload.h"

#include "extras/DownloadCancelEvent.h"
#include "extras/DownloadEvent.h"
#include "extras/DownloadingEvent.h"
#include "shell/ConsoleMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QWidget>

namespace {
// Checked for each hop, so a redirect to a scheme such as file: or ftp: is refused like a first
// address would be.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

// A null address becomes an empty one, which downloadFile later refuses with ProtocolUnknownError.
// The folder is created here, with any missing parents.
HttpDownload::HttpDownload(const char *url, const QString &saveDir, int eventType, const QString &fileName)
    : m_url(clippedUrl(QByteArray(url ? url : "")))
    , m_saveDir(saveDir)
    , m_fileName(fileName)
    , m_eventType(eventType)
{
    if (gMainWindow)
        m_eventReceiver = gMainWindow->widget();
    QDir().mkpath(saveDir);
}

QByteArray HttpDownload::clippedUrl(const QByteArray &url)
{
    return url.left(kMaxUrlBytes);
}

QString HttpDownload::downloadFileName(const QUrl &url, const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty())
        return QStringLiteral("httpDownTmpFile");
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    return name;
}

QString HttpDownload::currentFileName() const
{
    return m_file ? QFileInfo(m_file->fileName()).fileName() : QString();
}

void HttpDownload::post(QEvent *event)
{
    // postEvent takes ownership of the event; with no receiver, or one already destroyed, it has
    // to be freed here.
    if (m_eventReceiver)
        QCoreApplication::postEvent(m_eventReceiver.data(), event);
    else
        delete event;
}

void HttpDownload::fail(QNetworkReply::NetworkError code)
{
    if (!m_cancelled)
        emit sigError(code);
}

void HttpDownload::downloadFile(bool isRedirection)
{
    const QUrl url = QUrl::fromEncoded(m_url, QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        fail(QNetworkReply::ProtocolUnknownError);
        return;
    }
    const QString name = downloadFileName(url, m_fileName);
    if (name.isEmpty()) {
        fail(QNetworkReply::ProtocolInvalidOperationError);
        return;
    }

    // Each hop opens its file anew, because without a fixed name the redirected address may give a
    // different one.
    delete m_file;
    m_file = new QFile(QDir(m_saveDir).filePath(name), this);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(QNetworkReply::ContentAccessDenied);
        return;
    }

    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects are handled by hand so that each target passes the address and name checks above
    // and counts towards the limit.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &HttpDownload::onReplyFinished);
    connect(reply, &QNetworkReply::readyRead, this, &HttpDownload::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpDownload::onProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpDownload::onReplyError);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpDownload::sigDownProg);

    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        connect(m_idleTimer, &QTimer::timeout, this, &HttpDownload::onIdleTimeout);
    }
    // Started with the request, so a server that never answers at all also runs into the timeout.
    m_idleTimer->start(m_idleTimeoutMsecs);

    // Connected on the first call only; a second connection would start two requests for one
    // redirect.
    if (!isRedirection)
        connect(this, &HttpDownload::urlChanged, this, &HttpDownload::onRedirected);
}

void HttpDownload::onReadyRead()
{
    if (!m_reply || m_reply->error() != QNetworkReply::NoError)
        return;
    if (m_idleTimer)
        m_idleTimer->start(m_idleTimeoutMsecs);
    m_file->write(m_reply->readAll());
}

void HttpDownload::onProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (m_idleTimer && m_reply)
        m_idleTimer->start(m_idleTimeoutMsecs);
    if (!m_cancelled)
        post(new DownloadingEvent(m_eventType, bytesReceived, bytesTotal));
}

void HttpDownload::onReplyError(QNetworkReply::NetworkError code)
{
    // Aborting makes Qt report a cancelled operation; after an idle timeout that code is replaced
    // by TimeoutError.
    fail(m_timedOut ? QNetworkReply::TimeoutError : code);
}

void HttpDownload::onIdleTimeout()
{
    if (!m_reply)
        return;
    // Set before abort(), which can emit the error signal before it returns.
    m_timedOut = true;
    m_reply->abort();
}

void HttpDownload::onReplyFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    if (m_idleTimer)
        m_idleTimer->stop();
    m_file->flush();
    m_file->close();
    m_filePath = m_file->fileName();

    // The error has already gone out through onReplyError, so only the reply is cleaned up here.
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        m_reply = nullptr;
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399) {
        const QUrl target = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        m_file->resize(0);
        reply->deleteLater();
        // Cleared before urlChanged is emitted: that signal runs downloadFile directly, which
        // stores the next reply here.
        m_reply = nullptr;
        // Redirects 1 to 10 are followed and the eleventh fails.
        if (++m_redirects > kMaxRedirects) {
            fail(QNetworkReply::TooManyRedirectsError);
            return;
        }
        if (m_cancelled)
            return;
        emit urlChanged(target);
        return;
    }

    if (!m_cancelled) {
        // Posted before finished(), since that signal can set off the deletion of this object.
        post(new DownloadEvent(m_eventType, m_filePath));
        emit finished();
    }
    reply->deleteLater();
    m_reply = nullptr;
}

void HttpDownload::onRedirected(const QUrl &url)
{
    m_url = clippedUrl(url.toEncoded());
    downloadFile(true);
}

void HttpDownload::cancelDownload()
{
    if (m_reply && !m_cancelled) {
        // Set ahead of abort(), whose error and finish signals would otherwise be passed on as a
        // failure.
        m_cancelled = true;
        m_reply->abort();
    }
    m_cancelled = true;
    post(new DownloadCancelEvent(m_eventType));
}
