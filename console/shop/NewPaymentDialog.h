#pragma once

#include "shop/PaymentDetailInfo.h"
#include "widgets/RodeBaseDialog.h"

#include <QNetworkAccessManager>
#include <QPixmap>

class CountDownWidget;
class CustomizeToolTipEx;
class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class RotateAnimLabel;

// The sheet in which an order is paid: what is bought on the left, the QR
// code of the order's payment on the right with its validity counting down
// and a refresh once it ran out. With no order, pay type and code it asks the
// user to confirm an order that costs nothing instead.
class NewPaymentDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    static constexpr int kRefreshes = 10;
    static constexpr int kCodeValidMs = 180000;
    static constexpr int kQrSide = 147;
    static constexpr int kLogoSide = 28;
    static constexpr int kHintHeight = 30;
    static constexpr int kHintIconSide = 20;
    static constexpr int kHintSpacing = 4;
    // Failed downloads and refreshes are tried again this many times.
    static constexpr int kRetries = 3;

    NewPaymentDialog(const QString &orderNo, const QString &payType, const QString &code,
                     const PaymentDetailInfo &price, QWidget *parent);

    bool isFreeMode() const { return m_freeMode; }
    QString orderNo() const { return m_orderNo; }
    QString code() const { return m_code; }
    int refreshesLeft() const { return m_refreshesLeft; }
    CountDownWidget *countDown() const { return m_countDown; }
    QLabel *qrLabel() const { return m_qrLabel; }
    QPixmap qrPixmap() const { return m_qrPixmap; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QWidget *busyIndicator() const { return m_busyArea; }
    QLabel *hintLabel() const { return m_hintLabel; }
    QStackedWidget *hintStack() const { return m_hintStack; }
    QPushButton *freeOkButton() const { return m_freeOkButton; }
    CustomizeToolTipEx *tip() const { return m_tip; }
    QTableWidget *detailTable() const { return m_table; }

    // The pay app's logo painted in the middle of a QR picture shown side x side.
    static QPixmap composeQrPixmap(const QByteArray &image, const QPixmap &logo, int side);

signals:
    void sig_freeComfirm();
    void sig_stopQueryPayStatus();

public slots:
    void onCountdownFinished();
    void onbtnClickRefreshQR();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestQRCodeImage();
    void refreshPayment();
    void onRequestQRCodeImageFinished(QNetworkReply *reply);
    void onRefreshQRCodeImageFinished(QNetworkReply *reply);
    QWidget *buildDetails(const PaymentDetailInfo &price);
    QWidget *buildQrHalf();
    QWidget *buildFreeHalf();
    QWidget *buildPolicy();
    void fitHint(int icons);
    void showH5Tip(const QString &text);

    QString m_orderNo;
    QString m_payType;
    QString m_code;
    bool m_freeMode = false;
    int m_refreshesLeft = kRefreshes;
    int m_imageRetries = 0;
    int m_refreshRetries = 0;
    QNetworkAccessManager m_imageManager;
    QNetworkAccessManager m_refreshManager;
    QPixmap m_qrPixmap;
    QPixmap m_logo;
    QPushButton *m_closeButton = nullptr;
    CountDownWidget *m_countDown = nullptr;
    QLabel *m_qrLabel = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QWidget *m_busyArea = nullptr;
    RotateAnimLabel *m_busy = nullptr;
    QStackedWidget *m_hintStack = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_freeOkButton = nullptr;
    CustomizeToolTipEx *m_tip = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_qrHalf = nullptr;
};
