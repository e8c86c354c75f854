#pragma once

#include "extras/PurchaseHistoryDialog.h"
#include "shop/ShopPayRoad.h"
#include "widgets/RodeMsgBox.h"

#include <QPointer>

class PaymentManagerWidget;

// The pay road's dialogs on screen: message boxes over the shop page, the
// payment dialogs over the main window. A payment dialog is window-modal
// without a nested event loop, and is cut from the road before it goes.
class ShopPayDialogs : public QObject, public ShopPayView
{
public:
    // A child of the page.
    ShopPayDialogs(QWidget *page, QWidget *dialogParent);
    // Takes down the wait, which is the dialog parent's child.
    ~ShopPayDialogs() override;

    void showTip(const QString &text) override;
    bool confirmFreeOrder(const PaymentDetailInfo &price) override;
    void openPaymentDialog(ShopPayRoad *road, const QString &orderNo, const QString &payType, const QString &code,
                           const PaymentDetailInfo &price) override;
    void showCloneTip() override;
    void showOrderWait() override;
    void closeOrderWait() override;
    void showLateAnswer(const QString &text) override;
    void closeLateAnswer() override;
    void showOrderFateUnknown(const QString &text) override;

    // The payment dialog open now, if any.
    QDialog *openDialog() const { return m_open; }
    // The wait of an order on its way, while it is shown.
    QDialog *orderWait() const { return m_wait; }
    // The late answer's notice while it is shown.
    RodeMsgBox *lateNotice() const { return m_lateNotice; }
    // The account's payment records, once the user asked for them.
    PurchaseHistoryDialog *paymentRecords() const { return m_records; }
    // The button of a box that opens the payment records.
    static QString paymentRecordsText();
    void showPaymentRecords();

private:
    QPointer<QWidget> m_dialogParent;
    QPointer<QDialog> m_open;
    QPointer<QDialog> m_wait;
    QPointer<RodeMsgBox> m_lateNotice;
    QPointer<PurchaseHistoryDialog> m_records;
};

// Gives the shop page its pay road; both live as long as the page.
ShopPayRoad *installShopPayRoad(PaymentManagerWidget *page, QWidget *dialogParent);
