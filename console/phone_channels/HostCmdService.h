#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Host shell lines over a channel of their own each (pooled transport off).
class HostCmdService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QByteArray)>;
    static HostCmdService *getInstance();
    void sendCommand(const QString &uuid, const QString &ip, int port, const QByteArray &line, bool tryOnly,
                     Callback callback);
    // The same on the default pool, for the preview grid.
    void sendCommandForPreview(const QString &uuid, const QString &ip, int port, const QByteArray &line,
                               bool tryOnly, Callback callback);

private:
    void send(int pool, const QString &uuid, const QString &ip, int port, const QByteArray &line, bool tryOnly,
              Callback callback);
};
