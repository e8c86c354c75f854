#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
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
// The text centred in the rectangle given by its inclusive corners, also when
// it is wider than the rectangle; moved inward where it would reach past the
// painter's window (the picture it is drawn on), unless the painter turns.
// movable: it only describes what lies beside it, and goes where it covers
// no other text of the paint (PaintedTexts).
void drawOutlinedText(QPainter *painter, int x1, int y1, int x2, int y2, const QString &text, const QFont &font,
                      const QColor &outline, const QColor &fill, bool movable = false);
// The outlined text in box, a box drawOutlinedText placed.
void drawOutlinedTextIn(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                        const QColor &outline, const QColor &fill);
// A box of size centred on around, moved inward to lie within bounds where it
// fits there (centred on bounds where it does not); bounds null: not moved.
QRect centredWithin(const QRect &around, const QSize &size, const QRect &bounds);
// Pen width of the outline for a font pixel size.
int outlineWidthFor(int pixelSize);

QString languageCode(int language);
int languageNumber(const QString &code);
qint64 currentTimeMillis();
