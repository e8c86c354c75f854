/*
 * Sets the process-wide scale, resource configuration and application font for widget tests,
 * keeping the font family so that repeated calls load the file only once.
 */
#include "WidgetTestEnv.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace {
QString g_family;
}

bool WidgetTestEnv::setUp()
{
    gScale = 1.0;
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));
    if (g_family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        if (id < 0)
            return false;
        // With no family in the file, value(0) gives an empty string: setUp() then returns false
        // and a later call tries again.
        g_family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    QFont font(g_family);
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    return !g_family.isEmpty();
}

QString WidgetTestEnv::fontFamily()
{
    return g_family;
}
