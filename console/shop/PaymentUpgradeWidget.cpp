/*
 * Lets the user pick owned phones and a better package for them, then prices and orders the
 * upgrade. rebuildFromUpgradeList turns the cached upgrade list into package buttons and target
 * tiles; clicking a package button runs choosePackage, which loads that package's phones into the
 * device panel. The panel reports back through its hooks, and the selection then decides which
 * target tiles are shown and which page of the two nested stacks is in front. Changes to phones or
 * target restart two timers, whose timeouts send the average price and total price requests. A
 * reply counts only while it is still the newest of its kind. buildPayParams finally reads the
 * same live selection and the checked target to form the order.
 */
#include "shop/PaymentUpgradeWidget.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/PhoneTableView.h"
#include "shell/ServiceResultCodes.h"
#include "shop/CustomSetmealItemWidget.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentFeatureWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/SetmealItemWidget.h"
#include "shop/ShopOrderParams.h"
#include "shop/UpgradeItemWidget.h"
#include "shop/UpgradeRules.h"
#include "util/DisplayScale.h"
#include "web_api/WebApiReply.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeSearchEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// Sets up the button groups first, since rebuilding later replaces them, then the widgets, then
// the connections and hooks that need those widgets to exist.
PaymentUpgradeWidget::PaymentUpgradeWidget(PaymentMethodWidget *methodWidget, QWidget *parent)
    : PaymentPanel(methodWidget, parent)
{
    makePanelButton(tr("Btn_UpdateFeature"), 2);
    m_packageButtonGroup = new QButtonGroup(this);
    m_customTileGroup = new QButtonGroup(this);
    m_upgradeItemGroup = new QButtonGroup(this);
    // Must come before the connections below: it creates m_buyDeviceButton, m_keepDataCheck and
    // m_devicePanel, which they dereference.
    buildWidgets();

    // Both timers fire once per start, and starting a running one begins its wait again, so a
    // burst of clicks ends in a single request.
    m_totalPriceTimer.setSingleShot(true);
    m_singlePriceTimer.setSingleShot(true);
    connect(&m_totalPriceTimer, &QTimer::timeout, this, &PaymentUpgradeWidget::onQueryTotalPriceDelayTimeout);
    connect(&m_singlePriceTimer, &QTimer::timeout, this, &PaymentUpgradeWidget::onQuerySinglePriceDelayTimeout);
    // Each kind of price has its own network manager, so a finished reply reaches the right
    // handler without its address being examined.
    connect(&m_totalPriceManager, &QNetworkAccessManager::finished, this,
            &PaymentUpgradeWidget::onRequestTotalPriceFinished);
    connect(&m_singlePriceManager, &QNetworkAccessManager::finished, this,
            &PaymentUpgradeWidget::onRequestSinglePriceFinished);
    connect(m_buyDeviceButton, &QAbstractButton::clicked, this, &PaymentUpgradeWidget::onbtnClickBuyDevice);
    connect(m_keepDataCheck, &QCheckBox::clicked, this, &PaymentUpgradeWidget::updateClearDataWarning);

    // The panel keeps the device list and calls back here. The hooks capture this page, which is
    // also the panel's parent.
    DeviceSelectionPanel::Hooks hooks;
    hooks.beforeRefresh = [this] { refreshUpgradeAvailability(); };
    hooks.groupFilter = &DeviceSelectionPanel::passesUpgradeFilter;
    hooks.phoneFilter = [](const ItemInfo *phone) { return !phone->isExpired(); };
    // The count passed in is ignored: the timeouts read the selection themselves, as it stands
    // when they fire.
    hooks.countChanged = [this](int) {
        querySinglePriceLater();
        queryTotalPriceLater();
    };
    hooks.afterRefresh = [this](const QStringList &uuids) { afterListRefresh(uuids); };
    hooks.afterCheckClick = [this] { onRefreshUpgradeItem(); };
    hooks.afterSelectAll = [this] {
        querySinglePriceLater();
        queryTotalPriceLater();
    };
    hooks.afterFolding = [this] { refreshCustomPackageButton(); };
    m_devicePanel->setHooks(hooks);

    // The handlers are named by strings, which the compiler does not check; renaming onLogin or
    // onLogout means changing these too.
    auto *bus = MessageCenter::defaultCenter();
    bus->registerModuleMessage("USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("USER_LOGOUT", "onLogout", this);
}

// Takes the page off the bus so that no login or logout message is delivered to a destroyed
// object.
PaymentUpgradeWidget::~PaymentUpgradeWidget()
{
    auto *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleMessage("USER_LOGIN", this);
    bus->unregisterModuleMessage("USER_LOGOUT", this);
}

// Creates the widgets first and nests them in layouts afterwards. The outer stack chooses between
// "nothing to upgrade" and the content; the inner stack chooses between "no device selected" and
// the upgrade options. The device list stands in a column to the left of both.
void PaymentUpgradeWidget::buildWidgets()
{
    m_outerStack = new QStackedWidget(this);
    m_noUpgradePage = new QWidget(m_outerStack);
    m_contentStack = new QStackedWidget(m_outerStack);
    m_outerStack->addWidget(m_noUpgradePage);
    m_outerStack->addWidget(m_contentStack);
    m_outerStack->setCurrentWidget(m_contentStack);

    m_illustrationLabel = namedLabel(QString(), "payment_illustration_background", m_noUpgradePage);
    // The page beside it holds the least width of the column: the picture is
    // shown only with the device list hidden, when the column is wide, and
    // need not hold it wide at other times.
    m_illustrationLabel->setFixedHeight(scaledPixels(365));
    m_illustrationLabel->setMaximumWidth(scaledPixels(431));
    m_illustrationLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_noUpgradeLabel = namedLabel(tr("Lb_NoDevicesNeedUpgrade"), "payment_dotted_text", m_illustrationLabel);
    m_noUpgradeLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *buyButton = new QPushButton(tr("Lb_NoDeviceAdd"), m_illustrationLabel);
    buyButton->setObjectName(QStringLiteral("payment_nodevice_buy"));
    const QPixmap buyIcon(adjusteResourcePath(QStringLiteral(":/buy_in_payment.png")));
    buyButton->setIcon(buyIcon);
    buyButton->setIconSize(buyIcon.size());
    m_buyDeviceButton = buyButton;

    // Made without a parent; adding it to the layout of m_notSelectedPage further down gives it
    // one.
    auto *notSelectedFrame = namedLabel(QString(), "payment_dotted_background", nullptr);
    // Beside the device list the column can be narrower than the frame: the
    // frame gives way and its text wraps rather than being cut at both ends.
    notSelectedFrame->setFixedHeight(scaledPixels(320));
    notSelectedFrame->setMaximumWidth(scaledPixels(476));
    notSelectedFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *notSelectedImage = namedLabel(QString(), "payment_notselectdevice_image", notSelectedFrame);
    notSelectedImage->setFixedSize(scaledPixels(79), scaledPixels(147));
    auto *notSelectedLabel = namedLabel(tr("Lb_NotSelectDevices"), "payment_dotted_text", notSelectedFrame);
    notSelectedLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    notSelectedLabel->setWordWrap(true);
    // A wrapped line keeps clear of the dashed border.
    notSelectedLabel->setContentsMargins(scaledPixels(16), 0, scaledPixels(16), 0);

    DeviceSelectionPanel::Options options;
    m_devicePanel = new DeviceSelectionPanel(options, this);

    m_notSelectedPage = new QWidget(m_contentStack);
    m_optionPage = new QWidget(m_contentStack);
    m_contentStack->addWidget(m_notSelectedPage);
    m_contentStack->addWidget(m_optionPage);
    m_contentStack->setCurrentWidget(m_optionPage);

    m_packageButtonArea = new QWidget(this);
    m_packageButtonArea->setObjectName(QStringLiteral("payment_setmeal_button_area"));
    m_packageButtonArea->setFixedHeight(scaledPixels(80));
    // Belongs to no layout: resizeEvent places it by hand along the bottom edge of the button
    // area.
    m_areaSeparator = namedLabel(QString(), "separate_label", this);
    m_areaSeparator->setFixedHeight(1);
    m_customPanel = new CustomSetmealPanel(this);
    m_customPanel->setObjectName(QStringLiteral("payment_customsetmeal_button_area"));
    m_customPanel->hide();
    m_optionScroll = new QScrollArea(m_optionPage);
    m_optionScroll->setObjectName(QStringLiteral("payment_scrollwidget_payitem"));
    m_optionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership in setWidget. The body gets no layout of its own, because
    // layoutUpgradeItems positions the tiles in it.
    m_payBody = new QWidget;
    m_payBody->setObjectName(QStringLiteral("payment_widget_paybody"));
    m_optionScroll->setWidget(m_payBody);
    m_optionScroll->setWidgetResizable(true);
    m_featureStrip = new PaymentFeatureWidget(m_payBody);
    m_featureStrip->setLeftInset(scaledPixels(16));
    m_featureStrip->setFixedHeight(scaledPixels(80));
    m_keepDataCheck = new QCheckBox(tr("Lb_SaveData"), m_payBody);
    m_keepDataCheck->setObjectName(QStringLiteral("payment_select_savedata"));
    m_keepDataCheck->hide();
    m_clearDataWarning = namedLabel(tr("Lb_ClearDataWarning"), "payment_warning_title", m_payBody);
    m_clearDataWarning->hide();

    auto *noUpgradeLayout = new QHBoxLayout(m_noUpgradePage);
    noUpgradeLayout->setContentsMargins(0, scaledPixels(16), 0, 0);
    noUpgradeLayout->setSpacing(0);
    noUpgradeLayout->addWidget(m_illustrationLabel, 0, Qt::AlignVCenter);
    auto *illustrationLayout = new QVBoxLayout(m_illustrationLabel);
    illustrationLayout->setContentsMargins(0, 0, 0, scaledPixels(20));
    illustrationLayout->setSpacing(0);
    illustrationLayout->addStretch();
    illustrationLayout->addWidget(m_noUpgradeLabel, 0, Qt::AlignHCenter);
    illustrationLayout->addSpacing(scaledPixels(32));
    illustrationLayout->addWidget(m_buyDeviceButton, 0, Qt::AlignHCenter);
    auto *notSelectedLayout = new QVBoxLayout(m_notSelectedPage);
    notSelectedLayout->setContentsMargins(0, 0, 0, 0);
    notSelectedLayout->setSpacing(0);
    // Centred without a horizontal alignment, so that it takes the column's
    // width up to its own.
    notSelectedLayout->addWidget(notSelectedFrame, 0, Qt::AlignVCenter);
    auto *frameLayout = new QVBoxLayout(notSelectedFrame);
    frameLayout->setContentsMargins(0, scaledPixels(63), 0, scaledPixels(63));
    frameLayout->setSpacing(0);
    frameLayout->addWidget(notSelectedImage, 0, Qt::AlignHCenter);
    frameLayout->addStretch();
    frameLayout->addWidget(notSelectedLabel);

    // The strip, the check box and the warning were created as children of m_payBody, but these
    // layouts end up on m_optionPage, which becomes their parent. They therefore stay in place
    // while the tiles scroll.
    auto *stripBox = new QVBoxLayout;
    stripBox->setContentsMargins(0, 0, scaledPixels(14), 0);
    stripBox->addWidget(m_featureStrip);
    auto *stripAndScroll = new QVBoxLayout;
    stripAndScroll->setContentsMargins(0, 0, 0, 0);
    stripAndScroll->setSpacing(0);
    stripAndScroll->addLayout(stripBox);
    stripAndScroll->addWidget(m_optionScroll);
    auto *keepRow = new QHBoxLayout;
    keepRow->setContentsMargins(scaledPixels(16), 0, 0, 0);
    keepRow->addWidget(m_keepDataCheck);
    auto *warningRow = new QHBoxLayout;
    warningRow->setContentsMargins(scaledPixels(16), 0, 0, 0);
    warningRow->addWidget(m_clearDataWarning);
    auto *optionLayout = new QVBoxLayout(m_optionPage);
    optionLayout->setContentsMargins(0, 0, 0, 0);
    optionLayout->setSpacing(scaledPixels(10));
    optionLayout->addLayout(stripAndScroll);
    optionLayout->addLayout(keepRow);
    optionLayout->addLayout(warningRow);

    auto *listColumn = new QVBoxLayout;
    listColumn->setContentsMargins(0, scaledPixels(16), 0, 0);
    listColumn->setSpacing(scaledPixels(10));
    listColumn->addWidget(m_devicePanel->listPanel());
    listColumn->addWidget(m_devicePanel->selectedCountLabel());
    auto *stackColumn = new QVBoxLayout;
    stackColumn->setContentsMargins(0, 0, 0, 0);
    stackColumn->setSpacing(0);
    stackColumn->addWidget(m_outerStack);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addLayout(listColumn);
    columns->addLayout(stackColumn);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(scaledPixels(30), 0, 0, scaledPixels(16));
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_packageButtonArea);
    pageLayout->addWidget(m_customPanel);
    pageLayout->addLayout(columns);
}

