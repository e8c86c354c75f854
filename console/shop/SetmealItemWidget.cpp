/*
 * Draws a checkable tile whose width is computed from its texts and then forced on the surrounding
 * layout. Changes of check state, count, package or room for the description all end in
 * updateLayout(), which restyles the labels, measures them, asks computeLayout() for the
 * rectangles and applies these at once or through an animation. Hovering only restyles the name.
 * The tile needs its height before it is laid out, because updateLayout() takes the current height
 * as given.
 */
#include "shop/SetmealItemWidget.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStyle>

namespace {
constexpr int kAnimationMs = 100;

// The animation gets no parent, so the caller must hand it to a group, which then owns it.
QPropertyAnimation *animation(QObject *target, const char *property, const QVariant &from, const QVariant &to)
{
    auto *step = new QPropertyAnimation(target, property);
    step->setDuration(kAnimationMs);
    step->setStartValue(from);
    step->setEndValue(to);
    return step;
}
} // namespace

SetmealItemWidget::SetmealItemWidget(const ShopPackage &package, QWidget *parent)
    : QPushButton(parent)
    , m_package(package)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_nameLabel = new QLabel(package.packageName, this);
    m_nameLabel->setObjectName(QStringLiteral("payment_setmeal_name"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel = new QLabel(package.description, this);
    m_tipLabel->setObjectName(QStringLiteral("payment_setmeal_tip"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    // computeLayout() centres the pill by this height, so it has to be fixed before the first
    // layout.
    m_tipLabel->setFixedHeight(scaledPixels(26));
    connect(this, &QPushButton::toggled, this, &SetmealItemWidget::onbtnToggled);
}

// With a pad of 38, gScale 1, name width 60, tip width 100, height 40 and tip height 26, the
// folded tile is 136 wide and the unfolded one 268. The name starts at x 38, the pill at x 106 and
// y 7 with width 124, which leaves 38 free on the right.
SetmealItemWidget::Geometry SetmealItemWidget::computeLayout(int nameWidth, int tipWidth, int height, int tipHeight,
                                                             bool unfolded)
{
    const int pad = scaledPixels(38);
    Geometry geometry;
    geometry.width = nameWidth + 2 * pad;
    if (unfolded)
        geometry.width = int(nameWidth + 2 * pad + tipWidth + 8 * gScale + 24 * gScale);
    geometry.nameRect = QRect(pad, 0, nameWidth, height);
    // Folded, the pill keeps its left edge and has width 0, so the animation opens and closes it
    // in place.
    geometry.tipRect = QRect(int(pad + nameWidth + 8 * gScale), (height - tipHeight) / 2,
                             unfolded ? int(tipWidth + 24 * gScale) : 0, tipHeight);
    return geometry;
}

void SetmealItemWidget::updateLayout(bool animate)
{
    m_nameLabel->setProperty("toggle", isChecked() || m_hovered);
    // The checked font must be in force before the texts are measured.
    QApplication::style()->unpolish(m_nameLabel);
    QApplication::style()->polish(m_nameLabel);
    QApplication::style()->unpolish(m_tipLabel);
    QApplication::style()->polish(m_tipLabel);
    const int nameW = labelTextWidth(m_nameLabel);
    const int tipW = labelTextWidth(m_tipLabel);
    const bool unfolded = isChecked() && !m_tipLabel->text().isEmpty() && m_tipRoom;
    const Geometry geometry = computeLayout(nameW, tipW, height(), m_tipLabel->height(), unfolded);
    // Minimum and maximum both become this size, which pins the height along with the width.
    const QSize target(geometry.width, height());

    // A running change would end at the width it set out for.
    if (m_animation)
        m_animation->stop();
    if (animate && m_animationEnabled) {
        // Deletes itself when done, or goes with the tile that dies first.
        auto *group = new QParallelAnimationGroup(this);
        // The QPointer clears itself once the group is deleted, so the stop above cannot reach a
        // finished group.
        m_animation = group;
        // Starting from the present size lets a change that interrupts another go on from where
        // that one stopped.
        group->addAnimation(animation(this, "minimumSize", size(), target));
        group->addAnimation(animation(this, "maximumSize", size(), target));
        group->addAnimation(animation(m_nameLabel, "geometry", m_nameLabel->geometry(), geometry.nameRect));
        group->addAnimation(animation(m_tipLabel, "geometry", m_tipLabel->geometry(), geometry.tipRect));
        group->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    setMinimumSize(target);
    setMaximumSize(target);
    m_nameLabel->setGeometry(geometry.nameRect);
    m_tipLabel->setGeometry(geometry.tipRect);
}

int SetmealItemWidget::labelTextWidth(const QLabel *label)
{
    // The advance, not the ink: a label narrower than its text's advance cuts it.
    const QFontMetrics metrics(label->font());
    // Ink can also reach beyond the advance, as with a slanted last letter, so the larger of the
    // two counts.
    return qMax(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).width());
}

int SetmealItemWidget::foldedWidth() const
{
    return computeLayout(labelTextWidth(m_nameLabel), 0, height(), m_tipLabel->height(), false).width;
}

// Ignores the check state and m_tipRoom, so a caller can compare widths before deciding on
// setTipRoom().
int SetmealItemWidget::unfoldedWidth() const
{
    if (m_tipLabel->text().isEmpty())
        return foldedWidth();
    return computeLayout(labelTextWidth(m_nameLabel), labelTextWidth(m_tipLabel), height(), m_tipLabel->height(), true)
        .width;
}

void SetmealItemWidget::setTipRoom(bool room)
{
    setToolTip(room ? QString() : m_tipLabel->text());
    // Without a change there is no new layout, which would cut short a running animation.
    if (room == m_tipRoom)
        return;
    m_tipRoom = room;
    updateLayout(false);
}

void SetmealItemWidget::onbtnToggled()
{
    updateLayout(true);
}

QString SetmealItemWidget::nameText() const
{
    // A count of 0 shows the bare name; a count of 3 appends "(3)".
    return m_count == 0 ? m_package.packageName : m_package.packageName + QStringLiteral("(%1)").arg(m_count);
}

void SetmealItemWidget::setCount(int count)
{
    m_count = count;
    m_nameLabel->setText(nameText());
    updateLayout(false);
}

void SetmealItemWidget::setPackage(const ShopPackage &package)
{
    m_package = package;
    m_nameLabel->setText(nameText());
    m_tipLabel->setText(package.description);
    if (!m_tipRoom)
        setToolTip(package.description);
    updateLayout(true);
}

// Nothing is measured here, so hovering leaves the tile's width alone.
void SetmealItemWidget::setToggleLook()
{
    m_nameLabel->setProperty("toggle", isChecked() || m_hovered);
    repolish(m_nameLabel);
}

void SetmealItemWidget::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    setToggleLook();
}

void SetmealItemWidget::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    setToggleLook();
}

// The base class is not called, so no button frame is drawn; the labels are child widgets and
// paint themselves. At height 40 and gScale 1 the checked line fills y 38 and 39.
void SetmealItemWidget::paintEvent(QPaintEvent *)
{
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.fillRect(0, int(height() - 2 * gScale), width(), int(2 * gScale), themeColor("text_theme_color"));
}
