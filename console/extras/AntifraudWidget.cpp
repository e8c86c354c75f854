/*
 * Draws a notice picture on a dimmed layer, with a check box and a close button stacked below it.
 * setImage scales the picture to the room in the parent, and layoutItems centres the whole stack,
 * again after each resize. Closing reports the check box's state through sig_closeWidget and then
 * hides the widget without deleting it.
 */
#include "extras/AntifraudWidget.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "shell/ConsoleUtils.h"
#include "util/UiHelpers.h"

#include <QCheckBox>
#include <QColor>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

AntifraudWidget::AntifraudWidget(QWidget *parent)
    : QFrame(parent)
{
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("antifraud_close_button"));
    m_closeButton->setFixedSize(int(24 * gScale), int(24 * gScale));
    m_checkBox = new QCheckBox(tr("Chk_DonotRemind"), this);
    m_checkBox->setObjectName(QStringLiteral("antifraud_not_remind"));
    // setImage and layoutItems add up these fixed heights, so they must be set before either runs.
    m_checkBox->setFixedHeight(m_closeButton->height());
    m_checkBox->setFixedWidth(m_checkBox->sizeHint().width());
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        emit sig_closeWidget(m_checkBox->isChecked());
        hide();
    });
}

void AntifraudWidget::setImage(const QPixmap &pixmap)
{
    const double s = gScale;
    double divisor = isSmallScreen() ? 4 : 3;
    if (QWidget *parent = parentWidget()) {
        const int room = int(parent->height() - 10 * s - m_checkBox->height() - 16 * s - m_closeButton->height());
        // The divisor only grows, so the picture shrinks further but is never enlarged to fill the
        // room. At scale 1, a parent 400 high leaves 400 - 10 - 24 - 16 - 24 = 326; a picture 1630
        // high then gets divisor 5 instead of 3 and comes out 326 high.
        if (room > 0)
            divisor = qMax(divisor, pixmap.height() * s / room);
    }
    m_picture = pixmap.scaled(int(pixmap.width() * s / divisor), int(pixmap.height() * s / divisor),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    layoutItems();
    update();
}

void AntifraudWidget::layoutItems()
{
    const double s = gScale;
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    // These gaps must match the room computed in setImage. For a picture 226 high in a widget of
    // 400, the block is 300 and starts at 50, the check box is at 286 and the button at 326.
    const int block = int(ph + 10 * s + m_checkBox->height() + 16 * s + m_closeButton->height());
    const int top = (height() - block) / 2;
    if (!m_picture.isNull())
        m_pictureRect = QRect((width() - pw) / 2, top, pw, ph);
    m_checkBox->move((width() - m_checkBox->width()) / 2, int(top + ph + 10 * s));
    m_closeButton->move((width() - m_closeButton->width()) / 2,
                        int(top + ph + 10 * s + m_checkBox->height() + 16 * s));
}

void AntifraudWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), getColor(RodeResourceConfig::getInstance()
                                          ->getConfig(QStringLiteral("QssColor"),
                                                      QStringLiteral("transparent_black_color"))
                                          .toString()));
    // Until a picture has been placed the rectangle is null and only the dimmed layer is drawn.
    if (!m_pictureRect.isNull())
        painter.drawPixmap(m_pictureRect, m_picture);
}

void AntifraudWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A resize moves the picture but keeps the scale chosen in setImage.
    layoutItems();
}
