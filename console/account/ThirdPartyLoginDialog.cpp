/*
 * Runs a provider login or binding from the web page to the service's final answer. setLoginMode
 * starts a run, slotUrlChanged catches the code and closes the dialog, and handleExchangeReply
 * receives the token and openid. A login is then sent at once, while a binding first waits for the
 * phone dialog; a login reply that reports a new account leads to the same dialog, whose signal
 * sends the request again with number and SMS code. The mode, type, token and openid are kept in
 * members because these steps are separate network replies and signals.
 */
#include "account/ThirdPartyLoginDialog.h"

#include "account/AccountDialogFrame.h"
#include "account/AccountReplyOutcome.h"
#include "account/AccountRequests.h"
#include "account/SetPhoneNumberDialog.h"
#include "account/ThirdPartyCallback.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"
#include "shell/ServiceResultCodes.h"
#include "storage/ConfigDBManager.h"
#include "util/SharedHelpers.h"

#include <QNetworkReply>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {
QString jsonString(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}
} // namespace

ThirdPartyLoginDialog::ThirdPartyLoginDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_pageFactory(createWebProviderPage)
    , m_startHostSwitchTimer(startHostSwitchTimer)
{
    setFixedSize(int(800 * gScale), int(553 * gScale));

    // The phone dialog belongs to the login dialog, as this one does.
    m_phoneDialog = new SetPhoneNumberDialog(parent ? parent : this);
    connect(m_phoneDialog, &SetPhoneNumberDialog::sigRegisterByPhoneNumberAndSmsCode, this,
            &ThirdPartyLoginDialog::slotSetPhoneNumAndSmsCode);

    m_pageLayout = new QVBoxLayout(m_contentWidget);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);

    // Each kind of request has its own manager, so the slot that runs already tells which reply
    // has come.
    connect(&m_weChatManager, &QNetworkAccessManager::finished, this,
            &ThirdPartyLoginDialog::onRequestWeChatOpenIdFinished);
    connect(&m_qqManager, &QNetworkAccessManager::finished, this, &ThirdPartyLoginDialog::onRequestQQOpenIdFinished);
    connect(&m_loginManager, &QNetworkAccessManager::finished, this,
            &ThirdPartyLoginDialog::onRequestThirdPartyLoginFinished);
    connect(&m_bindManager, &QNetworkAccessManager::finished, this,
            &ThirdPartyLoginDialog::onRequestThirdPartyBindFinished);
}

void ThirdPartyLoginDialog::setPageFactory(ProviderPageFactory factory)
{
    m_pageFactory = std::move(factory);
}

void ThirdPartyLoginDialog::setHostSwitchStarter(std::function<void()> starter)
{
    m_startHostSwitchTimer = std::move(starter);
}

// Must come before the dialog is shown, since it creates the page. Mode and type are set first
// because loadLoginPage picks the start address by type. Both re-send counters go back to zero, so
// a new run has its full number of tries.
void ThirdPartyLoginDialog::setLoginMode(int mode, int type)
{
    m_mode = mode;
    m_type = type;
    m_accessToken.clear();
    m_openid.clear();
    m_loginResends = 0;
    m_bindResends = 0;
    setTitle(type == 1 ? tr("Lb_LoginByQQ") : tr("Lb_LoginByWeChat"));
    loadLoginPage();
}

void ThirdPartyLoginDialog::setAutoLogin(bool autoLogin)
{
    m_autoLogin = autoLogin;
}

void ThirdPartyLoginDialog::execDialog()
{
    exec();
}

void ThirdPartyLoginDialog::loadLoginPage()
{
    // Every run gets a new view. Deleting the old one also ends its connection to slotUrlChanged,
    // so a page of an earlier run can no longer deliver a code.
    if (m_webView) {
        m_webView->setParent(nullptr);
        delete m_webView;
    }
    ProviderPageView *view = m_pageFactory(m_contentWidget);
    m_webView = view;
    view->show();
    // Connected before load, so that no address change of the new page is missed. The start page
    // itself is reported here too, but without a code it is ignored.
    connect(view, &ProviderPageView::urlChanged, this, &ThirdPartyLoginDialog::slotUrlChanged);
    view->load(ThirdPartyCallback::startPage(gHostAddress, m_type));
    m_pageLayout->addWidget(view);
}

