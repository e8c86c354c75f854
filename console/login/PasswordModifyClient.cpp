/*
 * Posts a phone number, a password hash and an SMS code to the account page, and turns each reply
 * into one sigFinished. The reply comes back through the manager's finished signal, and
 * sigFinished carries no mark of the send() it answers.
 */
#include "login/PasswordModifyClient.h"

#include "login/AccountConventions.h"
#include "login/AccountReplyResult.h"
#include "util/SharedHelpers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

PasswordModifyClient::PasswordModifyClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &PasswordModifyClient::onReply);
}

QStringList PasswordModifyClient::params(const QString &phone, const QString &passwordHash, const QString &smsCode,
                                         bool setPassword)
{
    QStringList keys{QStringLiteral("action=forgotpassword"), QStringLiteral("channel=") + getChannel(),
                     QStringLiteral("password=") + passwordHash, QStringLiteral("phonenumber=") + phone,
                     QStringLiteral("smscode=") + smsCode, QStringLiteral("system=windows")};
    // A first password goes out under the same action as a reset; this extra key is the only
    // difference between the two requests.
    if (setPassword)
        keys << QStringLiteral("resettoken=0");
    return keys;
}

void PasswordModifyClient::send(const QString &phone, const QString &passwordHash, const QString &smsCode,
                                bool setPassword)
{
    postAccountRequest(m_manager, QStringLiteral("/account.php"), params(phone, passwordHash, smsCode, setPassword));
}

void PasswordModifyClient::onReply(QNetworkReply *reply)
{
    const AccountReplyResult result = AccountReplyResult::take(reply);
    // Success is passed on as 0 whatever code the reply holds, so a listener can test for 0 alone.
    emit sigFinished(result.isSuccess() ? 0 : result.code, result.text);
}
