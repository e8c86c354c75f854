/*
 * Runs the shop page that sells new phones, from the package tiles to the price and the order
 * string. updatePayItemList builds the tiles and clicks one; from there each choice triggers the
 * next through clicks: selectPackage fills the options and clicks one, selectPayItem shows its
 * features, and setBuyCount asks for the price. The checked buttons of the three groups are the
 * selection that the price query, the order and the game icons read. Every price query takes a new
 * serial, and a reply with an older one is dropped.
 */
#include "shop/PaymentSetmealWidget.h"

#include "account/AccountRequests.h"
#include "config/DevodGlobals.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CustomSetmealItemWidget.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/DownloadImageLabel.h"
#include "shop/PaymentFeatureWidget.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/SetmealItemWidget.h"
#include "shop/ShopOrderParams.h"
#include "util/DisplayScale.h"
#include "util/NetworkAccessManagerThread.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Unscaled pixels; each use goes through scaledPixels.
constexpr int kSetmealMargin = 30;
// Type of the tile that stands for all models with their own icon. It marks a tile and not a
// package of the list, so code that reads the checked tile has to test for it.
const char kCustomType[] = "Custom";
} // namespace

PaymentSetmealWidget::PaymentSetmealWidget(PaymentMethodWidget *methodWidget, QWidget *parent)
    : PaymentPanel(methodWidget, parent)
{
    makePanelButton(tr("Btn_BuyDevice"), 0);
    m_setmealGroup = new QButtonGroup(this);
    m_customGroup = new QButtonGroup(this);
    m_payItemGroup = new QButtonGroup(this);

    m_buttonArea = new QWidget(this);
    m_buttonArea->setObjectName(QStringLiteral("payment_setmeal_button_area"));
    m_buttonArea->setFixedHeight(scaledPixels(80));
    auto *gameButton = new QPushButton(m_buttonArea);
    gameButton->setObjectName(QStringLiteral("payment_setmeal_game_button"));
    gameButton->setFixedSize(scaledPixels(51), scaledPixels(48));
    gameButton->hide();
    m_gameButton = gameButton;
    m_lineLabel = namedLabel(QString(), "separate_label", this);
    m_lineLabel->setFixedHeight(scaledPixels(1));
    // Hidden until the Custom tile is clicked; selectCustomButton shows it and choosing a package
    // without its own icon hides it again.
    m_customPanel = new CustomSetmealPanel(this);
    m_customPanel->setObjectName(QStringLiteral("payment_customsetmeal_button_area"));
    m_customPanel->hide();
    m_payItemScroll = new QScrollArea(this);
    m_payItemScroll->setObjectName(QStringLiteral("payment_scrollwidget_payitem"));
    m_payItemScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_payItemScroll->setWidgetResizable(true);
    // Created without a parent because setWidget hands it to the scroll area. It has no layout:
    // layoutPayItems moves the options by hand and fixes the height, which sets how far the area
    // scrolls.
    m_payBody = new QWidget;
    m_payBody->setObjectName(QStringLiteral("payment_widget_paybody"));
    m_payItemScroll->setWidget(m_payBody);
    m_featureWidget = new PaymentFeatureWidget(this);
    m_featureWidget->setLeftInset(scaledPixels(kSetmealMargin));
    m_featureWidget->setFixedHeight(scaledPixels(80));

    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(scaledPixels(kSetmealMargin), 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(m_buttonArea);
    inner->addWidget(m_customPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(inner);
    outer->addWidget(m_featureWidget);
    outer->addWidget(m_payItemScroll, 1);

    connect(gameButton, &QPushButton::clicked, this, &PaymentSetmealWidget::onbtnClickOpenSupportGamePanel);
    // One connection serves every reply of this manager, so the reply itself has to carry the
    // serial of its query.
    connect(&m_networkManager, &QNetworkAccessManager::finished, this,
            &PaymentSetmealWidget::onRequestTotalPriceFinished);
}

QAbstractButton *PaymentSetmealWidget::gameButton() const
{
    return m_gameButton;
}

QList<PaymentItemWidget *> PaymentSetmealWidget::payItems() const
{
    QList<PaymentItemWidget *> items;
    for (const auto &group : m_payItemGroups)
        items += group.first;
    return items;
}

// The groups are replaced rather than emptied: checkedButton() of a new group is null at once,
// while deleteLater leaves the old group alive until control is back in the event loop.
void PaymentSetmealWidget::clearPackages()
{
    m_setmealGroup->deleteLater();
    m_setmealGroup = new QButtonGroup(this);
    m_customGroup->deleteLater();
    m_customGroup = new QButtonGroup(this);
    releaseWidgets(m_setmealButtons);
    releaseWidgets(m_customItems);
    clearPackageItems();
}

// Also used alone by selectPackage, where the tiles stay and just the options change. Until an
// option is clicked again, setBuyCount and buyNewPayParams find nothing checked.
void PaymentSetmealWidget::clearPackageItems()
{
    m_payItemGroup->deleteLater();
    m_payItemGroup = new QButtonGroup(this);
    for (auto &group : m_payItemGroups)
        releaseWidgets(group.first);
    m_payItemGroups.clear();
}

// Rebuilds everything from the cached package list and then restores the package and option chosen
// before, by clicking them so that the usual slots fill the rest of the page.
void PaymentSetmealWidget::updatePayItemList()
{
    // Has to be read before clearPackages, which drops the option widgets and their group.
    if (auto *checked = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton()))
        m_keptOption = checked->option();
    clearPackages();
    PhoneManager *phones = PhoneManager::getInstance();
    for (const ShopPackage &package : PaymentManager::getInstance()->buyNewPackages()) {
        const QString icon = phones->customizedIcon(package.packageType);
        QAbstractButton *button = nullptr;
        // A customized icon decides where a package goes: with one it becomes an item of the
        // custom panel, without one a tile of its own in the row.
        if (!icon.isEmpty()) {
            auto *item = new CustomSetmealItemWidget(package, icon, nullptr);
            item->setFixedHeight(scaledPixels(48));
            m_customItems.append(item);
            m_customGroup->addButton(item);
            button = item;
        } else {
            auto *tile = new SetmealItemWidget(package, m_buttonArea);
            tile->setFixedHeight(m_buttonArea->height());
            tile->updateLayout(false);
            m_setmealButtons.append(tile);
            m_setmealGroup->addButton(tile);
            button = tile;
        }
        // Package and icon are captured by value, since the click comes long after the loop
        // variables are gone.
        connect(button, &QAbstractButton::clicked, this, [this, package, icon] { selectPackage(package, icon); });
    }
    m_customPanel->setItems(QList<QWidget *>(m_customItems.cbegin(), m_customItems.cend()));
    SetmealItemWidget *customButton = nullptr;
    // The Custom tile exists only when there is something behind it. It is appended last, so the
    // fallback to the first tile reaches it only if no package has a plain tile.
    if (!m_customItems.isEmpty()) {
        ShopPackage custom;
        custom.packageType = QLatin1String(kCustomType);
        custom.packageName = tr("Lb_CustonSetmeal");
        customButton = new SetmealItemWidget(custom, m_buttonArea);
        customButton->setFixedHeight(m_buttonArea->height());
        customButton->updateLayout(false);
        m_setmealButtons.append(customButton);
        m_setmealGroup->addButton(customButton);
        connect(customButton, &QAbstractButton::clicked, this, &PaymentSetmealWidget::selectCustomButton);
    }

    if (!m_setmealButtons.isEmpty() && !m_setmealGroup->checkedButton()) {
        const QString remembered = m_currentPackageType;
        auto tile = std::find_if(m_setmealButtons.cbegin(), m_setmealButtons.cend(), [&remembered](SetmealItemWidget *b) {
            return b->package().packageType == remembered;
        });
        auto item = std::find_if(m_customItems.cbegin(), m_customItems.cend(), [&remembered](CustomSetmealItemWidget *b) {
            return b->package().packageType == remembered;
        });
        // The click, not setChecked, does the work: clicked is what runs selectPackage, and
        // setChecked does not emit it.
        if (!remembered.isEmpty() && tile != m_setmealButtons.cend()) {
            (*tile)->setAnimationEnabled(false);
            (*tile)->setChecked(false);
            (*tile)->click();
            m_currentPackageType = (*tile)->package().packageType;
            (*tile)->setAnimationEnabled(true);
        } else if (!remembered.isEmpty() && customButton && item != m_customItems.cend()) {
            // The tile goes first, because shownPackage reads the checked tile before the checked
            // item. Its click already selects the first custom item; the second click replaces
            // that with the remembered one, and the price query of the first is outdated by its
            // serial.
            customButton->setChecked(false);
            customButton->click();
            (*item)->setChecked(false);
            (*item)->click();
            m_currentPackageType = (*item)->package().packageType;
        } else {
            m_setmealButtons.first()->setChecked(false);
            m_setmealButtons.first()->click();
            m_currentPackageType = m_setmealButtons.first()->package().packageType;
        }
    }
    // Kept up to here because the clicks above read it in selectPackage. Cleared now, so that a
    // package the user clicks later starts with its first option on sale.
    m_keptOption = ShopOption();
    layoutSetmealRow();
}

void PaymentSetmealWidget::selectCustomButton()
{
    m_customPanel->show();
    // The item checked on an earlier visit stays checked while plain tiles are in use, so coming
    // back to Custom returns to it. It is clicked again to refill the options, which belong to the
    // other package by now.
    if (QAbstractButton *checked = m_customGroup->checkedButton()) {
        checked->setChecked(false);
        checked->click();
    } else if (!m_customItems.isEmpty()) {
        m_customItems.first()->click();
    }
}

// Runs after the clicked button is checked, which updateSupportAppIcons relies on: it takes the
// package from the groups, not from the argument.
void PaymentSetmealWidget::selectPackage(const ShopPackage &package, const QString &icon)
{
    if (!icon.isEmpty()) {
        // The Custom tile takes over the description of the model chosen behind it; its type and
        // name stay.
        for (SetmealItemWidget *tile : qAsConst(m_setmealButtons)) {
            if (tile->package().packageType != QLatin1String(kCustomType))
                continue;
            ShopPackage record = tile->package();
            record.description = package.description;
            tile->setPackage(record);
        }
    } else {
        m_customPanel->hide();
    }
    m_currentPackageType = package.packageType;
    clearPackageItems();
    updateSupportAppIcons();
    m_featureWidget->setTexts(package.gver, package.cpu, package.ram, package.disk);
    for (const ShopModule &module : package.modules) {
        QList<PaymentItemWidget *> widgets;
        for (const ShopOption &option : module.options) {
            auto *item = new PaymentItemWidget(option, m_payBody);
            connect(item, &QAbstractButton::clicked, this, [this, module] { selectPayItem(module); });
            m_payItemGroup->addButton(item);
            widgets.append(item);
        }
        m_payItemGroups.append({widgets, QString()});
    }
    // A sold-out first option cannot be clicked: the first one on sale is
    // chosen, unless the one chosen before the list came again is still there.
    const QList<QAbstractButton *> buttons = m_payItemGroup->buttons();
    // The earlier option must still be enabled as well as present. If it is sold out by now, the
    // first enabled one is taken; if none is enabled, nothing is clicked and buyNewPayParams
    // returns an empty string.
    const auto kept = std::find_if(buttons.cbegin(), buttons.cend(), [this](QAbstractButton *b) {
        return b->isEnabled() && static_cast<PaymentItemWidget *>(b)->option().isSameChoice(m_keptOption);
    });
    const auto onSale = kept != buttons.cend()
        ? kept
        : std::find_if(buttons.cbegin(), buttons.cend(), [](QAbstractButton *b) { return b->isEnabled(); });
    if (!m_payItemGroup->checkedButton() && onSale != buttons.cend())
        (*onSale)->click();
    layoutPayItems();
}

void PaymentSetmealWidget::selectPayItem(const ShopModule &module)
{
    const PackageInfo info = PhoneManager::getInstance()->getPackageInfo(module.module);
    // Logged out there is no account package list to read the bits from.
    m_featureWidget->setFeatureMask(info.module.isEmpty() ? module.feature : info.feature);
    // The count does not change; the call is made for the price query of the new option.
    setBuyCount(m_buyCount);
}

// Returns an empty package when no tile is checked. With Custom checked but no item, it returns
// the tile's own record, which has no supported apps.
ShopPackage PaymentSetmealWidget::shownPackage() const
{
    auto *tile = qobject_cast<SetmealItemWidget *>(m_setmealGroup->checkedButton());
    if (!tile)
        return ShopPackage();
    if (tile->package().packageType == QLatin1String(kCustomType)) {
        if (auto *item = qobject_cast<CustomSetmealItemWidget *>(m_customGroup->checkedButton()))
            return item->package();
    }
    return tile->package();
}

void PaymentSetmealWidget::updateSupportAppIcons()
{
    // A widget holds one layout, and Qt refuses a second, so the old grid must go before the new
    // one is made.
    delete m_gameButton->layout();
    for (QWidget *child : m_gameButton->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // deleteLater acts later, so the old icons are hidden and detached first; otherwise they
        // would still sit in the button beside the new ones.
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    if (!m_setmealGroup->checkedButton())
        return;
    const ShopPackage package = shownPackage();
    auto *grid = new QGridLayout(m_gameButton);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->setAlignment(Qt::AlignCenter);
    const QList<SupportApp> &apps = package.supportApps;
    if (apps.size() == 1) {
        const int side = scaledPixels(48);
        auto *icon = new DownloadImageLabel(apps.first().icon, 0, side, m_gameButton);
        icon->setFixedSize(side, side);
        grid->addWidget(icon, 0, 0);
        // A single app is shown large and leaves nothing more to list, so the click is ignored
        // through this flag; the button itself stays enabled.
        m_gamePanelEnabled = false;
        m_gameButton->setCursor(Qt::ArrowCursor);
    } else {
        const int side = scaledPixels(23);
        // Fills a 2 by 2 grid, row by row. With three apps, i = 2 lands at row 1, column 0, and i
        // = 3 gets an empty widget that holds the last cell open. Apps past the fourth get no icon
        // here.
        for (int i = 0; i < 4; ++i) {
            QWidget *cell = i < apps.size() ? new DownloadImageLabel(apps.at(i).icon, 0, side, m_gameButton)
                                            : new QWidget(m_gameButton);
            cell->setFixedSize(side, side);
            grid->addWidget(cell, i / 2, i % 2);
        }
        m_gamePanelEnabled = true;
        m_gameButton->setCursor(Qt::PointingHandCursor);
    }
    // Moving the button into the strip hides it: it is shown after.
    if (apps.isEmpty())
        m_featureWidget->setExtraItems({});
    else
        m_featureWidget->setExtraItems({{1000, m_gameButton}});
    m_gameButton->setVisible(!apps.isEmpty());
}

void PaymentSetmealWidget::onbtnClickOpenSupportGamePanel()
{
    if (!m_gamePanelEnabled || !m_setmealGroup->checkedButton())
        return;
    auto *tile = qobject_cast<SetmealItemWidget *>(m_setmealGroup->checkedButton());
    // Without a chosen item the signal would carry the Custom marker as if it were a package type.
    if (tile && tile->package().packageType == QLatin1String(kCustomType) && !m_customGroup->checkedButton())
        return;
    const ShopPackage package = shownPackage();
    emit openGamePanel(package.packageType, package.packageName);
}

void PaymentSetmealWidget::layoutSetmealRow()
{
    layoutTileRow(m_buttonArea, m_setmealButtons, m_separators);
    update();
}

// Places the options of all modules in rows, left to right. With no options it returns early and
// the body keeps its height.
void PaymentSetmealWidget::layoutPayItems()
{
    const QList<PaymentItemWidget *> items = payItems();
    if (items.isEmpty())
        return;
    const int spacing = scaledPixels(16);
    const int margin = scaledPixels(kSetmealMargin);
    int x = margin;
    int y = 0;
    int lastY = 0;
    int lastHeight = 0;
    for (PaymentItemWidget *item : items) {
        const int w = item->width();
        const int h = item->height();
        item->move(x, y);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        item->show();
        lastY = y;
        lastHeight = h;
        x += spacing + w;
        // x is already the next item's left edge, and the width of the item just placed stands in
        // for the next one's. At scale 1 with a page 800 wide and items of 200, x runs 30, 246,
        // 462, then 678 + 200 passes 800, so three fit in a row.
        if (x + w > width()) {
            y += h + spacing;
            x = margin;
        }
    }
    // Uses the last item placed, not y: when that item fills its row, y has already moved on to a
    // row that stays empty.
    m_payBody->setFixedHeight(lastY + lastHeight);
}

// Stores the count and asks for the price of the checked option. It is also the way to ask again
// with the same count, as selectPayItem and retryPrice do.
void PaymentSetmealWidget::setBuyCount(int count)
{
    m_buyCount = count;
    auto *item = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton());
    // Raised before the check for an option, so a reply still on its way is dropped even when
    // nothing is selected any more.
    const int serial = ++m_priceSerial;
    if (!item) {
        emit updateTotalPriceText(PaymentDetailInfo());
        return;
    }
    // An account gets its price by a signed post, whose reply arrives in
    // onRequestTotalPriceFinished. A guest's query runs in its own thread and keeps the serial in
    // the lambda. Both end in handlePriceReply.
    if (!UserManager::getInstance()->username.isEmpty()) {
        emit prepareQueryTotalPrice();
        QNetworkReply *reply = postSignedForm(&m_networkManager, QStringLiteral("/calc.php"),
                                              ShopOrderParams::buyNewPriceParams(item->option(), m_buyCount));
        reply->setProperty("serial", serial);
        return;
    }
    const QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/service.php?")
                       + ShopOrderParams::buyNewGuestPriceQuery(item->option(), m_buyCount),
                   QUrl::TolerantMode);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this,
            [this, serial](QNetworkReply *reply) { handlePriceReply(serial, reply); });
    request->start(QThread::InheritPriority);
}

