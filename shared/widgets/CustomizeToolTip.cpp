/*
 * Shows one shared tip window. showTip sets the text, lets layoutTip size and mask the window
 * around it, centres it on x and starts the timer that hides it; an event filter on the whole
 * application may hide it sooner. paintEvent works out the arrow from the same scaled sizes as
 * layoutTip, so the two must be changed together.
 */
#include "widgets/CustomizeToolTip.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QTimer>

namespace {
const int kTipShownMs = 5000;
}

CustomizeToolTip *CustomizeToolTip::getInstance()
{
    // Built on first use, when the application object must already exist, since the constructor
    // installs a filter on it.
    static CustomizeToolTip *tip = new CustomizeToolTip;
    return tip;
}

CustomizeToolTip::CustomizeToolTip()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget)
    , m_textLabel(new QLabel(this))
    , m_hideTimer(new QTimer(this))
{
    // Taking the activation would cause focus and window events, which hide the tip through the
    // filter installed below.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_textLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12_Blue"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    qApp->installEventFilter(this);
}

bool CustomizeToolTip::hidesToolTips(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

void CustomizeToolTip::showTip(int x, int y, const QString &text, int maxWidth, int alignment)
{
    if (maxWidth >= 0)
        setMaximumWidth(maxWidth);
    m_textLabel->setAlignment(Qt::Alignment(alignment));
    m_textLabel->setText(text);
    layoutTip();
    m_hideTimer->stop();
    // Needs the width layoutTip has just set: a tip 124 wide shown for x = 300 starts at 238,
    // which puts its arrow on 300.
    move(x - width() / 2, y);
    show();
    m_hideTimer->start(kTipShownMs);
}

void CustomizeToolTip::layoutTip()
{
    const double s = gScale;
    // The style sheet's font reaches the label only once it is polished.
    m_textLabel->style()->unpolish(m_textLabel);
    m_textLabel->style()->polish(m_textLabel);
    // At scale 1 and a maximum width of 200 the text wraps within 176. A text of 100 x 16 then
    // gives a window of 124 x 36 with the label at (12, 15): 10 for the arrow, 5 above the text
    // and 5 below.
    const QRect room(0, 0, int(maximumWidth() - 24 * s), int(maximumHeight() - 20 * s));
    const QRect text =
        m_textLabel->fontMetrics().boundingRect(room, int(m_textLabel->alignment()) | Qt::TextWordWrap, m_textLabel->text());
    const int w = text.width();
    const int h = text.height();
    resize(int(w + 24 * s), int(int(h + 10 * s) + 10 * s));
    m_textLabel->setGeometry(int(12 * s), int(15 * s), w, h);
    const int arrow = int(10 * s);
    const int half = int(6 * s);
    const int middle = width() / 2;
    // The arrow reaches one pixel further right than the painted one, because a polygon region
    // leaves out its right edge and would cut off the pen line there.
    maskTipShape(this, QRect(0, arrow, width(), height() - arrow),
                 QPolygon({QPoint(middle, 0), QPoint(middle + half + 1, arrow), QPoint(middle - half, arrow)}));
    update();
}

bool CustomizeToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (hidesToolTips(event->type()))
        hide();
    // The event goes on after the tip is hidden, so the click that closes it still reaches its
    // target.
    return QFrame::eventFilter(watched, event);
}

void CustomizeToolTip::paintEvent(QPaintEvent *)
{
    const double s = gScale;
    const int w = width();
    const int h = height();
    const int arrow = int(10 * s);
    const int half = int(6 * s);
    // The far points lie at w - 1 and h - 1, so the one-pixel pen stays inside the window.
    const QPolygon outline({QPoint(w / 2, 0), QPoint(w / 2 + half, arrow), QPoint(w - 1, arrow), QPoint(w - 1, h - 1),
                            QPoint(0, h - 1), QPoint(0, arrow), QPoint(w / 2 - half, arrow)});
    paintTipOutline(this, outline, themeColor("controls_theme_color"), themeColor("t1_color"));
}

void maskTipShape(QWidget *widget, const QRect &box, const QPolygon &arrow)
{
    widget->setMask(QRegion(box).united(QRegion(arrow)));
}

void paintTipOutline(QWidget *widget, const QPolygon &outline, const QColor &pen, const QColor &fill)
{
    QPixmap picture(widget->size());
    picture.fill(Qt::transparent);
    {
        // In its own scope, so that this painter has finished with the picture before it is drawn
        // on the widget.
        QPainter painter(&picture);
        painter.setPen(QPen(pen, 1));
        painter.setBrush(fill);
        painter.drawPolygon(outline);
    }
    QPainter painter(widget);
    painter.drawPixmap(0, 0, picture);
}
