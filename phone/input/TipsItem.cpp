/*
 * Paints the icon and text parts of a tip line around their centre (x, y), which has to be set
 * before paint(). Text is measured on construction, so width() can serve a layout before there is
 * a painter.
 */
#include "input/TipsItem.h"

#include "common/StyleHelpers.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

#include <QFontMetrics>
#include <QPainter>

TipsIconItem::TipsIconItem(const QPixmap &pixmap)
    : m_pixmap(pixmap)
{
}

void TipsIconItem::paint(QPainter *painter)
{
    const int pw = m_pixmap.width();
    const int ph = m_pixmap.height();
    // Width 5 at x 100 covers 98 to 102; an even width of 4 covers 99 to 102.
    painter->drawPixmap(QRect(x - (pw - 1) / 2, y - (ph - 1) / 2, pw, ph), m_pixmap);
}

TipsTextItem::TipsTextItem(const QString &text, const QFont &font, bool highlighted)
    : m_text(text)
    , m_font(font)
    , m_highlighted(highlighted)
{
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    // QRect corners are inclusive: a 40 pixel text spans 0 to 39, and its frame -6 to 45, the 52
    // pixels width() reports.
    m_textRect = QRect(QPoint(0, 0), QPoint(tw - 1, th - 1));
    m_frameRect = highlighted ? QRect(QPoint(-6, -6), QPoint(tw + 5, th + 5)) : QRect();
}

int TipsTextItem::width() const
{
    return m_textRect.width() + (m_highlighted ? 12 : 0);
}

void TipsTextItem::paint(QPainter *painter)
{
    // Uses the painter's font, which has to match m_font for the text to sit centred.
    const QFontMetrics metrics(painter->font());
    const int tw = metrics.horizontalAdvance(m_text);
    const int th = metrics.height();
    const QRect rect(x - (tw - 1) / 2, y - (th - 1) / 2, tw, th);
    const QColor outline = themeColor("text_outline_color");
    if (m_highlighted) {
        // Keeps the frame's pen and render hint from reaching the text drawn next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(themeColor("text_theme_color2"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(-6, -6, 6, 6));
        painter->restore();
    }
    drawOutlinedText(painter, rect.left(), rect.top(), rect.right(), rect.bottom(), m_text, m_font, outline,
                     themeColor(m_highlighted ? "text_theme_color3" : "t0_text_color"));
}
