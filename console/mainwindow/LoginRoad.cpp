/*
 * Takes the user from the login dialogs or the saved account to a filled user record and phone
 * model. A finished login only notes how it was made; the window then calls requestUserInfo, whose
 * reply stores the account, logs the sign-in and emits userInfoStored. The window answers that
 * with requestUserGuests, whose reply fills PhoneManager and ends in phonesLoaded. UserManager's
 * record is the shared state: its tokens must be in place before the first request is signed.
 */
#include "mainwindow/LoginRoad.h"

#include "account/ThirdPartyLoginDialog.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "login/AccountConventions.h"
#include "login/LoginDialog.h"
#include "phone_model/DeviceListReply.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "storage/ConfigDBManager.h"
#include "util/NetworkAccessManagerThread.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QJsonObject>
#include <QNetworkReply>

#include <memory>
#include <utility>

LoginRoad::LoginRoad(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_loginDialog = new LoginDialog(nullptr);
    m_thirdPartyLoginDialog = new ThirdPartyLoginDialog(m_loginDialog);
    // Made before the window's own connections, so these come first.
    connect(m_loginDialog, &LoginDialog::sigLoginFinished, this,
            [this] { m_signInWay = SignInLog::Way::LoginPage; });
    // A provider login overwrites the way noted by the login page, so the value read by
    // requestUserInfo is that of the login finished last.
    connect(m_thirdPartyLoginDialog, &ThirdPartyLoginDialog::sigLoginFinished, this,
            [this] { m_signInWay = SignInLog::Way::Provider; });
}

// The dialog is held in a QPointer: had it already been deleted elsewhere, the pointer would be
// null and the delete would do nothing.
LoginRoad::~LoginRoad()
{
    // Also when it became the window's child: deleting it first takes it off the child list.
    delete m_loginDialog;
}

void LoginRoad::loadSavedAccount()
{
    UserManager *user = UserManager::getInstance();
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QString name;
    QString usertoken;
    QString accesstoken;
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt() != 0)
        db->getCurrentChildInfo(nullptr, &name, &usertoken, &accesstoken, nullptr);
    else
        db->getCurrentUserInfo(nullptr, &name, &usertoken, &accesstoken, nullptr);
    // All three fields are assigned even when the database filled none of the strings. The record
    // then holds empty values instead of those of an earlier account.
    user->username = name;
    user->usertoken = usertoken;
    user->accesstoken = accesstoken;
}

void LoginRoad::useSavedAccount()
{
    loadSavedAccount();
    m_signInWay = SignInLog::Way::SavedAccount;
}

void LoginRoad::showLoginPage()
{
    QString token;
    bool save = false;
    ConfigDBManager::getConfigManager()->getCurrentUserInfo(nullptr, nullptr, nullptr, &token, &save);
    // The second argument is 1 only when a token is stored and its save flag is set; a token
    // without the flag, or the flag without a token, gives 0.
    m_loginDialog->showPage(LoginDialog::MainPage, !token.isEmpty() && save ? 1 : 0);
    m_loginDialog->showCentered();
}

void LoginRoad::requestUserInfo()
{
    const QByteArray body = signRequestParams(sessionRequestParams(QStringLiteral("getuserinfo")));
    auto *worker
        = new NetworkAccessManagerThread(webApiRequest(QStringLiteral("/account.php")), body, true, nullptr);
    // The way is taken out and reset in one step, so it belongs to this request alone. After a
    // login by the page, this request carries LoginPage, and a repeat without a new login carries
    // Unknown.
    const SignInLog::Way way = std::exchange(m_signInWay, SignInLog::Way::Unknown);
    connect(worker, &NetworkAccessManagerThread::requestFinished, this,
            [this, way](QNetworkReply *reply) { onUserInfoReply(reply, way); });
    worker->start(QThread::InheritPriority);
}

void LoginRoad::onUserInfoReply(QNetworkReply *reply, SignInLog::Way way)
{
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
    // A network failure comes here as an empty body, so it shares the path of a reply that is no
    // JSON object.
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject()) {
        emit userInfoFailed();
        return;
    }
    // Only an integer rc of 0 may fill the record: anything else leaves it as it is.
    if (!parsed.isSuccess()) {
        // userInfoFailed is emitted only for codes that checkSessionError does not take; otherwise
        // the login page would be asked for twice.
        if (!checkSessionError(parsed.rc()))
            emit userInfoFailed();
        return;
    }
    UserManager *user = UserManager::getInstance();
    const QJsonObject data = parsed.dataObject();
    // The record is filled before the sign-in is logged and before anyone is told, so listeners to
    // the message and to userInfoStored read the new account.
    user->storeAccountInfo(data, true);
    SignInLog::signedIn(way);
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO_FINISHED", nullptr);
    user->storeMaxPayNew(data);
    emit userInfoStored();
}

void LoginRoad::requestUserGuests()
{
    // The reply can outlive this object, so the callback holds a guarded pointer instead of this.
    QPointer<LoginRoad> self(this);
    ModifyGuestService::getInstance()->requestOnce(QStringLiteral("getuserguest"), QString(), QString(),
                                                   QString(), [self](const QByteArray &guests) {
                                                       if (self)
                                                           self->onUserGuestReply(guests);
                                                   });
}

void LoginRoad::onUserGuestReply(const QByteArray &body)
{
    PhoneManager *phones = PhoneManager::getInstance();
    // An empty body is read as "[]", an empty list, and not as an unreadable reply. The last reply
    // is passed along for the reader to use.
    const std::shared_ptr<const DeviceListReply> reply
        = DeviceListReply::read(body.isEmpty() ? QByteArrayLiteral("[]") : body, phones->lastReply());
    if (!reply)
        return;
    // A reply without an rc counts as success, since a plain list carries none.
    const int rc = reply->hasRc ? reply->rc : 0;
    if (rc != 0) {
        checkSessionError(rc);
        return;
    }
    // The user may have signed out while the request was under way. Without a user name the phones
    // belong to nobody and must not enter the model.
    if (UserManager::getInstance()->username.isEmpty())
        return;
    // A reply without a list empties the model here: it is the account's first.
    phones->reloadReply(reply, true);
    phones->reloadPackage(reply->modules.isNull() ? QStringLiteral("[]") : reply->modules);
    emit phonesLoaded();
}

void LoginRoad::showLoginOverWindow()
{
    // Keeps the dialog a window of its own, now in front of this one.
    const Qt::WindowFlags flags = m_loginDialog->windowFlags();
    // QWidget::setParent resets the window flags and hides the dialog. That is why the flags are
    // read before, put back after, and the page shown last.
    m_loginDialog->setParent(m_window);
    m_loginDialog->setWindowFlags(flags);
    showLoginPage();
}

void LoginRoad::hideLogin()
{
    if (m_thirdPartyLoginDialog)
        m_thirdPartyLoginDialog->hide();
    // Takes back the setting that startLogin turned on, before the dialog is hidden: from here on
    // the main window decides about quitting.
    m_loginDialog->setExitOnClose(false);
    m_loginDialog->hide();
}

void LoginRoad::setExitOnClose(bool exitOnClose)
{
    m_loginDialog->setExitOnClose(exitOnClose);
}

void LoginRoad::thirdLogin(int nType, bool bAutoLogin)
{
    // Mode and auto-login are set before execDialog, so the dialog runs with the values of this
    // call and not those of the last one.
    m_thirdPartyLoginDialog->setLoginMode(0, nType);
    m_thirdPartyLoginDialog->setAutoLogin(bAutoLogin);
    m_thirdPartyLoginDialog->execDialog();
}
