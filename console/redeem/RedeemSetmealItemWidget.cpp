/*
 * Draws a checkable tile that fixes its width once, in the constructor, and paints all of itself.
 * Enter and leave events only flip a hover flag and ask for a repaint; the paint code reads that
 * flag and the checked state to choose the colours. Constructor and paint code must set the same
 * font size and weight, or the measured width would not fit the painted title.
 */
#include "redeem/RedeemSetmealItemWidget.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QFontMetrics>
#include <QPainter>

RedeemSetmealItemWidget::RedeemSetmealItemWidget(const QString &title, QWidget *parent)
    : QPushButton(parent)
    , m_title(title)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A long package name widens its tile rather than being cut.
    QFont font = this->font();
    font.setPixelSize(getFontFactor() + 15);
    font.setWeight(87);
    // Where scaling changes nothing, a title 100 pixels wide gives 124, while one of 80 needs only
    // 104 and stays at 112.
    setFixedWidth(qMax(scaledPixels(112), QFontMetrics(font).horizontalAdvance(title) + scaledPixels(24)));
    setToolTip(title);
}

void RedeemSetmealItemWidget::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void RedeemSetmealItemWidget::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void RedeemSetmealItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(getFontFactor() + 15);
    font.setWeight(87);
    painter.setFont(font);
    const QColor theme =
        getColor(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
    painter.setPen((m_hovered || isChecked()) ? theme : QColor(0, 0, 0, 102));
    painter.drawText(rect(), Qt::AlignCenter, m_title);
    if (isChecked()) {
        const QRect bounds = painter.fontMetrics().boundingRect(m_title);
        // Half of tile height plus text height is the lower edge of the centred text: 40 and 20
        // give 30, and the line starts 4 scaled units below that.
        painter.fillRect(QRectF((width() - bounds.width()) / 2, (height() + bounds.height()) / 2 + 4 * gScale,
                                bounds.width(), 2 * gScale),
                         theme);
    }
}
