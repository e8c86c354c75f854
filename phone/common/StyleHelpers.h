#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

// Drawing and language helpers of the phone window; the style sheet itself is
// loaded by loadStyle (widgets/AppStyle.h).
QPixmap pixmapWithOpacity(const QPixmap &pixmap, int percent);
// The key-mapping transparency setting (0 to 100) as an opacity.
double transparencyToOpacity(int transparency);
QPixmap pixmapWithTransparency(const QPixmap &pixmap, int transparency);
QImage composeCentered(const QImage &base, const QImage &top);
QPixmap centeredPixmap(const QString &path, const QColor &fill, const QSize &size);
// The rectangle is given by its inclusive corners.
void drawOutlinedText(QPainter *painter, int x1, int y1, int x2, int y2, const QString &text, const QFont &font,
                      const QColor &outline, const QColor &fill);
// Pen width of the outline for a font pixel size.
int outlineWidthFor(int pixelSize);

QString languageCode(int language);
int languageNumber(const QString &code);
qint64 currentTimeMillis();