// Uses the uuids stored by the last list refresh, not the live ticks. Null when nothing was
// selected then, or when the phone manager no longer finds the phone, so callers have to check.
const ItemInfo *PaymentUpgradeWidget::firstSelectedPhone() const
{
    return m_selectedUuids.isEmpty() ? nullptr : PhoneManager::getInstance()->findItem(m_selectedUuids.first());
}

// Reads the ticks from the displayed groups at the moment of the call. Prices and the order use
// this rather than m_selectedUuids, so they follow clicks made since the last refresh.
QStringList PaymentUpgradeWidget::currentSelection() const
{
    QStringList uuids;
    for (const GroupInfo *group : m_devicePanel->displayGroups()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->isSelected())
                uuids.append(phone->guestuuid);
        }
    }
    return uuids;
}

// Looks through the whole account, not just the chosen package: one unexpired phone whose package
// type has a non-empty allowUpgrade is enough to show the device list and the package buttons.
// This is also what brings m_contentStack back to the front, since afterListRefresh only ever
// switches away from it.
void PaymentUpgradeWidget::refreshUpgradeAvailability()
{
    const QList<UpgradePackage> packages = PaymentManager::getInstance()->upgradePackages();
    bool found = false;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->isExpired())
                continue;
            const QString type = UpgradeRules::accountPackageType(phone->module);
            found = std::any_of(packages.cbegin(), packages.cend(), [&type](const UpgradePackage &package) {
                return package.packageType == type && !package.allowUpgrade.isEmpty();
            });
            // Leaves the phone loop only; the same test after it ends the group loop, so that
            // found is not overwritten by a later phone.
            if (found)
                break;
        }
        if (found)
            break;
    }
    m_devicePanel->listPanel()->setVisible(found);
    m_devicePanel->selectedCountLabel()->setVisible(found);
    m_packageButtonArea->setVisible(found);
    m_areaSeparator->setVisible(found);
    m_outerStack->setCurrentWidget(found ? static_cast<QWidget *>(m_contentStack) : m_noUpgradePage);
    // An empty detail replaces the last total, as the price timeouts also do when no phone is
    // selected.
    if (!found)
        emit updateTotalPriceText(PaymentDetailInfo());
}

