#pragma once

#include "lending/AuthorizationItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The lending requests of /authorize.php and the readers of their replies.
namespace AuthorizationRequests {

constexpr int kTimeoutMs = 15000;

// authorizedUser is sent only in account mode; days as typed.
QStringList authorizeParams(const QStringList &uuids, bool toAccount, const QString &authorizedUser,
                            const QString &daysText);
QStringList authListParams();
QStringList acceptParams(const QString &guestuuid);
QStringList refuseParams(const QStringList &uuids);
QStringList revertParams(const QStringList &uuids);
QStringList activationCodeParams(const QString &typedCodes);

// The typed codes trimmed, one a line, joined with "-".
QString authCodeValue(const QString &typedCodes);
// A typed number of days as sent: base-10, 0 when not a number.
QString expireDays(const QString &typed);

QNetworkReply *post(QNetworkAccessManager *manager, const QStringList &params);

struct AuthLists
{
    QList<AuthorizationItem> lentOut;
    QList<AuthorizationItem> borrowed;
};
AuthLists readAuthList(const QJsonObject &data);
// The guestuuids of the "success" and "fail" arrays of an authorize reply.
QStringList readAuthorizeIds(const QJsonObject &data, const char *key);
// Successes first, then failures, stably sorted by lower-cased code.
QList<AuthCodeResult> readActivationResults(const QJsonObject &data);

// One line of the export: RFC 4180 fields, so that a comma, quote or line
// break in a name stays inside its field.
QString csvField(const QString &text);
QString csvLine(const QStringList &fields);

} // namespace AuthorizationRequests
