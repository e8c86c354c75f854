#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// (file path, text, done, total); called on worker threads. Texts:
// "hashing", "query", "large", "break", the agent's reply text, or empty with
// the sending progress or a failure (-1 no connection, -2 no reply).
using UploadCallback = std::function<void(QString, QByteArray, qint64, qint64)>;

// Sends local files to a phone's agent, one pool-3 runnable per file.
class UploadFileService : public QObject
{
    Q_OBJECT
public:
    static UploadFileService *getInstance();

    void uploadFile(const QString &uuid, const QString &ip, int port, const QString &filePath, int mode,
                    UploadCallback callback, int kind);
    // The upload of this path stops at its next check.
    void cancelUpload(const QString &filePath);

    // Removes every entry of the path; true when there was one.
    bool takeCancelled(const QString &filePath);
    // Puts the path on the list (once) and runs report under the list's
    // lock, so a sending loop cannot pass its next check before the report.
    void markBroken(const QString &filePath, const std::function<void()> &report);
    bool isCancelled(const QString &filePath);

private:
    UploadFileService() = default;

    QMutex m_cancelMutex;
    QStringList m_cancelled;
};
