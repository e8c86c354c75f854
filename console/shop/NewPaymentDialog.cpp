/*
 * Shows an order's payment as a sheet and keeps its QR code alive. The constructor builds the
 * details, then either the QR half or the free half, and starts the first download. A downloaded
 * picture starts the countdown; its end uncovers the refresh button, whose click asks the service
 * for a new code and order number, and that answer starts the next download. The widgets of the QR
 * half exist only outside free mode, and an empty code is what keeps the download path away from
 * them in free mode.
 */
#include "shop/NewPaymentDialog.h"

#include "account/AccountRequests.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "shop/CountDownWidget.h"
#include "shop/CustomizeToolTipEx.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/WebApiReply.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RotateAnimLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The object name is what style sheets select by, and the constructor also finds the two app icon
// labels through it.
QLabel *namedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The hint, the logo in the QR code and which app icons show, by pay type.
struct PayTypeLook
{
    // A translation key, not the text itself; the constructor passes it to tr().
    const char *hint;
    // Null when no single app is meant, and then the QR code stays without a logo.
    const char *logo;
    bool wechatIcon;
    bool alipayIcon;
};

// An unknown pay type falls through to the hint naming both apps, but without any icon or logo.
PayTypeLook lookOf(const QString &payType)
{
    if (payType == QLatin1String("ali_pay"))
        return {"Lb_PlsOpenAliPayForPayment", ":/icon_AlipayCenterMiddle.png", false, true};
    if (payType == QLatin1String("wx_pay"))
        return {"Lb_PlsOpenWeChatPayForPayment", ":/icon_WeChatPayCenterMiddle.png", true, false};
    if (payType == QLatin1String("h5_pay"))
        return {"Lb_PlsOpenWeChatOrAlipayPayForPayment", nullptr, true, true};
    return {"Lb_PlsOpenWeChatOrAlipayPayForPayment", nullptr, false, false};
}
} // namespace

