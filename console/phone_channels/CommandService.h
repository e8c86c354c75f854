#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Guest shell lines over a channel of their own each (pooled transport off).
class CommandService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QByteArray)>;
    static CommandService *getInstance();
    void sendCommand(const QString &uuid, const QString &ip, int port, const QByteArray &line, bool tryOnly,
                     Callback callback);
};
