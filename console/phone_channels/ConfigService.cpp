/*
 * Turns a setting lookup into a compact JSON "get" query and hands it, with the access token and
 * the phone's address, to a ConfigServiceRunnable on the thread pool. The order of the list
 * matters: the runnable takes the query text from index 4.
 */
#include "phone_channels/ConfigService.h"

#include "phone_channels/ConfigServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

#include <QJsonDocument>
#include <QJsonObject>

ConfigService *ConfigService::getInstance()
{
    static ConfigService *instance = new ConfigService();
    return instance;
}

QByteArray ConfigService::requestText(const QString &group, const QString &key)
{
    QJsonObject request;
    request.insert(QStringLiteral("op"), QStringLiteral("get"));
    // Group "a" and key "b" give {"a":"b","op":"get"}, as QJsonObject keeps its keys sorted.
    request.insert(group, key);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

void ConfigService::request(const QString &uuid, const QString &ip, int port, const QString &group,
                            const QString &key, Callback callback)
{
    ThreadPoolManager::getInstance()->start(
        new ConfigServiceRunnable({UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(),
                                   QByteArray::number(port), requestText(group, key)},
                                  std::move(callback)),
        0);
}
