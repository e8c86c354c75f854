#include "shop/PaymentManagerWidget.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleMainWindow.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/PaymentUpgradeWidget.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "widgets/RodeMsgBox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The place of each page in the jump argument.
constexpr int kUpgradePageIndex = 2;
constexpr int kWindowCountPageIndex = 3;
// The shop's place in the main window's page row.
constexpr int kShopPanel = 2;
} // namespace

PaymentManagerWidget::PaymentManagerWidget(QWidget *parent)
    : QWidget(parent)
{
    m_payMethodWidget = new PaymentMethodWidget(this);
    m_pageStack = new QStackedWidget(this);
    m_upgradePage = new PaymentUpgradeWidget(m_payMethodWidget, m_pageStack);
    m_windowCountPage = new PaymentOtherWidget(m_payMethodWidget, m_pageStack);
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    auto *pageBar = new QWidget(this);
    pageBar->setObjectName(QStringLiteral("payment_selectpage_frame"));
    auto *barLayout = new QHBoxLayout(pageBar);
    barLayout->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    barLayout->setSpacing(0);
    for (PaymentPanel *page : {static_cast<PaymentPanel *>(m_upgradePage), static_cast<PaymentPanel *>(m_windowCountPage)}) {
        m_pageStack->addWidget(page);
        m_pageButtons->addButton(page->panelButton);
        barLayout->addWidget(page->panelButton);
        connect(page->panelButton, &QPushButton::clicked, this, [this] { onbtnClickSelectPanel(false); });
    }
    barLayout->addStretch();
    m_upgradePage->panelButton->setChecked(true);

    connect(m_windowCountPage, &PaymentOtherWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_windowCountPage, &PaymentOtherWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);
    connect(m_upgradePage, &PaymentUpgradeWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_upgradePage, &PaymentUpgradeWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);

    auto *payBar = new QWidget(this);
    payBar->setObjectName(QStringLiteral("payment_paybar"));
    m_priceLabel = new QLabel(payBar);
    m_priceLabel->setObjectName(QStringLiteral("payment_total_price"));
    m_deductLabel = new QLabel(payBar);
    m_deductLabel->setObjectName(QStringLiteral("payment_deduct_price"));
    m_payButton = new QPushButton(tr("Btn_Pay"), payBar);
    m_payButton->setObjectName(QStringLiteral("greenButton"));
    m_payButton->setFixedSize(scaledPixels(120), scaledPixels(35));
    m_payButton->hide();
    connect(m_payButton, &QPushButton::clicked, this, &PaymentManagerWidget::onbtnClickPay);
    auto *payLayout = new QHBoxLayout(payBar);
    payLayout->setContentsMargins(scaledPixels(30), scaledPixels(10), scaledPixels(30), scaledPixels(10));
    payLayout->setSpacing(scaledPixels(16));
    payLayout->addWidget(m_payMethodWidget);
    payLayout->addStretch();
    payLayout->addWidget(m_deductLabel);
    payLayout->addWidget(m_priceLabel);
    payLayout->addWidget(m_payButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageBar);
    layout->addWidget(m_pageStack, 1);
    layout->addWidget(payBar);
    showPrice(PaymentDetailInfo());

    for (int kind = 0; kind < RequestKinds; ++kind) {
        connect(&m_managers[kind], &QNetworkAccessManager::finished, this,
                [this, kind](QNetworkReply *reply) { onReply(RequestKind(kind), reply); });
    }
    MessageCenter::defaultCenter()->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onJumpToPayment", this);
}

PaymentManagerWidget::~PaymentManagerWidget()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("JUMP_TO_PAYMENT");
}

void PaymentManagerWidget::setPayOrderSender(PayOrderSender *sender)
{
    m_paySender = sender;
    m_payButton->setVisible(sender != nullptr);
}

PaymentPanel *PaymentManagerWidget::pageOfButton(const QPushButton *button) const
{
    if (button == m_upgradePage->panelButton)
        return m_upgradePage;
    if (button == m_windowCountPage->panelButton)
        return m_windowCountPage;
    return nullptr;
}

