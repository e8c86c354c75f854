#include "util/SharedHelpers.h"

#include "config/DevodGlobals.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "platform/SystemPlatform.h"
#include "util/AppFolder.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {
const char kDefaultChannel[] = "7c8b0000";
} // namespace

QString readChannelFile(const QString &filePath)
{
    QString channel;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        channel = QString::fromLocal8Bit(file.readLine());
        channel.remove(QLatin1Char(' '))
            .remove(QLatin1Char('"'))
            .remove(QLatin1Char('\n'))
            .remove(QLatin1Char('\r'));
    }
    if (channel.isEmpty())
        channel = QLatin1String(kDefaultChannel);
    return channel;
}

QString getChannel()
{
    static const QString channel = readChannelFile(AppFolder::filePath(QStringLiteral("channel.ini")));
    return channel;
}

void switchHost()
{
    if (gHostList.isEmpty())
        return;
    const int at = gHostList.indexOf(gHostAddress);
    const int next = (at < 0 || at + 1 >= gHostList.size()) ? 0 : at + 1;
    gHostAddress = gHostList.at(next);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::host, gHostAddress);
}

QString getScreenshotFolder(const QString &subFolder)
{
    QString folder = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::screenshot_folder).toString();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = AppFolder::dataFilePath(QStringLiteral("Screenshot"));
    if (!subFolder.isEmpty())
        folder += QLatin1Char('/') + subFolder;
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

bool supportFeature(int features, int feature, int filter)
{
    return (filter == -1 || (feature & filter) != 0) && (features & feature) != 0;
}

void exitApp(unsigned int exitCode)
{
    std::_Exit(static_cast<int>(exitCode));
}

ImeContext disableIME(ImeContext *savedContext, WId window, bool disable)
{
    if (!savedContext)
        return 0;
    InputMethodContexts *contexts = InputMethodContexts::instance();
    if (disable) {
        if (*savedContext != 0)
            return *savedContext;
        *savedContext = contexts->associateContext(window, 0);
        return *savedContext;
    }
    if (*savedContext == 0)
        return 0;
    const ImeContext had = contexts->associateContext(window, *savedContext);
    *savedContext = 0;
    return had;
}

long long getTimestamp(int unit)
{
    long long perSecond = 0;
    switch (unit) {
    case 1: perSecond = 1; break;
    case 2: perSecond = 1000; break;
    case 3: perSecond = 1000000; break;
    default: return -1;
    }
    const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
    const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceOrigin).count();
    return nanoseconds / (1000000000LL / perSecond);
}

int getWindowsVersion()
{
    int major = 0;
    int minor = 0;
    int build = 0;
    if (!SystemPlatform::instance()->osVersionNumbers(&major, &minor, &build))
        return 0;
    return major * 10 + minor;
}

bool is64BitProcess()
{
    // A race only asks the same question twice.
    static std::atomic<int> cached{-1};
    int answer = cached.load();
    if (answer < 0) {
        answer = SystemPlatform::instance()->runningOn64BitSystem() ? 1 : 0;
        cached.store(answer);
    }
    return answer == 1;
}

void ConvertToWideChar(const char *src, wchar_t *dst)
{
    if (!src || !dst)
        return;
    const QString text = QString::fromLocal8Bit(src, static_cast<int>(std::strlen(src)));
    text.toWCharArray(dst);
}

int ConvertToMultiByte(const wchar_t *src, char *dst, int dstSize)
{
    if (!src || !dst || dstSize <= 0)
        return 0;
    const QByteArray utf8 = QString::fromWCharArray(src, static_cast<int>(std::wcslen(src))).toUtf8();
    int count = qMin(utf8.size(), dstSize);
    // Cut at a character boundary: never leave a lead byte without its continuation.
    if (count < utf8.size()) {
        while (count > 0 && (static_cast<unsigned char>(utf8.at(count)) & 0xC0) == 0x80)
            --count;
    }
    std::memcpy(dst, utf8.constData(), static_cast<size_t>(count));
    return count;
}
