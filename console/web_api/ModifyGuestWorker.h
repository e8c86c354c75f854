#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Sends one phone-operations request on the thread it was moved to.
class ModifyGuestWorker : public QObject
{
    Q_OBJECT
public:
    explicit ModifyGuestWorker(int timeoutMsecs, QObject *parent = nullptr);

public slots:
    void doRequest(const QString &username, const QString &usertoken, const QString &action, const QString &uuid,
                   const QString &key, const QString &value);

signals:
    // The reply body, or empty bytes on a network error or time-out.
    void requestFinished(const QByteArray &data);

private:
    int m_timeoutMsecs;
    QNetworkAccessManager *m_manager = nullptr;
};