// Brings the right side into line with a refreshed list. The uuids are stored first because
// layoutUpgradeItems finds the phone through them, and the layout runs before the check of the
// chosen tile because it decides which tiles are hidden.
void PaymentUpgradeWidget::afterListRefresh(const QStringList &uuids)
{
    m_selectedUuids = uuids;
    const QList<GroupInfo *> &groups = m_devicePanel->sourceGroups();
    const bool anyListed = std::any_of(groups.cbegin(), groups.cend(), &DeviceSelectionPanel::passesUpgradeFilter);
    if (!anyListed)
        m_outerStack->setCurrentWidget(m_noUpgradePage);
    m_contentStack->setCurrentWidget(uuids.isEmpty() ? m_notSelectedPage : m_optionPage);
    layoutUpgradeItems();
    QAbstractButton *checked = m_upgradeItemGroup->checkedButton();
    // The tile chosen for the previous phone may not be a target for this one. For example, if the
    // second of three tiles was checked and the layout has just hidden it, the first tile still
    // shown is clicked, which also asks for its total price.
    if (!checked || checked->isHidden()) {
        for (UpgradeItemWidget *tile : qAsConst(m_upgradeItems)) {
            if (!tile->isHidden()) {
                tile->click();
                break;
            }
        }
    }
    refreshCustomPackageButton();
}

