/*
 * Changes which phones a child account may use, in three steps that the caller links. It works out
 * the full new phone list, posts that list as a signed request, and later reads the reply that the
 * network manager delivers. The request carries the complete list and not the single change, so it
 * has to start from the child's current phones.
 */
#include "child_accounts/ChildAssignment.h"

#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace ChildAssignment {

// Works on its own copy of the list. Adding B to A, B, A first gives A, B, A, B and then A, B:
// removeDuplicates keeps the first of each, so a phone already assigned keeps its place. Taking
// out a phone that is not listed changes nothing else.
QStringList phonesAfter(QStringList phones, const QString &uuid, bool assigned)
{
    if (assigned)
        phones.append(uuid);
    else
        phones.removeAll(uuid);
    phones.removeDuplicates();
    return phones;
}

QNetworkReply *post(QNetworkAccessManager *network, const QString &childUsername, const QStringList &phones)
{
    const UserManager *user = UserManager::getInstance();
    // Like every signed request, the key accesstoken carries the login token.
    const QStringList params {
        QStringLiteral("action=authorize"),
        QStringLiteral("channel=") + getChannel(),
        QStringLiteral("ramname=") + childUsername,
        QStringLiteral("guestuuid=") + phones.join(QLatin1Char('-')),
        QStringLiteral("username=") + user->username,
        QStringLiteral("accesstoken=") + user->usertoken,
        QStringLiteral("system=windows"),
    };
    QNetworkRequest request = webApiRequest(QStringLiteral("/accessctrl.php"));
    request.setTransferTimeout(ModifyGuestService::kDefaultTimeoutMsecs);
    // The returned reply has to reach readReply once finished, as that is where its deletion is
    // arranged.
    return network->post(request, signRequestParams(params));
}

// On false, rc is left untouched, so the caller must look at the result before using it.
bool readReply(QNetworkReply *reply, int *rc)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const QByteArray body = reply->readAll();
    if (body.isEmpty())
        return false;
    QJsonParseError error;
    // Parsed only for the syntax error it may report; the content is read from the same bytes by
    // WebApiReply below.
    QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    const WebApiReply answer = WebApiReply::parse(body);
    *rc = answer.hasRc() ? answer.rc() : 0;
    return true;
}

} // namespace ChildAssignment
