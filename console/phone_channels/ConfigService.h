#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QJsonValue>
#include <functional>

// Reads a setting of the phone's agent.
class ConfigService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(QJsonValue)>;
    static ConfigService *getInstance();
    void request(const QString &uuid, const QString &ip, int port, const QString &group, const QString &key,
                 Callback callback);
    // The compact request text.
    static QByteArray requestText(const QString &group, const QString &key);
};
