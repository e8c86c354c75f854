#pragma once

#include "shop/PaymentDetailInfo.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QVariant>
#include <QWidget>

class PaymentMethodWidget;
class PaymentOtherWidget;
class PaymentPanel;
class PaymentUpgradeWidget;
class QButtonGroup;
class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;

// Where a signed order goes: the pay request and its payment dialog.
class PayOrderSender
{
public:
    virtual ~PayOrderSender() = default;
    // Asked before the page builds its order, at the price shown.
    virtual bool mayOrder(const PaymentDetailInfo &price) = 0;
    virtual void sendPayOrder(const QByteArray &body) = 0;
};

// The main window's shop page: the pages that sell, their shared pay-type
// selector, the product lists and pay types they read from the catalogue, the
// price of the page shown and the order it places.
class PaymentManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentManagerWidget(QWidget *parent);
    ~PaymentManagerWidget() override;

    static constexpr int kMaxResends = 3;

    // The Buy button shows once orders have somewhere to go.
    void setPayOrderSender(PayOrderSender *sender);

    PaymentMethodWidget *payMethodWidget() const { return m_payMethodWidget; }
    PaymentOtherWidget *windowCountPage() const { return m_windowCountPage; }
    PaymentUpgradeWidget *upgradePage() const { return m_upgradePage; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    QWidget *shownPage() const { return m_shownPage; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *deductLabel() const { return m_deductLabel; }
    QPushButton *payButton() const { return m_payButton; }
    PaymentDetailInfo shownPrice() const { return m_price; }
    QVariantList pendingArgument() const { return m_pendingArgument; }

    Q_INVOKABLE QVariant onJumpToPayment(QVariant *argument);

public slots:
    void onbtnClickSelectPanel(bool force);
    void onShowPrice(const PaymentDetailInfo &info);
    void onShowLoadingPrice();
    void onbtnClickPay();

private:
    enum RequestKind
    {
        WindowCountList,
        UpgradeList,
        PaymentInfo,
        RequestKinds
    };
    void showPrice(const PaymentDetailInfo &info);
    void request(RequestKind kind);
    void onReply(RequestKind kind, QNetworkReply *reply);
    PaymentPanel *pageOfButton(const QPushButton *button) const;

    PaymentMethodWidget *m_payMethodWidget = nullptr;
    PaymentOtherWidget *m_windowCountPage = nullptr;
    PaymentUpgradeWidget *m_upgradePage = nullptr;
    QButtonGroup *m_pageButtons = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QWidget *m_shownPage = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_deductLabel = nullptr;
    QPushButton *m_payButton = nullptr;
    PayOrderSender *m_paySender = nullptr;
    PaymentDetailInfo m_price;
    QVariantList m_pendingArgument;
    QNetworkAccessManager m_managers[RequestKinds];
    int m_resends[RequestKinds] = {};
};
