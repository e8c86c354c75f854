/*
 * Builds a frameless pop-up and runs its life from sliding in, through a single-shot timer, to
 * sliding out or being closed. Setting a message measures the text and fixes the height, which
 * must happen before the pop-up is placed, since the stack is laid out from that height. Both
 * slides animate x and width together, so the right edge stands still while the pop-up grows or
 * shrinks. Either ending hides the widget and then emits onWidgetHide(), on which its manager
 * removes it.
 */
#include "media/TrayWidget.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"
#include "widgets/WindowHelpers.h"

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {
const int kLifeMs = 10000;
const int kSlideMs = 300;
} // namespace

TrayWidget::TrayWidget(Qt::TextFormat contentFormat)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , m_closeButton(new QPushButton(this))
    , m_titleLabel(new QLabel(this))
    , m_contentLabel(new QLabel(this))
    , m_lifeTimer(new QTimer(this))
{
    const double s = gScale;
    setFocusPolicy(Qt::NoFocus);
    const int side = int(std::lround(31 * s));
    m_closeButton->setObjectName(QStringLiteral("close-button"));
    m_closeButton->setFixedSize(side, side);
    // Flush with the top right corner: at scale 1 the button is 31 wide and starts at 269.
    m_closeButton->move(fullWidth() - side, 0);
    connect(m_closeButton, &QPushButton::clicked, this, &TrayWidget::onBtnClose);

    // The title is the phone's name, which the user chooses.
    m_titleLabel->setObjectName(QStringLiteral("TrayMessageTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleLabel->setFixedSize(fullWidth() - int(50 * s), int(24 * s));
    m_titleLabel->move(int(24 * s), int(15 * s));

    m_contentLabel->setObjectName(QStringLiteral("TrayMessageContent"));
    m_contentLabel->setTextFormat(contentFormat);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setWordWrap(true);
    // The fixed width is what layContentText() wraps the text to: 250 at scale 1.
    m_contentLabel->setFixedWidth(fullWidth() - int(50 * s));
    m_contentLabel->move(int(24 * s), contentTop());

    m_lifeTimer->setSingleShot(true);
    connect(m_lifeTimer, &QTimer::timeout, this, &TrayWidget::onLifeTimeout);
    resize(fullWidth(), int(96 * s));
    showWndTopMost(this);
}

TrayWidget::~TrayWidget() = default;

int TrayWidget::fullWidth() const
{
    return int(300 * gScale);
}

int TrayWidget::contentTop() const
{
    return int(40 * gScale);
}

void TrayWidget::setMessage(const QString &title, const QString &content)
{
    m_titleLabel->setText(title);
    // A window of its own: the task switcher names it by this, not by the program.
    setWindowTitle(title);
    m_contentLabel->setText(content);
    // Runs last, because the subclass measures the text just set.
    adjustHeight();
}

int TrayWidget::layContentText()
{
    // The style sheet's font reaches the label only once it is polished.
    m_contentLabel->ensurePolished();
    const int width = m_contentLabel->width();
    int height = 0;
    // Font metrics know nothing of markup, so only plain text is measured with them; rich text is
    // left to the label's own layout.
    if (m_contentLabel->textFormat() == Qt::PlainText) {
        height = m_contentLabel->fontMetrics()
                     .boundingRect(QRect(0, 0, width, 100000), int(m_contentLabel->alignment()) | Qt::TextWordWrap,
                                   m_contentLabel->text())
                     .height();
    } else {
        height = m_contentLabel->heightForWidth(width);
    }
    // heightForWidth() may answer -1, which is no valid label height.
    m_contentLabel->setFixedHeight(qMax(0, height));
    return height;
}

void TrayWidget::setPopupHeight(int height)
{
    // Kept apart from the widget's size because popupHeight() answers from it. The width is left
    // alone, as a slide may be changing it.
    m_height = height;
    resize(width(), height);
}

void TrayWidget::showAt(int x, int y, bool animate)
{
    // A new message while sliding out keeps the pop-up.
    if (m_slideOut) {
        // Stopped before its end, the animation does not emit finished, so the pop-up is neither
        // hidden nor reported as gone.
        m_slideOut->stop();
        setXAndWidth(QPoint(this->x(), fullWidth()));
    }
    show();
    raise();
    if (animate) {
        resize(0, height());
        move(x + fullWidth(), y);
        auto *slide = new QPropertyAnimation(this, "xAndWidth", this);
        slide->setDuration(kSlideMs);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        // With x 1605 and a full width of 300, the slide starts at 1905 with width 0, passes 1755
        // with width 150 and ends at 1605 with 300.
        slide->setStartValue(QPoint(x + fullWidth(), 0));
        slide->setEndValue(QPoint(x, fullWidth()));
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        move(this->x(), y);
    }
    // Starting a running timer begins its time again, so a renewed message gets the full span.
    m_lifeTimer->start(kLifeMs);
}

QPoint TrayWidget::xAndWidth() const
{
    return QPoint(x(), width());
}

void TrayWidget::setXAndWidth(QPoint xAndWidth)
{
    // y and height are taken as they are now, so a change of y by the manager during a slide is
    // kept.
    setGeometry(xAndWidth.x(), y(), xAndWidth.y(), height());
}

void TrayWidget::onBtnClose()
{
    // A timeout after this would start a slide on a hidden pop-up, and a slide-out left running
    // would emit onWidgetHide() a second time.
    m_lifeTimer->stop();
    if (m_slideOut)
        m_slideOut->stop();
    hide();
    emit onWidgetHide();
}

void TrayWidget::onLifeTimeout()
{
    auto *slide = new QPropertyAnimation(this, "xAndWidth", this);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::InCubic);
    slide->setStartValue(QPoint(x(), fullWidth()));
    slide->setEndValue(QPoint(x() + fullWidth(), 0));
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        hide();
        emit onWidgetHide();
    });
    // Lets showAt() and onBtnClose() stop the slide; the QPointer turns null once the animation
    // deletes itself.
    m_slideOut = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TrayWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(themeColor("dialog_border_color"), 1));
    painter.setBrush(themeColor("t2_color"));
    // An outline drawn with a pen reaches one pixel beyond the given width and height, hence the
    // -1.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themeColor("controls_theme_color"));
    // A QRect made from two points includes both, so at scale 1 the stripe covers columns 0 to 4.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(int(5 * gScale) - 1, height() - 1)));
}
