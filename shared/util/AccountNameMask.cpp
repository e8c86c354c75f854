#include "util/AccountNameMask.h"

#include <QUrl>
#include <QStringList>

namespace {
// The masked form of a mobile number shows seven digits: only a number of
// eleven or more keeps at least four of them hidden.
bool maskableAsMobileNumber(const QString &name)
{
    if (name.size() < 11)
        return false;
    for (const QChar c : name) {
        if (!c.isDigit())
            return false;
    }
    return true;
}
} // namespace

QString maskedPhoneNumber(const QString &phone)
{
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

QString maskedAccountName(const QString &name)
{
    if (maskableAsMobileNumber(name))
        return maskedPhoneNumber(name);
    const int kept = qMin(3, int(name.size()) / 3);
    if (kept == 0)
        return QStringLiteral("***");
    return name.left(kept) + QStringLiteral("***") + name.right(kept);
}

QString maskedLink(const QUrl &link)
{
    if (!link.hasQuery())
        return link.toDisplayString();
    const QString key = QStringLiteral("username=");
    QStringList items = link.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (QString &item : items) {
        if (!item.startsWith(key))
            continue;
        const QString name = QUrl::fromPercentEncoding(item.mid(key.size()).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
        item = key + QString::fromLatin1(QUrl::toPercentEncoding(maskedAccountName(name), "*"));
    }
    QUrl shown(link);
    shown.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return shown.toDisplayString();
}
