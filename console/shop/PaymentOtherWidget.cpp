/*
 * Lets the user pick a module and one of its options, asks the service for the price and builds
 * the order's parameters. Control runs as a chain of clicks: buildGroupItems clicks a module tile,
 * onGroupClicked builds that module's options and clicks one, and that click calls
 * requestTotalPrice. The reply arrives in onRequestTotalPriceFinished, which passes the price on
 * by signal. getPayParams later reads the same checked option, so the two button groups hold the
 * state that pricing and ordering share.
 */
#include "shop/PaymentOtherWidget.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/ShopOrderParams.h"
#include "shop/TipButton.h"
#include "shop/WindowCountGroupWidget.h"
#include "util/DisplayScale.h"
#include "widgets/RodeMsgBox.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PaymentOtherWidget::PaymentOtherWidget(PaymentMethodWidget *methodWidget, QWidget *parent)
    : PaymentPanel(methodWidget, parent)
{
    makePanelButton(tr("Btn_UserOther"), 3);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("payment_scrollwidget_payitem"));
    m_scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget below takes ownership. The tiles inside
    // m_tileContainer are in no layout; layoutItems places them by hand.
    m_scrollContent = new QWidget;
    m_scrollContent->setObjectName(QStringLiteral("payment_widget_paybody"));
    m_scrollArea->setWidget(m_scrollContent);
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("payment_setmeal_button_area"));
    m_topBar->setFixedHeight(scaledPixels(80));
    auto *tipFrame = new QWidget(m_topBar);
    tipFrame->setObjectName(QStringLiteral("payment_other_title"));
    tipFrame->setFixedHeight(scaledPixels(34));
    m_tipLabel = namedLabel(tr("Lb_UpgradeWindowCountTip"), "payment_other_tip", tipFrame);
    m_titleLabel = namedLabel(tr("Lb_UpgradeWindowCount"), "payment_other_titlein", m_topBar);
    m_titleLabel->setFixedHeight(scaledPixels(40));
    m_helpButton = new TipButton(tr("Lb_MaxWindowCountDetailTitle"), tr("Lb_MaxWindowCountDetailContent"), tipFrame);
    m_helpButton->setObjectName(QStringLiteral("payment_other_helptip"));
    m_helpButton->setFixedSize(scaledPixels(17), scaledPixels(17));
    m_helpButton->setTipText(tr("Lb_MaxWindowCount"));
    m_tipsLabel = namedLabel(QString(), "payment_other_titletip", m_topBar);
    // The one text of the bar that may take a second line when the window is narrow.
    m_tipsLabel->setWordWrap(true);
    m_tileContainer = new QWidget(m_scrollContent);
    m_optionHeader = namedLabel(tr("Lb_UpgradeSelectSetmeal"), "payment_windowcount_title", m_tileContainer);
    m_optionHeader->adjustSize();
    auto *separator = namedLabel(QString(), "separate_label", this);
    separator->setFixedHeight(1);
    m_groupButtons = new QButtonGroup(this);
    m_optionButtons = new QButtonGroup(this);

    auto *tipLayout = new QHBoxLayout(tipFrame);
    tipLayout->setContentsMargins(scaledPixels(20), 0, scaledPixels(20), 0);
    tipLayout->addWidget(m_tipLabel);
    tipLayout->addWidget(m_helpButton);
    auto *topLayout = new QHBoxLayout(m_topBar);
    topLayout->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    topLayout->setSpacing(scaledPixels(16));
    topLayout->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    topLayout->addWidget(m_tipsLabel, 0, Qt::AlignVCenter);
    topLayout->addStretch();
    topLayout->addWidget(tipFrame, 0, Qt::AlignVCenter);
    auto *separatorRow = new QVBoxLayout;
    separatorRow->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    separatorRow->setSpacing(0);
    separatorRow->addWidget(separator);
    auto *contentLayout = new QVBoxLayout(m_scrollContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(scaledPixels(20));
    contentLayout->addWidget(m_tileContainer);
    contentLayout->addStretch();
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, scaledPixels(20));
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_topBar);
    pageLayout->addLayout(separatorRow);
    pageLayout->addWidget(m_scrollArea);

    // One connection serves every request sent through m_manager, so the handler has to tell a
    // current reply from an outdated one. The slot in the next line is named in a string, so the
    // compiler will not notice if updateTips is renamed.
    connect(&m_manager, &QNetworkAccessManager::finished, this, &PaymentOtherWidget::onRequestTotalPriceFinished);
    MessageCenter::defaultCenter()->registerModuleMessage("UPDATE_USERINFO_FINISHED", "updateTips", this);
}

