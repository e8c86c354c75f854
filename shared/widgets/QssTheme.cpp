#include "widgets/QssTheme.h"

#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

QString getFinalQss(QString qss)
{
    auto *theme = RodeResourceConfig::getInstance();
    const QString group = QStringLiteral("QssColor");
    const QStringList keys = theme->getAllKeys(group);
    for (const QString &key : keys) {
        const QString colour = getRGBAString(theme->getConfig(group, key).toString());
        qss.replace(QStringLiteral("$(") + key + QLatin1Char(')'), colour, Qt::CaseInsensitive);
    }
    qss.replace(QStringLiteral(":/"), QStringLiteral(":/%1_").arg(QStringLiteral("Default")), Qt::CaseSensitive);
    return qss;
}
