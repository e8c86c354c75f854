/*
 * Sorts redeem codes by the answers of a check and words the results for the console and the log.
 * NewPhoneCodes gathers answers with add(); RenewalCodes builds its lists anew with classify() and
 * then splits the fitting codes with pair(). Both can refine a plain "not valid": the codes from
 * otherPageCandidates() or notValid() are put to the other kind of check, and its answers go to
 * markRenewalCodes() or markNewPhoneCodes(). The exchange functions read result lists indexed by
 * RedeemRequests::ResultList. Log lines carry codes only as loggedCode() shortens them.
 */
#include "redeem/RedeemCodeLists.h"

#include "batch_dialogs/ProfileCodes.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/LentPhones.h"
#include "phone_model/PhoneManager.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace RedeemCodeLists {

QStringList codeLines(const QString &text)
{
    return ProfileCodes::splitLines(text);
}

// Only lines equal to the whole code go; the others, empty ones included, keep their order.
QString withoutLine(const QString &text, const QString &code)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(code);
    return lines.join(QLatin1Char('\n'));
}

void removeDuplicates(QStringList &codes)
{
    codes.removeDuplicates();
}

QString reasonText(Unusable why)
{
    // Without a default label, a compiler that checks enum switches can point out a value missing
    // here. Unusable::No ends in the empty string.
    switch (why) {
    case Unusable::Used:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeUsed");
    case Unusable::NotValid:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeNotValid");
    case Unusable::OtherPackage:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeOtherPackage");
    case Unusable::NoPhoneListed:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeNoPhoneListed");
    case Unusable::RenewalCode:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeForRenewals");
    case Unusable::Expired:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeExpired");
    case Unusable::NewPhoneCode:
        return QCoreApplication::translate("RedeemCodeLists", "Lb_RedeemCodeForNewPhones");
    case Unusable::No:
        break;
    }
    return QString();
}

namespace {
// The log's words, which stay English whatever the console shows.
QString unusableLogWord(Unusable why)
{
    switch (why) {
    case Unusable::Used:
        return QStringLiteral("already used");
    case Unusable::NotValid:
        return QStringLiteral("not valid");
    case Unusable::OtherPackage:
        return QStringLiteral("for another package");
    case Unusable::NoPhoneListed:
        return QStringLiteral("no phone listed");
    case Unusable::RenewalCode:
        return QStringLiteral("a renewal code");
    case Unusable::Expired:
        return QStringLiteral("expired");
    case Unusable::NewPhoneCode:
        return QStringLiteral("a new-phone code");
    case Unusable::No:
        break;
    }
    return QStringLiteral("usable");
}

// Meant for entries that are not usable, since a usable one would also come out as NotValid or
// Expired. Activated goes before the expired flag.
Unusable unusableOfEntry(const RedeemCheckEntry &entry)
{
    if (entry.kind == RedeemCheckEntry::Activated)
        return Unusable::Used;
    return entry.expired ? Unusable::Expired : Unusable::NotValid;
}

QString exchangePhoneLine(const ItemInfo &phone)
{
    return QStringLiteral("%1 (%2)").arg(phone.nametag, phone.guestuuid);
}
} // namespace

// Shows at most four characters and never more than half of the code: twelve characters
// "ABCDEFGHIJKL" become "ABCD***", and "ABCDE" becomes "AB***".
QString loggedCode(const QString &code)
{
    return code.left(qMin(4, code.size() / 2)) + QStringLiteral("***");
}

// Gives an empty string when no code is refused, so the caller can tell that there is nothing to
// log. With one expired code out of three, the line says "1 of 3 codes not usable" and then names
// the shortened code and "expired".
QString checkLogLine(const QString &subject, const QStringList &codes, const std::function<Unusable(const QString &)> &why)
{
    QStringList refused;
    for (const QString &code : codes) {
        const Unusable reason = why(code);
        if (reason != Unusable::No)
            refused << loggedCode(code) + QLatin1Char(' ') + unusableLogWord(reason);
    }
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("redeem check (%1): %2 of %3 codes not usable: %4")
        .arg(subject)
        .arg(refused.size())
        .arg(codes.size())
        .arg(refused.join(QStringLiteral(", ")));
}

// The line break appears only between two parts that are both there.
QString ExchangeOutcome::text() const
{
    if (phone.isEmpty() || reason.isEmpty())
        return phone + reason;
    return phone + QLatin1Char('\n') + reason;
}