// Called for each address the page reaches; those that give no valid code leave the dialog open.
// With a code the dialog closes first and the exchange goes on in the background, so later results
// reach the caller by signal and not through the end of execDialog.
void ThirdPartyLoginDialog::slotUrlChanged(const QUrl &url)
{
    const QString code = ThirdPartyCallback::codeFromCallback(url, gHostAddress, m_type);
    if (code.isEmpty())
        return;
    accept();
    QNetworkRequest request(ThirdPartyCallback::exchangeUrl(gHostAddress, m_type, code));
    // A stalled exchange is aborted after this time and then finishes as a failed transfer, which
    // handleExchangeReply drops.
    request.setTransferTimeout(kAccountRequestTimeoutMs);
    if (m_type != 0)
        m_qqManager.get(request);
    else
        m_weChatManager.get(request);
}

void ThirdPartyLoginDialog::onRequestWeChatOpenIdFinished(QNetworkReply *reply)
{
    handleExchangeReply(reply, QStringLiteral("wx"));
}

void ThirdPartyLoginDialog::onRequestQQOpenIdFinished(QNetworkReply *reply)
{
    handleExchangeReply(reply, QStringLiteral("qq"));
}

void ThirdPartyLoginDialog::handleExchangeReply(QNetworkReply *reply, const QString &typeWord)
{
    const AccountReplyOutcome result = readAccountReply(reply, false);
    // The dialog is closed by now; a failed exchange ends the run quietly.
    if (!result.transferOk || result.body.isEmpty() || !result.reply.isObject())
        return;
    const QJsonObject object = result.reply.object();
    const QString accessToken = jsonString(object, "access_token");
    const QString openid = jsonString(object, "openid");
    // A binding needs the number and code first, so token and openid are stored until
    // slotSetPhoneNumAndSmsCode picks them up. A login goes out with both left empty, and
    // requestThirdPartyLogin stores the pair itself.
    if (m_mode == 1) {
        m_accessToken = accessToken;
        m_openid = openid;
        showPhoneDialog(1);
        return;
    }
    requestThirdPartyLogin(typeWord, accessToken, openid, QString(), QString());
}

// Does not wait for the user: the dialog is only shown, and its answer arrives later in
// slotSetPhoneNumAndSmsCode.
void ThirdPartyLoginDialog::showPhoneDialog(int mode)
{
    m_phoneDialog->clearInputs();
    m_phoneDialog->setMode(mode);
    m_phoneDialog->show();
}

void ThirdPartyLoginDialog::requestThirdPartyLogin(const QString &typeWord, const QString &accessToken,
                                                   const QString &openid, const QString &phoneNumber,
                                                   const QString &smsCode)
{
    // Kept for a re-send after a failed transfer and for the second request of a new account,
    // which must carry the same pair.
    m_accessToken = accessToken;
    m_openid = openid;
    QString savedPhone, savedUser, savedPassword, savedToken;
    bool save = false;
    // Only the saved token is used here; the other four variables just take what the call returns.
    ConfigDBManager::getConfigManager()->getCurrentUserInfo(&savedPhone, &savedUser, &savedPassword, &savedToken,
                                                            &save);
    const QString bdVid = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::vid).toString();
    postSignedForm(&m_loginManager, QStringLiteral("/account.php"),
                   thirdPartyLoginParams(typeWord, accessToken, openid, phoneNumber, smsCode, bdVid, savedToken));
    m_startHostSwitchTimer();
}

void ThirdPartyLoginDialog::requestThirdPartyBind(const QString &typeWord, const QString &accessToken,
                                                  const QString &openid, const QString &phoneNumber,
                                                  const QString &smsCode)
{
    m_accessToken = accessToken;
    m_openid = openid;
    postSignedForm(&m_bindManager, QStringLiteral("/account.php"),
                   bindThirdPartyParams(typeWord, accessToken, openid, phoneNumber, smsCode));
}

