#pragma once

#include "shop/ShopPayRoad.h"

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

    void showTip(const QString &text) override;
    bool confirmFreeOrder(const PaymentDetailInfo &price) override;
    void openPaymentDialog(ShopPayRoad *road, const QString &orderNo, const QString &payType, const QString &code,
                           const PaymentDetailInfo &price) override;
    void showCloneTip() override;

    // The payment dialog open now, if any.
    QDialog *openDialog() const { return m_open; }

private:
    QPointer<QWidget> m_dialogParent;
    QPointer<QDialog> m_open;
};

// Gives the shop page its pay road; both live as long as the page.
ShopPayRoad *installShopPayRoad(PaymentManagerWidget *page, QWidget *dialogParent);
