#pragma once

#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The parameter lists of the account dialogs' signed requests, as the
// "key=value" texts of the plain signing form, in the order they are gathered
// (the signing sorts them). The logged-in account's name and token come from
// UserManager.

// A transfer that neither finishes nor fails within this time is aborted and
// reported as a failed transfer.
constexpr int kAccountRequestTimeoutMs = 15000;

// The SMS-code request of /sendsms.php; check asks the service to refuse a
// number that belongs to no account.
QStringList smsCodeParams(const QString &phoneNumber, bool check);

// thirdLoginType "all", "qq", "wx", or empty to leave the key out.
QStringList rebindPhoneParams(const QString &oldCode, const QString &newPhone, const QString &newCode,
                              const QString &thirdLoginType);
QStringList destroyAccountParams(const QString &smsCode);
// providerType 1 is QQ, anything else WeChat.
QStringList unbindThirdPartyParams(const QString &smsCode, int providerType);
// lastToken is left out when empty; bdVid is always sent.
QStringList thirdPartyLoginParams(const QString &typeWord, const QString &providerToken, const QString &openid,
                                  const QString &phoneNumber, const QString &smsCode, const QString &bdVid,
                                  const QString &lastToken);
QStringList bindThirdPartyParams(const QString &typeWord, const QString &providerToken, const QString &openid,
                                 const QString &phoneNumber, const QString &smsCode);

// "wx" for WeChat (0), "qq" for QQ (1).
QString thirdLoginTypeWord(int providerType);

// Signs the texts and posts them as a form to gHostAddress + gHostApiVersion + path.
QNetworkReply *postSignedForm(QNetworkAccessManager *manager, const QString &path, const QStringList &params,
                              int timeoutMs = kAccountRequestTimeoutMs);
