/*
 * Resolves links against the service's address, opens those that pass the check, and reads one
 * text colour from the theme's configuration.
 */
#include "login/ServiceLinks.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

#include <QDesktopServices>

QUrl serviceLinkUrl(const QString &link)
{
    const QUrl url = QUrl(gHostAddress + QLatin1Char('/')).resolved(QUrl(link));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

bool openServiceLink(const QString &link)
{
    const QUrl url = serviceLinkUrl(link);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

QString themeTextColor()
{
    return getRGBAString(
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("text_theme_color")).toString());
}
