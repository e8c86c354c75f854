#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The redeem-code requests of /userlisence.php and the readers of their
// replies: plain functions, so that tests drive them without widgets.

struct RedeemHistoryRecord
{
    QString lisence;
    QString guestuuid;
    QString subject;
    QString duration;
    QString paid_time;
};

struct RedeemHistoryPage
{
    int total = 0;
    QList<RedeemHistoryRecord> records;
};

// One code of a check reply.
struct RedeemCheckEntry
{
    enum Kind { Usable, Activated, Invalid };
    QString code;
    Kind kind = Usable;
    QString module;
    // The service says why an invalid code is: its time is over.
    bool expired = false;
};

namespace RedeemRequests {

constexpr int kPageSize = 8;
constexpr int kTimeoutMs = 15000;
// The five outcome lists of an exchange, always in this order.
enum ResultList { Success, NoStock, Fail, Activated, Invalid, ResultListCount };

const QString kSubjectBuyNew = QStringLiteral("buynew");
const QString kSubjectRenew = QStringLiteral("renew");

QStringList historyParams(int page);
QStringList checkParams(const QString &subject, const QStringList &codes);

// The lisence value of an exchange as the body carries it: a compact JSON
// array of strings.
QString compactCodeArray(const QStringList &codes);
// The same text as the service signs it: a backslash before every quote.
QString escapedCodeArray(const QStringList &codes);
// For renewals each element is "code-guestuuid".
QStringList renewPairs(const QStringList &codes, const QStringList &uuids);
// The signed body of activate_guest.
QByteArray activateBody(const QString &subject, const QStringList &codes, const QString &secret);
QByteArray activateBody(const QString &subject, const QStringList &codes);

QNetworkReply *post(QNetworkAccessManager *manager, const QByteArray &body);
QNetworkReply *post(QNetworkAccessManager *manager, const QStringList &params);

// Readers of the data of an rc 0 reply. Texts must be JSON strings: any other
// type reads as empty, and an empty text as the integer 0.
RedeemHistoryPage readHistory(const QJsonObject &reply);
int pageCount(int total);
// Entries without a code are left out; an "invalid" key makes a code invalid
// whatever its value; only the string "1" in "activated" marks a used code.
// A code is expired, and so invalid, when "expired" says so (1, "1" or true)
// or "invalid" holds the word "expired".
QList<RedeemCheckEntry> readCheck(const QJsonArray &data);
QList<QStringList> readActivateResult(const QJsonObject &data);

} // namespace RedeemRequests
