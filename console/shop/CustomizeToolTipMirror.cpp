/*
 * Shows one shared hint whose size follows its text and whose arrow tip rests on the given point.
 * showTip stores the wrap width and the text, has layoutTip size and mask the window, and only
 * then places it and starts the timer. An event filter on the application can hide it earlier.
 * layoutTip and paintEvent each compute the arrow from the same numbers, so a change to one needs
 * the other.
 */
#include "shop/CustomizeToolTipMirror.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"
#include "widgets/CustomizeToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace {
const int kMirrorShownMs = 5000;
}

// Created on first use, which must come after the QApplication exists, since the constructor
// installs a filter on qApp.
CustomizeToolTipMirror *CustomizeToolTipMirror::getInstance()
{
    static CustomizeToolTipMirror *tip = new CustomizeToolTipMirror;
    return tip;
}

CustomizeToolTipMirror::CustomizeToolTipMirror()
    : QFrame(nullptr)
    , m_textLabel(new QLabel(this))
    , m_hideTimer(new QTimer(this))
{
    setUpSharedTip(this, m_textLabel, m_hideTimer);
    qApp->installEventFilter(this);
}

void CustomizeToolTipMirror::showTip(int x, int y, const QString &text, int wrapWidth)
{
    m_wrapWidth = wrapWidth;
    m_textLabel->setText(text);
    // The position below depends on width() and height(), so the layout has to come first.
    layoutTip();
    m_hideTimer->stop();
    move(x - width() / 2, y - height());
    show();
    m_hideTimer->start(kMirrorShownMs);
}

void CustomizeToolTipMirror::layoutTip()
{
    const double s = gScale;
    // Polishing again applies the current style sheet, so that the metrics below measure with the
    // label's styled font.
    m_textLabel->style()->unpolish(m_textLabel);
    m_textLabel->style()->polish(m_textLabel);
    QRect text = m_textLabel->fontMetrics().boundingRect(m_textLabel->text());
    m_textLabel->setWordWrap(false);
    m_textLabel->setAlignment(Qt::AlignCenter);
    if (m_wrapWidth > 0) {
        text = m_textLabel->fontMetrics().boundingRect(QRect(0, 0, m_wrapWidth, 1000),
                                                       Qt::AlignLeft | Qt::TextWordWrap, m_textLabel->text());
        m_textLabel->setWordWrap(true);
        m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const int w = text.width();
    const int h = text.height();
    // At scale 1 a text of 120 by 16 gives a window of 140 by 36: 10 on each side of the text, 10
    // of extra height around it, and the last 10 for the arrow.
    resize(int(w + 20 * s), int(h + 10 * s) + int(10 * s));
    m_textLabel->setGeometry(int(10 * s), 0, w, int(h + 10 * s));
    const int arrow = int(10 * s);
    const int half = int(6 * s);
    const int middle = width() / 2;
    maskTipShape(this, QRect(0, 0, width(), height() - arrow),
                 QPolygon({QPoint(middle, height()), QPoint(middle + half + 1, height() - arrow),
                           QPoint(middle - half, height() - arrow)}));
    update();
}

bool CustomizeToolTipMirror::eventFilter(QObject *watched, QEvent *event)
{
    if (CustomizeToolTip::hidesToolTips(event->type()))
        hide();
    // The base class returns false, so the event that hid the tip still reaches its target.
    return QFrame::eventFilter(watched, event);
}

void CustomizeToolTipMirror::paintEvent(QPaintEvent *)
{
    const double s = gScale;
    const int w = width();
    const int h = height();
    const int arrow = int(10 * s);
    const int half = int(6 * s);
    const QPolygon outline({QPoint(w / 2, h), QPoint(w / 2 + half, h - arrow), QPoint(w - 1, h - arrow),
                            QPoint(w - 1, 1), QPoint(0, 1), QPoint(0, h - arrow), QPoint(w / 2 - half, h - arrow)});
    paintTipOutline(this, outline, themeColor("controls_theme_color"), themeColor("t1_color"));
}