void PaymentManagerWidget::onbtnClickSelectPanel(bool force)
{
    PaymentPanel *page = pageOfButton(qobject_cast<QPushButton *>(m_pageButtons->checkedButton()));
    if (!page || (!force && page == m_shownPage))
        return;
    m_shownPage = page;
    m_pageStack->setCurrentWidget(page);
    showPrice(PaymentDetailInfo());
    request(PaymentInfo);
    if (page == m_windowCountPage) {
        m_windowCountPage->clearOptionItems();
        QTimer::singleShot(1, this, [this] { request(WindowCountList); });
    } else {
        m_upgradePage->refreshUpgradeAvailability();
        m_upgradePage->clearUpgradeItems();
        QTimer::singleShot(0, this, [this] { request(UpgradeList); });
    }
}

void PaymentManagerWidget::request(RequestKind kind)
{
    static const char *const kActions[] = {"maxconnect", "upgrade", nullptr};
    const UserManager *user = UserManager::getInstance();
    QStringList params{QStringLiteral("channel=") + getChannel(), QStringLiteral("system=windows")};
    QString path = QStringLiteral("/appauth.php");
    if (kActions[kind]) {
        path = QStringLiteral("/product.php");
        params << QStringLiteral("action=") + QLatin1String(kActions[kind])
               << QStringLiteral("username=") + user->username << QStringLiteral("accesstoken=") + user->usertoken;
    }
    postSignedForm(&m_managers[kind], path, params);
}

void PaymentManagerWidget::onReply(RequestKind kind, QNetworkReply *reply)
{
    reply->deleteLater();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        if (m_resends[kind] < kMaxResends) {
            ++m_resends[kind];
            request(kind);
        }
        return;
    }
    m_resends[kind] = 0;
    PaymentManager *catalogue = PaymentManager::getInstance();
    switch (kind) {
    case WindowCountList:
        catalogue->parseWindowCountList(body);
        m_windowCountPage->buildGroupItems();
        break;
    case UpgradeList:
        catalogue->parseUpgradeList(body);
        m_upgradePage->rebuildFromUpgradeList();
        if (!m_pendingArgument.isEmpty()) {
            const QVariantList argument = m_pendingArgument;
            m_pendingArgument.clear();
            m_upgradePage->preselectDevice(argument);
        }
        break;
    default:
        catalogue->parsePaymentInfo(body);
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_PAYMENT_STATUS", nullptr);
        break;
    }
}

void PaymentManagerWidget::onShowPrice(const PaymentDetailInfo &info)
{
    if (sender() == m_shownPage)
        showPrice(info);
}

void PaymentManagerWidget::showPrice(const PaymentDetailInfo &info)
{
    m_price = info;
    const bool priced = !info.total_amount.isEmpty();
    m_priceLabel->setVisible(priced);
    m_deductLabel->setVisible(priced && !info.deduct.isEmpty());
    m_priceLabel->setText(tr("Lb_TotalPrices") + QLatin1Char(' ') + info.total_amount);
    m_deductLabel->setText(tr("Lb_DeductPrice").arg(info.deduct));
}

void PaymentManagerWidget::onShowLoadingPrice()
{
    if (sender() != m_shownPage)
        return;
    m_price = PaymentDetailInfo();
    m_priceLabel->setText(tr("Lb_PriceLoading"));
    m_priceLabel->show();
    m_deductLabel->hide();
}

void PaymentManagerWidget::onbtnClickPay()
{
    if (!m_paySender || !m_paySender->mayOrder(m_price))
        return;
    QString params;
    if (m_shownPage == m_windowCountPage)
        params = m_windowCountPage->getPayParams(m_price.total_amount);
    else if (m_shownPage == m_upgradePage)
        params = m_upgradePage->buildPayParams(m_price.total_amount);
    if (params.isEmpty())
        return;
    const QString sign = requestSignature(params, requestSignSecret());
    m_paySender->sendPayOrder((params + QStringLiteral("&sign=") + sign).toUtf8());
}

QVariant PaymentManagerWidget::onJumpToPayment(QVariant *argument)
{
    QVariantList values = argument ? argument->toList() : QVariantList();
    if (values.isEmpty())
        return QVariant();
    const int index = values.takeFirst().toInt();
    PaymentPanel *page = nullptr;
    if (index == kUpgradePageIndex)
        page = m_upgradePage;
    else if (index == kWindowCountPageIndex)
        page = m_windowCountPage;
    if (page) {
        m_pendingArgument = page == m_upgradePage ? values : QVariantList();
        page->panelButton->setChecked(true);
        onbtnClickSelectPanel(true);
    }
    if (gMainWindow)
        gMainWindow->showPage(kShopPanel);
    return QVariant();
}
