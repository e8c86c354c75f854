/*
 * Shows a frameless tip with an arrow on its left edge. showTip() fills the labels, lets
 * layoutTip() size and mask the frame, and then places and shows it. A timer hides it, and so does
 * an event filter on the whole application. layoutTip() and paintEvent() work out the arrow
 * separately from the same scale, so a change to one must be made in the other.
 */
#include "media/CustomizeToolTipEx.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"
#include "widgets/CustomizeToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace {
const int kTipShownMs = 5000;

QRect tipTextRect(QLabel *label, int width)
{
    return label->fontMetrics().boundingRect(QRect(0, 0, width, 5000), int(label->alignment()) | Qt::TextWordWrap,
                                             label->text());
}
} // namespace

CustomizeToolTipEx::CustomizeToolTipEx()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget)
    , m_titleLabel(new QLabel(this))
    , m_contentLabel(new QLabel(this))
    , m_hideTimer(new QTimer(this))
{
    // The tip must not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setObjectName(QStringLiteral("Customize_ToolTip_Title"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setObjectName(QStringLiteral("Customize_ToolTip_Content"));
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setWordWrap(true);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    qApp->installEventFilter(this);
}

void CustomizeToolTipEx::showTip(int x, int y, const QString &title, const QString &content)
{
    m_titleLabel->setText(title);
    m_contentLabel->setText(content);
    layoutTip();
    m_hideTimer->stop();
    // The height is known only after layoutTip(); half of it is taken off so that the arrow's
    // point, halfway down the left edge, lands on y.
    move(x, y - height() / 2);
    show();
    m_hideTimer->start(kTipShownMs);
}

void CustomizeToolTipEx::layoutTip()
{
    const double s = gScale;
    // The style sheet's fonts reach the labels only once they are polished.
    for (QLabel *label : {m_titleLabel, m_contentLabel}) {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    // At scale 1 the text may be 190 wide. A content of 100 by 40 under a narrower title gives a
    // frame of 100 + 50 = 150 by 10 + 24 + 40 + 10 = 84.
    const int textWidth = int(240 * s - 50 * s);
    m_titleLabel->setGeometry(int(30 * s), int(10 * s), int(200 * s), int(24 * s));
    const int titleWidth = tipTextRect(m_titleLabel, textWidth).width();
    int frameWidth = int(titleWidth + 50 * s);
    int bottom = int(10 * s + 24 * s);
    if (!m_contentLabel->text().isEmpty()) {
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QRect content = tipTextRect(m_contentLabel, textWidth);
        m_contentLabel->setGeometry(int(30 * s), int(10 * s + 24 * s), content.width(), content.height());
        m_contentLabel->show();
        frameWidth = qMax(frameWidth, int(content.width() + 50 * s));
        bottom = int(10 * s + 24 * s + content.height());
    } else {
        // Without content the title is centred in its line, and the next tip with content sets it
        // back to the top.
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_contentLabel->hide();
    }
    resize(frameWidth, int(bottom + 10 * s));
    const int arrow = int(10 * s);
    const int middle = height() / 2;
    maskTipShape(this, QRect(arrow, 0, width() - arrow, height()),
                 QPolygon({QPoint(0, middle), QPoint(arrow, middle - arrow), QPoint(arrow, middle + arrow + 1)}));
    update();
}

// Installed on qApp, this sees the events of every object in the program; it hides the tip but
// passes the base class's answer on, so it swallows none itself.
bool CustomizeToolTipEx::eventFilter(QObject *watched, QEvent *event)
{
    if (CustomizeToolTip::hidesToolTips(event->type()))
        hide();
    return QFrame::eventFilter(watched, event);
}

void CustomizeToolTipEx::paintEvent(QPaintEvent *)
{
    const double s = gScale;
    const int w = width();
    const int h = height();
    const int arrow = int(10 * s);
    const QPolygon outline({QPoint(0, h / 2), QPoint(arrow, h / 2 - arrow), QPoint(arrow, 0), QPoint(w - 1, 0),
                            QPoint(w - 1, h - 1), QPoint(arrow, h - 1), QPoint(arrow, h / 2 + arrow)});
    paintTipOutline(this, outline, themeColor("dialog_border_color"), themeColor("t2_color"));
}
