#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Asks a phone's agent to report its state to the service now.
class QueryNowService : public QObject
{
    Q_OBJECT
public:
    static QueryNowService *getInstance();
    void queryNow(const QString &uuid, const QString &ip, int port);
};
