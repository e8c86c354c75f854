#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentPanel.h"
#include "shop/ShopRecords.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>

class PaymentItemWidget;
class QButtonGroup;
class QLabel;
class QNetworkReply;
class QScrollArea;
class TipButton;
class WindowCountGroupWidget;

// The shop page on which the account's number of phone windows open at once
// is raised or lowered for a period: one tile per module, the module's
// options, the price of the option chosen and the order's parameters.
class PaymentOtherWidget : public PaymentPanel
{
    Q_OBJECT
public:
    PaymentOtherWidget(PaymentMethodWidget *methodWidget, QWidget *parent);
    ~PaymentOtherWidget() override;

    // Fewer phones than this may not change the window count.
    static constexpr int kMinimumPhones = 6;
    static constexpr int kMaxRetries = 3;

    void clearOptionItems();
    void buildGroupItems();
    // Empty when no order is to be placed.
    QString getPayParams(const QString &amount);
    void requestTotalPrice(int count);
    int orderCount() const { return m_orderCount; }

    QList<WindowCountGroupWidget *> groupItems() const { return m_groupItems; }
    QList<PaymentItemWidget *> optionItems() const { return m_optionItems; }
    QLabel *tipsLabel() const { return m_tipsLabel; }
    QLabel *optionHeader() const { return m_optionHeader; }
    QWidget *tileContainer() const { return m_tileContainer; }
    TipButton *helpButton() const { return m_helpButton; }
    QNetworkAccessManager *networkManager() { return &m_manager; }
    int retryCount() const { return m_retryCount; }

signals:
    void sigShowNumber(bool bShow);
    void prepareQueryTotalPrice();
    void updateTotalPriceText(PaymentDetailInfo detailInfo);

public slots:
    void onRequestTotalPriceFinished(QNetworkReply *reply);
    void updateTips(QVariant *variant = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void clearAllItems();
    void layoutItems();
    void onGroupClicked(const WindowCountModule &module);
    const PaymentItemWidget *checkedOption() const;

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollContent = nullptr;
    QWidget *m_topBar = nullptr;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    TipButton *m_helpButton = nullptr;
    QLabel *m_tipsLabel = nullptr;
    QLabel *m_optionHeader = nullptr;
    QButtonGroup *m_groupButtons = nullptr;
    QButtonGroup *m_optionButtons = nullptr;
    QWidget *m_tileContainer = nullptr;
    QList<WindowCountGroupWidget *> m_groupItems;
    QList<PaymentItemWidget *> m_optionItems;
    QNetworkAccessManager m_manager;
    // Only the newest request's reply may set the price the order carries.
    QPointer<QNetworkReply> m_currentReply;
    int m_retryCount = 0;
    int m_orderCount = 1;
    // The option chosen before the list came again, chosen again in the new one.
    ShopOption m_keptOption;
};