PaymentOtherWidget::~PaymentOtherWidget()
{
    MessageCenter::defaultCenter()->unregisterModuleMessage("UPDATE_USERINFO_FINISHED", this);
}

void PaymentOtherWidget::updateTips(QVariant *)
{
    const UserManager *user = UserManager::getInstance();
    // An end time of 0 selects the text without a date. Any other value is taken as seconds since
    // the epoch and shown as a local date.
    if (user->connectEndtime != 0) {
        const QString end = QDateTime::fromSecsSinceEpoch(user->connectEndtime).toString(QStringLiteral("yyyy.MM.dd"));
        m_tipsLabel->setText(tr("Lb_UpgradeWindowCountTip2").arg(user->maxConnect).arg(end));
    } else {
        m_tipsLabel->setText(tr("Lb_UpgradeWindowCountTip1").arg(user->maxConnect));
    }
}

void PaymentOtherWidget::showEvent(QShowEvent *event)
{
    PaymentPanel::showEvent(event);
    emit sigShowNumber(false);
    updateTips();
    layoutItems();
}

void PaymentOtherWidget::resizeEvent(QResizeEvent *event)
{
    PaymentPanel::resizeEvent(event);
    layoutItems();
}

// Places both sets of tiles by hand: the module tiles first, then the option header below them,
// then the options. The container gets the resulting height as a fixed one, because without a
// layout the scroll area could not learn how far to scroll.
void PaymentOtherWidget::layoutItems()
{
    const int left = scaledPixels(30);
    const int top = scaledPixels(30);
    const int gap = scaledPixels(16);
    const int room = m_scrollArea->width();
    // Flows tiles from (left, y); answers the bottom of the last row.
    auto flow = [&](const auto &tiles, int y) {
        int x = left;
        int lastHeight = 0;
        for (QWidget *tile : tiles) {
            const int w = tile->width();
            const int h = tile->height();
            tile->setGeometry(x, y, w, h);
            // A child widget added to a parent already on screen stays hidden until it is shown
            // explicitly.
            tile->show();
            lastHeight = h;
            x += gap + w;
            // The next tile is assumed to be as wide as this one. With room 700, tiles of 200, a
            // left edge of 30 and a gap of 16, x becomes 246, 462 and then 678; 678 is more than
            // 500, so the fourth tile starts a new row.
            if (x > room - w) {
                y += gap + h;
                x = left;
            }
        }
        // When the last tile has just filled its row, y already points at the next one, so taking
        // off the gap gives the bottom of the filled row. With no tiles the result is the start
        // less the gap.
        return tiles.isEmpty() || x == left ? y - gap : y + lastHeight;
    };
    const int groupsEnd = flow(m_groupItems, top);
    m_optionHeader->move(left, groupsEnd + scaledPixels(38));
    const int optionsEnd = flow(m_optionItems, m_optionHeader->y() + m_optionHeader->height() + scaledPixels(20));
    m_tileContainer->setFixedHeight(optionsEnd);
}

void PaymentOtherWidget::clearOptionItems()
{
    // The group is replaced rather than emptied, so checkedButton() answers null at once, although
    // the old tiles live on until control returns to the event loop.
    m_optionButtons->deleteLater();
    m_optionButtons = new QButtonGroup(this);
    releaseWidgets(m_optionItems);
}

void PaymentOtherWidget::clearAllItems()
{
    clearOptionItems();
    m_groupButtons->deleteLater();
    m_groupButtons = new QButtonGroup(this);
    releaseWidgets(m_groupItems);
}

void PaymentOtherWidget::buildGroupItems()
{
    // A list that comes again keeps the module and the option chosen in it.
    QString keptModule;
    // Both choices are read before clearAllItems, which drops the tiles and the groups that hold
    // them.
    if (auto *checked = qobject_cast<WindowCountGroupWidget *>(m_groupButtons->checkedButton()))
        keptModule = checked->module().module;
    if (const PaymentItemWidget *checked = checkedOption())
        m_keptOption = checked->option();
    clearAllItems();
    const QList<WindowCountModule> modules = PaymentManager::getInstance()->windowCountModules();
    WindowCountGroupWidget *kept = nullptr;
    for (const WindowCountModule &module : modules) {
        auto *tile = new WindowCountGroupWidget(module, m_tileContainer);
        // The module is captured by value, so the tile keeps working after the local list of
        // modules is gone.
        connect(tile, &QPushButton::clicked, this, [this, module] { onGroupClicked(module); });
        m_groupButtons->addButton(tile);
        m_groupItems.append(tile);
        if (!kept && !keptModule.isEmpty() && module.module == keptModule)
            kept = tile;
    }
    // click() runs onGroupClicked before it returns, so the options are built and one of them is
    // clicked within this statement. If the earlier module is no longer offered, the first tile is
    // taken.
    if (!m_groupButtons->checkedButton() && !m_groupButtons->buttons().isEmpty())
        (kept ? kept : m_groupButtons->buttons().first())->click();
    // Cleared once the click above has used it, so that a module the user clicks later is not
    // matched against the option from before the rebuild.
    m_keptOption = ShopOption();
    layoutItems();
}

