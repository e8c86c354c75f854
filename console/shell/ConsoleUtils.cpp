/*
 * Turns rental times into text and colour, tells whether a screen rectangle can be seen, and does
 * small shared chores such as link dispatch and clean-up of the configuration folder. For an
 * expired tile, expiredTileLines takes its wording from formatRemainingTime, and expiredTileRows
 * then fits the lines to the width. isScreenRectObscured supplies the console's own window as the
 * stop for isRectObscured, which asks isRectOffScreen first. The instance suffix is the one value
 * kept between calls, behind a mutex.
 */
#include "shell/ConsoleUtils.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "platform/DesktopWindows.h"
#include "shell/ConsoleServices.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/Rand15.h"
#include "util/AppFolder.h"
#include "util/OwnerThread.h"
#include "util/SharedHelpers.h"
#include "util/TimerThread.h"
#include "util/UiHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QRegion>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {
QString qobjectText(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

// "Lb_Days"/"Lb_Hours"/"Lb_Minutes" of the largest unit that is at least 1.
QString largestUnit(qint64 seconds, bool days)
{
    if (days && seconds / 86400 >= 1)
        return qobjectText("Lb_Days").arg(seconds / 86400);
    if (seconds / 3600 >= 1)
        return qobjectText("Lb_Hours").arg(seconds / 3600);
    // Minutes are the last resort and may be 0: 59 seconds left gives 0, 3,599 seconds gives 59.
    return qobjectText("Lb_Minutes").arg((seconds % 3600) / 60);
}
} // namespace

void formatRemainingTime(qint64 current, qint64 end, qint64 destroy, QString &text, QColor &color)
{
    if (end >= current) {
        const qint64 d = end - current;
        const qint64 days = d / 86400;
        const qint64 hours = d / 3600;
        // With 183,600 seconds left, days is 2 and hours is 51, the whole span in hours; taking
        // off 24 * 2 leaves the 3 hours shown after the days.
        if (days >= 1) {
            text = QString::number(days) + qobjectText("Lb_Day");
            // Past a hundred days the hours say nothing and cost the column its room.
            if (days < 100 && hours - 24 * days > 0)
                text += qobjectText("Lb_Hours").arg(hours - 24 * days);
            text = text.trimmed();
            if (days < RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::leftday_warning).toInt())
                color = themeColor("warning_color");
        } else {
            text = largestUnit(d, false);
            color = themeColor("error_color");
        }
        return;
    }
    // Reached only once the rental has ended, so a destroy time that lies before the end does not
    // matter while the phone is still rented.
    if (current >= destroy) {
        text = qobjectText("Lb_Destroyed");
        color = QColor(Qt::darkGray);
        return;
    }
    text = qobjectText("Lb_TimeToDestory").arg(largestUnit(destroy - current, true));
    color = QColor(Qt::gray);
}

QStringList expiredTileLines(qint64 current, qint64 end, qint64 destroy)
{
    // The same condition under which formatRemainingTime reports a destroyed phone, so below this
    // point the second line is a time.
    if (end < current && current >= destroy)
        return {QCoreApplication::translate("PreviewItem", "Lb_DataDeleted")};
    QString remaining;
    QColor unused;
    formatRemainingTime(current, end, destroy, remaining, unused);
    return {QCoreApplication::translate("PreviewItem", "Lb_DataSaveToCloud"), remaining};
}

QStringList expiredTileRows(const QStringList &lines, const QFontMetrics &metrics, int room)
{
    QStringList rows = lines;
    // Two lines already fill both rows, so only a lone line may be split.
    if (lines.size() == 1 && metrics.horizontalAdvance(lines.first()) > room) {
        const QString &text = lines.first();
        // Tries spaces from the right until the part before one fits: "aaa bbb ccc" with room for
        // five equally wide characters tries 7, then 3, giving "aaa" and "bbb ccc". The cut > 0
        // test also keeps cut - 1 from becoming -1, which lastIndexOf takes as the end of the text
        // and would start the search over.
        int cut = text.lastIndexOf(QLatin1Char(' '));
        while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > room)
            cut = text.lastIndexOf(QLatin1Char(' '), cut - 1);
        if (cut > 0)
            rows = QStringList{text.left(cut), text.mid(cut + 1)};
    }
    // Shortens a second row that is still too long, and a lone line with no usable space.
    for (QString &row : rows)
        row = metrics.elidedText(row, Qt::ElideRight, room);
    return rows;
}

ItemInfo *getStoragePhone()
{
    DEVOD_ASSERT_GUI_THREAD();
    PhoneManager *model = PhoneManager::getInstance();
    QList<QList<ItemInfo *>> groups;
    for (GroupInfo *group : model->groupList())
        groups << group->phones;
    return chooseStoragePhone(model->storagePhone, groups);
}

bool isPhoneNumber(const QString &text)
{
    return text.size() == 11 && text.startsWith(QLatin1Char('1'));
}

QByteArray randomString(int count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Rand15 generator{quint32(QDateTime::currentSecsSinceEpoch())};
    QByteArray text;
    // 62 is the alphabet's 26 + 26 + 10 characters; the closing zero byte is never picked.
    for (int i = 0; i < count; ++i)
        text.append(alphabet[generator.next() % 62]);
    return text;
}

QString instanceSuffix()
{
    static QMutex mutex;
    static QString suffix;
    QMutexLocker lock(&mutex);
    // Only a text that was made is kept: while multi_open is off the suffix stays empty and the
    // setting is read again at the next call.
    if (suffix.isEmpty()
        && RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::multi_open).toBool())
        suffix = QString::fromLatin1(randomString(8));
    return suffix;
}

bool isRectOffScreen(const QRect &rect)
{
    // QRect's right edge is left + width - 1, so a width of 0 puts it one below left and counts as
    // off screen, while a width of 1 passes.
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
    // What is still uncovered; each window takes its part away. Stopping at stopWindow relies on
    // the list running from the top of the stack down.
    QRegion left(rect);
    for (const StackedWindow &window : DesktopWindows::instance()->topLevelWindows()) {
        // Under a window manager's frames the console's window is inside one.
        if (window.holds(stopWindow))
            break;
        if (!window.visible || window.minimized || window.ownProcess || window.clickThrough
            || window.fullyTransparent)
            continue;
        QRegion cover(window.rect);
        // A shaped window hides only its region, which is relative to the window's corner and so
        // is moved to screen coordinates. An empty region hides nothing.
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
    // winId() gives the widget a native window if it has none yet.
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
    // The shorter side decides, so a rotated screen counts the same: 1280x800 and 800x1280 are
    // small, 1920x1080 is not.
    return qMin(geometry.width(), geometry.height()) <= 800;
}

void removeStrayConfigFiles()
{
    const QString folder = AppFolder::configPath();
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
        // Page 0 opens for anybody; other pages need a logged-in user.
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
    // With the application as context, the check runs on its thread and not on the timer's.
    QObject::connect(timer, &TimerThread::onTimeout, QCoreApplication::instance(), [] {
        // A login that succeeded meanwhile keeps the address that worked.
        if (ConsoleServices::instance()->userName().isEmpty())
            switchHost();
    });
    timer->start();
}
