/*
 * Keeps the account data fresh by posting a signed user-info request and storing the answer in
 * UserManager. The timer does not send the request itself: it emits refreshDue, and query() does
 * the posting. The reply has to be passed to onReply, which stores the data, announces it on the
 * message center and then serves the phone windows that were waiting.
 */
#include "phone_page/AccountInfoRefresh.h"

#include "bus/MessageCenter.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

AccountInfoRefresh::AccountInfoRefresh(QWidget *page)
    : QObject(page)
    , m_page(page)
    , m_userInfoNetwork(new QNetworkAccessManager(page))
{
    m_accountRefreshTimer.setInterval(60000);
    m_accountRefreshTimer.setSingleShot(false);
    connect(&m_accountRefreshTimer, &QTimer::timeout, this, [this] {
        // The timer keeps running after logout; without a user the tick is simply skipped.
        if (UserManager::getInstance()->username.isEmpty())
            return;
        emit refreshDue();
    });
}

void AccountInfoRefresh::query(const QString &waitingWindow)
{
    // The name is queued before the request goes out and stays queued if that request fails, so
    // the next successful reply serves it.
    if (!waitingWindow.isEmpty())
        m_waitingWindows.append(waitingWindow);
    const UserManager *user = UserManager::getInstance();
    const QStringList params {
        QStringLiteral("action=getuserinfo"),
        QStringLiteral("channel=") + getChannel(),
        QStringLiteral("username=") + user->username,
        QStringLiteral("accesstoken=") + user->usertoken,
        QStringLiteral("system=windows"),
    };
    QNetworkRequest request = webApiRequest(QStringLiteral("/account.php"));
    request.setTransferTimeout(ModifyGuestService::kDefaultTimeoutMsecs);
    m_userInfoNetwork->post(request, signRequestParams(params));
}

void AccountInfoRefresh::onReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const WebApiReply answer = WebApiReply::parse(reply->readAll());
    // Only an integer rc of 0 carries account data: a reply without one
    // must not overwrite the account with empty values.
    if (!answer.isObject() || !answer.hasRc())
        return;
    if (answer.rc() != 0) {
        // The message box appears only for codes that checkSessionError does not report as
        // handled.
        if (!checkSessionError(answer.rc())) {
            RodeMsgBox box(errorCodeText(answer.rc()), RodeMsgBox::Information, m_page);
            box.addButton(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_OK"), true);
            box.exec();
        }
        return;
    }
    UserManager *user = UserManager::getInstance();
    const QJsonObject data = answer.dataObject();
    // False keeps the tokens and isram from login untouched.
    user->storeAccountInfo(data, false);
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO_FINISHED", nullptr);
    user->storeMaxPayNew(data);
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_USERINFO_FINISHED", nullptr);
    // Working on a copy with the member already cleared means a window queued during the loop is
    // kept for the next reply, and the iteration is not disturbed.
    const QStringList waiting = m_waitingWindows;
    m_waitingWindows.clear();
    for (const QString &uuid : waiting)
        ClientManager::getInstance()->pushWebRtcUrl(uuid);
}
