/*
 * Builds a label showing one code, with a copy button at its right end that stays hidden until a
 * caller shows it; a click just emits sig_copyCode, leaving the copying to the receiver.
 */
#include "redeem/RedeemHistoryCodeItem.h"

#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QPushButton>

RedeemHistoryCodeItem::RedeemHistoryCodeItem(const QString &code, QWidget *parent)
    : QLabel(code, parent)
{
    m_copyButton = new QPushButton(this);
    m_copyButton->setObjectName(QStringLiteral("redeem_copy_code"));
    m_copyButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_copyButton->setCursor(Qt::PointingHandCursor);
    // Hidden explicitly, so that showing the label does not show the button too.
    m_copyButton->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, scaledPixels(18), 0);
    layout->addStretch(1);
    layout->addWidget(m_copyButton);
    connect(m_copyButton, &QPushButton::clicked, this, &RedeemHistoryCodeItem::sig_copyCode);
}

void RedeemHistoryCodeItem::setCopyButtonVisible(bool visible)
{
    m_copyButton->setVisible(visible);
}
