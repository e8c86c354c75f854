/*
 * Draws a push button wholly by itself: a background, a picture and a text whose places come from
 * pageButtonLayout. The checked state is QPushButton's own, while hovering is tracked in a flag by
 * the enter and leave handlers. paintEvent reads both and picks colours and picture from them;
 * setIcons must have supplied the two pictures for anything but text to appear.
 */
#include "mainwindow/MainPageButton.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "mainwindow/MainWindowGeometry.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QPainter>
#include <QTextOption>

MainPageButton::MainPageButton(QWidget *parent)
    : QPushButton(parent)
{
}

MainPageButton::MainPageButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

MainPageButton::MainPageButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent)
{
}

void MainPageButton::setIcons(const QPixmap &normal, const QPixmap &checked)
{
    m_normalPixmap = normal;
    m_checkedPixmap = checked;
    update();
}

void MainPageButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
}

void MainPageButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
}

void MainPageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(16 + getFontFactor());
    painter.setFont(font);

    QColor textColor = themeColor("t0_text_color");
    QColor background = themeColor("null_color");
    const QPixmap *pixmap = &m_normalPixmap;
    // Checked wins over hovered, so the button of the current page looks the same with the pointer
    // on it.
    if (isChecked()) {
        textColor = themeColor("text_color");
        background = themeColor("t2_color");
        pixmap = &m_checkedPixmap;
    } else if (m_hovered) {
        background = themeColor("btnB_theme_hover_color");
    }
    painter.fillRect(rect(), background);
    painter.setPen(textColor);

    const QSize textSize = painter.fontMetrics().boundingRect(text()).size();
    // The layout uses the size of the picture picked above, so pictures of different sizes are
    // each centred correctly with the text.
    const PageButtonLayout layout = pageButtonLayout(size(), pixmap->size(), textSize, gScale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(layout.pixmapPos, *pixmap);
    painter.drawText(layout.textRect, text(), QTextOption());
    painter.restore();
}
