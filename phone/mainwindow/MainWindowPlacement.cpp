/*
 * Computes the phone window's first size and place and applies them. The phone's data and the
 * saved settings are gathered into one input record, the screens into a list, and a plain geometry
 * function turns both into a placement. The resulting scale is written back before the window is
 * touched.
 */
#include "mainwindow/MainWindow.h"

#include "config/CustomConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QList<ScreenArea> screenAreas()
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(ScreenArea{screen->geometry(), screen->availableGeometry()});
    return areas;
}
} // namespace

void MainWindow::adjustWindowGeometry(int mode)
{
    // Rotation and toolbar changes (modes 0 and 2) come with the orientation work.
    VMInfo *info = VMInfo::get();
    // Without the phone's data there is nothing to place.
    if (mode != 1 || !info)
        return;
    CustomConfig *settings = CustomConfig::getInstance();
    PhoneWindowStartInput in;
    in.phoneWidth = info->phoneWidth;
    in.phoneHeight = info->phoneHeight;
    in.scale = info->sizeFactor;
    in.rotation = int(info->orientation);
    in.saveWindowSize = settings->value(QStringLiteral("save_window_size"), false).toBool();
    in.lastWindowPos = QPoint(settings->value(QStringLiteral("last_window_x"), 0).toInt(),
                              settings->value(QStringLiteral("last_window_y"), 0).toInt());
    in.margin = m_margin;
    in.titleHeight = m_titleButtonHeight;
    in.toolbarWidth = info->toolbarSize;

    const PhoneWindowPlacement placement = phoneWindowStartGeometry(in, screenAreas());
    // Input maps through the scale: it must be the one the picture is shown at.
    info->sizeFactor = placement.scale;
    // In full screen the scale is still updated, but the window keeps its geometry.
    if (isFullSrc())
        return;
    setGeometry(placement.window);
    // Equal minimum and maximum size keep the window at the computed size.
    setFixedSize(placement.window.size());
}
