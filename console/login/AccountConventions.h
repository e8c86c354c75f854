#pragma once

#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// Rules every account request of the login pages and account dialogs shares:
// the password hash, the masked phone number and the signed form POST.
namespace AccountConventions {
// Transfer time-out of every account request; a request that runs longer ends
// as a failed transfer.
inline constexpr int kRequestTimeoutMs = 15000;
// Re-sends of a login request after consecutive failed transfers before the
// page gives up with kNetworkErrorCode.
inline constexpr int kMaxLoginResends = 3;
inline constexpr int kNetworkErrorCode = -200;
inline constexpr int kParseErrorCode = -201;
// Shown as they stand, never translated.
inline constexpr char kNetworkErrorText[] = "Network error";
inline constexpr char kParseErrorText[] = "Parse error";
} // namespace AccountConventions

// config.ini [security] password_salt (its default when unset or empty).
QString accountPasswordSalt();
// The only form of a password that leaves the console or is kept: MD5 of the
// text exactly as typed followed by the salt.
QString hashAccountPassword(const QString &password);
QString hashAccountPassword(const QString &password, const QString &salt);

// First 3 characters, "****", last 4; an empty text stays empty.
QString maskPhoneNumber(const QString &phone);

// The keys of an SMS-code request; "check=1" asks that the number already
// belongs to an account.
QStringList smsCodeRequestParams(const QString &number, bool mustExist);

// The keys of a request made for the logged-in account: action, channel,
// username and the account's user token under "accesstoken", system.
QStringList sessionRequestParams(const QString &action);

// Signs the parameters and posts them to gHostAddress + gHostApiVersion + path
// with the transfer time-out. The reply belongs to the manager's receiver.
QNetworkReply *postAccountRequest(QNetworkAccessManager *manager, const QString &path, const QStringList &params);
QNetworkReply *sendSmsCodeRequest(QNetworkAccessManager *manager, const QString &number, bool mustExist);
