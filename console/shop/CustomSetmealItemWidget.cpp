/*
 * Builds a fixed-size checkable tile and keeps the style of its name label in step with its state:
 * the toggled signal and the enter and leave events all end in setToggleLook, which marks the
 * label while the tile is checked or hovered.
 */
#include "shop/CustomSetmealItemWidget.h"

#include "config/DevodGlobals.h"
#include "shop/DownloadImageLabel.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QHBoxLayout>
#include <QLabel>

CustomSetmealItemWidget::CustomSetmealItemWidget(const ShopPackage &package, const QString &iconUrl, QWidget *parent)
    : QPushButton(parent)
    , m_package(package)
{
    setCheckable(true);
    const int iconSize = scaledPixels(24);
    m_iconLabel = new DownloadImageLabel(iconUrl, 0, iconSize, this);
    m_iconLabel->setFixedSize(iconSize, iconSize);
    m_nameLabel = new QLabel(package.packageName, this);
    m_nameLabel->setObjectName(QStringLiteral("payment_custom_setmeal_name"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPixels(16), scaledPixels(12), scaledPixels(16), scaledPixels(12));
    layout->setSpacing(scaledPixels(6));
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_nameLabel);
    // Sets the property before the width is measured, so that the size hint below comes from a
    // label already styled for its unchecked look.
    setToggleLook();
    // The label's own width for its text: the ink's bounding box is narrower
    // than what the label lays out, and cut the name.
    m_nameLabel->ensurePolished();
    const int nameWidth = m_nameLabel->sizeHint().width();
    // With gScale 1, a 24-pixel icon and a name 60 pixels wide, the width is 32 + 6 + 24 + 60 =
    // 122.
    setFixedSize(int(2 * 16 * gScale + 6 * gScale + m_iconLabel->width() + nameWidth), scaledPixels(48));
    connect(this, &QPushButton::toggled, this, &CustomSetmealItemWidget::setToggleLook);
}

void CustomSetmealItemWidget::setToggleLook()
{
    m_nameLabel->setProperty("toggle", isChecked() || m_hovered);
    // Changing a property does not make Qt evaluate the style sheet rules again, so the label is
    // polished anew.
    repolish(m_nameLabel);
}

void CustomSetmealItemWidget::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    setToggleLook();
}

void CustomSetmealItemWidget::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    setToggleLook();
}
