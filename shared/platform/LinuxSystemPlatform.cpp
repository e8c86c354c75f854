/*
 * Answers questions about the machine from Qt and the system locale: screen sizes, DPI, language,
 * kernel version and processor. Calls that need screens go through guiApp() first, so a program
 * without a QGuiApplication gets an empty list, a default or false. Language and version are split
 * into a thin member that fetches the system's value and a static function that does the work on
 * its argument. The one piece of state is the awareness level, an atomic that threads may set and
 * read without a lock.
 */
#include "platform/LinuxSystemPlatform.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

namespace {
constexpr double kSystemBaseDpi = 96.0;

QGuiApplication *guiApp()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

// The sub-language sits above the ten bits of the primary language, as in a Windows language id:
// primary 0x0c with sub 0x01 gives 0x040c.
constexpr quint16 makeLanguageId(quint16 primary, quint16 sub)
{
    return quint16((sub << 10) | primary);
}

// Primary language ids and the sub-language each language is usually given.
struct LanguageId
{
    QLocale::Language language;
    quint16 primary;
    quint16 sub;
};

// Croatian and Serbian share primary 0x1a, so only the sub-language tells them apart. Chinese and
// Portuguese have no row because languageIdForLocale settles them before it searches here.
constexpr LanguageId kLanguageIds[] = {
    {QLocale::Arabic, 0x01, 0x01},     {QLocale::Czech, 0x05, 0x01},   {QLocale::German, 0x07, 0x01},
    {QLocale::English, 0x09, 0x01},    {QLocale::Spanish, 0x0a, 0x03}, {QLocale::French, 0x0c, 0x01},
    {QLocale::Italian, 0x10, 0x01},    {QLocale::Japanese, 0x11, 0x01}, {QLocale::Korean, 0x12, 0x01},
    {QLocale::Polish, 0x15, 0x01},     {QLocale::Russian, 0x19, 0x01}, {QLocale::Croatian, 0x1a, 0x01},
    {QLocale::Serbian, 0x1a, 0x09},    {QLocale::Thai, 0x1e, 0x01},    {QLocale::Turkish, 0x1f, 0x01},
    {QLocale::Indonesian, 0x21, 0x01}, {QLocale::Ukrainian, 0x22, 0x01}, {QLocale::Persian, 0x29, 0x01},
    {QLocale::Vietnamese, 0x2a, 0x01}, {QLocale::Filipino, 0x64, 0x01},
};
} // namespace

QList<MonitorRecord> LinuxSystemPlatform::monitors() const
{
    QList<MonitorRecord> records;
    QGuiApplication *app = guiApp();
    if (!app)
        return records;
    // The lambda fills records by reference, which is sound on another thread only because the
    // blocking call below keeps this frame alive until it has run. The GUI thread must be
    // processing events and must not be waiting for the caller, or neither goes on.
    auto read = [&records] {
        for (QScreen *screen : QGuiApplication::screens()) {
            MonitorRecord record;
            record.handle = reinterpret_cast<MonitorHandle>(screen);
            record.logicalWidth = screen->geometry().width();
            record.physicalWidth = qRound(screen->geometry().width() * screen->devicePixelRatio());
            record.workArea = screen->availableGeometry();
            records.append(record);
        }
    };
    // Screens come and go on the GUI thread; other threads ask it.
    if (QThread::currentThread() == app->thread())
        read();
    else
        QMetaObject::invokeMethod(app, read, Qt::BlockingQueuedConnection);
    return records;
}

bool LinuxSystemPlatform::setProcessDpiAwareness(int level)
{
    // A level outside 0 to 2 is refused and the one stored earlier stays.
    if (level < 0 || level > 2)
        return false;
    m_dpiAwareness.store(level);
    return true;
}

double LinuxSystemPlatform::logicalDpiX() const
{
    if (!guiApp() || !QGuiApplication::primaryScreen())
        return kSystemBaseDpi;
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

bool LinuxSystemPlatform::primaryAvailableHeight(int *height) const
{
    // On false *height is left as it was, so the caller needs a value of its own.
    if (!guiApp() || !QGuiApplication::primaryScreen())
        return false;
    *height = QGuiApplication::primaryScreen()->availableGeometry().height();
    return true;
}

quint16 LinuxSystemPlatform::userUiLanguageId() const
{
    return languageIdForLocale(QLocale::system());
}

quint16 LinuxSystemPlatform::languageIdForLocale(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        switch (locale.country()) {
        case QLocale::China: return makeLanguageId(0x04, 0x02);
        case QLocale::HongKong: return makeLanguageId(0x04, 0x03);
        case QLocale::Singapore: return makeLanguageId(0x04, 0x04);
        case QLocale::Macau: return makeLanguageId(0x04, 0x05);
        // Any other territory, Taiwan among them, gets sub-language 0x01, which makes 0x0404.
        default: return makeLanguageId(0x04, 0x01);
        }
    case QLocale::English:
        return makeLanguageId(0x09, locale.country() == QLocale::UnitedKingdom ? 0x02 : 0x01);
    case QLocale::Portuguese:
        return makeLanguageId(0x16, locale.country() == QLocale::Portugal ? 0x02 : 0x01);
    default:
        break;
    }
    for (const LanguageId &id : kLanguageIds) {
        if (id.language == locale.language())
            return makeLanguageId(id.primary, id.sub);
    }
    // A language without a row falls back to US English, 0x0409.
    return makeLanguageId(0x09, 0x01);
}

bool LinuxSystemPlatform::osVersionNumbers(int *major, int *minor, int *build) const
{
    return parseKernelRelease(QSysInfo::kernelVersion(), major, minor, build);
}

bool LinuxSystemPlatform::parseKernelRelease(const QString &release, int *major, int *minor, int *build)
{
    // The third number is optional: "6.1" matches with an empty last capture, whose toInt() gives
    // a build of 0. The pattern is anchored only at the start, so a suffix such as "-13-amd64" is
    // ignored.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(release);
    if (!match.hasMatch())
        return false;
    *major = match.captured(1).toInt();
    *minor = match.captured(2).toInt();
    *build = match.captured(3).toInt();
    return true;
}

bool LinuxSystemPlatform::runningOn64BitSystem() const
{
    // This is the architecture of the running system, not the one the program was built for; names
    // such as "x86_64" and "arm64" both contain the digits.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

QString LinuxSystemPlatform::osCaption() const
{
    return QSysInfo::prettyProductName();
}
