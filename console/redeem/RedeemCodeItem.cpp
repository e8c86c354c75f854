/*
 * Extends the profile chip with a delete button under the mouse and a reason painted at the right.
 * setReason() stores the text and asks for a repaint, and paintEvent() draws it in the space
 * reasonRoom() finds between the code and the button, shortened to fit by shownReason(). The event
 * overrides call the base first, so the reason is painted over the base's picture.
 */
#include "redeem/RedeemCodeItem.h"

#include "util/DisplayScale.h"

#include <QCursor>
#include <QPainter>
#include <QPushButton>

RedeemCodeItem::RedeemCodeItem(const QString &code, QWidget *parent)
    : ProfileCodeItem(code, parent)
{
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("redeem_delete_code"));
    m_deleteButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    m_deleteButton->hide();
    // Only announces the wish; the chip neither hides nor deletes itself.
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { emit sig_deleteCode(text()); });
}

void RedeemCodeItem::enterEvent(QEvent *event)
{
    ProfileCodeItem::enterEvent(event);
    m_deleteButton->show();
}

void RedeemCodeItem::leaveEvent(QEvent *event)
{
    ProfileCodeItem::leaveEvent(event);
    m_deleteButton->hide();
}

void RedeemCodeItem::moveEvent(QMoveEvent *event)
{
    ProfileCodeItem::moveEvent(event);
    // A chip that moves under a resting mouse gets no enter or leave event.
    m_deleteButton->setVisible(rect().contains(mapFromGlobal(QCursor::pos())));
}

void RedeemCodeItem::resizeEvent(QResizeEvent *event)
{
    ProfileCodeItem::resizeEvent(event);
    // Unscaled, a chip of 286 x 32 puts the button of 12 x 12 at x = 264, y = 10.
    m_deleteButton->move(width() - scaledPixels(10) - m_deleteButton->width(),
                         (height() - m_deleteButton->height()) / 2);
}

void RedeemCodeItem::setReason(const QString &reason)
{
    // The code box sets the reason of every chip on each sync, so an unchanged one is not painted
    // again.
    if (reason == m_reason)
        return;
    m_reason = reason;
    setToolTip(reason);
    update();
}

QRect RedeemCodeItem::reasonRoom() const
{
    // Clear of the delete button that shows on hover.
    const int right = width() - scaledPixels(28);
    // In an unscaled chip 286 wide, right is 258; a code that ends at 150 makes codeEnd 158 and
    // leaves 100 for the reason. A code reaching past right leaves a width of 0, not a negative
    // one.
    const int codeEnd = indent() + fontMetrics().horizontalAdvance(text()) + scaledPixels(8);
    return QRect(codeEnd, 0, qMax(0, right - codeEnd), height());
}

QString RedeemCodeItem::shownReason() const
{
    return fontMetrics().elidedText(m_reason, Qt::ElideRight, reasonRoom().width());
}

void RedeemCodeItem::paintEvent(QPaintEvent *event)
{
    ProfileCodeItem::paintEvent(event);
    if (m_reason.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(reasonRoom(), Qt::AlignRight | Qt::AlignVCenter, shownReason());
}