// Holds the mutex under which the total price timeout reads the checked tile. The new group is in
// place at once, while the old one is deleted when control returns to the event loop.
void PaymentUpgradeWidget::clearUpgradeItems()
{
    QMutexLocker lock(&m_pageMutex);
    m_upgradeItemGroup->deleteLater();
    m_upgradeItemGroup = new QButtonGroup(this);
    releaseWidgets(m_upgradeItems);
}

void PaymentUpgradeWidget::clearPackageButtons()
{
    m_packageButtonGroup->deleteLater();
    m_packageButtonGroup = new QButtonGroup(this);
    m_customTileGroup->deleteLater();
    m_customTileGroup = new QButtonGroup(this);
    releaseWidgets(m_packageButtons);
    releaseWidgets(m_customTiles);
    // The Custom button is one of m_packageButtons and has just been released with them. Null
    // tells the rebuild to create a new one and refreshCustomPackageButton to do nothing.
    m_customButton = nullptr;
}

// click() runs the connected handlers before it returns, so the animation is off for the whole
// switch and back on for the user's next click. A button that is not a SetmealItemWidget is simply
// clicked.
void PaymentUpgradeWidget::clickWithoutAnimation(QAbstractButton *button)
{
    auto *tile = qobject_cast<SetmealItemWidget *>(button);
    if (tile)
        tile->setAnimationEnabled(false);
    button->click();
    if (tile)
        tile->setAnimationEnabled(true);
}

