#pragma once

#include "web_api/GuestRequest.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>

class QNetworkAccessManager;

// The console's client of /userguest.php. Queued requests are sent one after
// another on the service's own thread and call back there; a one-off request
// runs on a fresh thread and calls back on the thread that made the service
// (the GUI thread). Every attempt has a time-out.
//
// The service thread reads the account through a blocking call into the GUI
// thread, so the GUI thread must never wait for the service thread.
class ModifyGuestService : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxWaiting = 999;
    static constexpr int kAttempts = 5;
    static constexpr int kDefaultTimeoutMsecs = 30000;

    // The process's service, made on first use.
    static ModifyGuestService *getInstance();

    explicit ModifyGuestService(QObject *parent = nullptr);
    ~ModifyGuestService() override;

    void startService();
    // Requests still waiting are sent in a last pass; the service deletes
    // itself once its thread has ended.
    void stopService();

    // False when kMaxWaiting requests already wait: nothing is queued and the
    // callback is never called.
    bool addRequest(const QString &action, const QString &uuid, const QString &key, const QString &value,
                    const GuestCallback &callback);
    // False at once when the lists differ in length.
    bool addRequest(const QString &action, const QString &uuid, const QStringList &keys, const QStringList &values,
                    const GuestCallback &callback);
    bool requestOnce(const QString &action, const QString &uuid, const QString &key, const QString &value,
                     const GuestCallback &callback);
    bool requestOnce(const QString &action, const QString &uuid, const QStringList &keys,
                     const QStringList &values, const GuestCallback &callback);

    // Limit of each attempt without any data moving; 0 or less restores the default.
    void setRequestTimeout(int msecs);
    int requestTimeout() const;

signals:
    // [user name, user token], read on the GUI thread.
    QStringList getUserInfo();

protected:
    void run() override;

private:
    QByteArray send(QNetworkAccessManager *manager, const GuestRequest &request);

    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<GuestRequest> m_queue;
    bool m_stop = false;
    std::atomic<int> m_timeoutMsecs{kDefaultTimeoutMsecs};
};
