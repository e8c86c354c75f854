/*
 * Draws a label with an optional number in a filled circle to the left of its text. setIndex
 * stores the number and moves the text by the label's indent; paintEvent lets QLabel draw the text
 * and then adds the circle. The two agree through the constants below, which are multiplied by
 * gScale where they are used.
 */
#include "batch_dialogs/ProfileCodeItem.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QPainter>

namespace {
const QColor kMarkColour(43, 164, 113);
constexpr double kPlainPadding = 10;
// The circle ends at 10 + 14 = 24, so an indent of 28 leaves 4 between it and the text.
constexpr double kNumberedPadding = 28;
constexpr double kMarkLeft = 10;
constexpr double kMarkSide = 14;
constexpr int kNumberPixels = 10;

int indentFor(int index)
{
    return qRound((index == -1 ? kPlainPadding : kNumberedPadding) * gScale);
}
} // namespace

ProfileCodeItem::ProfileCodeItem(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setIndent(indentFor(m_index));
}

void ProfileCodeItem::setIndex(int index)
{
    m_index = index;
    // An indent, not a style sheet of the item's own: that would cost a
    // re-polish per item, seconds for an import of thousands of codes.
    setIndent(indentFor(index));
    // The number is not part of the label's text, and going from 3 to 4 leaves the indent
    // unchanged, so the repaint is asked for here.
    update();
}

void ProfileCodeItem::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_index < 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Centred vertically: at a height of 44 and a scale of 1 the circle starts at 22 - 7 = 15 and
    // ends at 29.
    const QRectF mark(kMarkLeft * gScale, height() / 2 - kMarkSide / 2 * gScale, kMarkSide * gScale,
                      kMarkSide * gScale);
    painter.setPen(kMarkColour);
    painter.setBrush(kMarkColour);
    painter.drawEllipse(mark);
    QFont font = painter.font();
    font.setPixelSize(kNumberPixels + getFontFactor());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(mark, Qt::AlignCenter, QString::number(m_index));
}