void PaymentSetmealWidget::onRequestTotalPriceFinished(QNetworkReply *reply)
{
    // The reply stays readable for the next call, since deleteLater waits for the event loop.
    reply->deleteLater();
    handlePriceReply(reply->property("serial").toInt(), reply);
}

// Sends the current choice again under a new serial. The retry count is not per choice: it goes
// back to zero when handlePriceReply gets a body.
void PaymentSetmealWidget::retryPrice()
{
    if (m_retryCount < kMaxRetries) {
        ++m_retryCount;
        setBuyCount(m_buyCount);
    }
}

void PaymentSetmealWidget::handlePriceReply(int serial, QNetworkReply *reply)
{
    // A reply to an earlier choice would put a price on the current one.
    if (serial != m_priceSerial)
        return;
    // A network error and an empty body count as the same failure. Outdated replies have left
    // above, so their failures use up no retry.
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        retryPrice();
        return;
    }
    m_retryCount = 0;
    PaymentDetailInfo info;
    ShopOrderParams::readPriceReply(body, &info);
    emit updateTotalPriceText(info);
}

// Builds the order from the same checked option and count that the price was asked for, with the
// payment method read at this moment. With no option checked it clears the price and returns an
// empty string.
QString PaymentSetmealWidget::buyNewPayParams(const QString &amount)
{
    auto *item = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton());
    if (!item) {
        emit updateTotalPriceText(PaymentDetailInfo());
        return QString();
    }
    return ShopOrderParams::buyNewOrderParams(
        item->option(), m_buyCount, amount,
        {payMethodWidget->getAppId(), payMethodWidget->getPayTypeName(), payMethodWidget->getTradeType()});
}

void PaymentSetmealWidget::showEvent(QShowEvent *event)
{
    PaymentPanel::showEvent(event);
    // Options may have been placed while the page was hidden and had another width.
    layoutPayItems();
}

void PaymentSetmealWidget::resizeEvent(QResizeEvent *event)
{
    PaymentPanel::resizeEvent(event);
    // The line is in no layout, so it is placed by hand on the bottom edge of the tile row, with a
    // margin of 30 on both sides: a page 860 wide at scale 1 gives a line of 800.
    m_lineLabel->setGeometry(scaledPixels(kSetmealMargin), m_buttonArea->height() - scaledPixels(1),
                             int(width() - 60 * gScale), scaledPixels(1));
    // The line overlaps the tile row; raising the row keeps the tiles drawn over it.
    m_buttonArea->raise();
    layoutPayItems();
}
