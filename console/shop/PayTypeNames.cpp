/*
 * Turns pay codes into translated names through one table that both functions walk.
 */
#include "shop/PayTypeNames.h"

#include <QCoreApplication>

namespace PayTypeNames {

namespace {
struct NamedPayType
{
    const char *code;
    const char *key;
};

// The macro only marks the keys for the translation tools. The lookup happens at each call, so
// after a language change the next call gives the new names.
const NamedPayType kNamedPayTypes[] = {
    {"wx_pay", QT_TRANSLATE_NOOP("PayTypeNames", "Lb_PayType_WeChat")},
    {"ali_pay", QT_TRANSLATE_NOOP("PayTypeNames", "Lb_PayType_Alipay")},
    // The phone's web page, which pays by either.
    {"h5_pay", QT_TRANSLATE_NOOP("PayTypeNames", "Lb_PayType_H5")},
};
} // namespace

QString shownName(const QString &payType)
{
    for (const NamedPayType &named : kNamedPayTypes) {
        if (payType == QLatin1String(named.code))
            return QCoreApplication::translate("PayTypeNames", named.key);
    }
    return payType;
}

QStringList knownNames()
{
    QStringList names;
    for (const NamedPayType &named : kNamedPayTypes)
        names << QCoreApplication::translate("PayTypeNames", named.key);
    return names;
}

} // namespace PayTypeNames
