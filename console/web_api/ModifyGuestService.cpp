/*
 * Sends phone operations in two ways. addRequest puts them in a queue guarded by a mutex; run
 * takes the whole queue at once and passes each request to send, which retries on failure.
 * requestOnce bypasses the queue with a worker on a thread of its own. Both hand the reply, or
 * empty bytes, to the callback. The queue moves only while the thread runs, so startService has to
 * be called for queued requests to go out.
 */
#include "web_api/ModifyGuestService.h"

#include "phone_model/UserManager.h"
#include "web_api/ModifyGuestWorker.h"
#include "web_api/WebApiRequest.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {
QPointer<ModifyGuestService> &processService()
{
    // The pointer clears itself when the service is deleted after a stop, so the next getInstance
    // makes a new one instead of returning a dangling pointer.
    static QPointer<ModifyGuestService> service;
    return service;
}
} // namespace

ModifyGuestService *ModifyGuestService::getInstance()
{
    // The thread making this first call becomes the service's home: account reads and one-off
    // callbacks run there, so it needs an event loop.
    if (!processService())
        processService() = new ModifyGuestService;
    return processService();
}

ModifyGuestService::ModifyGuestService(QObject *parent)
    : QThread(parent)
{
    // The emitting thread sleeps until the lambda has returned the account. Emitting this signal
    // on the service's home thread would deadlock.
    connect(
        this, &ModifyGuestService::getUserInfo, this,
        [] {
            const UserManager *user = UserManager::getInstance();
            return QStringList{user->username, user->usertoken};
        },
        Qt::BlockingQueuedConnection);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

ModifyGuestService::~ModifyGuestService()
{
    // One-off threads are children: they must end before QThread's destructor sees them.
    for (QThread *oneOff : findChildren<QThread *>(QString(), Qt::FindDirectChildrenOnly)) {
        oneOff->quit();
        oneOff->wait();
    }
    if (isRunning()) {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
            m_wake.wakeOne();
        }
        wait();
    }
}

void ModifyGuestService::startService()
{
    start(QThread::InheritPriority);
}

void ModifyGuestService::stopService()
{
    {
        // Set under the lock so that run cannot miss the wake-up between testing the flag and
        // going to sleep.
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeOne();
    }
    // A running thread deletes the service when it finishes; deleting it
    // before then would destroy a running thread.
    if (!isRunning())
        deleteLater();
}

bool ModifyGuestService::addRequest(const QString &action, const QString &uuid, const QString &key,
                                    const QString &value, const GuestCallback &callback)
{
    QMutexLocker lock(&m_mutex);
    // Counts waiting requests alone; those run has already taken no longer matter. With 998
    // waiting one more is accepted, with 999 it is refused.
    if (m_queue.size() >= size_t(kMaxWaiting))
        return false;
    // send reads these four by index, so their order is fixed.
    m_queue.push_back(GuestRequest{{action, uuid, key, value}, callback});
    m_wake.wakeOne();
    return true;
}

bool ModifyGuestService::addRequest(const QString &action, const QString &uuid, const QStringList &keys,
                                    const QStringList &values, const GuestCallback &callback)
{
    // Unequal lists would pair keys with the wrong values after joining. An entry must not contain
    // the separator itself, or it would be split in two later.
    if (keys.size() != values.size())
        return false;
    return addRequest(action, uuid, keys.join(GuestRequest::kListSeparator),
                      values.join(GuestRequest::kListSeparator), callback);
}

bool ModifyGuestService::requestOnce(const QString &action, const QString &uuid, const QString &key,
                                     const QString &value, const GuestCallback &callback)
{
    // Reads the account here on the calling thread, so a one-off request needs no blocking call
    // later.
    const UserManager *user = UserManager::getInstance();
    const QString username = user->username;
    const QString usertoken = user->usertoken;

    // The new thread is a child of the service, and Qt requires parent and child to share a
    // thread, so call this from the service's home thread.
    auto *thread = new QThread(this);
    auto *worker = new ModifyGuestWorker(requestTimeout());
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Naming the service as context makes the lambda run on its home thread rather than on the
    // worker's. The callback comes first; quitting then ends the thread, whose finished signal
    // deletes worker and thread.
    connect(worker, &ModifyGuestWorker::requestFinished, this,
            [callback, thread](const QByteArray &data) {
                if (callback)
                    callback(data);
                if (thread->isRunning())
                    thread->quit();
            });
    thread->start(QThread::InheritPriority);
    // Queued, so the call waits until the new thread's event loop picks it up; the strings are
    // captured by value because the caller's references may be gone by then.
    QMetaObject::invokeMethod(
        worker, [=] { worker->doRequest(username, usertoken, action, uuid, key, value); }, Qt::QueuedConnection);
    return true;
}

bool ModifyGuestService::requestOnce(const QString &action, const QString &uuid, const QStringList &keys,
                                     const QStringList &values, const GuestCallback &callback)
{
    if (keys.size() != values.size())
        return false;
    return requestOnce(action, uuid, keys.join(GuestRequest::kListSeparator),
                       values.join(GuestRequest::kListSeparator), callback);
}

void ModifyGuestService::setRequestTimeout(int msecs)
{
    m_timeoutMsecs = msecs > 0 ? msecs : kDefaultTimeoutMsecs;
}

int ModifyGuestService::requestTimeout() const
{
    return m_timeoutMsecs;
}

void ModifyGuestService::run()
{
    // One manager for the thread's life: a manager per request costs more
    // than the request itself when a long queue is worked off.
    QNetworkAccessManager manager;
    for (;;) {
        std::deque<GuestRequest> taken;
        bool stopping = false;
        {
            QMutexLocker lock(&m_mutex);
            // Tested in a loop because a wait can also return without a reason to act.
            while (!m_stop && m_queue.empty())
                m_wake.wait(&m_mutex);
            // The swap empties the queue in one short step, so sending and callbacks happen
            // without the lock and a callback may add requests itself.
            taken.swap(m_queue);
            stopping = m_stop;
        }
        for (const GuestRequest &request : taken) {
            const QByteArray data = send(&manager, request);
            if (request.callback)
                request.callback(data);
        }
        // Requests left at stop went out in the pass just made.
        if (stopping)
            break;
    }
}

QByteArray ModifyGuestService::send(QNetworkAccessManager *manager, const GuestRequest &request)
{
    // Asked for each request, so a changed login applies to requests already queued.
    const QStringList account = emit getUserInfo();
    const SignedRequest signedRequest =
        signRequestParams(GuestRequest::buildParams(account.value(0), account.value(1), request.params.value(0),
                                                    request.params.value(1), request.params.value(2),
                                                    request.params.value(3)));
    QNetworkRequest networkRequest = webApiRequest(QStringLiteral("/userguest.php"));
    // The limit is per attempt: at the defaults, a server that never answers holds up the queue
    // for 5 x 30 s = 150 s per request.
    networkRequest.setTransferTimeout(requestTimeout());
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        QNetworkReply *reply = manager->post(networkRequest, signedRequest.body);
        // A reply that is already finished will not signal again, and the loop would wait for
        // ever.
        if (!reply->isFinished()) {
            QEventLoop loop;
            connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray data = reply->readAll();
            delete reply;
            return data;
        }
        delete reply;
    }
    // All attempts failed; the callback sees this the same way as an empty reply.
    return QByteArray();
}