// phone is null when the code was not used on a listed phone. A success with a phone then shows
// the phone line alone, and one without a phone shows the success text, so the outcome has text
// either way.
ExchangeOutcome exchangeOutcome(RedeemRequests::ResultList list, const ItemInfo *phone)
{
    ExchangeOutcome outcome;
    outcome.phone = phone ? exchangePhoneLine(*phone) : QString();
    if (list == RedeemRequests::Success) {
        if (!phone)
            outcome.reason = QCoreApplication::translate("RedeemResultDialog", "Lb_ActivateSuccess");
        return outcome;
    }
    outcome.failed = true;
    switch (list) {
    case RedeemRequests::NoStock:
        outcome.reason = QCoreApplication::translate("RedeemResultDialog", "Lb_NoStockFailed");
        break;
    case RedeemRequests::Fail:
        // The service renews a lent phone for its owner only, whatever it
        // calls the failure.
        outcome.reason = phone && phone->isLentToAccount()
            ? QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemResultLent")
            : QCoreApplication::translate("RedeemResultDialog", "Lb_ActivateFailed");
        break;
    case RedeemRequests::Activated:
        outcome.reason = QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemResultUsed");
        break;
    // Success has returned above, so this takes the failures without a text of their own.
    default:
        outcome.reason = QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemResultNotValid");
        break;
    }
    return outcome;
}

// A failure shortens only the phone line and keeps the reason whole, so that the user can still
// read why. A success from exchangeOutcome() is a single line and is shortened as a whole.
QString shownOutcome(const ExchangeOutcome &outcome, const QFontMetrics &metrics, int room)
{
    room = qMax(0, room);
    if (!outcome.failed)
        return metrics.elidedText(outcome.text(), Qt::ElideRight, room);
    if (outcome.phone.isEmpty())
        return outcome.reason;
    return metrics.elidedText(outcome.phone, Qt::ElideRight, room) + QLatin1Char('\n') + outcome.reason;
}

QString exchangeHeading(const QList<QStringList> &results)
{
    int failed = 0;
    // Counts from NoStock on, which relies on Success standing before the failure lists. Two codes
    // used and one failed give the "partly" heading, none used and one failed "not finished", and
    // empty results "finished".
    for (int list = RedeemRequests::NoStock; list < results.size(); ++list)
        failed += results.at(list).size();
    if (failed == 0)
        return QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemFinished");
    return results.value(RedeemRequests::Success).isEmpty()
        ? QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemNotFinished")
        : QCoreApplication::translate("RedeemResultDialog", "Lb_RedeemPartlyFinished");
}

QString exchangeLogLine(const QString &subject, const QList<QStringList> &results,
                        const QMap<QString, QString> &codePhones)
{
    // Indexed by ResultList, so the words must stay in the order of that enum.
    static const char *const kWords[RedeemRequests::ResultListCount] = {"used", "out of stock", "failed",
                                                                        "already used", "not valid"};
    QStringList failed;
    int codes = 0;
    // Bounded by both counts: results may hold fewer lists than the enum has, and a longer one
    // must not read past kWords.
    for (int list = RedeemRequests::Success; list < results.size() && list < RedeemRequests::ResultListCount; ++list) {
        codes += results.at(list).size();
        // Used codes count towards the total but are not named.
        if (list == RedeemRequests::Success)
            continue;
        for (const QString &code : results.at(list)) {
            QString entry = loggedCode(code) + QLatin1Char(' ') + QLatin1String(kWords[list]);
            // A code missing from codePhones looks up an empty id; the phone is named only when
            // findItem() returns one.
            if (const ItemInfo *phone = PhoneManager::getInstance()->findItem(codePhones.value(code))) {
                entry += QStringLiteral(" on ") + LentPhones::phoneName(*phone);
                if (phone->isLentToAccount())
                    entry += QStringLiteral(", lent to this account by another");
            }
            failed << entry;
        }
    }
    if (failed.isEmpty())
        return QString();
    return QStringLiteral("redeem exchange (%1): %2 of %3 codes not used: %4")
        .arg(subject)
        .arg(failed.size())
        .arg(codes)
        .arg(failed.join(QStringLiteral("; ")));
}

// Adds to what earlier calls left, so a code may stand in a list twice or in two lists until all()
// or the order of tests in state() and why() settles it.
void NewPhoneCodes::add(const QList<RedeemCheckEntry> &entries)
{
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind == RedeemCheckEntry::Invalid) {
            invalid.append(entry.code);
            // all() does not clean expired, so a repeated code is kept out here.
            if (entry.expired && !expired.contains(entry.code))
                expired.append(entry.code);
        } else if (entry.kind == RedeemCheckEntry::Activated)
            activated.append(entry.code);
        else
            usable.append(entry.code);
    }
}

// Expired codes are left out: their reason is known and the other check need not be asked.
QStringList NewPhoneCodes::otherPageCandidates(const QList<RedeemCheckEntry> &entries)
{
    QStringList codes;
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind == RedeemCheckEntry::Invalid && !entry.expired)
            codes.append(entry.code);
    }
    return codes;
}

// Takes answers of the renewal check. A code counts only if that check finds it usable and it is
// still in invalid here, so answers for codes removed in the meantime have no effect.
void NewPhoneCodes::markRenewalCodes(const QList<RedeemCheckEntry> &entries)
{
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind == RedeemCheckEntry::Usable && invalid.contains(entry.code) && !renewal.contains(entry.code))
            renewal.append(entry.code);
    }
}

