#pragma once

#include "account/ProviderPageView.h"
#include "account/SetPhoneNumberDialog.h"
#include "widgets/RodeBaseDialog.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QVBoxLayout;

// Login with a WeChat or QQ account, and binding one to the logged-in account.
// The provider's authorisation runs on the service's web pages shown in the
// dialog; once the page comes back to the service with an authorisation code
// the dialog closes, exchanges the code for the provider's token and openid,
// and sends the login or bind request. A new provider account (login) or a
// binding first asks the phone dialog for a number and an SMS code.
class ThirdPartyLoginDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // Consecutive re-sends after failed transfers before the run gives up.
    static constexpr int kMaxResends = 3;

    explicit ThirdPartyLoginDialog(QWidget *parent);

    // mode 0 login, 1 bind; type 0 WeChat, 1 QQ. Starts a fresh run.
    void setLoginMode(int mode, int type);
    void setAutoLogin(bool autoLogin);
    void execDialog();

    // Tests show pages without a web engine; the web engine's page otherwise.
    void setPageFactory(ProviderPageFactory factory);
    // Tests count the delayed host switches instead of starting their threads.
    void setHostSwitchStarter(std::function<void()> starter);
    ProviderPageView *pageView() const { return m_webView; }
    SetPhoneNumberDialog *phoneDialog() const { return m_phoneDialog; }

    void requestThirdPartyLogin(const QString &typeWord, const QString &accessToken, const QString &openid,
                                const QString &phoneNumber, const QString &smsCode);
    void requestThirdPartyBind(const QString &typeWord, const QString &accessToken, const QString &openid,
                               const QString &phoneNumber, const QString &smsCode);

signals:
    void sigLoginError(int iResult, QString infoString);
    void sigLoginFinished();
    void sigBindFinished();

public slots:
    void slotUrlChanged(const QUrl &url);
    void slotSetPhoneNumAndSmsCode(QString strPhoneNum, QString strSmsCode);
    void onRequestWeChatOpenIdFinished(QNetworkReply *reply);
    void onRequestQQOpenIdFinished(QNetworkReply *reply);
    void onRequestThirdPartyLoginFinished(QNetworkReply *reply);
    void onRequestThirdPartyBindFinished(QNetworkReply *reply);

private:
    void loadLoginPage();
    void handleExchangeReply(QNetworkReply *reply, const QString &typeWord);
    void parseLoginReply(const QByteArray &body);
    void showPhoneDialog(int mode);

    qint32 m_mode = 0;
    qint32 m_type = 0;
    bool m_autoLogin = false;
    QString m_accessToken;
    QString m_openid;
    // Re-sends since the last reply that came through.
    int m_loginResends = 0;
    int m_bindResends = 0;
    QPointer<ProviderPageView> m_webView;
    QPointer<SetPhoneNumberDialog> m_phoneDialog;
    QVBoxLayout *m_pageLayout = nullptr;
    ProviderPageFactory m_pageFactory;
    std::function<void()> m_startHostSwitchTimer;
    QNetworkAccessManager m_weChatManager;
    QNetworkAccessManager m_qqManager;
    QNetworkAccessManager m_loginManager;
    QNetworkAccessManager m_bindManager;
};