// Rebuilds both rows from the cached lists and restores the package button that was checked. It
// goes from packages and groups to pairs, from pairs to buttons or Custom tiles, and creates the
// upgrade targets last.
void PaymentUpgradeWidget::rebuildFromUpgradeList()
{
    clearUpgradeItems();
    // Has to be read before clearPackageButtons, which puts an empty group in place of the one
    // that knows the checked button.
    QString remembered;
    if (auto *checked = qobject_cast<SetmealItemWidget *>(m_packageButtonGroup->checkedButton()))
        remembered = checked->package().module;
    clearPackageButtons();

    PaymentManager *catalogue = PaymentManager::getInstance();
    PhoneManager *phones = PhoneManager::getInstance();
    const QList<UpgradePackage> packages = catalogue->upgradePackages();
    const QList<GroupInfo *> groups = catalogue->upgradeGroups();
    const QList<ShopPackage> buyNew = catalogue->buyNewPackages();

    // One pair for each group that belongs to a package, with the group's tag as its module. If
    // two groups' tags both map to the type of one package, that package yields two pairs and can
    // get two buttons.
    QList<UpgradePackage> pairs;
    for (const UpgradePackage &package : packages) {
        for (const GroupInfo *group : groups) {
            if (UpgradeRules::accountPackageType(group->tag.toString()) == package.packageType) {
                UpgradePackage pair = package;
                pair.module = group->tag.toString();
                pairs.append(pair);
            }
        }
    }

    int customCount = 0;
    for (const UpgradePackage &pair : qAsConst(pairs)) {
        const QString icon = phones->customizedIcon(pair.packageType);
        // Counts the unexpired phones of the pair's own model, provided hasOtherTarget accepts
        // that model. A group of 5 phones with 2 expired gives 3, which becomes "(3)" after the
        // package name; a count of 0 gives no button at all.
        int count = 0;
        for (const GroupInfo *group : groups) {
            const QString model = group->tag.toString();
            if (UpgradeRules::accountPackageType(model) != pair.packageType || !UpgradeRules::hasOtherTarget(pair.allowUpgrade, model))
                continue;
            if (model == pair.module)
                count += int(std::count_if(group->phones.cbegin(), group->phones.cend(),
                                           [](const ItemInfo *phone) { return !phone->isExpired(); }));
        }
        if (count == 0)
            continue;
        ShopPackage shop;
        // The buy-new entry is preferred for names and texts. A package that is no longer in that
        // list is described from the upgrade entry, with its icon address taken from the phone
        // manager.
        const auto known = std::find_if(buyNew.cbegin(), buyNew.cend(), [&pair](const ShopPackage &candidate) {
            return candidate.packageType == pair.packageType;
        });
        if (known != buyNew.cend()) {
            shop = *known;
        } else {
            shop.packageType = pair.packageType;
            shop.packageName = pair.packageName;
            shop.description = pair.description;
            shop.imageUrl = phones->getPackageInfo(pair.packageType).iconurl;
            shop.gver = pair.gver;
            shop.cpu = pair.cpu;
            shop.ram = pair.ram;
            shop.disk = pair.disk;
        }
        if (!icon.isEmpty()) {
            // A running total over the pairs with their own icon: groups of 2 and then 3 phones
            // set the Custom button to 2 and then to 5.
            customCount += count;
            const bool hasTile = std::any_of(m_customTiles.cbegin(), m_customTiles.cend(), [&pair](QAbstractButton *tile) {
                return tile->property("module").toString() == pair.module;
            });
            if (!hasTile) {
                auto *tile = new CustomSetmealItemWidget(shop, icon, nullptr);
                // shop.module is not set to the pair's module on this branch, so the property
                // carries it; the duplicate test above compares against it.
                tile->setProperty("module", pair.module);
                tile->setFixedHeight(scaledPixels(48));
                m_customTiles.append(tile);
                m_customTileGroup->addButton(tile);
                connect(tile, &QAbstractButton::clicked, this, [this, pair] { choosePackage(pair, false); });
            }
            // Created with the first pair that has its own icon, so Custom takes that pair's place
            // in the row. If Custom was the remembered choice it is clicked right here, when
            // m_customTiles holds just that first tile, and chooseCustomButton therefore opens on
            // it.
            if (!m_customButton) {
                ShopPackage custom;
                custom.packageType = QStringLiteral("Custom");
                custom.packageName = tr("Lb_CustonSetmeal");
                custom.module = QStringLiteral("Custom");
                auto *button = new SetmealItemWidget(custom, m_packageButtonArea);
                button->setFixedHeight(m_packageButtonArea->height());
                button->updateLayout(false);
                connect(button, &QAbstractButton::clicked, this, &PaymentUpgradeWidget::chooseCustomButton);
                m_packageButtons.append(button);
                m_packageButtonGroup->addButton(button);
                m_customButton = button;
                if (remembered == custom.module)
                    clickWithoutAnimation(button);
            }
            static_cast<SetmealItemWidget *>(m_customButton)->setCount(customCount);
            continue;
        }
        shop.packageName += QStringLiteral("(%1)").arg(count);
        shop.module = pair.module;
        auto *button = new SetmealItemWidget(shop, m_packageButtonArea);
        button->setFixedHeight(m_packageButtonArea->height());
        button->updateLayout(false);
        // The pair is captured by value, because the list it comes from is gone by the time the
        // button is clicked.
        connect(button, &QAbstractButton::clicked, this, [this, pair] { choosePackage(pair, true); });
        m_packageButtons.append(button);
        m_packageButtonGroup->addButton(button);
        if (pair.module == remembered)
            clickWithoutAnimation(button);
    }
    m_customPanel->setItems(QList<QWidget *>(m_customTiles.cbegin(), m_customTiles.cend()));
    // Applies when nothing was checked before, or when the remembered module has no button any
    // more, for example because its last phone expired.
    if (!m_packageButtonGroup->checkedButton() && !m_packageButtons.isEmpty())
        clickWithoutAnimation(m_packageButtons.first());
    layoutPackageButtons();

    // Each upgrade package gets a tile here, whatever the current phone; layoutUpgradeItems later
    // hides those the phone cannot move to.
    for (const UpgradePackage &package :
         UpgradeRules::orderUpgradePackages(packages, UpgradeRules::accountPackageTypes())) {
        auto *tile = new UpgradeItemWidget(package, m_payBody);
        connect(tile, &QAbstractButton::clicked, this, &PaymentUpgradeWidget::onRefreshUpgradeItem);
        m_upgradeItemGroup->addButton(tile);
        m_upgradeItems.append(tile);
    }
    if (!m_upgradeItems.isEmpty())
        m_upgradeItems.first()->click();
}

