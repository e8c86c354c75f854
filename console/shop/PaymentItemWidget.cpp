/*
 * Shows one shop option as a checkable tile: name and badge on the left, a thin line, price and
 * description on the right. The constructor builds the widgets once and ends in setOption(), which
 * fills them and can be called again with another option. A busy overlay lies above it all; it is
 * in no layout of the tile, so resizeEvent() fits it to the tile.
 */
#include "shop/PaymentItemWidget.h"

#include "config/DevodGlobals.h"
#include "shop/MaskLabel.h"
#include "util/DisplayScale.h"
#include "widgets/RotateAnimLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *tileLabel(const char *name, int height, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedHeight(scaledPixels(height));
    // The label lets the mouse through, so pressing or hovering over a text acts on what lies
    // below it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

PaymentItemWidget::PaymentItemWidget(const ShopOption &option, QWidget *parent)
    : QPushButton(parent)
{
    resize(scaledPixels(319), scaledPixels(80));
    setCheckable(true);
    setMouseTracking(true);
    auto *left = new QWidget(this);
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("paymentitem_separate"));
    separator->setFixedWidth(1);
    auto *right = new QWidget(this);
    // Kept because setOption() sets the pane's width anew from its texts.
    m_pricePane = right;
    m_headLabel = tileLabel("paymentitem_headtext", 18, left);
    m_badge = new MaskLabel(left);
    m_badge->setObjectName(QStringLiteral("paymentitem_converttext"));
    m_badge->setFixedHeight(scaledPixels(24));
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_priceLabel = tileLabel("paymentitem_pricetext", 24, right);
    m_priceLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel = tileLabel("paymentitem_contenttext", 16, right);
    m_contentLabel->setAlignment(Qt::AlignCenter);

    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(scaledPixels(22), 0, 0, 0);
    leftLayout->setSpacing(scaledPixels(10));
    // Equal stretches above and below centre the name and badge together; when setOption() hides
    // the badge, the name is centred alone.
    leftLayout->addStretch();
    leftLayout->addWidget(m_headLabel, 0, Qt::AlignLeft);
    leftLayout->addWidget(m_badge, 0, Qt::AlignLeft);
    leftLayout->addStretch();
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, scaledPixels(16), 0, 0);
    rightLayout->setSpacing(scaledPixels(8));
    rightLayout->addWidget(m_priceLabel, 0, Qt::AlignHCenter);
    rightLayout->addWidget(m_contentLabel, 0, Qt::AlignHCenter);
    rightLayout->addStretch();
    layOutCard(this, left, separator, right);

    m_busyOverlay = new QWidget(this);
    m_busyOverlay->hide();
    auto *busyLayout = new QGridLayout(m_busyOverlay);
    auto *spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_busyOverlay);
    busyLayout->addWidget(spinner, 0, 0, Qt::AlignCenter);
    // Started once here; showBusy() and hideBusy() only show and hide the overlay around it.
    spinner->startAnimation(50);

    // Has to come last, as it writes to the labels, the badge and the price pane made above.
    setOption(option);
}

void PaymentItemWidget::layOutCard(QWidget *tile, QWidget *left, QWidget *separator, QWidget *right)
{
    auto *separatorColumn = new QVBoxLayout;
    // Keeps the line one pixel short of the tile's upper and lower edge: 78 high in a tile of 80.
    separatorColumn->setContentsMargins(0, 1, 0, 1);
    separatorColumn->setSpacing(0);
    separatorColumn->addWidget(separator);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left);
    layout->addLayout(separatorColumn);
    layout->addWidget(right);
}

QString PaymentItemWidget::badgeStyleSheet()
{
    // The first arg() fills %1 and %2 in one pass and the second fills %3. At a scale of 1 the
    // paddings are 5 and 11 pixels.
    return QStringLiteral("padding-left: %1px;padding-right: %2px;background-color: transparent;font-size: %3px;")
        .arg(QString::number(5 * gScale), QString::number(5 * gScale + 6 * gScale))
        .arg(getFontFactor() + 13);
}

void PaymentItemWidget::setOption(const ShopOption &option)
{
    m_option = option;
    setEnabled(option.enabled);
    m_headLabel->setText(option.name);
    m_badge->setText(option.markText);
    m_priceLabel->setText(option.price);
    m_contentLabel->setText(option.description);
    m_badge->setColor(option.markBgColor);
    // Built anew for each option, so the badge takes up the current scale and font factor.
    m_badge->setStyleSheet(badgeStyleSheet());
    m_badge->setVisible(!option.markText.isEmpty());
    // The price pane is as wide as the longer of its texts ("365 days of use").
    int widest = 0;
    for (QLabel *label : {m_priceLabel, m_contentLabel}) {
        // The style sheet may set the label's font; without polishing first, the width could be
        // measured with another one.
        label->ensurePolished();
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(label->text()));
    }
    // At scale 1 a widest text of 60 gives the least width, 94, and one of 100 gives 116.
    m_pricePane->setFixedWidth(qMax(scaledPixels(94), widest + scaledPixels(16)));
}

// Only the overlay appears; the tile's enabled and checked states stay as they are.
void PaymentItemWidget::showBusy()
{
    m_busyOverlay->show();
}

void PaymentItemWidget::hideBusy()
{
    m_busyOverlay->hide();
}

void PaymentItemWidget::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Done for a hidden overlay too, so that showBusy() finds it on top and in the tile's size.
    m_busyOverlay->raise();
    m_busyOverlay->setGeometry(rect());
}
