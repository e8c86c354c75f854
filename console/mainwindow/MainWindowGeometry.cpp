#include "mainwindow/MainWindowGeometry.h"

#include "widgets/RodeBaseDialog.h"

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
    const int x = pos.x();
    const int y = pos.y();
    const int w = windowSize.width();
    const int h = windowSize.height();
    if (enabled.contains(HIT_BOTTOMRIGHT) && x >= gripTopLeft.x() && x <= w - 1 && y >= gripTopLeft.y()
        && y <= h - 1)
        return HIT_BOTTOMRIGHT;

    const double band = 4 * scale;
    const bool left = 0 <= x && x < band;
    const bool right = w - band <= x && x <= w - 1;
    const bool top = 0 <= y && y < band;
    const bool bottom = h - band <= y && y <= h - 1;
    const struct {
        int code;
        bool hit;
    } tests[] = {
        {HIT_LEFT, left},
        {HIT_RIGHT, right},
        {HIT_TOP, top},
        {HIT_BOTTOM, bottom},
        {HIT_TOPLEFT, top && left},
        {HIT_TOPRIGHT, top && right},
        {HIT_BOTTOMLEFT, bottom && left},
    };
    int code = HIT_NONE;
    for (const auto &test : tests) {
        if (test.hit && enabled.contains(test.code))
            code = test.code;
    }
    return code;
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
