#include "redeem/RedeemCodeLists.h"

#include "batch_dialogs/ProfileCodes.h"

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

void NewPhoneCodes::remove(const QString &code)
{
    usable.removeAll(code);
    activated.removeAll(code);
    invalid.removeAll(code);
}

void RenewalCodes::classify(const QList<RedeemCheckEntry> &entries, const QString &module)
{
    clear();
    for (const RedeemCheckEntry &entry : entries) {
        const bool fits = entry.kind == RedeemCheckEntry::Usable && !module.isEmpty() && entry.module == module;
        (fits ? unmatched : invalid).append(entry.code);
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

void RenewalCodes::remove(const QString &code)
{
    matched.removeAll(code);
    unmatched.removeAll(code);
    invalid.removeAll(code);
}

void RenewalCodes::clear()
{
    matched.clear();
    unmatched.clear();
    invalid.clear();
}

} // namespace RedeemCodeLists
