/*
 * Offers listing and removal of a phone's cloud files, both led into one private request that
 * takes the operation as a number.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Lists and removes the phone's cloud files.
class FileManagerService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QByteArray)>;
    static FileManagerService *getInstance();
    void queryFiles(const QString &uuid, const QString &ip, int port, int kind, Callback callback);
    // A path of more than 255 UTF-8 bytes is logged and dropped, and the callback does not run.
    void removeFile(const QString &uuid, const QString &ip, int port, const QString &path, int kind,
                    Callback callback);

private:
    void request(const QString &uuid, const QString &ip, int port, int operation, const QString &path, int kind,
                 Callback callback);
};
