/*
 * Draws pixmaps at reduced opacity, centres pictures and outlined text, and turns language numbers
 * into codes and back. Both opacity functions end in withAlpha and differ only in how they reach
 * the alpha value. drawOutlinedText measures the text, has centredWithin place the box, then
 * either leaves the item to PaintedTexts or records it there and paints it at once through
 * drawOutlinedTextIn. Both text functions take the pen width from outlineWidthFor, so the measured
 * box and the painted outline agree.
 */
#include "common/StyleHelpers.h"

#include "common/PaintedTexts.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// DestinationIn multiplies what is already drawn by the alpha of the fill, so pixels that were
// half transparent stay proportionally weaker.
QPixmap withAlpha(const QPixmap &pixmap, int alpha)
{
    if (pixmap.width() == 0 || pixmap.height() == 0)
        return pixmap;
    QPixmap result(pixmap.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(result.rect(), QColor(0, 0, 0, alpha));
    painter.end();
    return result;
}
} // namespace

QPixmap pixmapWithOpacity(const QPixmap &pixmap, int percent)
{
    // Integer arithmetic rounds down: 50 percent gives 12750 / 100 = 127.
    return withAlpha(pixmap, percent * 255 / 100);
}

// Two straight lines that meet at 10, where both give 0.8: 8 * 10 / 100 and (20 + 700) / 900. 0
// gives 0 and 100 gives 900 / 900 = 1.
double transparencyToOpacity(int transparency)
{
    // Steep up to 10, slow after.
    if (transparency <= 10)
        return 8.0 * transparency / 100.0;
    return (2.0 * transparency + 700.0) / 9.0 / 100.0;
}

QPixmap pixmapWithTransparency(const QPixmap &pixmap, int transparency)
{
    return withAlpha(pixmap, int(transparencyToOpacity(transparency) * 255));
}

QImage composeCentered(const QImage &base, const QImage &top)
{
    QImage result(base.size(), QImage::Format_ARGB32);
    QPainter painter(&result);
    // A new QImage holds undefined pixels. Source mode overwrites them with transparency, which
    // the blending below relies on.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(result.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, base);
    painter.drawImage((base.width() - top.width()) / 2, (base.height() - top.height()) / 2, top);
    painter.end();
    return result;
}

QPixmap centeredPixmap(const QString &path, const QColor &fill, const QSize &size)
{
    QPixmap result(size);
    result.fill(fill);
    // An empty size makes a null pixmap, on which no painter can begin.
    if (!result.isNull()) {
        const QPixmap picture(path);
        QPainter painter(&result);
        painter.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    }
    return result;
}

int outlineWidthFor(int pixelSize)
{
    // A size of 90 gives 4, 40 is raised from 2 to 3 and 200 is cut from 10 to 6. A font sized in
    // points reports -1 and gets 3.
    return qBound(3, int(pixelSize * 0.05), 6);
}

QRect centredWithin(const QRect &around, const QSize &size, const QRect &bounds)
{
    QRect box(QPoint(around.left() + (around.width() - size.width()) / 2,
                     around.top() + (around.height() - size.height()) / 2),
              size);
    if (bounds.isNull())
        return box;
    // high is inclusive, as QRect::right() is, hence the + 1: a length of 10 within 0 to 99 may
    // start at 90 at the latest.
    const auto inward = [](int start, int length, int low, int high) {
        // Too long to fit: qBound would get an upper limit below its lower one, so the overhang is
        // split evenly between both ends.
        if (length > high - low + 1)
            return low + (high - low + 1 - length) / 2;
        return qBound(low, start, high - length + 1);
    };
    box.moveTo(inward(box.left(), box.width(), bounds.left(), bounds.right()),
               inward(box.top(), box.height(), bounds.top(), bounds.bottom()));
    return box;
}

void drawOutlinedText(QPainter *painter, int x1, int y1, int x2, int y2, const QString &text, const QFont &font,
                      const QColor &outline, const QColor &fill, bool movable)
{
    const int penWidth = outlineWidthFor(font.pixelSize());
    const QFontMetrics metrics(font);
    // The outline reaches half its width past the glyphs.
    const QSize box(metrics.horizontalAdvance(text) + penWidth, metrics.height());
    QRect bounds;
    // Under scaling or rotation bounds stays null, and centredWithin then leaves the box where it
    // was centred.
    const bool plain = painter->worldTransform().type() <= QTransform::TxTranslate;
    if (plain)
        bounds = painter->worldTransform().inverted().mapRect(painter->window());
    const QRect placed = centredWithin(QRect(QPoint(x1, y1), QPoint(x2, y2)), box, bounds);
    // A deferred item carries its box but no transform, so only an untransformed painter may hand
    // one over. When defer declines, the text is painted here.
    if (movable && plain && painter->worldTransform().isIdentity()
        && PaintedTexts::defer({text, placed, bounds, font, outline, fill}))
        return;
    // Recorded after the transform, so that boxes painted under different translations share one
    // coordinate system.
    PaintedTexts::add(text, painter->worldTransform().mapRect(placed));
    drawOutlinedTextIn(painter, placed, text, font, outline, fill);
}

void drawOutlinedTextIn(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                        const QColor &outline, const QColor &fill)
{
    const int penWidth = outlineWidthFor(font.pixelSize());
    QPen outlinePen(outline);
    outlinePen.setWidth(penWidth);
    QPainterPath path;
    // addText takes the baseline, hence the ascent. The half pen width leaves room for the outline
    // left of the first glyph.
    path.addText(box.left() + penWidth / 2, box.top() + QFontMetrics(font).ascent(), font, text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::transparent);
    painter->strokePath(path, outlinePen);
    painter->drawPath(path);
    // Filled last, over the inner half of the stroke, so the outline shows only outside the
    // glyphs.
    painter->fillPath(path, QBrush(fill));
    painter->restore();
}

namespace {
// The position is the language number. "cn" stands at both 0 and 11, so numbers do not all survive
// a round trip.
const char *const kLanguageCodes[] = {"cn", "zh", "en", "ko", "de", "ja", "fr", "ru", "es", "pt", "hr", "cn",
                                      "sr", "it", "cs", "th", "in", "pl", "tr", "uk", "ar", "vi", "fa", "tl"};
constexpr int kLanguageCount = int(sizeof kLanguageCodes / sizeof kLanguageCodes[0]);
} // namespace

QString languageCode(int language)
{
    if (language < 0 || language >= kLanguageCount)
        return QStringLiteral("en");
    return QLatin1String(kLanguageCodes[language]);
}

int languageNumber(const QString &code)
{
    // The search below would stop at 0 for "cn"; this makes it 11.
    if (code == QLatin1String("cn"))
        return 11;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (code == QLatin1String(kLanguageCodes[i]))
            return i;
    }
    // The position of "en", the same fallback languageCode uses.
    return 2;
}

qint64 currentTimeMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}
