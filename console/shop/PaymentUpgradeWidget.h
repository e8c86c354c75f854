/*
 * Declares a shop page that keeps two price queries apart, one for the total and one for single
 * prices. Each has its own network manager, timer, retry counter and pointer to its newest reply,
 * so delaying, resending or replacing one need not disturb the other. The chosen uuids are held as
 * a list beside the widgets, and a price leaves the page through a signal that carries a
 * PaymentDetailInfo record.
 */
#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentPanel.h"
#include "shop/ShopRecords.h"

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class CustomSetmealPanel;
class DeviceSelectionPanel;
class PaymentFeatureWidget;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QNetworkReply;
class QScrollArea;
class QStackedWidget;
class UpgradeItemWidget;

// The shop page that upgrades the configuration of phones the user rents: a
// package button per package and model with phones that can be upgraded, the
// phones of the package chosen, the options they may become with an average
// price per phone, whether to keep their data, the total and the order.
class PaymentUpgradeWidget : public PaymentPanel
{
    Q_OBJECT
public:
    PaymentUpgradeWidget(PaymentMethodWidget *methodWidget, QWidget *parent);
    ~PaymentUpgradeWidget() override;

    static constexpr int kPriceDelayMs = 100;
    static constexpr int kMaxRetries = 3;

    void refreshUpgradeAvailability();
    void clearUpgradeItems();
    void rebuildFromUpgradeList();
    // Empty when no order may be sent.
    QString buildPayParams(const QString &amount);
    // The argument of a jump to this page: a list whose first element holds
    // the uuid of the phone to check.
    void preselectDevice(const QVariantList &argument);

    void queryTotalPriceLater();
    void querySinglePriceLater();
    void layoutUpgradeItems();
    void refreshCustomPackageButton();

    DeviceSelectionPanel *devicePanel() const { return m_devicePanel; }
    QStackedWidget *outerStack() const { return m_outerStack; }
    QWidget *noUpgradePage() const { return m_noUpgradePage; }
    QStackedWidget *contentStack() const { return m_contentStack; }
    QWidget *optionPage() const { return m_optionPage; }
    QWidget *packageButtonArea() const { return m_packageButtonArea; }
    CustomSetmealPanel *customPanel() const { return m_customPanel; }
    // The list is a copy while the buttons in it stay the page's own, so ask again after the page
    // changes its list: an old copy may name buttons that are gone.
    QList<QAbstractButton *> packageButtons() const { return m_packageButtons; }
    QList<QAbstractButton *> customTiles() const { return m_customTiles; }
    QAbstractButton *customButton() const { return m_customButton; }
    QList<UpgradeItemWidget *> upgradeItems() const { return m_upgradeItems; }
    QButtonGroup *upgradeItemGroup() const { return m_upgradeItemGroup; }
    QCheckBox *keepDataCheck() const { return m_keepDataCheck; }
    QLabel *clearDataWarning() const { return m_clearDataWarning; }
    PaymentFeatureWidget *featureStrip() const { return m_featureStrip; }
    QStringList selectedUuids() const { return m_selectedUuids; }
    // Points at a member, so it is not null, lives as long as the page and must not be deleted by
    // the caller. The same holds for the next three getters.
    QNetworkAccessManager *totalPriceManager() { return &m_totalPriceManager; }
    QNetworkAccessManager *singlePriceManager() { return &m_singlePriceManager; }
    QTimer *totalPriceTimer() { return &m_totalPriceTimer; }
    QTimer *singlePriceTimer() { return &m_singlePriceTimer; }

signals:
    void prepareQueryTotalPrice();
    // Such a record can hold a refusal text in place of a price, as readPriceReply() fills it, so
    // a receiver has to look at the refusal too.
    void updateTotalPriceText(PaymentDetailInfo detailInfo);

public slots:
    void onLogin(QVariant *payload = nullptr);
    void onLogout(QVariant *payload = nullptr);
    void onRequestTotalPriceFinished(QNetworkReply *reply);
    void onRequestSinglePriceFinished(QNetworkReply *reply);
    void onQueryTotalPriceDelayTimeout();
    void onQuerySinglePriceDelayTimeout();
    void onRefreshUpgradeItem();
    void onbtnClickBuyDevice();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void clearPackageButtons();
    void layoutPackageButtons();
    void choosePackage(const UpgradePackage &pair, bool hideCustomPanel);
    void chooseCustomButton();
    void clickWithoutAnimation(QAbstractButton *button);
    void afterListRefresh(const QStringList &uuids);
    void updateClearDataWarning();
    QStringList currentSelection() const;
    // The account's phone of the first selected uuid.
    const class ItemInfo *firstSelectedPhone() const;

    // Null until assigned, like the other widget pointers below; a getter called before that
    // returns null.
    QStackedWidget *m_outerStack = nullptr;
    QWidget *m_noUpgradePage = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    QLabel *m_illustrationLabel = nullptr;
    QLabel *m_noUpgradeLabel = nullptr;
    QAbstractButton *m_buyDeviceButton = nullptr;
    QWidget *m_notSelectedPage = nullptr;
    QWidget *m_optionPage = nullptr;
    DeviceSelectionPanel *m_devicePanel = nullptr;
    QWidget *m_packageButtonArea = nullptr;
    CustomSetmealPanel *m_customPanel = nullptr;
    QList<QAbstractButton *> m_packageButtons;
    QList<QAbstractButton *> m_customTiles;
    QAbstractButton *m_customButton = nullptr;
    QList<QLabel *> m_packageSeparators;
    QButtonGroup *m_packageButtonGroup = nullptr;
    QButtonGroup *m_customTileGroup = nullptr;
    QScrollArea *m_optionScroll = nullptr;
    QWidget *m_payBody = nullptr;
    PaymentFeatureWidget *m_featureStrip = nullptr;
    QLabel *m_areaSeparator = nullptr;
    QButtonGroup *m_upgradeItemGroup = nullptr;
    QCheckBox *m_keepDataCheck = nullptr;
    QLabel *m_clearDataWarning = nullptr;
    QList<UpgradeItemWidget *> m_upgradeItems;

    // Held by value, so it is destroyed after the destructor's body has run but before the base
    // class deletes the child widgets.
    QNetworkAccessManager m_totalPriceManager;
    // Separate from m_singleRetries, so that failures of one query need not use up the attempts of
    // the other.
    int m_totalRetries = 0;
    QTimer m_totalPriceTimer;
    QNetworkAccessManager m_singlePriceManager;
    int m_singleRetries = 0;
    QTimer m_singlePriceTimer;
    // Only the newest request's reply may show a price.
    QPointer<QNetworkReply> m_totalReply;
    // A QPointer turns null when its reply is deleted, so comparing a late reply with it involves
    // no dangling address.
    QPointer<QNetworkReply> m_singleReply;
    QStringList m_selectedUuids;
    // Not recursive: a method that holds it must not call another that locks it on the same
    // thread, or the page hangs.
    QMutex m_pageMutex;
};
