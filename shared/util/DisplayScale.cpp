#include "util/DisplayScale.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {
constexpr double kBaseDpi = 96.0;

// Scale of each monitor as a DPI-unaware process sees it; filled once at
// start-up and never cleared.
QMutex scaleMapMutex;
QMap<MonitorHandle, float> &screenScaleMap()
{
    static QMap<MonitorHandle, float> map;
    return map;
}

// Wider than any screen: a width read from config.ini is kept within it, so
// that its 16:9 height stays a number.
constexpr int kMaxConfiguredWidth = 16384;

int configuredWidth(int width)
{
    return qBound(0, width, kMaxConfiguredWidth);
}

int roundHalfAwayFromZero(double value)
{
    return int(std::lround(value));
}

// Even height of a 16:9 picture of the given width.
int height16x9(int width)
{
    const int height = width * 16 / 9;
    return height % 2 ? height + 1 : height;
}

void sizeFromScreen(int &mode, int &width, int &height)
{
    int available = 0;
    if (!SystemPlatform::instance()->primaryAvailableHeight(&available)) {
        mode = 0;
        width = 480;
        height = 854;
        return;
    }
    // Room left for the phone picture below the title bar and the toolbar.
    const int h = (available * 17) / 18 - 2 - roundHalfAwayFromZero(31 * gScale);
    const int w = h * 9 / 16;
    if (w > 480) {
        mode = 0;
        width = 480;
        height = 854;
    } else if (w > 320) {
        mode = 1;
        width = 320;
        height = 568;
    } else {
        mode = 2;
        width = w;
        height = h;
    }
}
} // namespace

void checkScreenDpi()
{
    const int scaleMode = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::scale_mode).toInt();

    QList<float> scales;
    {
        QMutexLocker lock(&scaleMapMutex);
        QMap<MonitorHandle, float> &map = screenScaleMap();
        for (const MonitorRecord &monitor : SystemPlatform::instance()->monitors()) {
            if (!monitor.infoAvailable || monitor.logicalWidth <= 0)
                continue;
            if (!monitor.settingsAvailable)
                break;
            map.insert(monitor.handle, float(monitor.physicalWidth) / float(monitor.logicalWidth));
        }
        scales = map.values();
    }
    win32_SetProcessDpiAware(dpiAwarenessFor(scaleMode, scales));
}

PROCESS_DPI_AWARENESS dpiAwarenessFor(int scaleMode, const QList<float> &monitorScales)
{
    if (scaleMode == 2)
        return PROCESS_DPI_UNAWARE;
    if (scaleMode != 0)
        return PROCESS_PER_MONITOR_DPI_AWARE;
    // Monitors of different scales: let the system stretch the windows.
    for (float scale : monitorScales) {
        if (std::fabs(scale - monitorScales.first()) > 0.01f)
            return PROCESS_DPI_UNAWARE;
    }
    return PROCESS_PER_MONITOR_DPI_AWARE;
}

bool win32_SetProcessDpiAware(PROCESS_DPI_AWARENESS level)
{
    const bool accepted = SystemPlatform::instance()->setProcessDpiAwareness(level);
    // Qt must not scale a second time; the older QT_DEVICE_PIXEL_RATIO says the
    // same but makes Qt warn at every start.
    qputenv("QT_SCALE_FACTOR", "1");
    return accepted;
}

float getScreenScaleByGetDeviceCaps(MonitorHandle monitor)
{
    QMutexLocker lock(&scaleMapMutex);
    return screenScaleMap().value(monitor, 1.0f);
}

double winDpiScale()
{
    return SystemPlatform::instance()->logicalDpiX() / kBaseDpi;
}

float getScaleFactor()
{
    if (!gDefinedScale.isEmpty()) {
        bool ok = false;
        const float defined = gDefinedScale.toFloat(&ok);
        // A zero, negative or infinite scale would draw nothing usable.
        if (ok && std::isfinite(defined) && defined > 0)
            return defined;
    }
    const double s = winDpiScale();
    if (s > 2)
        return 3;
    if (s > 1.5)
        return 2;
    if (s > 1.25)
        return 1.5;
    if (s > 1)
        return 1.25;
    return 1;
}

QString adjusteResourcePath(const QString &path)
{
    QString result = path;
    return result.replace(QStringLiteral(":/"), QStringLiteral(":/Default_%2x/").arg(gScale));
}

int getFontFactor()
{
    return roundHalfAwayFromZero((gScale - 1) * 12);
}

void getPreferredSize(int &mode, int &width, int &height)
{
    using namespace ConfigKeys;
    RodeConfig *config = RodeConfig::getInstance();
    const QString group = QString::fromLatin1(kPreferenceGroup);
    const QString widthKey = QString::fromLatin1(Preference::defaultWidth.key);
    const QString heightKey = QString::fromLatin1(Preference::defaultHeight.key);
    bool modeConverts = false;
    mode = config->getRodeConfig(Preference::windowMode).toInt(&modeConverts);

    if (mode == -1) {
        // Settings of an older version kept only a width.
        const int oldWidth = configuredWidth(config->getRodeConfig(group, widthKey, 0).toInt());
        const int oldHeight = config->getRodeConfig(group, heightKey, 0).toInt();
        if (oldHeight == 0 && oldWidth > 0) {
            width = oldWidth;
            height = height16x9(oldWidth);
            if (oldWidth == 320)
                mode = 1;
            else if (oldWidth != 480)
                mode = 2;
            if (mode == 1 || mode == 2)
                return;
        }
    }
    if (!modeConverts)
        return sizeFromScreen(mode, width, height);

    if (mode == 0) {
        width = 480;
        height = 854;
        return;
    }
    if (mode == 1) {
        width = 320;
        height = 568;
        return;
    }

    bool ok = false;
    const int customWidth = config->getRodeConfig(group, widthKey, -1).toInt(&ok);
    if (!ok || customWidth == -1)
        return sizeFromScreen(mode, width, height);
    int customHeight = config->getRodeConfig(group, heightKey, -1).toInt(&ok);
    if (!ok || customHeight == -1)
        customHeight = height16x9(configuredWidth(customWidth));
    width = configuredWidth(customWidth);
    height = customHeight;
    if (mode == -1)
        return sizeFromScreen(mode, width, height);
}

quint16 nativeLanguageDetect()
{
    return SystemPlatform::instance()->userUiLanguageId();
}

int languageCodeForLocale(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Chinese: return locale.country() == QLocale::China ? 11 : 1;
    case QLocale::Korean: return 3;
    case QLocale::German: return 4;
    case QLocale::Japanese: return 5;
    case QLocale::French: return 6;
    case QLocale::Russian: return 7;
    case QLocale::Spanish: return 8;
    case QLocale::Portuguese: return 9;
    case QLocale::Croatian: return 10;
    case QLocale::Serbian: return 12;
    case QLocale::Italian: return 13;
    case QLocale::Czech: return 14;
    case QLocale::Thai: return 15;
    case QLocale::Indonesian: return 16;
    case QLocale::Polish: return 17;
    case QLocale::Turkish: return 18;
    case QLocale::Ukrainian: return 19;
    case QLocale::Arabic: return 20;
    case QLocale::Vietnamese: return 21;
    case QLocale::Persian: return 22;
    case QLocale::Filipino: return 23;
    default: return 2;
    }
}

int initLanguage()
{
    return languageCodeForLocale(QLocale::system());
}

void adjustDependentConfig()
{
    if (hostLanguage == 0xFFFFFFFFu)
        hostLanguage = quint32(initLanguage());
}

int scaledPixels(double designPixels)
{
    return int(designPixels * gScale);
}
