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
    // The same cut across: a window wider than the screen hides its own
    // minimise, maximise and close buttons.
    if (result.size.width() >= availableGeometry.width() - 39)
        result.size.setWidth(availableGeometry.width() - 40);
    result.minimumHeight = qMin(result.minimumHeight, result.size.height());
    return result;
}

QSize consoleLeastLogicalSize()
{
    return QSize(906, 651);
}

double consoleScaleForArea(double scale, const QSize &available)
{
    const QSize least = consoleLeastLogicalSize();
    auto fits = [&](double s) {
        return int(least.width() * s) <= available.width() && int(least.height() * s) <= available.height();
    };
    if (fits(scale))
        return scale;
    for (double step : {3.0, 2.0, 1.5, 1.25}) {
        if (step < scale && fits(step))
            return step;
    }
    return 1.0;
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
