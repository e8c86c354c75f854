#pragma once

#include "shop/PaymentDetailInfo.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class AdInfoSmallWidget;
class OrderBarRows;
class PaymentMethodWidget;
class PaymentOtherWidget;
class PaymentPanel;
class PaymentRenewalWidget;
class PaymentSetmealWidget;
class PaymentUpgradeWidget;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class RodeLabel;
class RotateAnimLabel;

// Where a signed order goes: the pay request and its payment dialog.
class PayOrderSender
{
public:
    virtual ~PayOrderSender() = default;
    // Asked before the page builds its order, at the price shown.
    virtual bool mayOrder(const PaymentDetailInfo &price) = 0;
    virtual void sendPayOrder(const QByteArray &body) = 0;
};

// The main window's shop page: the four pages that sell (new phones,
// renewals, upgrades, windows) with their buttons, the product lists and pay
// types they read from the catalogue, the count of new phones, the price of
// the page shown, the order it places, and the supported-games panel of the
// buy-new page.
class PaymentManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentManagerWidget(QWidget *parent);
    ~PaymentManagerWidget() override;

    enum Panel
    {
        BuyNewPanel,
        RenewPanel,
        UpgradePanel,
        WindowCountPanel,
        PanelCount
    };
    enum RequestKind
    {
        BuyNewList,
        RenewList,
        UpgradeList,
        WindowCountList,
        PaymentInfo,
        RequestKinds
    };
    static constexpr int kMaxResends = 3;
    static constexpr int kLoadingMs = 5000;
    static constexpr int kCountDelayMs = 500;
    static constexpr int kGamesSlideMs = 200;

    // The Buy button shows once orders have somewhere to go.
    void setPayOrderSender(PayOrderSender *sender);
    // Held while an order is under way; Buy is disabled meanwhile.
    void setBuyLock(bool locked);
    bool buyLock() const { return m_buyLock; }
    // After a completed order the renewal and upgrade panels ask for their
    // lists again (their phones changed); the others keep what was chosen.
    void refetchListAfterOrder();
    // The service says the prices changed: the total shown until now goes, and
    // the page shown asks again for the prices its tiles show (its list, or
    // the upgrade's prices per package) and for its total, keeping what was
    // chosen.
    void requoteShownPage();
    // The unsigned order text of the page shown, for this amount; empty when
    // that page has nothing to order.
    QString shownPageOrderParams(const QString &amount);

    PaymentMethodWidget *payMethodWidget() const { return m_payMethodWidget; }
    PaymentSetmealWidget *setmealPage() const { return m_setmealPage; }
    PaymentRenewalWidget *renewalPage() const { return m_renewalPage; }
    // Phones the buy-new page orders.
    int countValue() const;
    PaymentOtherWidget *windowCountPage() const { return m_windowCountPage; }
    PaymentUpgradeWidget *upgradePage() const { return m_upgradePage; }
    PaymentPanel *page(Panel panel) const { return m_pages[panel]; }
    QStackedWidget *outerStack() const { return m_outerStack; }
    QWidget *loadingPage() const { return m_loadingPage; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    QWidget *shownPage() const { return m_shownPage; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *deductLabel() const { return m_deductLabel; }
    QPushButton *payButton() const { return m_payButton; }
    OrderBarRows *orderBarRows() const { return m_orderBarRows; }
    QPushButton *detailsButton() const { return m_detailsButton; }
    // Why the order bar offers nothing to buy: a count out of its range, or
    // the price the service refused or did not send.
    QLabel *noteLabel() const { return m_noteLabel; }
    // The buy-new page's order holds the count the field shows: a count the
    // field refuses, or one not priced yet, leaves nothing to buy.
    bool countIsPriced() const;
    QWidget *countArea() const { return m_countArea; }
    QLineEdit *countEdit() const { return m_countEdit; }
    QPushButton *decreaseButton() const { return m_decreaseButton; }
    QPushButton *increaseButton() const { return m_increaseButton; }
    QTimer *countTimer() { return &m_countTimer; }
    QTimer *loadingTimer(RequestKind kind) { return &m_loadingTimers[kind]; }
    bool inFlight(RequestKind kind) const { return m_inFlight[kind]; }
    AdInfoSmallWidget *shopAdvert() const { return m_advert; }
    QWidget *gamesPanel() const { return m_gamesPanel; }
    RodeLabel *gamesMask() const { return m_gamesMask; }
    QLabel *gamesTitle() const { return m_gamesTitle; }
    QTableWidget *gameTable(const QString &packageType) const { return m_gameTables.value(packageType); }
    PaymentDetailInfo shownPrice() const { return m_price; }
    QVariantList pendingArgument() const { return m_pendingArgument; }
    bool isLoggedIn() const { return m_loggedIn; }

    Q_INVOKABLE QVariant onJumpToPayment(QVariant *argument);

public slots:
    void onLogin(QVariant *payload = nullptr);
    void onLogout(QVariant *payload = nullptr);
    void updateDate(QVariant *payload = nullptr);
    void onUpdatePaymentStatus(QVariant *payload = nullptr);
    void onUpdateMaxPayNew(QVariant *payload = nullptr);
    void onbtnClickSelectPanel(bool force);
    void onShowPrice(const PaymentDetailInfo &info);
    void onShowLoadingPrice();
    void onbtnClickPay();
    void onbtnClickShowDetails();
    void onOpenGamePanel(const QString &packageType, const QString &packageName);
    void closeGamePanel();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLeftColumn(QWidget *column);
    QWidget *buildOrderBar();
    void buildGamesPanel();
    void showPrice(const PaymentDetailInfo &info);
    void showLoadingPrice();
    void updatePriceShown();
    void updatePayEnabled();
    void updateNote();
    void selectPanel(bool force, bool repeatable);
    // False when nothing went out: the list is on its way already, or there
    // is nothing to ask it for.
    bool request(RequestKind kind);
    void onReply(RequestKind kind, QNetworkReply *reply);
    void onListArrived(RequestKind kind);
    void updatePhoneButtons();
    void changeCount(int delta);
    void requestSupportGameList(const QString &packageType);
    void onSupportGameListFinished(const QString &packageType, QNetworkReply *reply);
    void fillSupportGameTable(QTableWidget *table, const QList<QPair<QString, QString>> &games);

    PaymentMethodWidget *m_payMethodWidget = nullptr;
    OrderBarRows *m_orderBarRows = nullptr;
    PaymentSetmealWidget *m_setmealPage = nullptr;
    PaymentRenewalWidget *m_renewalPage = nullptr;
    PaymentUpgradeWidget *m_upgradePage = nullptr;
    PaymentOtherWidget *m_windowCountPage = nullptr;
    PaymentPanel *m_pages[PanelCount] = {};
    // Under the buy-new, renew and upgrade buttons.
    QLabel *m_separators[3] = {};
    QButtonGroup *m_pageButtons = nullptr;
    AdInfoSmallWidget *m_advert = nullptr;
    QStackedWidget *m_outerStack = nullptr;
    QWidget *m_loadingPage = nullptr;
    RotateAnimLabel *m_loadingAnimation = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QWidget *m_shownPage = nullptr;
    QWidget *m_countArea = nullptr;
    QLineEdit *m_countEdit = nullptr;
    QPushButton *m_decreaseButton = nullptr;
    QPushButton *m_increaseButton = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_deductLabel = nullptr;
    QLabel *m_noteLabel = nullptr;
    RotateAnimLabel *m_priceBusy = nullptr;
    QPushButton *m_payButton = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QWidget *m_gamesPanel = nullptr;
    QLabel *m_gamesTitle = nullptr;
    QStackedWidget *m_gameStack = nullptr;
    RodeLabel *m_gamesMask = nullptr;
    QMap<QString, QTableWidget *> m_gameTables;
    int m_gameResends = 0;
    PayOrderSender *m_paySender = nullptr;
    PaymentDetailInfo m_price;
    QVariantList m_pendingArgument;
    bool m_loggedIn = false;
    bool m_buyLock = false;
    bool m_selectedOnce = false;
    // The renewal list asked for again because the prices changed: the
    // phones chosen stay chosen.
    bool m_renewalRepriced = false;
    QTimer m_countTimer;
    QNetworkAccessManager m_managers[RequestKinds];
    QTimer m_loadingTimers[RequestKinds];
    bool m_inFlight[RequestKinds] = {};
    int m_resends[RequestKinds] = {};
};
