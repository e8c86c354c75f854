#include "shell/ConsoleUtils.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "platform/DesktopWindows.h"
#include "shell/ConsoleServices.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/Rand15.h"
#include "util/AppFolder.h"
#include "util/SharedHelpers.h"
#include "util/TimerThread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QRegion>
#include <QScreen>
#include <QVariant>
#include <QWidget>

bool isPhoneNumber(const QString &text)
{
    return text.size() == 11 && text.startsWith(QLatin1Char('1'));
}

QByteArray randomString(int count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Rand15 generator(quint32(QDateTime::currentSecsSinceEpoch()));
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text.append(alphabet[generator.next() % 62]);
    return text;
}

QString instanceSuffix()
{
    static QMutex mutex;
    static QString suffix;
    QMutexLocker lock(&mutex);
    if (suffix.isEmpty()
        && RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::multi_open).toBool())
        suffix = QString::fromLatin1(randomString(8));
    return suffix;
}

bool isRectOffScreen(const QRect &rect)
{
    if (rect.right() < rect.left() || rect.bottom() < rect.top())
        return true;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect))
            return false;
    }
    return true;
}

bool isRectObscured(const QRect &rect, quintptr stopWindow)
{
    if (isRectOffScreen(rect))
        return true;
    QRegion left(rect);
    for (const StackedWindow &window : DesktopWindows::instance()->topLevelWindows()) {
        if (stopWindow != 0 && window.id == stopWindow)
            break;
        if (!window.visible || window.minimized || window.ownProcess || window.clickThrough
            || window.fullyTransparent)
            continue;
        QRegion cover(window.rect);
        if (window.hasRegion) {
            if (window.region.isEmpty())
                continue;
            cover = window.region.translated(window.rect.topLeft());
        }
        left -= cover;
        if (left.isEmpty())
            return true;
    }
    return left.isEmpty();
}

bool isScreenRectObscured(const QRect &rect)
{
    quintptr stop = 0;
    if (gMainWindow && gMainWindow->widget())
        stop = quintptr(gMainWindow->widget()->winId());
    return isRectObscured(rect, stop);
}

bool isSmallScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return false;
    const QRect geometry = screens.first()->geometry();
    return qMin(geometry.width(), geometry.height()) <= 800;
}

void removeStrayConfigFiles()
{
    const QString folder = AppFolder::path();
    const QString own = QStringLiteral("config.ini");
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        // The name only: a folder path that happens to contain the word must not
        // take every file with it.
        const QString name = file.fileName();
        if (name.contains(own) && name != own)
            QFile::remove(file.absoluteFilePath());
    }
}

void openLinkUrl(const QString &text)
{
    QString rest = text;
    rest.remove(QStringLiteral("link://"));
    const QStringList parts = rest.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const int panel = parts.value(0).toInt();
    auto *bus = MessageCenter::defaultCenter();
    if (panel == 2) {
        if (parts.size() < 2)
            return;
        const int page = parts.at(1).toInt();
        if (page != 0 && ConsoleServices::instance()->userName().isEmpty())
            return;
        QVariant argument(QVariantList{page});
        bus->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
        return;
    }
    QVariant argument(panel);
    bus->InvokeModuleServiceByMessage("SELECT_PANEL", &argument);
}

void startHostSwitchTimer()
{
    auto *timer = new TimerThread(5000);
    QObject::connect(timer, &TimerThread::onTimeout, qApp, [] {
        // A login that succeeded meanwhile keeps the address that worked.
        if (ConsoleServices::instance()->userName().isEmpty())
            switchHost();
    });
    timer->start();
}
