#include "batch_dialogs/BatchAppTheme.h"

#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

namespace BatchAppTheme {

QString color(const char *key)
{
    return getRGBAString(
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QString::fromLatin1(key)).toString());
}

} // namespace BatchAppTheme
