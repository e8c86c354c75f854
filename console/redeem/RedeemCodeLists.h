#pragma once

#include "redeem/RedeemRequests.h"

#include <QHash>
#include <QStringList>

// The codes of the two redeem pages as plain lists, so that their sorting and
// the pairing of renewal codes with phones can be tested without widgets.
namespace RedeemCodeLists {

// Non-empty lines, Windows line ends counted as "\n"; blanks are kept.
QStringList codeLines(const QString &text);
// text without every line equal to code.
QString withoutLine(const QString &text, const QString &code);
void removeDuplicates(QStringList &codes);

// Why a code shown greyed cannot be used.
enum class Unusable { No, Used, NotValid, OtherPackage, NoPhoneListed, RenewalCode };
// The reason in the user's words; empty for a usable code.
QString reasonText(Unusable why);

// The new-phone page: a check adds to the lists.
struct NewPhoneCodes
{
    QStringList usable;
    QStringList activated;
    QStringList invalid;
    // Codes of invalid that a renewal check accepts: they belong on the
    // renewal page.
    QStringList renewal;

    void add(const QList<RedeemCheckEntry> &entries);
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

    // Sorts a check reply again; module is that of the listed phones, empty
    // when none are listed (then no code is usable).
    void classify(const QList<RedeemCheckEntry> &entries, const QString &module);
    // Pairs the first selectedCount usable codes, paired ones first.
    void pair(int selectedCount);
    QStringList all() const;
    Unusable why(const QString &code) const;
    void remove(const QString &code);
    void clear();
};

} // namespace RedeemCodeLists
