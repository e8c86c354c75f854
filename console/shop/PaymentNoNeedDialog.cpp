/*
 * Puts up a small square sheet with a turning progress picture above a centred text, and a close
 * button that rejects the dialog. It sends no request and follows no order itself; the constructor
 * builds everything and resizeEvent keeps the close button in its corner.
 */
#include "shop/PaymentNoNeedDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "widgets/RotateAnimLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PaymentNoNeedDialog::PaymentNoNeedDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setSheetMode();
    setFixedSize(scaledPixels(180), scaledPixels(180));
    m_closeButton = new QPushButton(m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("payment_button_close"));
    const int side = qRound(31 * gScale);
    m_closeButton->setFixedSize(side, side);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *busyArea = new QWidget(m_contentWidget);
    busyArea->setFixedSize(scaledPixels(54), scaledPixels(54));
    m_busy = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), busyArea);
    m_busy->startAnimation(50);
    auto *busyLayout = new QGridLayout(busyArea);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(m_busy, 0, 0, Qt::AlignCenter);
    auto *text = new QLabel(tr("Lb_IsProcessing"), m_contentWidget);
    text->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(scaledPixels(55));
    layout->addWidget(busyArea, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(20));
    layout->addWidget(text);
    layout->addStretch();
}

void PaymentNoNeedDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    // The close button is in no layout, so its place in the top right corner is worked out again
    // on each resize. raise() keeps it in front of the busy sign and the text, which are created
    // after it and would otherwise lie above it.
    m_closeButton->move(m_contentWidget->width() - m_closeButton->width(), 0);
    m_closeButton->raise();
}
