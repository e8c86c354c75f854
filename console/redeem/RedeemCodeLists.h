#pragma once

#include "redeem/RedeemRequests.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <functional>

class ItemInfo;
class QFontMetrics;

// The codes of the two redeem pages as plain lists, so that their sorting and
// the pairing of renewal codes with phones can be tested without widgets.
namespace RedeemCodeLists {

// Non-empty lines, Windows line ends counted as "\n"; blanks are kept.
QStringList codeLines(const QString &text);
// text without every line equal to code.
QString withoutLine(const QString &text, const QString &code);
void removeDuplicates(QStringList &codes);

// Why a code shown greyed cannot be used.
enum class Unusable { No, Used, NotValid, OtherPackage, NoPhoneListed, RenewalCode, Expired, NewPhoneCode };
// The reason in the user's words; empty for a usable code.
QString reasonText(Unusable why);

// A code as the log shows it: its first letters only, never more than half,
// since an unused code is worth what it buys.
QString loggedCode(const QString &code);
// The log's line for the codes a check found unusable on the page of
// subject, with their reasons; empty when every code is usable.
QString checkLogLine(const QString &subject, const QStringList &codes, const std::function<Unusable(const QString &)> &why);

// What became of one code of an exchange, in the user's words: the phone
// it renewed, or why it was not used, under the phone it was paired with.
struct ExchangeOutcome
{
    // "name (id)" of the phone the code was paired with; empty when none.
    QString phone;
    // Why the code was not used; for a code used without a known phone, that
    // it was.
    QString reason;
    bool failed = false;
    // The phone, then the reason on a line of its own.
    QString text() const;
};
// phone: the phone the code was paired with, null when none or unknown.
ExchangeOutcome exchangeOutcome(RedeemRequests::ResultList list, const ItemInfo *phone);
// The outcome as a cell room pixels wide shows it: a long phone name or id
// shortened by whole characters to end in "…" within the room; the reason of
// a failed code whole after it, for the cell to wrap.
QString shownOutcome(const ExchangeOutcome &outcome, const QFontMetrics &metrics, int room);
// The result's heading: "Redeemed" only when no code failed.
QString exchangeHeading(const QList<QStringList> &results);
// The log's line for an exchange some of whose codes were not used; empty
// when all were. codePhones: the phone each code was paired with.
QString exchangeLogLine(const QString &subject, const QList<QStringList> &results,
                        const QMap<QString, QString> &codePhones);

// The new-phone page: a check adds to the lists.
struct NewPhoneCodes
{
    QStringList usable;
    QStringList activated;
    QStringList invalid;
    // Codes of invalid that the service calls expired.
    QStringList expired;
    // Codes of invalid that a renewal check accepts: they belong on the
    // renewal page.
    QStringList renewal;

    void add(const QList<RedeemCheckEntry> &entries);
    // The codes of entries worth a renewal check: invalid, but not expired.
    static QStringList otherPageCandidates(const QList<RedeemCheckEntry> &entries);
    // Takes the renewal check of codes this page found invalid.
    void markRenewalCodes(const QList<RedeemCheckEntry> &entries);
    // Duplicates removed; usable, activated, then invalid.
    QStringList all();
    // 1 usable, 0 already used, -1 invalid.
    int state(const QString &code) const;
    Unusable why(const QString &code) const;
    void remove(const QString &code);
};

// The renewal page: usable codes of the chosen package are paired, in order,
// with the selected phones in display order.
struct RenewalCodes
{
    QStringList matched;
    QStringList unmatched;
    QStringList invalid;
    // The reason of each code in invalid.
    QHash<QString, Unusable> reasons;
    // Codes a new-phone check accepts: they belong on the new-phone page.
    // Kept across classify, which sorts the same check again.
    QStringList newPhone;

    // Sorts a check reply again; module is that of the listed phones, empty
    // when none are listed (then no code is usable).
    void classify(const QList<RedeemCheckEntry> &entries, const QString &module);
    // Takes the new-phone check of codes this page found not valid.
    void markNewPhoneCodes(const QList<RedeemCheckEntry> &entries);
    // Codes of invalid that only a new-phone check could explain.
    QStringList notValid() const;
    // Pairs the first selectedCount usable codes, paired ones first.
    void pair(int selectedCount);
    QStringList all() const;
    Unusable why(const QString &code) const;
    void remove(const QString &code);
    // Empties the lists; newPhone stays for the next sorting of the check.
    void clear();
};

} // namespace RedeemCodeLists
