/*
 * Fetches the list of child accounts from the service and keeps the last good answer in memory. A
 * request is signed and posted, the network manager's finished signal hands the reply to the
 * handler, and a valid reply replaces the whole list before the refresh signal goes out. Requests
 * are not matched to replies: with two under way, the reply that arrives last decides the list.
 */
#include "child_accounts/ChildAccountManager.h"

#include "phone_model/ServiceJson.h"
#include "phone_model/UserManager.h"
#include "util/OwnerThread.h"
#include "util/SharedHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
ChildAccountInfo accountFrom(const QJsonObject &record)
{
    ChildAccountInfo account;
    account.username = ServiceJson::text(record, "username");
    account.ramname = ServiceJson::text(record, "ramname");
    account.alias = ServiceJson::text(record, "alias");
    account.regdate = ServiceJson::text(record, "regdate");
    account.ramCtrl = ServiceJson::toInt(record, "ramCtrl");
    account.multilogin = ServiceJson::toInt(record, "multilogin") != 0;
    // A missing or non-array "list" gives an empty array and so an account without phones; entries
    // that are empty or not strings are skipped.
    for (const QJsonValue &uuid : record.value(QLatin1String("list")).toArray()) {
        if (uuid.isString() && !uuid.toString().isEmpty())
            account.list.append(uuid.toString());
    }
    return account;
}
} // namespace

ChildAccountManager *ChildAccountManager::getInstance()
{
    // Created on first use and not deleted here. The object belongs to the thread of that first
    // call, which the owner-thread checks then hold every caller to.
    static ChildAccountManager *instance = new ChildAccountManager;
    return instance;
}

ChildAccountManager::ChildAccountManager()
    : m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &ChildAccountManager::onAccountListFinished);
}

void ChildAccountManager::requestAccountList()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    const UserManager *user = UserManager::getInstance();
    const QStringList params {
        QStringLiteral("action=authList"),
        QStringLiteral("channel=") + getChannel(),
        QStringLiteral("username=") + user->username,
        QStringLiteral("accesstoken=") + user->usertoken,
        QStringLiteral("system=windows"),
    };
    QNetworkRequest request = webApiRequest(QStringLiteral("/accessctrl.php"));
    // A request that runs out of time finishes with an error, so the handler still runs and leaves
    // the old list in place.
    request.setTransferTimeout(ModifyGuestService::kDefaultTimeoutMsecs);
    m_network->post(request, signRequestParams(params));
}

void ChildAccountManager::onAccountListFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop because the reply is still in use while its finished
    // signal is handled; asking for it first covers every early return.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const WebApiReply answer = WebApiReply::parse(reply->readAll());
    // A reply without the list says nothing about the children; an empty list empties it.
    if (!answer.isSuccess() || !answer.data().isArray())
        return;
    QList<ChildAccountInfo> accounts;
    for (const QJsonValue &record : answer.data().toArray())
        accounts.append(accountFrom(record.toObject()));
    // Stored before the signal, since slots read the new list back through accountList().
    m_accounts = accounts;
    emit sig_refreshChildAccountList();
}