// Free mode needs all three strings empty. A single one that is set, such as an order number
// without a code, still builds the QR half. The halves must be built before the hint is filled in
// and the download starts, as both use their widgets.
NewPaymentDialog::NewPaymentDialog(const QString &orderNo, const QString &payType, const QString &code,
                                   const PaymentDetailInfo &price, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_orderNo(orderNo)
    , m_payType(payType)
    , m_code(code)
    , m_freeMode(orderNo.isEmpty() && payType.isEmpty() && code.isEmpty())
{
    setSheetMode();
    setFixedHeight(scaledPixels(392));
    if (!price.subject.isEmpty())
        setTitle(price.subject);
    const PayTypeLook look = lookOf(payType);
    if (look.logo)
        m_logo = QPixmap(adjusteResourcePath(QLatin1String(look.logo)));

    // It belongs to no layout; resizeEvent keeps it in the top right corner.
    m_closeButton = new QPushButton(m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("payment_button_close"));
    const int side = qRound(31 * gScale);
    m_closeButton->setFixedSize(side, side);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *halves = new QHBoxLayout;
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(buildDetails(price));
    // Only one of the two is built, so in free mode m_qrHalf, m_qrLabel, m_hintLabel, m_countDown
    // and m_tip stay null, and otherwise m_freeOkButton does. Both have the same width of 239,
    // which beside the 394 of the details makes 633 before scaling.
    QWidget *right = m_freeMode ? buildFreeHalf() : buildQrHalf();
    halves->addWidget(right);
    auto *separatorRow = new QHBoxLayout;
    separatorRow->setContentsMargins(scaledPixels(24), 0, scaledPixels(24), 0);
    auto *separator = namedLabel(QString(), "separate_label", m_contentWidget);
    separator->setFixedHeight(scaledPixels(1));
    separatorRow->addWidget(separator);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(halves, 1);
    layout->addLayout(separatorRow);
    layout->addWidget(buildPolicy());

    if (!m_freeMode) {
        m_hintLabel->setText(tr(look.hint));
        // The lookup by name relies on buildQrHalf having created both labels under exactly these
        // names; a renamed one would give a null pointer here.
        findChild<QLabel *>(QStringLiteral("payment_wechat_label"))->setVisible(look.wechatIcon);
        findChild<QLabel *>(QStringLiteral("payment_alipay_label"))->setVisible(look.alipayIcon);
        // Comes after the text is set, because the width is measured from it. For h5_pay the count
        // is 2, for ali_pay or wx_pay it is 1.
        fitHint(int(look.wechatIcon) + int(look.alipayIcon));
        m_tip = new CustomizeToolTipEx(1, m_qrHalf);
        m_tip->hide();
        // The tip is held back only when both low bits of ctrl are set: 3 and 7 suppress it, while
        // 0, 1 and 2 let it show.
        if (payType == QLatin1String("h5_pay") && (price.ctrl & 3) != 3 && !price.msg.isEmpty()) {
            const QString message = price.msg;
            // The tip is placed by the QR label's geometry, which the layout has not settled while
            // the constructor runs. The message is copied, as price is a reference that may be
            // gone by then, and a dialog destroyed earlier cancels the call.
            QTimer::singleShot(10, this, [this, message] { showH5Tip(message); });
        }
    }
    // Pictures and refresh answers each have their own manager, so a finished reply reaches the
    // right handler without being told apart.
    connect(&m_imageManager, &QNetworkAccessManager::finished, this, &NewPaymentDialog::onRequestQRCodeImageFinished);
    connect(&m_refreshManager, &QNetworkAccessManager::finished, this,
            &NewPaymentDialog::onRefreshQRCodeImageFinished);
    // In free mode the code is empty, and this returns without a request.
    requestQRCodeImage();
}

// The column titles are plain labels above the table, whose own header is hidden. They line up
// with the cells only as long as their widths agree with the table's column widths.
QWidget *NewPaymentDialog::buildDetails(const PaymentDetailInfo &price)
{
    auto *left = new QWidget(m_contentWidget);
    left->setObjectName(QStringLiteral("payment_qrcode_left"));
    left->setFixedWidth(scaledPixels(394));
    auto *titles = new QHBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    const struct
    {
        const char *text;
        int width;
    } columns[] = {{"Lb_ProductName", 192}, {"Lb_SinglePrice", 70}, {"Lb_Quantity", 40}};
    for (const auto &column : columns) {
        auto *label = namedLabel(tr(column.text), "payment_detail_columntitle1", left);
        label->setFixedSize(scaledPixels(column.width), scaledPixels(20));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titles->addWidget(label);
    }
    auto *priceTitle = namedLabel(tr("Lb_Price"), "payment_detail_columntitle2", left);
    priceTitle->setFixedHeight(scaledPixels(20));
    priceTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The last title takes the rest of the row and is right-aligned, like the amounts below it.
    titles->addWidget(priceTitle, 1);

    m_table = new QTableWidget(left);
    m_table->setObjectName(QStringLiteral("payment_detail_table_inqrcode"));
    m_table->setFixedHeight(scaledPixels(165));
    m_table->setColumnCount(4);
    m_table->horizontalHeader()->hide();
    // Fixed columns: a stretched last one came out wider than the viewport
    // and cut the amount.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->hide();
    auto *style = new NoFocusFrameStyle;
    // A widget does not take ownership of the style set on it, so the table is made its parent to
    // have it deleted along.
    style->setParent(m_table);
    m_table->setStyle(style);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setAutoScroll(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    // A frame narrows the viewport below the columns' widths.
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->setDefaultSectionSize(scaledPixels(30));
    // The first three repeat the title widths above and must change with them. Together they make
    // 368, just inside the 370 that remain of the half's 394 after its left margin of 24.
    const int widths[] = {192, 70, 40, 66};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, scaledPixels(widths[c]));
    m_table->setRowCount(price.payment.size());
    for (int r = 0; r < price.payment.size(); ++r) {
        const PaymentDetailRow &row = price.payment.at(r);
        // Gets neither text nor a cell in the loop below, which skips column 0; setCellLabel
        // receives it with both parts of its text.
        auto *name = new QLabel;
        const struct
        {
            QLabel *label;
            const char *object;
            QString text;
            Qt::Alignment align;
        } cells[] = {{name, "payment_detail_column1", QString(), Qt::AlignLeft},
                     {new QLabel, "payment_detail_column2", row.price, Qt::AlignLeft},
                     {new QLabel, "payment_detail_column3", row.count, Qt::AlignLeft},
                     {new QLabel, "payment_detail_column4", row.amount, Qt::AlignRight}};
        for (int c = 0; c < 4; ++c) {
            QLabel *label = cells[c].label;
            label->setObjectName(QLatin1String(cells[c].object));
            label->setAlignment(cells[c].align | Qt::AlignVCenter);
            if (c > 0) {
                label->setText(cells[c].text);
                // The table takes ownership of the label.
                m_table->setCellWidget(r, c, label);
            }
        }
        // The name gives way to its duration, which stays whole, and both
        // to the unit price beside them.
        const QString suffix = row.duration.isEmpty() ? QString() : QStringLiteral(" - ") + row.duration;
        setCellLabel(m_table, r, 0, name, row.name, suffix);
    }

    auto *totalRow = new QHBoxLayout;
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->addWidget(namedLabel(tr("Lb_TotalPrices"), "payment_detail_amount_inqrcode", left));
    totalRow->addStretch();
    totalRow->addWidget(namedLabel(price.total_amount, "payment_detail_amountvalue_inqrcode", left));

    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(scaledPixels(24), scaledPixels(16), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(namedLabel(tr("Lb_ShoppingDetails"), "RodeLabelText_Regular_16", left));
    layout->addSpacing(scaledPixels(12));
    layout->addLayout(titles);
    layout->addSpacing(scaledPixels(4));
    layout->addWidget(m_table);
    layout->addSpacing(scaledPixels(8));
    layout->addLayout(totalRow);
    layout->addStretch();
    return left;
}

// The refresh button and the busy area are both children of the QR label and lie over its picture.
// The code that shows one of them hides the other, so they never share the space.
QWidget *NewPaymentDialog::buildQrHalf()
{
    m_qrHalf = new QWidget(m_contentWidget);
    m_qrHalf->setObjectName(QStringLiteral("payment_qrcode_right"));
    m_qrHalf->setFixedWidth(scaledPixels(239));
    m_countDown = new CountDownWidget(1, m_qrHalf);
    m_countDown->setFixedHeight(scaledPixels(20));
    connect(m_countDown, &CountDownWidget::sig_countDownFinished, this, &NewPaymentDialog::onCountdownFinished);

    m_qrLabel = new QLabel(m_qrHalf);
    // The fixed side is also the size the QR picture is scaled to, so the picture fills the label
    // exactly.
    m_qrLabel->setFixedSize(scaledPixels(kQrSide), scaledPixels(kQrSide));
    m_refreshButton = new QPushButton(m_qrLabel);
    m_refreshButton->setObjectName(QStringLiteral("payment_refreshqr_button_small"));
    // Its picture veils the whole expired code.
    m_refreshButton->setFixedSize(m_qrLabel->size());
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    m_refreshButton->hide();
    connect(m_refreshButton, &QPushButton::clicked, this, &NewPaymentDialog::onbtnClickRefreshQR);
    m_busyArea = new QWidget(m_qrLabel);
    m_busyArea->setObjectName(QStringLiteral("payment_refresh_qrcode_animation_label"));
    m_busy = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/ic_refresh_small.png")), m_busyArea);
    auto *busyLayout = new QGridLayout(m_busyArea);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(m_busy, 0, 0, Qt::AlignCenter);
    m_busyArea->hide();
    // This layout holds only the two overlays. Hidden widgets take no room in it, so whichever is
    // shown gets the label to itself.
    auto *qrLayout = new QHBoxLayout(m_qrLabel);
    qrLayout->setContentsMargins(0, 0, 0, 0);
    qrLayout->addWidget(m_refreshButton);
    qrLayout->addWidget(m_busyArea);

    m_hintStack = new QStackedWidget(m_qrHalf);
    m_hintStack->setFixedHeight(scaledPixels(kHintHeight));
    auto *hintRow = new QWidget(m_hintStack);
    auto *hintLayout = new QHBoxLayout(hintRow);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(scaledPixels(kHintSpacing));
    hintLayout->addStretch();
    // The constructor looks these two up by name and decides which of them stays visible.
    for (const char *icon : {"payment_wechat_label", "payment_alipay_label"}) {
        QLabel *label = namedLabel(QString(), icon, hintRow);
        label->setFixedSize(scaledPixels(kHintIconSide), scaledPixels(kHintIconSide));
        hintLayout->addWidget(label);
    }
    m_hintLabel = namedLabel(QString(), "RodeLabelText_Regular_12", hintRow);
    m_hintLabel->setAlignment(Qt::AlignCenter);
    hintLayout->addWidget(m_hintLabel);
    hintLayout->addStretch();
    QLabel *expired = namedLabel(tr("Lb_QRCodeExpired"), "RodeLabelText_Regular_12_Blue", m_hintStack);
    expired->setAlignment(Qt::AlignCenter);
    // The order sets the page numbers used later: 0 is the hint for a valid code, 1 the notice
    // that it expired.
    m_hintStack->addWidget(hintRow);
    m_hintStack->addWidget(expired);

    auto *layout = new QVBoxLayout(m_qrHalf);
    layout->setContentsMargins(0, scaledPixels(16), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(namedLabel(tr("Lb_ScanQRCode"), "RodeLabelText_Regular_16", m_qrHalf), 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(12));
    layout->addWidget(m_countDown);
    layout->addSpacing(scaledPixels(14));
    layout->addWidget(m_qrLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(m_hintStack);
    layout->addStretch();
    return m_qrHalf;
}

QWidget *NewPaymentDialog::buildFreeHalf()
{
    auto *half = new QWidget(m_contentWidget);
    half->setObjectName(QStringLiteral("payment_qrcode_right"));
    half->setFixedWidth(scaledPixels(239));
    m_freeOkButton = new QPushButton(tr("Btn_OK"), half);
    m_freeOkButton->setObjectName(QStringLiteral("greenButton_14"));
    m_freeOkButton->setFixedSize(scaledPixels(108), scaledPixels(34));
    // The click is only passed on as a signal; nothing here closes the dialog.
    connect(m_freeOkButton, &QPushButton::clicked, this, &NewPaymentDialog::sig_freeComfirm);
    auto *layout = new QVBoxLayout(half);
    layout->addStretch();
    layout->addWidget(namedLabel(tr("Lb_NoNeedPay"), "RodeLabelText_Regular_14", half), 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(24));
    layout->addWidget(m_freeOkButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    return half;
}

QWidget *NewPaymentDialog::buildPolicy()
{
    auto *area = new QWidget(m_contentWidget);
    area->setFixedHeight(scaledPixels(94));
    const QString colour =
        getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
    // The translated text carries a placeholder that takes the theme's link colour.
    auto *link = new QLabel(tr("Lb_Policy").arg(colour), area);
    // The label only reports a clicked link, and the target is handed to the desktop's handler for
    // such addresses.
    connect(link, &QLabel::linkActivated, this, [](const QString &target) { QDesktopServices::openUrl(QUrl(target)); });
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(namedLabel(tr("Lb_PlsReadPolicy"), "payment_qrcode_policy", area));
    row->addWidget(link);
    row->addStretch();
    QLabel *policy = namedLabel(tr("Lb_Policy3"), "payment_qrcode_policy", area);
    policy->setWordWrap(true);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(scaledPixels(24), scaledPixels(16), scaledPixels(24), 0);
    layout->setSpacing(scaledPixels(8));
    layout->addLayout(row);
    layout->addWidget(policy);
    layout->addStretch();
    return area;
}

void NewPaymentDialog::fitHint(int icons)
{
    // Beside two icons the hint is wider than the half: it wraps, and the
    // row grows to hold its lines.
    const int room = m_qrHalf->width() - icons * (scaledPixels(kHintIconSide) + scaledPixels(kHintSpacing));
    // Applies the style sheet's font now. Measured earlier, the text could get a width that
    // belongs to another font.
    m_hintLabel->ensurePolished();
    m_hintLabel->setWordWrap(true);
    // A short hint gets its own width plus one pixel, so that it stays on one line and centred
    // beside its icons; a long one is limited to the room and wraps.
    const int width = qMin(room, m_hintLabel->fontMetrics().horizontalAdvance(m_hintLabel->text()) + 1);
    m_hintLabel->setFixedWidth(width);
    // The height follows from the width just chosen and never falls below that of a plain row.
    m_hintStack->setFixedHeight(qMax(scaledPixels(kHintHeight), m_hintLabel->heightForWidth(width)));
}

void NewPaymentDialog::showH5Tip(const QString &text)
{
    // These coordinates are relative to m_qrHalf, which is also the tip's parent, so they need no
    // mapping.
    const QRect qr = m_qrLabel->geometry();
    // QRect::bottom() is the last row inside the rectangle: for a top of 60 and a height of 147 it
    // is 206. Adding 1 gives the first row below the label, and the gap comes on top of that.
    m_tip->showTip(qr.center().x(), qr.bottom() + 1 + scaledPixels(4), text);
}

// Downloads the picture that m_code addresses. It serves the first code, each retry and each
// refreshed code, so it sets the busy state anew every time.
void NewPaymentDialog::requestQRCodeImage()
{
    if (m_code.isEmpty()) {
        // In free mode there is no QR label, though the code is just as empty.
        if (m_qrLabel)
            m_qrLabel->setPixmap(QPixmap());
        return;
    }
    // From here on the code is not empty, which rules out free mode, so the widgets of the QR half
    // exist.
    m_refreshButton->hide();
    m_busyArea->show();
    m_busy->startAnimation(30);
    QNetworkRequest request{QUrl(m_code)};
    // A transfer that stalls ends as a failed reply and so enters the same retry path as other
    // errors.
    request.setTransferTimeout(kAccountRequestTimeoutMs);
    m_imageManager.get(request);
}

// Returns a null pixmap when the bytes are no readable picture. The side is taken as it is, so the
// caller passes a scaled one, while the logo's side is scaled here.
QPixmap NewPaymentDialog::composeQrPixmap(const QByteArray &image, const QPixmap &logo, int side)
{
    QPixmap loaded;
    loaded.loadFromData(image);
    if (loaded.isNull())
        return loaded;
    // Fast transformation does not blend neighbouring pixels, so the code's squares keep hard
    // edges.
    QPixmap qr = loaded.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!logo.isNull()) {
        const int logoSide = scaledPixels(kLogoSide);
        const QPixmap small = logo.scaled(logoSide, logoSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&qr);
        // Centred with integer division: a logo of 28 on a side of 147 starts at (147 - 28) / 2 =
        // 59.
        painter.drawPixmap((qr.width() - small.width()) / 2, (qr.height() - small.height()) / 2, small);
    }
    return qr;
}

// A network error and an empty body count alike as failure. With kRetries at 3, a code is
// downloaded at most four times: once, then three retries. The counter returns to 0 only when a
// refresh brings a new code.
void NewPaymentDialog::onRequestQRCodeImageFinished(QNetworkReply *reply)
{
    // The manager leaves deleting the reply to its receiver, and it must not be deleted directly
    // inside the slot its signal called.
    reply->deleteLater();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        if (m_imageRetries < kRetries) {
            ++m_imageRetries;
            requestQRCodeImage();
        }
        return;
    }
    m_qrPixmap = composeQrPixmap(body, m_logo, m_qrLabel->width());
    m_qrLabel->setPixmap(m_qrPixmap);
    m_busy->stopAnimation();
    m_busyArea->hide();
    m_refreshButton->hide();
    // The validity of 180000 ms, three minutes, is counted from the arrival of the picture, not
    // from the request.
    m_countDown->startCountDown(kCodeValidMs);
    // After a refresh the stack still shows the expired notice, so the hint has to be brought
    // back.
    m_hintStack->setCurrentIndex(0);
}

// Covers the expired code with the refresh button. The stop signal waits until no refresh remains:
// with ten refreshes that is the expiry after the tenth click, while earlier ones leave the user a
// way to renew the code.
void NewPaymentDialog::onCountdownFinished()
{
    m_busy->stopAnimation();
    m_busyArea->hide();
    m_refreshButton->show();
    m_hintStack->setCurrentIndex(1);
    if (m_refreshesLeft <= 0)
        emit sig_stopQueryPayStatus();
}

// Once the refreshes are used up, the button still reacts, but the click only explains the limit
// and then rejects the dialog.
void NewPaymentDialog::onbtnClickRefreshQR()
{
    if (m_refreshesLeft <= 0) {
        RodeMsgBox box(tr("Tips_ReachRefreshLimit"), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        reject();
        return;
    }
    // Each click has its own set of retries. The refresh is counted at the click, whatever its
    // outcome, and automatic retries do not use up another.
    m_refreshRetries = 0;
    --m_refreshesLeft;
    m_refreshButton->hide();
    m_busyArea->show();
    m_busy->startAnimation(30);
    refreshPayment();
}

void NewPaymentDialog::refreshPayment()
{
    const UserManager *user = UserManager::getInstance();
    // Sends the current order number, which an earlier refresh may have replaced, together with
    // the user's name and token as they are at this moment. Retries come through here too.
    postSignedForm(&m_refreshManager, QStringLiteral("/paycharge.php"),
                   {QStringLiteral("action=refreshpayment"), QStringLiteral("system=windows"),
                    QStringLiteral("channel=") + getChannel(), QStringLiteral("username=") + user->username,
                    QStringLiteral("accesstoken=") + user->usertoken, QStringLiteral("orderno=") + m_orderNo});
}

void NewPaymentDialog::onRefreshQRCodeImageFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        // The retry goes straight to refreshPayment and not through the click handler, which would
        // reset this counter and take another refresh.
        if (m_refreshRetries < kRetries) {
            ++m_refreshRetries;
            refreshPayment();
        }
        return;
    }
    const WebApiReply answer = WebApiReply::parse(body);
    if (!answer.isObject())
        return;
    if (!answer.isSuccess()) {
        // The message box appears only if checkSessionError returns false for the code, so an
        // error it claims is not reported twice.
        if (!checkSessionError(answer.rc())) {
            RodeMsgBox box(errorCodeText(answer.rc()), 0, this);
            box.addButton(tr("Btn_OK"), true);
            box.exec();
        }
        return;
    }
    const QJsonObject data = answer.dataObject();
    // Code and order number change together, so that orderNo() and the next refresh refer to the
    // order whose code is shown.
    m_code = data.value(QLatin1String("code")).toString();
    m_orderNo = data.value(QLatin1String("orderno")).toString();
    // The new code gets its full number of download retries, even if the previous one used some
    // up.
    m_imageRetries = 0;
    requestQRCodeImage();
}

void NewPaymentDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    // The button is in no layout, so it has to follow the content's width here; raising it keeps
    // the details and the QR half from covering it.
    m_closeButton->move(m_contentWidget->width() - m_closeButton->width(), 0);
    m_closeButton->raise();
}
