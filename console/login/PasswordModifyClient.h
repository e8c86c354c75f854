#pragma once

#include <QObject>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The request that resets, changes or first sets an account's password, with
// its own network manager. The reply never moves the service host and is
// never re-sent: the user retries.
class PasswordModifyClient : public QObject
{
    Q_OBJECT
public:
    explicit PasswordModifyClient(QObject *parent);

    // setPassword: the first password of a number just registered by SMS.
    static QStringList params(const QString &phone, const QString &passwordHash, const QString &smsCode,
                              bool setPassword);
    void send(const QString &phone, const QString &passwordHash, const QString &smsCode, bool setPassword);

signals:
    // 0 on success; -200 "Network error", -201 "Parse error", or the
    // service's code with its text.
    void sigFinished(int result, const QString &text);

private:
    void onReply(QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
};
