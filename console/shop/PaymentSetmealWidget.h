#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentPanel.h"
#include "shop/ShopRecords.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

class CustomSetmealItemWidget;
class CustomSetmealPanel;
class PaymentFeatureWidget;
class PaymentItemWidget;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QNetworkReply;
class QScrollArea;
class SetmealItemWidget;

// The shop page that sells new phones: a package tile per package of the
// buy-new list (packages with their own icon behind one Custom tile), the
// package's durations, its hardware texts and supported games, the price of
// the chosen duration for the count the shop page holds, and the order.
class PaymentSetmealWidget : public PaymentPanel
{
    Q_OBJECT
public:
    PaymentSetmealWidget(PaymentMethodWidget *methodWidget, QWidget *parent);

    static constexpr int kMaxRetries = 3;

    // Rebuilds the tiles from the cached buy-new list and restores the
    // package chosen last, and the duration chosen in it.
    void updatePayItemList();
    void clearPackageItems();
    // Stores the count and asks for the chosen duration's price.
    void setBuyCount(int count);
    // Empty when no duration is chosen.
    QString buyNewPayParams(const QString &amount);

    int buyCount() const { return m_buyCount; }
    QString currentPackageType() const { return m_currentPackageType; }
    QList<SetmealItemWidget *> setmealButtons() const { return m_setmealButtons; }
    QList<CustomSetmealItemWidget *> customItems() const { return m_customItems; }
    CustomSetmealPanel *customPanel() const { return m_customPanel; }
    QButtonGroup *payItemGroup() const { return m_payItemGroup; }
    QList<PaymentItemWidget *> payItems() const;
    QAbstractButton *gameButton() const;
    bool gamePanelEnabled() const { return m_gamePanelEnabled; }
    PaymentFeatureWidget *featureWidget() const { return m_featureWidget; }
    QWidget *payBody() const { return m_payBody; }
    QNetworkAccessManager *priceManager() { return &m_networkManager; }

signals:
    void openGamePanel(QString strPackageType, QString strPackageName);
    void prepareQueryTotalPrice();
    void updateTotalPriceText(PaymentDetailInfo detailInfo);

public slots:
    void onbtnClickOpenSupportGamePanel();
    void onRequestTotalPriceFinished(QNetworkReply *reply);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearPackages();
    void selectCustomButton();
    void selectPackage(const ShopPackage &package, const QString &icon);
    void selectPayItem(const ShopModule &module);
    void updateSupportAppIcons();
    void layoutSetmealRow();
    void layoutPayItems();
    ShopPackage shownPackage() const;
    void handlePriceReply(int serial, QNetworkReply *reply);
    void retryPrice();

    QWidget *m_buttonArea = nullptr;
    CustomSetmealPanel *m_customPanel = nullptr;
    QList<SetmealItemWidget *> m_setmealButtons;
    QList<CustomSetmealItemWidget *> m_customItems;
    QList<QLabel *> m_separators;
    QAbstractButton *m_gameButton = nullptr;
    QButtonGroup *m_setmealGroup = nullptr;
    QButtonGroup *m_customGroup = nullptr;
    QButtonGroup *m_payItemGroup = nullptr;
    QScrollArea *m_payItemScroll = nullptr;
    QWidget *m_payBody = nullptr;
    QLabel *m_lineLabel = nullptr;
    PaymentFeatureWidget *m_featureWidget = nullptr;
    QList<QPair<QList<PaymentItemWidget *>, QString>> m_payItemGroups;
    QNetworkAccessManager m_networkManager;
    int m_retryCount = 0;
    int m_buyCount = 1;
    // Each query's number; only the newest one's reply may show a price.
    int m_priceSerial = 0;
    QString m_currentPackageType;
    // The option chosen before the list came again, chosen again in the new one.
    ShopOption m_keptOption;
    bool m_gamePanelEnabled = true;
};
