/*
 * Builds a style sheet by text replacement, first the colour placeholders and then the resource
 * prefixes, reading the colours from the configuration on each call.
 */
#include "widgets/QssTheme.h"

#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

namespace {
const QString kColourGroup = QStringLiteral("QssColor");
} // namespace

QString qssColor(const QString &key)
{
    return getRGBAString(RodeResourceConfig::getInstance()->getConfig(kColourGroup, key).toString());
}

QString getFinalQss(QString qss)
{
    const QStringList keys = RodeResourceConfig::getInstance()->getAllKeys(kColourGroup);
    for (const QString &key : keys)
        qss.replace(QStringLiteral("$(") + key + QLatin1Char(')'), qssColor(key), Qt::CaseInsensitive);
    // ":/a.png" becomes ":/Default_a.png".
    qss.replace(QStringLiteral(":/"), QStringLiteral(":/%1_").arg(QStringLiteral("Default")), Qt::CaseSensitive);
    return qss;
}
