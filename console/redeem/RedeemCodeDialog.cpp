/*
 * Builds a dialog of fixed size with a column of three select buttons beside a stack of three
 * pages, and switches the page when a button is clicked. The setmeal and renewal pages can close
 * the dialog as accepted through their sig_closeDialog signal; the history page has no such
 * connection.
 */
#include "redeem/RedeemCodeDialog.h"

#include "redeem/RedeemHistoryWidget.h"
#include "redeem/RedeemRenewalWidget.h"
#include "redeem/RedeemSetmealWidget.h"
#include "util/DisplayScale.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

RedeemCodeDialog::RedeemCodeDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_RedeemCenter"), 1)
{
    setFixedSize(scaledPixels(821), scaledPixels(540));
    m_frame = new QFrame(m_contentWidget);
    m_frame->setObjectName(QStringLiteral("payment_selectpage_frame"));
    m_frame->setFixedWidth(scaledPixels(120));
    // Uses m_frame as parent, so the frame has to exist before the first call.
    auto makeButton = [this](const QString &text) {
        auto *button = new QPushButton(text, m_frame);
        button->setObjectName(QStringLiteral("redeem_selectpage_button"));
        button->setCheckable(true);
        button->setFixedHeight(scaledPixels(40));
        return button;
    };
    m_setmealButton = makeButton(tr("Lb_RedeemSetmeal"));
    m_renewalButton = makeButton(tr("Lb_RedeemRenewal"));
    m_historyButton = makeButton(tr("Lb_RedeemHistory"));
    m_stack = new QStackedWidget(m_contentWidget);
    m_setmealPage = new RedeemSetmealWidget(m_stack);
    m_renewalPage = new RedeemRenewalWidget(m_stack);
    m_historyPage = new RedeemHistoryWidget(m_stack);
    m_buttons = new QButtonGroup(this);
    // Keeps one button checked: clicking the checked button again does not uncheck it.
    m_buttons->setExclusive(true);
    m_stack->addWidget(m_setmealPage);
    m_stack->addWidget(m_renewalPage);
    m_stack->addWidget(m_historyPage);

    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->setAlignment(Qt::AlignTop);
    auto *layout = new QHBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_frame);
    layout->addWidget(m_stack);
    for (QPushButton *button : {m_setmealButton, m_renewalButton, m_historyButton}) {
        m_buttons->addButton(button);
        frameLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &RedeemCodeDialog::onbtnClickSelectPanel);
    }
    connect(m_setmealPage, &RedeemSetmealWidget::sig_closeDialog, this, &QDialog::accept);
    connect(m_renewalPage, &RedeemRenewalWidget::sig_closeDialog, this, &QDialog::accept);
    // Has to come after the connections: click() checks the button and emits clicked, and it is
    // the slot that selects the page.
    m_setmealButton->click();
}

// Works only as a slot of the buttons, because sender() is null in a direct call, which would then
// end at the history page.
void RedeemCodeDialog::onbtnClickSelectPanel()
{
    if (sender() == m_setmealButton)
        m_stack->setCurrentWidget(m_setmealPage);
    else if (sender() == m_renewalButton)
        m_stack->setCurrentWidget(m_renewalPage);
    else
        m_stack->setCurrentWidget(m_historyPage);
}