// Loads the phones of the pair's module into the device panel and chooses a target again. Ordinary
// package buttons hide the Custom panel; tiles inside that panel pass false, as they would
// otherwise hide themselves.
void PaymentUpgradeWidget::choosePackage(const UpgradePackage &pair, bool hideCustomPanel)
{
    if (hideCustomPanel)
        m_customPanel->hide();
    QStringList uuids;
    QVariant tag;
    for (const GroupInfo *group : PaymentManager::getInstance()->upgradeGroups()) {
        if (group->tag.toString() != pair.module)
            continue;
        // Expired phones are gathered too; the expiry test is left to the phoneFilter hook.
        for (const ItemInfo *phone : group->phones)
            uuids.append(phone->guestuuid);
        tag = group->tag;
    }
    m_devicePanel->loadDevices(uuids, tag);
    querySinglePriceLater();
    for (UpgradeItemWidget *tile : qAsConst(m_upgradeItems)) {
        if (!tile->isHidden()) {
            tile->click();
            break;
        }
    }
    // The click above already runs this when a tile is shown. The direct call covers the case
    // where none is.
    onRefreshUpgradeItem();
    layoutUpgradeItems();
}

// Opens the panel and makes sure that one of its tiles drives the device list: the first tile if
// none is checked, otherwise the one checked before.
void PaymentUpgradeWidget::chooseCustomButton()
{
    m_customPanel->show();
    QAbstractButton *checked = m_customTileGroup->checkedButton();
    if (!checked) {
        if (!m_customTiles.isEmpty())
            m_customTiles.first()->click();
        return;
    }
    checked->setChecked(false);
    // Clicking a tile that is already chosen still emits clicked, which reloads its devices after
    // another package button had filled the list.
    checked->click();
}

void PaymentUpgradeWidget::layoutPackageButtons()
{
    layoutTileRow(m_packageButtonArea, m_packageButtons, m_packageSeparators);
    update();
}

// Stacks the tiles the first selected phone can move to and hides the rest. Without a selected
// phone it returns early and leaves the tiles as they were.
void PaymentUpgradeWidget::layoutUpgradeItems()
{
    const ItemInfo *phone = firstSelectedPhone();
    if (!phone)
        return;
    const QString phoneType = UpgradeRules::accountPackageType(phone->module);
    const QStringList targets = UpgradeRules::upgradeTargets(PaymentManager::getInstance()->upgradePackages(),
                                                             phoneType, phone->module,
                                                             UpgradeRules::accountPackageTypes());
    const int margin = scaledPixels(16);
    int y = 0;
    for (UpgradeItemWidget *tile : qAsConst(m_upgradeItems)) {
        if (!targets.contains(tile->package().packageType)) {
            tile->hide();
            continue;
        }
        // The width leaves a margin on both sides of the strip: with gScale 1 and a strip 400
        // wide, a tile is 400 - 32 = 368 wide. Since y advances only for shown tiles, hidden ones
        // leave no gap.
        tile->setGeometry(margin, y, int(m_featureStrip->width() - 2 * 16 * gScale), tile->height());
        tile->show();
        y += tile->height() + margin;
        if (tile == m_upgradeItems.last())
            m_payBody->setFixedHeight(tile->y() + tile->height());
    }
    update();
}

// Applies the checked target to the rest of the page: total price, feature strip, keep-data box
// and warning. The price is queued before the phone is looked up, so it is renewed even when there
// is no phone to show features for.
void PaymentUpgradeWidget::onRefreshUpgradeItem()
{
    auto *tile = qobject_cast<UpgradeItemWidget *>(m_upgradeItemGroup->checkedButton());
    if (!tile)
        return;
    queryTotalPriceLater();
    const ItemInfo *phone = firstSelectedPhone();
    if (!phone)
        return;
    m_featureStrip->setFeatureMask(tile->package().feature);
    const bool keep = UpgradeRules::keepDataAllowed(PaymentManager::getInstance()->upgradePackages(),
                                                    UpgradeRules::accountPackageType(phone->module), tile->package().packageType,
                                                    UpgradeRules::accountPackageTypes());
    // The box appears only when the move from this phone's type to the target allows keeping data.
    // It is ticked again on each such run, so an earlier untick does not carry over to the next
    // target or device choice.
    m_keepDataCheck->setVisible(keep);
    if (keep)
        m_keepDataCheck->setChecked(true);
    updateClearDataWarning();
}

void PaymentUpgradeWidget::updateClearDataWarning()
{
    // Data is kept only with the box both offered and ticked; in the other cases the warning
    // shows. isHidden() tests the box's own state, whereas isVisible() would also be false
    // whenever the page around it is not on screen.
    m_clearDataWarning->setVisible(m_keepDataCheck->isHidden() || !m_keepDataCheck->isChecked());
}

