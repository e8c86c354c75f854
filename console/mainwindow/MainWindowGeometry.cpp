#include "mainwindow/MainWindowGeometry.h"

#include "widgets/BorderHitTest.h"

MainWindowSize mainWindowStartSize(const QRect &screenGeometry, const QRect &availableGeometry, double scale)
{
    const bool small = qMin(screenGeometry.width(), screenGeometry.height()) <= 800;
    MainWindowSize result;
    if (small) {
        result.size = QSize(int(1140 * scale), int(664 * scale));
        result.minimumHeight = int(404 * scale);
    } else {
        result.size = QSize(int(1356 * scale), int(792 * scale));
        result.minimumHeight = int(470 * scale);
    }
    if (result.size.height() >= availableGeometry.height() - 39)
        result.size.setHeight(availableGeometry.height() - 40);
    return result;
}

int mainWindowHitTest(const QPoint &pos, const QSize &windowSize, double scale, const QList<int> &enabled,
                      const QPoint &gripTopLeft)
{
    const QRect grip(gripTopLeft, QPoint(windowSize.width() - 1, windowSize.height() - 1));
    return borderHitTest(pos, windowSize, scale, enabled, grip);
}

PageButtonLayout pageButtonLayout(const QSize &button, const QSize &pixmap, const QSize &text, double scale)
{
    const int W = button.width();
    const int H = button.height();
    const int iw = pixmap.width();
    const int ih = pixmap.height();
    const int tw = text.width();
    const int th = text.height();
    PageButtonLayout layout;
    layout.pixmapPos = QPoint(int((W - iw - tw - 5 * scale) / 2), (H - ih) / 2);
    const int textX = int((W + iw - tw + 5 * scale) / 2);
    layout.textRect = QRect(textX, (H - th) / 2, W - textX, th);
    return layout;
}
