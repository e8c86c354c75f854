/*
 * Queues a request for a phone's agent to report its state; it carries token, uuid, ip and port
 * but no callback, so the caller is told neither of success nor of failure.
 */
#include "phone_channels/QueryNowService.h"

#include "phone_channels/QueryNowServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

QueryNowService *QueryNowService::getInstance()
{
    static QueryNowService *instance = new QueryNowService();
    return instance;
}

void QueryNowService::queryNow(const QString &uuid, const QString &ip, int port)
{
    ThreadPoolManager::getInstance()->start(
        new QueryNowServiceRunnable({UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(),
                                     QByteArray::number(port)}),
        0);
}