// Gives the Custom button the description of the first highlighted group's package. The text stays
// empty when no group is highlighted, when that package has no icon of its own, or when the
// buy-new list lacks it.
void PaymentUpgradeWidget::refreshCustomPackageButton()
{
    auto *button = qobject_cast<SetmealItemWidget *>(m_customButton);
    if (!button)
        return;
    ShopPackage package = button->package();
    package.description.clear();
    for (const GroupInfo *group : m_devicePanel->displayGroups()) {
        if (!group->highlighted)
            continue;
        const QString type = UpgradeRules::accountPackageType(group->tag.toString());
        if (!PhoneManager::getInstance()->customizedIcon(type).isEmpty()) {
            for (const ShopPackage &candidate : PaymentManager::getInstance()->buyNewPackages()) {
                if (candidate.packageType == type) {
                    package.description = candidate.description;
                    break;
                }
            }
        }
        // Only the first highlighted group counts, whether or not it gave a description.
        break;
    }
    button->setPackage(package);
}

// Opens the page on one phone, whose uuid is the first string of the list in the first argument. A
// missing argument gives an empty uuid, and then, as with an unknown phone, only the search text
// is cleared. The package is chosen before the ticks are set, since choosing it loads the device
// list that the later loops go through.
void PaymentUpgradeWidget::preselectDevice(const QVariantList &argument)
{
    m_devicePanel->searchEdit()->clear();
    const QString uuid = argument.value(0).toStringList().value(0);
    if (uuid.isEmpty())
        return;
    const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    if (!phone)
        return;
    const QString type = UpgradeRules::accountPackageType(phone->module);
    bool chosen = false;
    for (QAbstractButton *button : qAsConst(m_packageButtons)) {
        auto *tile = qobject_cast<SetmealItemWidget *>(button);
        if (tile && tile != m_customButton && tile->package().packageType == type) {
            clickWithoutAnimation(tile);
            chosen = true;
            break;
        }
    }
    // A package with its own icon is chosen through its tile under Custom.
    for (int i = 0; !chosen && i < m_customTiles.size(); ++i) {
        auto *tile = static_cast<CustomSetmealItemWidget *>(m_customTiles.at(i));
        if (tile->package().packageType != type)
            continue;
        // setChecked does not emit clicked, so chooseCustomButton is not run and cannot load
        // another tile's devices first; the panel has to be shown by hand for the same reason.
        m_customButton->setChecked(true);
        m_customPanel->show();
        tile->click();
        chosen = true;
    }
    // Unticks every listed phone first, so that the requested one ends up as the only selection.
    for (GroupInfo *group : m_devicePanel->sourceGroups()) {
        group->expanded = false;
        for (ItemInfo *copy : group->phones)
            copy->setSelected(false, true);
    }
    for (GroupInfo *group : m_devicePanel->sourceGroups()) {
        group->expanded = false;
        group->highlighted = false;
        for (ItemInfo *copy : group->phones) {
            if (copy->guestuuid == uuid) {
                copy->setSelected(true, true);
                group->expanded = true;
                group->highlighted = true;
                break;
            }
        }
    }
    // The flags were changed directly on the groups and phones, so the panel has to rebuild its
    // list from them.
    m_devicePanel->refreshDeviceList();
}

// The message goes out at once, so listeners learn that a price is coming before the delay has
// passed; the request itself waits for the timer.
void PaymentUpgradeWidget::querySinglePriceLater()
{
    MessageCenter::defaultCenter()->postModuleMessage("START_CALC_PRICE", nullptr);
    m_singlePriceTimer.start(kPriceDelayMs);
}

void PaymentUpgradeWidget::queryTotalPriceLater()
{
    m_totalPriceTimer.start(kPriceDelayMs);
}

// Asks for the average prices shown on the target tiles. With no phone selected it forgets the
// pending reply, so that a late answer cannot bring prices back after the total was cleared.
void PaymentUpgradeWidget::onQuerySinglePriceDelayTimeout()
{
    const QStringList uuids = currentSelection();
    if (uuids.isEmpty()) {
        m_singleReply = nullptr;
        emit updateTotalPriceText(PaymentDetailInfo());
        return;
    }
    QMutexLocker lock(&m_pageMutex);
    // Storing the newest reply makes any earlier one stale: the finished handler compares pointers
    // and drops the rest.
    m_singleReply = postSignedForm(&m_singlePriceManager, QStringLiteral("/product.php"),
                                   ShopOrderParams::upgradePriceParams(uuids, QString()));
}

// Asks for the total of the selected phones moved to the checked target. prepareQueryTotalPrice is
// emitted only after both are known, so nothing is announced when no request follows.
void PaymentUpgradeWidget::onQueryTotalPriceDelayTimeout()
{
    const QStringList uuids = currentSelection();
    if (uuids.isEmpty()) {
        m_totalReply = nullptr;
        emit updateTotalPriceText(PaymentDetailInfo());
        return;
    }
    QMutexLocker lock(&m_pageMutex);
    auto *tile = qobject_cast<UpgradeItemWidget *>(m_upgradeItemGroup->checkedButton());
    if (!tile)
        return;
    const QStringList params = ShopOrderParams::upgradePriceParams(uuids, tile->package().productId);
    emit prepareQueryTotalPrice();
    m_totalReply = postSignedForm(&m_totalPriceManager, QStringLiteral("/calc.php"), params);
}

