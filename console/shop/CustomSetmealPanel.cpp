/*
 * Flows tiles left to right into rows and fixes its own height to fit them, again on each resize
 * and show because the row breaks depend on the current width.
 */
#include "shop/CustomSetmealPanel.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QLabel>

CustomSetmealPanel::CustomSetmealPanel(QWidget *parent)
    : QFrame(parent)
{
    m_separator = new QLabel(this);
    m_separator->setObjectName(QStringLiteral("separate_label"));
    m_separator->setFixedHeight(1);
}

void CustomSetmealPanel::setItems(const QList<QWidget *> &items)
{
    // Later resizes and shows dereference these pointers, so a listed tile has to stay alive.
    m_items = items;
    relayout();
}

void CustomSetmealPanel::relayout()
{
    if (m_items.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    const int gap = scaledPixels(16);
    int x = 0;
    int y = gap;
    for (QWidget *item : qAsConst(m_items)) {
        if (item->parentWidget() != this)
            item->setParent(this);
        item->move(x, y);
        // setParent hides a widget, so a newly adopted tile has to be shown again.
        item->show();
        x += gap + item->width();
        // A row ends when one more tile as wide as this one would not fit.
        if (x + item->width() > width()) {
            y += item->height() + gap;
            x = 0;
        }
    }
    // x is 0 here when the last tile closed its row; y then already includes that row's height and
    // a gap. With a gap of 16, a width of 360 and three tiles of 100 by 48, y goes from 16 to 80,
    // back to 64, and the panel becomes 80 high.
    if (x == 0)
        y -= gap;
    else
        y += m_items.last()->height();
    setFixedHeight(y + gap);
    m_separator->setGeometry(0, height() - m_separator->height(), int(width() - 30 * gScale),
                             m_separator->height());
}

void CustomSetmealPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout();
}

void CustomSetmealPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    relayout();
}