// Not const, because it also removes repeats from the three lists. The last pass handles a code
// that stands in two of them: usable A, B and invalid B, C give A, B, C.
QStringList NewPhoneCodes::all()
{
    usable.removeDuplicates();
    activated.removeDuplicates();
    invalid.removeDuplicates();
    QStringList out = usable + activated + invalid;
    out.removeDuplicates();
    return out;
}

// Gives the numbers the chips use as "valid". Usable wins over the other lists, and a code in no
// list counts as -1.
int NewPhoneCodes::state(const QString &code) const
{
    if (usable.contains(code))
        return 1;
    return activated.contains(code) ? 0 : -1;
}

// Tests usable and activated in the same order as state(), so that a chip's colour value and its
// reason agree. Expired goes before renewal.
Unusable NewPhoneCodes::why(const QString &code) const
{
    if (usable.contains(code))
        return Unusable::No;
    if (activated.contains(code))
        return Unusable::Used;
    if (expired.contains(code))
        return Unusable::Expired;
    return renewal.contains(code) ? Unusable::RenewalCode : Unusable::NotValid;
}

void NewPhoneCodes::remove(const QString &code)
{
    usable.removeAll(code);
    activated.removeAll(code);
    invalid.removeAll(code);
    expired.removeAll(code);
    renewal.removeAll(code);
}

// Puts each entry either into unmatched or into invalid with a reason. Earlier pairs are dropped
// by clear(), so pair() has to run afterwards. For module "A", a usable code of module "A" fits
// and one of "B" is OtherPackage; with an empty module no code fits and the usable ones get
// NoPhoneListed.
void RenewalCodes::classify(const QList<RedeemCheckEntry> &entries, const QString &module)
{
    clear();
    for (const RedeemCheckEntry &entry : entries) {
        const bool fits = entry.kind == RedeemCheckEntry::Usable && !module.isEmpty() && entry.module == module;
        if (fits) {
            unmatched.append(entry.code);
            continue;
        }
        invalid.append(entry.code);
        // A usable code here failed only on its module. For the rest, newPhone recalls what an
        // earlier markNewPhoneCodes() learned, so the finer reason survives a new classification.
        if (entry.kind == RedeemCheckEntry::Usable)
            reasons.insert(entry.code, module.isEmpty() ? Unusable::NoPhoneListed : Unusable::OtherPackage);
        else if (unusableOfEntry(entry) == Unusable::NotValid && newPhone.contains(entry.code))
            reasons.insert(entry.code, Unusable::NewPhoneCode);
        else
            reasons.insert(entry.code, unusableOfEntry(entry));
    }
}

// Has to follow classify(), which sets the NotValid reasons this replaces. Codes with another
// reason, such as Expired, keep it.
void RenewalCodes::markNewPhoneCodes(const QList<RedeemCheckEntry> &entries)
{
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind != RedeemCheckEntry::Usable || reasons.value(entry.code) != Unusable::NotValid)
            continue;
        if (!newPhone.contains(entry.code))
            newPhone.append(entry.code);
        reasons.insert(entry.code, Unusable::NewPhoneCode);
    }
}

// Codes already marked as new-phone codes have another reason by then and so are not returned for
// a second check.
QStringList RenewalCodes::notValid() const
{
    QStringList codes;
    for (const QString &code : invalid) {
        if (reasons.value(code) == Unusable::NotValid && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

// Joins both lists before splitting them again, so it can be called whenever the selection
// changes. The matched codes come first and thus keep their place: matched A, B and unmatched C
// with one phone selected give matched A and unmatched B, C; with five selected all three are
// matched. A negative count is taken as 0.
void RenewalCodes::pair(int selectedCount)
{
    unmatched = matched + unmatched;
    matched.clear();
    unmatched.removeDuplicates();
    invalid.removeDuplicates();
    const int paired = qMin(qMax(selectedCount, 0), unmatched.size());
    matched = unmatched.mid(0, paired);
    unmatched = unmatched.mid(paired);
}

// Removes no repeats itself and relies on pair() for that, which cleans the fitting codes and the
// invalid ones separately.
QStringList RenewalCodes::all() const
{
    return matched + unmatched + invalid;
}

// A code that is not in invalid gives No, even one in no list at all, unlike NewPhoneCodes::why(),
// which answers NotValid there. An invalid code without a stored reason counts as NotValid.
Unusable RenewalCodes::why(const QString &code) const
{
    return invalid.contains(code) ? reasons.value(code, Unusable::NotValid) : Unusable::No;
}

// Forgets the newPhone entry too, so a code entered again is classified without the old finding.
void RenewalCodes::remove(const QString &code)
{
    matched.removeAll(code);
    unmatched.removeAll(code);
    invalid.removeAll(code);
    reasons.remove(code);
    newPhone.removeAll(code);
}

// Leaves newPhone alone: classify() starts with this call and still needs those findings.
void RenewalCodes::clear()
{
    matched.clear();
    unmatched.clear();
    invalid.clear();
    reasons.clear();
}

} // namespace RedeemCodeLists
