/*
 * Builds a small sheet from two texts and leaves the answer to QDialog: the action button ends it
 * with accept, the corner button with reject. The texts and the action button sit in a vertical
 * layout, while the corner button stays outside it and is placed by hand on each resize.
 */
#include "shop/FeatureDetailDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FeatureDetailDialog::FeatureDetailDialog(const QString &title, const QString &text, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setSheetMode();
    // Left out of the layout below, so only resizeEvent gives it a position.
    m_detailClose = new QPushButton(m_contentWidget);
    m_detailClose->setObjectName(QStringLiteral("payment_button_close"));
    m_detailClose->setFixedSize(scaledPixels(31), scaledPixels(31));
    m_detailTitle = new QLabel(title, m_contentWidget);
    m_detailTitle->setObjectName(QStringLiteral("payment_policy_title"));
    m_detailContent = new QLabel(text, m_contentWidget);
    m_detailContent->setObjectName(QStringLiteral("payment_policy_content"));
    m_actionButton = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_actionButton->setObjectName(QStringLiteral("greenButton"));
    // A longer action than OK widens the button rather than losing its ends.
    m_actionButton->setMinimumWidth(scaledPixels(120));
    m_actionButton->setFixedHeight(scaledPixels(35));

    auto *layout = new QVBoxLayout(m_contentWidget);
    // The top margin of 42 exceeds the close button's height of 31, so the title starts below the
    // button.
    layout->setContentsMargins(scaledPixels(44), scaledPixels(42), scaledPixels(44), scaledPixels(35));
    layout->setSpacing(0);
    layout->addWidget(m_detailTitle);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(m_detailContent);
    layout->addSpacing(scaledPixels(35));
    layout->addWidget(m_actionButton, 0, Qt::AlignRight);

    connect(m_actionButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailClose, &QPushButton::clicked, this, &QDialog::reject);
}

void FeatureDetailDialog::setButtonText(const QString &text)
{
    m_actionButton->setText(text);
}

// The base class handles the resize first, then the close button goes to the top right corner of
// the content. Raising it keeps it clickable above its siblings there.
void FeatureDetailDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    m_detailClose->move(m_contentWidget->width() - m_detailClose->width(), 0);
    m_detailClose->raise();
}