// A failed or empty transfer switches the host and tries again. The counter goes 0, 1, 2, 3 over
// three re-sends, so the fourth failure in a row reports -200 and resets it. A reply with a body
// resets it as well, even when the service refuses the login.
void ThirdPartyLoginDialog::onRequestThirdPartyLoginFinished(QNetworkReply *reply)
{
    const AccountReplyOutcome result = readAccountReply(reply, false);
    if (!result.transferOk || result.body.isEmpty()) {
        switchHost();
        // A request of an earlier run may still fail after setLoginMode emptied the values.
        if (!m_accessToken.isEmpty() && !m_openid.isEmpty() && m_loginResends < kMaxResends) {
            ++m_loginResends;
            requestThirdPartyLogin(thirdLoginTypeWord(m_type), m_accessToken, m_openid, QString(), QString());
        } else {
            m_loginResends = 0;
            emit sigLoginError(-200, QStringLiteral("Network error"));
        }
        return;
    }
    m_loginResends = 0;
    parseLoginReply(result.body);
}

// Tells apart four results: a body that is no JSON object (-201), a refusal with the service's own
// code, a new account, and a finished login. Only the last one changes the user and the stored
// settings.
void ThirdPartyLoginDialog::parseLoginReply(const QByteArray &body)
{
    const WebApiReply reply = WebApiReply::parse(body);
    if (!reply.isObject()) {
        emit sigLoginError(-201, QStringLiteral("Parse error"));
        return;
    }
    if (!reply.isSuccess()) {
        emit sigLoginError(reply.rc(), errorCodeText(reply.rc()));
        return;
    }
    // The service sends the flag as text; a number there does not count.
    if (reply.object().value(QLatin1String("newaccount")).toString().toInt() == 1) {
        // Nothing is saved yet. The request sent after the phone dialog comes back through this
        // same method, then with the account's data.
        showPhoneDialog(0);
        return;
    }
    const QJsonObject data = reply.dataObject();
    UserManager *user = UserManager::getInstance();
    user->username = jsonString(data, "username");
    user->usertoken = jsonString(data, "usertoken");
    user->accesstoken = jsonString(data, "accesstoken");

    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QString savedPhone, savedUser, savedPassword, savedToken;
    bool save = false;
    // The phone number and save flag are read first and handed back unchanged, because the update
    // writes the whole record and this method takes neither from the reply.
    db->getCurrentUserInfo(&savedPhone, &savedUser, &savedPassword, &savedToken, &save);
    db->updateCurrentUserInfo(savedPhone, user->username, user->usertoken, user->accesstoken, save);

    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::autologin, m_autoLogin);
    config->setRodeConfig(ConfigKeys::Preference::lastlogintype, 0);
    // Emitted last, so that receivers find the user, the database record and the settings already
    // updated.
    emit sigLoginFinished();
}

// Re-sends like the login, with a counter of its own. A reply that is no JSON object counts as a
// network error (-200) but is not sent again; a refusal by the service is shown in a message box
// and emits no signal.
void ThirdPartyLoginDialog::onRequestThirdPartyBindFinished(QNetworkReply *reply)
{
    const AccountReplyOutcome result = readAccountReply(reply, false);
    if (!result.transferOk || result.body.isEmpty()) {
        switchHost();
        if (!m_accessToken.isEmpty() && !m_openid.isEmpty() && m_bindResends < kMaxResends) {
            ++m_bindResends;
            requestThirdPartyBind(thirdLoginTypeWord(m_type), m_accessToken, m_openid, QString(), QString());
        } else {
            m_bindResends = 0;
            emit sigLoginError(-200, QStringLiteral("Network error"));
        }
        return;
    }
    m_bindResends = 0;
    if (!result.reply.isObject()) {
        emit sigLoginError(-200, QStringLiteral("Network error"));
        return;
    }
    if (!result.reply.isSuccess()) {
        AccountDialogFrame::execMessageBox(this, errorCodeText(result.reply.rc()));
        return;
    }
    emit sigBindFinished();
}

// In login mode this is reached after a reply that reported a new account, in bind mode right
// after the exchange. Either way the token and openid are those stored by the earlier step.
void ThirdPartyLoginDialog::slotSetPhoneNumAndSmsCode(QString strPhoneNum, QString strSmsCode)
{
    const QString typeWord = thirdLoginTypeWord(m_type);
    if (m_mode == 1)
        requestThirdPartyBind(typeWord, m_accessToken, m_openid, strPhoneNum, strSmsCode);
    else
        requestThirdPartyLogin(typeWord, m_accessToken, m_openid, strPhoneNum, strSmsCode);
}
