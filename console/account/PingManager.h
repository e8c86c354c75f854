#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class NetworkAccessManagerThread;
class QNetworkReply;

// The account heartbeat: while a user is logged in, tells the service every
// five minutes that the login is in use. The reply's code is the service's way
// to end a login from outside; failed and unanswered heartbeats move the
// console to the other service host. Runs on the GUI thread; the request
// runs on the worker's thread.
class PingManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMsecs = 300000;
    // A hung reply would keep the reused worker busy, and with it every later
    // heartbeat, so each one ends well within the interval.
    static constexpr int kRequestTimeoutMsecs = 60000;
    // More unanswered sends than this move the console to the other host.
    static constexpr int kMaxPending = 4;
    // More failures than this since the last switch do the same.
    static constexpr int kMaxFailures = 10;

    static PingManager *getInstance();

    explicit PingManager(QObject *parent = nullptr);

    // Tests shorten both; 0 or less restores the default.
    void setInterval(int msecs);
    void setRequestTimeout(int msecs);

    // Started by the account fetch, stopped by the logout and at exit.
    QTimer timer;
    int pendingCount = 0;
    int failureCount = 0;

public slots:
    void onPingTimeout();
    void onPingNetworkReply(QNetworkReply *reply);

signals:
    void onPingFinished(int iResult, QString errorString);

private:
    void countFailure();

    NetworkAccessManagerThread *m_worker;
};
