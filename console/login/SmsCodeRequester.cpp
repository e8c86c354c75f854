/*
 * Checks a number, posts the request for a code and reports each reply as sigCodeSent or
 * sigCodeFailed. The two constructor flags hold for the object's whole life: one goes along with
 * each request, the other starts the host switch timer after it.
 */
#include "login/SmsCodeRequester.h"

#include "login/AccountConventions.h"
#include "login/AccountReplyResult.h"
#include "shell/ConsoleUtils.h"
#include "util/SharedHelpers.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

SmsCodeRequester::SmsCodeRequester(bool mustExist, bool startsHostSwitch, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_mustExist(mustExist)
    , m_startsHostSwitch(startsHostSwitch)
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &SmsCodeRequester::onReply);
}

SmsCodeRequester::NumberCheck SmsCodeRequester::checkNumber(const QString &number)
{
    // Empty is kept apart from malformed so that a caller can show a different tip for each, as
    // PasswordWidget does.
    if (number.isEmpty())
        return NumberEmpty;
    return isPhoneNumber(number) ? NumberOk : NumberInvalid;
}

QString SmsCodeRequester::invalidNumberTip()
{
    return QCoreApplication::translate("QObject", "Tips_PleaseInputCorrectPhoneNumber");
}

bool SmsCodeRequester::request(const QString &number)
{
    if (checkNumber(number) != NumberOk)
        return false;
    sendSmsCodeRequest(m_manager, number, m_mustExist);
    if (m_startsHostSwitch)
        startHostSwitchTimer();
    return true;
}

void SmsCodeRequester::onReply(QNetworkReply *reply)
{
    const AccountReplyResult result = AccountReplyResult::take(reply);
    if (result.isSuccess()) {
        emit sigCodeSent();
        return;
    }
    // A refusal by the service leaves the host alone. The switch comes before the signal, so
    // listeners run after it.
    if (result.outcome == AccountReplyResult::TransferFailed)
        switchHost();
    emit sigCodeFailed(result.text);
}
