#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Downloads of the phone's files over a channel of their own each.
class DownloadFileService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QString uuid, QString path, QByteArray data)>;
    static DownloadFileService *getInstance();
    // kind: 0 cloud storage files, 1 scripts.
    void downloadFile(const QString &uuid, const QString &ip, int port, const QString &path, int kind,
                      Callback callback);
};
