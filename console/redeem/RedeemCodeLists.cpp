#include "redeem/RedeemCodeLists.h"

#include "batch_dialogs/ProfileCodes.h"

#include <QCoreApplication>

namespace RedeemCodeLists {

QStringList codeLines(const QString &text)
{
    return ProfileCodes::splitLines(text);
}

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
    case Unusable::No:
        break;
    }
    return QString();
}

static Unusable unusableKind(RedeemCheckEntry::Kind kind)
{
    return kind == RedeemCheckEntry::Activated ? Unusable::Used : Unusable::NotValid;
}

void NewPhoneCodes::add(const QList<RedeemCheckEntry> &entries)
{
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind == RedeemCheckEntry::Invalid)
            invalid.append(entry.code);
        else if (entry.kind == RedeemCheckEntry::Activated)
            activated.append(entry.code);
        else
            usable.append(entry.code);
    }
}

void NewPhoneCodes::markRenewalCodes(const QList<RedeemCheckEntry> &entries)
{
    for (const RedeemCheckEntry &entry : entries) {
        if (entry.kind == RedeemCheckEntry::Usable && invalid.contains(entry.code) && !renewal.contains(entry.code))
            renewal.append(entry.code);
    }
}

QStringList NewPhoneCodes::all()
{
    usable.removeDuplicates();
    activated.removeDuplicates();
    invalid.removeDuplicates();
    QStringList out = usable + activated + invalid;
    out.removeDuplicates();
    return out;
}

int NewPhoneCodes::state(const QString &code) const
{
    if (usable.contains(code))
        return 1;
    return activated.contains(code) ? 0 : -1;
}

Unusable NewPhoneCodes::why(const QString &code) const
{
    if (usable.contains(code))
        return Unusable::No;
    if (activated.contains(code))
        return Unusable::Used;
    return renewal.contains(code) ? Unusable::RenewalCode : Unusable::NotValid;
}

void NewPhoneCodes::remove(const QString &code)
{
    usable.removeAll(code);
    activated.removeAll(code);
    invalid.removeAll(code);
    renewal.removeAll(code);
}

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
        if (entry.kind != RedeemCheckEntry::Usable)
            reasons.insert(entry.code, unusableKind(entry.kind));
        else
            reasons.insert(entry.code, module.isEmpty() ? Unusable::NoPhoneListed : Unusable::OtherPackage);
    }
}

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

QStringList RenewalCodes::all() const
{
    return matched + unmatched + invalid;
}

Unusable RenewalCodes::why(const QString &code) const
{
    return invalid.contains(code) ? reasons.value(code, Unusable::NotValid) : Unusable::No;
}

void RenewalCodes::remove(const QString &code)
{
    matched.removeAll(code);
    unmatched.removeAll(code);
    invalid.removeAll(code);
    reasons.remove(code);
}

void RenewalCodes::clear()
{
    matched.clear();
    unmatched.clear();
    invalid.clear();
    reasons.clear();
}

} // namespace RedeemCodeLists
