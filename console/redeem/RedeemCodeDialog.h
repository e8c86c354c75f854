/*
 * Declares the dialog's widgets as plain pointers, null until the constructor creates them. Their
 * Qt parents own them, so the accessors lend pointers that are good only as long as the dialog
 * lives.
 */
#pragma once

#include "widgets/RodeBaseDialog.h"

// Only pointers are held here, so the names are enough; code that uses what an accessor returns
// has to include that class's header itself.
class QButtonGroup;
class QFrame;
class QPushButton;
class QStackedWidget;
class RedeemHistoryWidget;
class RedeemRenewalWidget;
class RedeemSetmealWidget;

// The redeem centre: codes for new phones, codes for renewals and the
// history of used codes, one page each. Always opens on the first.
class RedeemCodeDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit RedeemCodeDialog(QWidget *parent);

    QPushButton *setmealButton() const { return m_setmealButton; }
    QPushButton *renewalButton() const { return m_renewalButton; }
    QPushButton *historyButton() const { return m_historyButton; }
    QStackedWidget *stack() const { return m_stack; }
    RedeemSetmealWidget *setmealPage() const { return m_setmealPage; }
    RedeemRenewalWidget *renewalPage() const { return m_renewalPage; }
    RedeemHistoryWidget *historyPage() const { return m_historyPage; }

public slots:
    // One slot for the three select buttons, told apart by sender().
    void onbtnClickSelectPanel();

private:
    QFrame *m_frame = nullptr;
    QButtonGroup *m_buttons = nullptr;
    QPushButton *m_setmealButton = nullptr;
    QPushButton *m_renewalButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    RedeemSetmealWidget *m_setmealPage = nullptr;
    RedeemRenewalWidget *m_renewalPage = nullptr;
    RedeemHistoryWidget *m_historyPage = nullptr;
};
