#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentManagerWidget.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <functional>

class ShopPayRoad;

// What the pay road shows the user; the console's dialogs, or a test's record.
class ShopPayView
{
public:
    virtual ~ShopPayView() = default;
    // An information box with one OK button.
    virtual void showTip(const QString &text) = 0;
    // The order costs nothing: true when the user confirms it.
    virtual bool confirmFreeOrder(const PaymentDetailInfo &price) = 0;
    // The QR dialog (code not empty) or the processing dialog. The dialog
    // closes on the road's sigCloseQrCodeDialog and calls stopQueryOrder when
    // it ends or its code runs out.
    virtual void openPaymentDialog(ShopPayRoad *road, const QString &orderNo, const QString &payType,
                                   const QString &code, const PaymentDetailInfo &price) = 0;
    virtual void showCloneTip() = 0;
    // An order is on its way: the user sees it processed, as a free order's
    // completion is shown, until its answer, failure or time-out closes it.
    virtual void showOrderWait() = 0;
    virtual void closeOrderWait() = 0;
    // The order's answer is late: a notice that leaves the road going, with a
    // way to the account's payment records. Closed when the answer comes.
    virtual void showLateAnswer(const QString &text) = 0;
    virtual void closeLateAnswer() = 0;
    // What became of an order is not known: an information box that offers
    // the account's payment records.
    virtual void showOrderFateUnknown(const QString &text) = 0;
};

// From the Buy button to the completed order: the checks before an order is
// made, the signed /pay.php request, the payment dialog, /payresult.php polls
// while it is open, and the console's refresh once the order is complete.
// An order whose answer is lost may still have been made: the user is never
// told it was not, unless the request never reached the service.
class ShopPayRoad : public QObject, public PayOrderSender
{
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 5000;
    // Purchases of at least this many new phones end with the clone tip.
    static constexpr int kCloneTipPhones = 5;
    // A /pay.php still out this long has the buy-new price asked once more;
    // Buy stays disabled until the answer comes.
    static constexpr int kPriceAgainMs = 15000;
    // A /pay.php still out this long has the user told that its answer is late.
    static constexpr int kLateAnswerMs = 20000;
    // The order request's own time-out: a slow service's answer (the order it
    // made) must still arrive, and its code is valid for three minutes more.
    // The status queries wait as long: a late "paid" still completes the order.
    static constexpr int kPayTimeoutMs = 300000;
    // A poll tick sends nothing while this many queries of the order are out.
    static constexpr int kMaxStatusQueries = 3;
    // The service's answer to an order whose amount is no longer its price.
    static constexpr int kPricesChanged = -18;

    // What the road asks of the shop page; each may be left empty.
    struct Page
    {
        // "wx_pay", "ali_pay" or "h5_pay".
        std::function<QString()> payType;
        // New phones in the order being paid, 0 when the order buys none.
        std::function<int()> newPhoneCount;
        // Asks the shown page's product list again (renewal and upgrade).
        std::function<void()> refetchList;
        // The count field's timer: started with this many ms when an order
        // goes out (the buy-new price is asked again if it fires), stopped
        // when the order's answer comes.
        std::function<void(int ms)> startCountTimer;
        std::function<void()> stopCountTimer;
        // Asks the shown page's price again; the total shown goes meanwhile.
        std::function<void()> requotePrice;
    };

    ShopPayRoad(ShopPayView *view, Page page, QObject *parent = nullptr);

    bool mayOrder(const PaymentDetailInfo &price) override;
    void sendPayOrder(const QByteArray &body) override;

    bool isBuyLocked() const { return m_buyLocked; }
    QString orderNo() const { return m_orderNo; }
    bool isPolling() const { return m_orderTimer.isActive(); }
    // Tests poll faster than the service is asked.
    void setPollInterval(int ms) { m_pollIntervalMs = ms; }
    // Tests wait for a slow service in less time than the console does.
    void setPayTimings(int priceAgainMs, int lateMs, int timeoutMs)
    {
        m_priceAgainMs = priceAgainMs;
        m_lateMs = lateMs;
        m_payTimeoutMs = timeoutMs;
    }

public slots:
    void startQueryOrder();
    void stopQueryOrder();

signals:
    void buyLockChanged(bool locked);
    // The order is complete: the open payment dialog closes.
    void sigCloseQrCodeDialog();
    void orderCompleted(const QString &orderNo);

private:
    void onRequestGetQRCodeFinished(QNetworkReply *reply);
    void onQueryOrderTimerout();
    void onRequestOrderStatusFinished(QNetworkReply *reply);
    void complete(const QString &orderNo);
    void setBuyLocked(bool locked);
    void onLateAnswer();

    ShopPayView *m_view;
    Page m_page;
    bool m_buyLocked = false;
    // The price the order was made at, for its dialog.
    PaymentDetailInfo m_price;
    // What the order out now buys, for the log.
    QString m_orderSubject;
    QString m_orderNo;
    // Polls overlap; the first complete answer about the current order completes it.
    QString m_completedOrderNo;
    // Every order number the service gave; one named again is not a new order.
    QSet<QString> m_knownOrders;
    int m_pollIntervalMs = kPollIntervalMs;
    int m_priceAgainMs = kPriceAgainMs;
    int m_lateMs = kLateAnswerMs;
    int m_payTimeoutMs = kPayTimeoutMs;
    // Status queries out, per order number.
    QHash<QString, int> m_statusOut;
    QTimer m_lateTimer;
    // The /pay.php out now: only its answer is the order's.
    QPointer<QNetworkReply> m_payReply;
    QNetworkAccessManager m_payManager;
    QNetworkAccessManager m_statusManager;
    QTimer m_orderTimer;
};
