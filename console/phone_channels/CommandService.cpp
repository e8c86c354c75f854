/*
 * Wraps each guest line in a runnable and starts it on the thread pools. The request list is read
 * by index, so its order is fixed: token, phone id, address, port, line.
 */
#include "phone_channels/CommandService.h"

#include "phone_channels/CommandServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

CommandService *CommandService::getInstance()
{
    static CommandService *instance = new CommandService();
    return instance;
}

void CommandService::sendCommand(const QString &uuid, const QString &ip, int port, const QByteArray &line,
                                 bool tryOnly, Callback callback)
{
    const Callback refused = tryOnly ? callback : Callback();
    auto *runnable = new CommandServiceRunnable(
        {UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(), QByteArray::number(port), line},
        callback);
    // A plain send hands the runnable over for good; after a refused try it still belongs to this
    // method, which deletes it.
    if (!tryOnly) {
        ThreadPoolManager::getInstance()->start(runnable, 0);
    } else if (!ThreadPoolManager::getInstance()->tryStart(runnable)) {
        delete runnable;
        // A full pool is a failure the caller hears of, not silence.
        if (refused)
            refused(ChannelRequestRunnable::FailureText);
    }
}