// Puts average prices and notices on the tiles by product id. A tile whose product is absent from
// the reply keeps what it showed.
void PaymentUpgradeWidget::onRequestSinglePriceFinished(QNetworkReply *reply)
{
    // Scheduled before the stale test, so that dropped replies are freed as well.
    reply->deleteLater();
    if (reply != m_singleReply)
        return;
    m_singleReply = nullptr;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        // A network error and an empty body are treated alike. The retry goes through the timer
        // and so uses the selection of that moment. The counter returns to zero when a body
        // arrives, not when a new query starts.
        if (m_singleRetries < kMaxRetries) {
            ++m_singleRetries;
            querySinglePriceLater();
        }
        return;
    }
    m_singleRetries = 0;
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject())
        return;
    // A failed answer changes no tile; if it has a result code, that is passed on to the session
    // check.
    if (!parsed.isSuccess()) {
        if (parsed.hasRc())
            checkSessionError(parsed.rc());
        return;
    }
    for (const ShopOrderParams::AveragePrice &price : ShopOrderParams::readAveragePrices(parsed.data())) {
        for (UpgradeItemWidget *tile : qAsConst(m_upgradeItems)) {
            if (tile->package().productId == price.productId) {
                tile->setAveragePrice(price.avgPrice);
                tile->setNotice(price.notice);
                break;
            }
        }
    }
    // A notice may have taken a tile a second line.
    layoutUpgradeItems();
}

// Follows the same stale and retry rules as the average price, with its own counter. A body that
// is not JSON leaves the shown total alone; any other outcome sends on the detail as
// readPriceReply filled it.
void PaymentUpgradeWidget::onRequestTotalPriceFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_totalReply)
        return;
    m_totalReply = nullptr;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        if (m_totalRetries < kMaxRetries) {
            ++m_totalRetries;
            queryTotalPriceLater();
        }
        return;
    }
    m_totalRetries = 0;
    PaymentDetailInfo info;
    if (ShopOrderParams::readPriceReply(body, &info) == ShopOrderParams::PriceReply::NotJson)
        return;
    emit updateTotalPriceText(info);
}

// Returns the order's parameters, or an empty list text when no phone is selected, too many are,
// or no target is checked. Callers have to take empty as "do not order".
QString PaymentUpgradeWidget::buildPayParams(const QString &amount)
{
    const QStringList uuids = currentSelection();
    if (uuids.isEmpty())
        return QString();
    const int limit = UserManager::getInstance()->maxPayNew;
    // The limit itself is still allowed: with a limit of 50, 50 phones go through and 51 bring up
    // the message.
    if (uuids.size() > limit) {
        RodeMsgBox box(tr("Tips_UpgradeDevicesCountReachLimit").arg(limit), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return QString();
    }
    auto *tile = qobject_cast<UpgradeItemWidget *>(m_upgradeItemGroup->checkedButton());
    if (!tile)
        return QString();
    // Both states are passed because a hidden box keeps its old tick, which on its own would not
    // tell whether keeping data was offered.
    const int restore = UpgradeRules::restoreValue(!m_keepDataCheck->isHidden(), m_keepDataCheck->isChecked());
    return ShopOrderParams::upgradeOrderParams(
        uuids, tile->package().productId, amount, restore,
        {payMethodWidget->getAppId(), payMethodWidget->getPayTypeName(), payMethodWidget->getTradeType()});
}

void PaymentUpgradeWidget::onbtnClickBuyDevice()
{
    QVariant argument(QVariantList{0});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
}

void PaymentUpgradeWidget::onLogin(QVariant *)
{
    refreshUpgradeAvailability();
}

// The view is emptied before the panel's lists are cleared, so that it is not left showing groups
// the panel has dropped.
void PaymentUpgradeWidget::onLogout(QVariant *)
{
    m_devicePanel->view()->setGroupList({});
    m_devicePanel->searchEdit()->clear();
    m_devicePanel->clearDisplayGroups();
    m_devicePanel->clearSourceGroups();
}

// Places by hand what no layout manages: the separator and the target tiles, whose width depends
// on the strip.
void PaymentUpgradeWidget::resizeEvent(QResizeEvent *event)
{
    PaymentPanel::resizeEvent(event);
    // The button area sits at the very top of the page, so its height minus one is its last row:
    // 79 for a height of 80. Raising the area afterwards draws the buttons over the line.
    m_areaSeparator->setGeometry(scaledPixels(30), m_packageButtonArea->height() - 1, int(width() - 2 * 30 * gScale),
                                 1);
    m_packageButtonArea->raise();
    layoutUpgradeItems();
}

// The selection or the width may have changed while the page was hidden, so the tiles are placed
// again.
void PaymentUpgradeWidget::showEvent(QShowEvent *event)
{
    PaymentPanel::showEvent(event);
    layoutUpgradeItems();
}
