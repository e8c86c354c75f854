/*
 * Wraps each host shell line in a HostCmdServiceRunnable; the two public calls differ in the pool
 * they name for it. send() then queues the runnable or, with tryOnly, makes one attempt and
 * reports a refusal to the callback at once.
 */
#include "phone_channels/HostCmdService.h"

#include "phone_channels/HostCmdServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

HostCmdService *HostCmdService::getInstance()
{
    static HostCmdService *instance = new HostCmdService();
    return instance;
}

void HostCmdService::sendCommand(const QString &uuid, const QString &ip, int port, const QByteArray &line,
                                 bool tryOnly, Callback callback)
{
    // The socket type doubles as the pool number here.
    send(HostCmdSocket, uuid, ip, port, line, tryOnly, std::move(callback));
}

void HostCmdService::sendCommandForPreview(const QString &uuid, const QString &ip, int port, const QByteArray &line,
                                           bool tryOnly, Callback callback)
{
    send(ThreadPoolManager::DefaultPool, uuid, ip, port, line, tryOnly, std::move(callback));
}

void HostCmdService::send(int pool, const QString &uuid, const QString &ip, int port, const QByteArray &line,
                          bool tryOnly, Callback callback)
{
    // A copy of its own, since the runnable is deleted before the refusal is reported.
    const Callback refused = tryOnly ? callback : Callback();
    auto *runnable = new HostCmdServiceRunnable(
        pool,
        {UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(), QByteArray::number(port), line},
        callback);
    if (!tryOnly) {
        ThreadPoolManager::getInstance()->start(runnable, 0);
    } else if (!ThreadPoolManager::getInstance()->tryStart(runnable)) {
        // A runnable the pool did not take still belongs to this method; one that was started must
        // not be touched again.
        delete runnable;
        // A full pool is a failure the caller hears of, not silence.
        if (refused)
            refused(ChannelRequestRunnable::FailureText);
    }
}