void PaymentOtherWidget::onGroupClicked(const WindowCountModule &module)
{
    clearOptionItems();
    PaymentItemWidget *kept = nullptr;
    for (const ShopOption &option : module.options) {
        auto *tile = new PaymentItemWidget(option, m_tileContainer);
        connect(tile, &QPushButton::clicked, this, [this] { requestTotalPrice(m_orderCount); });
        m_optionButtons->addButton(tile);
        m_optionItems.append(tile);
        // m_keptOption holds a real choice only while buildGroupItems is clicking a module. If no
        // option matches it, the first one is clicked below, which also starts the price request.
        if (!kept && option.isSameChoice(m_keptOption))
            kept = tile;
    }
    if (!m_optionButtons->checkedButton() && !m_optionItems.isEmpty())
        (kept ? kept : m_optionItems.first())->click();
    layoutItems();
}

// A tile whose option has no product id counts as no choice, so callers need to test for null
// alone.
const PaymentItemWidget *PaymentOtherWidget::checkedOption() const
{
    const auto *tile = qobject_cast<const PaymentItemWidget *>(m_optionButtons->checkedButton());
    return tile && !tile->option().productId.isEmpty() ? tile : nullptr;
}

// Remembers the count for retries, for clicks on other options and for the order's parameters; the
// price request itself is built from the option. Without a valid option the running reply is
// forgotten, so a late answer cannot overwrite the cleared price.
void PaymentOtherWidget::requestTotalPrice(int count)
{
    m_orderCount = count;
    const PaymentItemWidget *tile = checkedOption();
    if (!tile) {
        m_currentReply = nullptr;
        emit updateTotalPriceText(PaymentDetailInfo());
        return;
    }
    const QStringList params = ShopOrderParams::windowCountPriceParams(tile->option());
    emit prepareQueryTotalPrice();
    m_currentReply = postSignedForm(&m_manager, QStringLiteral("/calc.php"), params);
}

void PaymentOtherWidget::onRequestTotalPriceFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_currentReply)
        return;
    m_currentReply = nullptr;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // A network error and an empty answer are treated alike. Starting from a count of 0, three
    // retries follow the first request, each sent at once for the option checked at that moment;
    // an answer with content sets the count back to 0.
    if (body.isEmpty()) {
        if (m_retryCount < kMaxRetries) {
            ++m_retryCount;
            requestTotalPrice(m_orderCount);
        }
        return;
    }
    m_retryCount = 0;
    PaymentDetailInfo info;
    ShopOrderParams::readPriceReply(body, &info);
    emit updateTotalPriceText(info);
}

// Checks the number of phones, then the option, then asks for confirmation, and answers an empty
// string as soon as one of these fails. Phones are summed over all groups, so groups of 2 and 3
// make 5, which is below kMinimumPhones, while 2 and 4 pass.
QString PaymentOtherWidget::getPayParams(const QString &amount)
{
    int phones = 0;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList())
        phones += group->phones.size();
    if (phones < kMinimumPhones) {
        RodeMsgBox box(tr("Tips_DeviceLessThanThree"), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return QString();
    }
    const PaymentItemWidget *tile = checkedOption();
    if (!tile) {
        emit updateTotalPriceText(PaymentDetailInfo());
        return QString();
    }
    // Copied before the box opens: exec() runs an event loop, in which a rebuilt list could delete
    // the tile.
    const ShopOption option = tile->option();
    if (option.type > 0) {
        RodeMsgBox box(option.type == 2 ? tr("Tips_ConfirmDowngradeWindowCount") : tr("Tips_ConfirmUpgradeWindowCount"),
                       0, this);
        QPushButton *ok = box.addButton(tr("Btn_OK"), true);
        box.addButton(tr("Btn_Cancel"));
        box.exec();
        // Closing the box without pressing a button also counts as a refusal, since nothing but
        // the OK button lets the order go on.
        if (box.clickedButton() != ok)
            return QString();
    }
    return ShopOrderParams::windowCountOrderParams(
        option, m_orderCount, amount,
        {payMethodWidget->getAppId(), payMethodWidget->getPayTypeName(), payMethodWidget->getTradeType()});
}
