/*
 * Prepares the application's look: loadStyle opens the colour table, settles gScale, picks the
 * sheet for the display scale and hands it to applyStyleSheetFile, which fills in the colours. The
 * table has to be opened before the sheet is installed.
 */
#include "widgets/AppStyle.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "widgets/QssTheme.h"

#include <QApplication>
#include <QDebug>
#include <QFile>

QString styleSheetPath(float scale)
{
    // Seven digits are all a float holds: 1.1f reads "1.1", not its double expansion.
    return QStringLiteral(":/Default_%1x/themes/style.css").arg(QString::number(double(scale), 'g', 7));
}

bool applyStyleSheetFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        qDebug() << "loadStyle style file" << path << " not exist !";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "loadStyle style file:" << path << " open failed !";
        return false;
    }
    // Cleared only once the file is open, so a missing or unreadable file leaves the current sheet
    // in place.
    qApp->setStyleSheet(QString());
    QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    qApp->setStyleSheet(getFinalQss(QString::fromUtf8(bytes)));
    return true;
}

bool loadStyle()
{
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));

    gScale = getScaleFactor();
    // With the setting off, gScale is 1 and pixel sizes stay unscaled.
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::use_gscale).toBool())
        gScale = 1;

    // The sheet follows the display scale even when the pixel sizes do not.
    return applyStyleSheetFile(styleSheetPath(getScaleFactor()));
}
