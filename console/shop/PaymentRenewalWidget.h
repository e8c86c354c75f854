#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentPanel.h"
#include "shop/ShopRecords.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class CustomSetmealItemWidget;
class CustomSetmealPanel;
class DeviceSelectionPanel;
class PaymentItemWidget;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QNetworkReply;
class QScrollArea;
class QStackedWidget;
class SetmealItemWidget;

// The shop page that renews phones: a tab per package and model with phones
// (models with their own icon behind one Custom tab), the phones of the tab
// chosen, the renewal durations of that model, the price for the selected
// phones and the order.
class PaymentRenewalWidget : public PaymentPanel
{
    Q_OBJECT
public:
    PaymentRenewalWidget(PaymentMethodWidget *methodWidget, QWidget *parent);
    ~PaymentRenewalWidget() override;

    static constexpr int kPriceDelayMs = 100;
    static constexpr int kMaxRetries = 3;

    struct DurationRow
    {
        QString module;
        QList<PaymentItemWidget *> buttons;
    };

    void updateEmptyState();
    // Rebuilds the tabs and durations from the cached renewal list, keeping
    // the tab and duration chosen before. The phones come unselected, unless
    // the list came again for new prices (keepPhones).
    void rebuildPackageTabs(bool keepPhones = false);
    // The argument of a jump to this page: a list whose first element is the
    // list of uuids to select.
    void preselectDevices(const QVariant &argument);
    void refreshDurationButtons();
    void restartPriceTimer();
    void updateCustomTabText();
    // Empty when no order may be sent.
    QString renewPayParams(const QString &amount);

    DeviceSelectionPanel *devicePanel() const { return m_devicePanel; }
    QList<SetmealItemWidget *> setmealButtons() const { return m_setmealButtons; }
    SetmealItemWidget *customButton() const { return m_customButton; }
    QList<CustomSetmealItemWidget *> customItems() const { return m_customItems; }
    CustomSetmealPanel *customPanel() const { return m_customPanel; }
    QButtonGroup *payItemGroup() const { return m_payItemGroup; }
    QList<DurationRow> durationRows() const { return m_durationRows; }
    QStackedWidget *stack() const { return m_stack; }
    QWidget *emptyPage() const { return m_emptyPage; }
    QWidget *durationPage() const { return m_durationPage; }
    QLabel *noticeLabel() const { return m_noticeLabel; }
    QString currentPackageType() const { return m_currentPackageType; }
    QTimer *priceTimer() { return &m_priceTimer; }
    QNetworkAccessManager *priceManager() { return &m_networkManager; }

signals:
    void prepareQueryTotalPrice();
    void updateTotalPriceText(PaymentDetailInfo detailInfo);

public slots:
    void onLogin(QVariant *payload = nullptr);
    void onLogout(QVariant *payload = nullptr);
    void onRequestTotalPriceFinished(QNetworkReply *reply);
    void onQueryTotalPriceDelayTimeout();
    void onbtnClickBuyDevice();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearPackageTabs();
    void layoutPackageTabs();
    void clickWithoutAnimation(SetmealItemWidget *tile);
    void selectTab(const ShopPackage &tab);
    void selectModules(const QStringList &modules);
    void selectCustomTab();
    // Those phones of the tab shown are chosen, the others not.
    void markSelectedPhones(const QStringList &uuids);
    // The groups of the list shown that the user opened, and the current one:
    // a list that comes again (new prices, a refresh) keeps them open.
    struct OpenGroups
    {
        QString module;
        QStringList shown;
        QStringList expanded;
        QString current;
    };
    OpenGroups openGroups() const;
    void reopenGroups(const OpenGroups &open);
    void onDurationClicked();
    // With no phone selected no duration is checked; the one that was comes
    // back with the next selection.
    void holdCheckedDuration();
    QStringList selectedUuids() const;
    QString currentModule() const;

    QWidget *m_buttonArea = nullptr;
    QLabel *m_lineLabel = nullptr;
    CustomSetmealPanel *m_customPanel = nullptr;
    DeviceSelectionPanel *m_devicePanel = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_durationPage = nullptr;
    QScrollArea *m_payItemScroll = nullptr;
    QWidget *m_payBody = nullptr;
    QLabel *m_noticeLabel = nullptr;

    QList<SetmealItemWidget *> m_setmealButtons;
    SetmealItemWidget *m_customButton = nullptr;
    QList<CustomSetmealItemWidget *> m_customItems;
    QList<QLabel *> m_separators;
    QButtonGroup *m_setmealGroup = nullptr;
    QButtonGroup *m_customGroup = nullptr;
    QButtonGroup *m_payItemGroup = nullptr;
    QList<DurationRow> m_durationRows;
    QString m_currentPackageType;
    QPointer<QAbstractButton> m_heldDuration;

    QTimer m_priceTimer;
    QNetworkAccessManager m_networkManager;
    int m_retryCount = 0;
    // Only the newest query's reply may show a price.
    QPointer<QNetworkReply> m_priceReply;
    // The phones that query carried.
    QStringList m_priceUuids;
};
