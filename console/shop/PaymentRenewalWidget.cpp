/*
 * Lets the user renew phones: a tab picks the package, the device panel lists its phones, a
 * duration button picks the period, and the price follows. Clicking a tab loads devices into the
 * panel, whose hooks call back to refresh the durations and restart the price timer. When the
 * timer runs out, the phones and duration chosen at that moment are sent, and the answer leaves
 * through updateTotalPriceText. rebuildPackageTabs makes the tabs anew from the catalogue and puts
 * back the earlier choices, while duration buttons are kept and reused between rebuilds.
 */
#include "shop/PaymentRenewalWidget.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/LentPhones.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/PhoneTableView.h"
#include "shop/CustomSetmealItemWidget.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/SetmealItemWidget.h"
#include "shop/ShopOrderParams.h"
#include "util/DisplayScale.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeSearchEdit.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRenewalMargin = 30;
// Serves as both package type and module of the one tab that gathers the packages with a
// customized icon. rebuildPackageTabs compares it with the remembered module to check that tab
// again.
const char kCustomKey[] = "Custom";
// Set on a duration button whose option the module no longer offers.
const char kInvalid[] = "invalide";
} // namespace

PaymentRenewalWidget::PaymentRenewalWidget(PaymentMethodWidget *methodWidget, QWidget *parent)
    : PaymentPanel(methodWidget, parent)
{
    makePanelButton(tr("Btn_DeviceRenewal"), 1);
    m_setmealGroup = new QButtonGroup(this);
    m_customGroup = new QButtonGroup(this);
    m_payItemGroup = new QButtonGroup(this);

    m_buttonArea = new QWidget(this);
    m_buttonArea->setObjectName(QStringLiteral("payment_setmeal_button_area"));
    m_buttonArea->setFixedHeight(scaledPixels(80));
    m_lineLabel = namedLabel(QString(), "separate_label", this);
    m_lineLabel->setFixedHeight(1);
    m_customPanel = new CustomSetmealPanel(this);
    m_customPanel->setObjectName(QStringLiteral("payment_customsetmeal_button_area"));
    // Stays hidden until selectCustomTab shows it; selectTab hides it again.
    m_customPanel->hide();
    m_devicePanel = new DeviceSelectionPanel(DeviceSelectionPanel::Options(), this);

    m_stack = new QStackedWidget(this);
    m_emptyPage = new QWidget(m_stack);
    m_durationPage = new QWidget(m_stack);
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_durationPage);
    m_stack->setCurrentWidget(m_durationPage);

    QLabel *illustration = namedLabel(QString(), "payment_illustration_background", m_emptyPage);
    // The picture shows only with the device list hidden, when the column is
    // wide: it need not hold the column wide beside the list.
    illustration->setFixedHeight(scaledPixels(365));
    illustration->setMaximumWidth(scaledPixels(431));
    illustration->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QLabel *emptyText = namedLabel(tr("Lb_NoDevicesCanRenewal"), "payment_dotted_text", illustration);
    emptyText->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *buyButton = new QPushButton(tr("Lb_NoDeviceAdd"), illustration);
    buyButton->setObjectName(QStringLiteral("payment_nodevice_buy"));
    const QPixmap buyIcon(adjusteResourcePath(QStringLiteral(":/buy_in_payment.png")));
    buyButton->setIcon(buyIcon);
    buyButton->setIconSize(buyIcon.size());
    auto *emptyLayout = new QHBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->addWidget(illustration, 0, Qt::AlignCenter);
    auto *illustrationLayout = new QVBoxLayout(illustration);
    illustrationLayout->setContentsMargins(0, 0, 0, scaledPixels(20));
    illustrationLayout->setSpacing(0);
    illustrationLayout->addStretch();
    illustrationLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    illustrationLayout->addSpacing(scaledPixels(32));
    illustrationLayout->addWidget(buyButton, 0, Qt::AlignHCenter);

    m_payItemScroll = new QScrollArea(m_durationPage);
    m_payItemScroll->setObjectName(QStringLiteral("payment_scrollwidget_payitem"));
    m_payItemScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_payItemScroll->setWidgetResizable(true);
    // Made without a parent because setWidget takes ownership. It has no layout:
    // refreshDurationButtons places the buttons and sets the height that the scroll area scrolls
    // over.
    m_payBody = new QWidget;
    m_payBody->setObjectName(QStringLiteral("payment_widget_paybody"));
    m_payItemScroll->setWidget(m_payBody);
    m_noticeLabel = namedLabel(QString(), "payment_warning_title", m_durationPage);
    m_noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->hide();
    auto *noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(scaledPixels(16), 0, 0, 0);
    noticeRow->addWidget(m_noticeLabel);
    auto *durationLayout = new QVBoxLayout(m_durationPage);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    durationLayout->setSpacing(scaledPixels(10));
    durationLayout->addWidget(m_payItemScroll, 1);
    durationLayout->addLayout(noticeRow);

    auto *leftColumn = new QVBoxLayout;
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(scaledPixels(10));
    // The list and the count label come from the device panel but are laid out here, beside the
    // durations. updateEmptyState therefore has to hide each of them by itself.
    leftColumn->addWidget(m_devicePanel->listPanel());
    leftColumn->addWidget(m_devicePanel->selectedCountLabel());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(leftColumn);
    row->addWidget(m_stack, 1);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(scaledPixels(kRenewalMargin), 0, 0, scaledPixels(16));
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_buttonArea);
    pageLayout->addWidget(m_customPanel);
    pageLayout->addSpacing(scaledPixels(16));
    pageLayout->addLayout(row, 1);

    DeviceSelectionPanel::Hooks hooks;
    hooks.beforeRefresh = [this] {
        // This call must come first, because it also picks a page of the stack, judged by whether
        // the account has phones at all. The lines below then decide the page by whether a
        // signed-in user has phones to renew.
        updateEmptyState();
        const bool none = PaymentManager::getInstance()->renewGroups().isEmpty()
            && !UserManager::getInstance()->username.isEmpty();
        m_stack->setCurrentWidget(none ? m_emptyPage : m_durationPage);
    };
    hooks.countChanged = [this](int) { restartPriceTimer(); };
    hooks.afterRefresh = [this](const QStringList &) {
        refreshDurationButtons();
        updateCustomTabText();
    };
    hooks.afterSelectAll = [this] { restartPriceTimer(); };
    hooks.afterFolding = [this] { updateCustomTabText(); };
    m_devicePanel->setHooks(hooks);

    // Single shot, so each start leads to at most one price request.
    m_priceTimer.setSingleShot(true);
    connect(&m_priceTimer, &QTimer::timeout, this, &PaymentRenewalWidget::onQueryTotalPriceDelayTimeout);
    connect(&m_networkManager, &QNetworkAccessManager::finished, this,
            &PaymentRenewalWidget::onRequestTotalPriceFinished);
    connect(buyButton, &QPushButton::clicked, this, &PaymentRenewalWidget::onbtnClickBuyDevice);
    auto *bus = MessageCenter::defaultCenter();
    // The slots are named in strings, so renaming onLogin or onLogout needs a change here that the
    // compiler will not ask for.
    bus->registerModuleMessage("USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("USER_LOGOUT", "onLogout", this);
    layoutPackageTabs();
}

PaymentRenewalWidget::~PaymentRenewalWidget()
{
    auto *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleMessage("USER_LOGIN", this);
    bus->unregisterModuleMessage("USER_LOGOUT", this);
}

// Looks at all of the account's groups, not just the renewable ones; groups without phones do not
// count. With no phones left the shown price is cleared too, since there is nothing it could
// belong to.
void PaymentRenewalWidget::updateEmptyState()
{
    const QList<GroupInfo *> groups = PhoneManager::getInstance()->groupList();
    const bool hasPhones
        = std::any_of(groups.cbegin(), groups.cend(), [](const GroupInfo *group) { return !group->phones.isEmpty(); });
    m_devicePanel->listPanel()->setVisible(hasPhones);
    m_devicePanel->selectedCountLabel()->setVisible(hasPhones);
    m_buttonArea->setVisible(hasPhones);
    m_lineLabel->setVisible(hasPhones);
    m_stack->setCurrentWidget(hasPhones ? m_durationPage : m_emptyPage);
    if (!hasPhones)
        emit updateTotalPriceText(PaymentDetailInfo());
}

void PaymentRenewalWidget::clearPackageTabs()
{
    // New groups take the place of the old ones, so checkedButton() answers null at once, while
    // the released tiles are deleted later. The duration buttons and their group are left alone.
    m_setmealGroup->deleteLater();
    m_setmealGroup = new QButtonGroup(this);
    m_customGroup->deleteLater();
    m_customGroup = new QButtonGroup(this);
    releaseWidgets(m_setmealButtons);
    releaseWidgets(m_customItems);
    // The custom tab is one of m_setmealButtons and was released with them, so this pointer must
    // not outlive the call. rebuildPackageTabs also takes null as the sign to create the tab.
    m_customButton = nullptr;
}

// click() runs the connected slots before it returns, so the animation is off for the whole change
// of tab and on again for the user's own clicks.
void PaymentRenewalWidget::clickWithoutAnimation(SetmealItemWidget *tile)
{
    tile->setAnimationEnabled(false);
    tile->click();
    tile->setAnimationEnabled(true);
}

// Works in a fixed order: remember the choices, drop the tabs, build and check the new ones,
// update the durations, then put back the phones and the folding. With no user signed in it
// returns before touching anything, so the existing tabs stay.
void PaymentRenewalWidget::rebuildPackageTabs(bool keepPhones)
{
    if (UserManager::getInstance()->username.isEmpty())
        return;
    // The choices are read before clearPackageTabs, which empties the tab group, and before a tab
    // is clicked, which loads the device list anew and would lose the selected phones and open
    // groups.
    ShopOption rememberedOption;
    if (auto *checked = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton()))
        rememberedOption = checked->option();
    QString rememberedTab;
    if (auto *checked = qobject_cast<SetmealItemWidget *>(m_setmealGroup->checkedButton()))
        rememberedTab = checked->package().module;
    const QStringList rememberedPhones = keepPhones ? selectedUuids() : QStringList();
    const OpenGroups rememberedGroups = openGroups();
    clearPackageTabs();

    PaymentManager *catalogue = PaymentManager::getInstance();
    const QList<ShopPackage> packages = catalogue->renewPackages();
    const QList<GroupInfo *> groups = catalogue->renewGroups();
    // Counts the renewable phones whose group carries the module as its tag. Two groups of one
    // module with 2 and 3 phones give 5, shown as "(5)" after the package name; a module with 0
    // gets no tab.
    auto phonesOf = [&groups](const QString &module) {
        int count = 0;
        for (const GroupInfo *group : groups) {
            if (group->tag.toString() == module)
                count += group->phones.size();
        }
        return count;
    };
    int customTotal = 0;
    for (const ShopPackage &package : packages) {
        const QString icon = PhoneManager::getInstance()->customizedIcon(package.packageType);
        for (const ShopModule &module : package.modules) {
            const int count = phonesOf(module.module);
            if (count == 0)
                continue;
            // A package with a customized icon gets no tab of its own. Its modules become items of
            // the custom panel, and the shared tab shows the running total: two modules with 2 and
            // 3 phones set the count to 2 and then to 5.
            if (!icon.isEmpty()) {
                customTotal += count;
                const bool known = std::any_of(m_customItems.cbegin(), m_customItems.cend(), [&module](QWidget *item) {
                    return item->property("module").toString() == module.module;
                });
                if (!known) {
                    auto *item = new CustomSetmealItemWidget(package, icon, nullptr);
                    item->setProperty("module", module.module);
                    item->setFixedHeight(scaledPixels(48));
                    m_customItems.append(item);
                    m_customGroup->addButton(item);
                    const QStringList keys{module.module};
                    connect(item, &QAbstractButton::clicked, this, [this, keys] { selectModules(keys); });
                }
                if (!m_customButton) {
                    ShopPackage custom;
                    custom.packageType = QLatin1String(kCustomKey);
                    custom.packageName = tr("Lb_CustonSetmeal");
                    custom.module = QLatin1String(kCustomKey);
                    m_customButton = new SetmealItemWidget(custom, m_buttonArea);
                    m_customButton->setFixedHeight(m_buttonArea->height());
                    m_customButton->updateLayout(false);
                    connect(m_customButton, &QAbstractButton::clicked, this, &PaymentRenewalWidget::selectCustomTab);
                    m_setmealButtons.append(m_customButton);
                    m_setmealGroup->addButton(m_customButton);
                    // This click runs selectCustomTab at once, which clicks the first custom item.
                    // That is why the item is appended to m_customItems before the tab is made.
                    if (rememberedTab == custom.module)
                        clickWithoutAnimation(m_customButton);
                }
                m_customButton->setCount(customTotal);
                continue;
            }
            // The package is narrowed to a single module, so a package with two modules that both
            // have phones gets two tabs. The click handler keeps its own copy of this record.
            ShopPackage tab = package;
            tab.packageName += QStringLiteral("(%1)").arg(count);
            tab.modules = {module};
            tab.module = module.module;
            auto *tile = new SetmealItemWidget(tab, m_buttonArea);
            tile->setFixedHeight(m_buttonArea->height());
            tile->updateLayout(false);
            connect(tile, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
            m_setmealButtons.append(tile);
            m_setmealGroup->addButton(tile);
            if (tab.module == rememberedTab)
                clickWithoutAnimation(tile);
        }
    }
    m_customPanel->setItems(QList<QWidget *>(m_customItems.cbegin(), m_customItems.cend()));
    // Reached without a checked tab on a first build, or when the remembered module has no tab any
    // more. The first tab is then opened, so that the device list matches a checked tab.
    if (!m_setmealGroup->checkedButton() && !m_setmealButtons.isEmpty())
        clickWithoutAnimation(m_setmealButtons.first());
    layoutPackageTabs();

    for (const ShopPackage &package : packages) {
        for (const ShopModule &module : package.modules) {
            auto row = std::find_if(m_durationRows.begin(), m_durationRows.end(),
                                    [&module](const DurationRow &candidate) { return candidate.module == module.module; });
            if (row == m_durationRows.end()) {
                m_durationRows.append({module.module, {}});
                // append() may move the list's storage, so the iterator found before is not used
                // again.
                row = m_durationRows.end() - 1;
            }
            // Every button of the row is flagged first, and the flag is taken off those that
            // receive an option below. If a row has 4 buttons and the module now offers 3 options,
            // the fourth stays flagged and refreshDurationButtons hides it.
            for (PaymentItemWidget *button : qAsConst(row->buttons))
                button->setProperty(kInvalid, true);
            bool matched = false;
            for (int k = 0; k < module.options.size(); ++k) {
                const ShopOption &option = module.options.at(k);
                PaymentItemWidget *button = nullptr;
                if (k < row->buttons.size()) {
                    button = row->buttons.at(k);
                    button->setOption(option);
                    button->setProperty(kInvalid, false);
                } else {
                    button = new PaymentItemWidget(option, m_payBody);
                    button->setProperty(kInvalid, false);
                    connect(button, &QAbstractButton::clicked, this, &PaymentRenewalWidget::onDurationClicked);
                    row->buttons.append(button);
                }
                m_payItemGroup->addButton(button);
                // Through the shown model's durations up to the remembered one:
                // the group keeps the last checked.
                if (!matched && m_currentPackageType == module.module) {
                    button->setCheckable(true);
                    button->setChecked(true);
                    restartPriceTimer();
                }
                if (!matched && !rememberedOption.productId.isEmpty() && option.productId == rememberedOption.productId
                    && option.duration == rememberedOption.duration) {
                    // A button is uncheckable while no phone is selected, and setChecked does
                    // nothing on such a button, so it is made checkable first. setChecked emits no
                    // clicked signal either, which is why the price timer is started by hand.
                    button->setCheckable(true);
                    button->setChecked(true);
                    restartPriceTimer();
                    matched = true;
                }
            }
        }
    }
    refreshDurationButtons();
    // Comes after the tab clicks above, since those load the devices and the marks are set on the
    // loaded list.
    if (!rememberedPhones.isEmpty())
        markSelectedPhones(rememberedPhones);
    // Runs last because markSelectedPhones opens just the groups with a chosen phone; this puts
    // back the folding and the highlight as the user left them.
    reopenGroups(rememberedGroups);
}

// Records the folding and the highlight by group id, so the record stays usable after the groups
// themselves are replaced. The first group's tag stands for the whole list; an empty list gives an
// empty module, which makes reopenGroups do nothing.
PaymentRenewalWidget::OpenGroups PaymentRenewalWidget::openGroups() const
{
    OpenGroups open;
    const QList<GroupInfo *> &groups = m_devicePanel->sourceGroups();
    open.module = groups.isEmpty() ? QString() : groups.first()->tag.toString();
    for (const GroupInfo *group : groups) {
        open.shown << group->groupid;
        if (group->expanded)
            open.expanded << group->groupid;
        if (group->highlighted)
            open.current = group->groupid;
    }
    return open;
}

void PaymentRenewalWidget::reopenGroups(const OpenGroups &open)
{
    const QList<GroupInfo *> &groups = m_devicePanel->sourceGroups();
    // Another model's list, or a first one, opens as a tab click opens it.
    if (open.module.isEmpty() || groups.isEmpty() || groups.first()->tag.toString() != open.module)
        return;
    // If the highlighted group is gone from the new list, the highlight stays where loading put
    // it. For the folding, take an old list of groups 1 and 2 with 2 open, and a new one of 1, 2
    // and 3: group 1 is closed, 2 is opened and 3 is left as loaded.
    const bool currentShown = std::any_of(groups.cbegin(), groups.cend(),
                                          [&open](const GroupInfo *group) { return group->groupid == open.current; });
    for (GroupInfo *group : groups) {
        // A group new to the list opens as a tab click opens it.
        if (open.shown.contains(group->groupid))
            group->expanded = open.expanded.contains(group->groupid);
        if (currentShown)
            group->highlighted = group->groupid == open.current;
    }
    m_devicePanel->refreshDeviceList();
    refreshDurationButtons();
}

void PaymentRenewalWidget::layoutPackageTabs()
{
    layoutTileRow(m_buttonArea, m_setmealButtons, m_separators);
    update();
}

void PaymentRenewalWidget::selectTab(const ShopPackage &tab)
{
    m_customPanel->hide();
    m_currentPackageType = tab.packageType;
    QStringList keys;
    for (const ShopModule &module : tab.modules)
        keys.append(module.module);
    selectModules(keys);
}

// Gathers the phones of every renewable group whose tag is among the modules and loads them into
// the device panel. A single tag goes along with them, that of the last matching group, which fits
// because the tabs and custom items each pass one module.
void PaymentRenewalWidget::selectModules(const QStringList &modules)
{
    QStringList uuids;
    QVariant tag;
    for (const GroupInfo *group : PaymentManager::getInstance()->renewGroups()) {
        if (!modules.contains(group->tag.toString()))
            continue;
        tag = group->tag;
        for (const ItemInfo *phone : group->phones)
            uuids.append(phone->guestuuid);
    }
    m_devicePanel->loadDevices(uuids, tag);
}

void PaymentRenewalWidget::selectCustomTab()
{
    m_customPanel->show();
    // An item checked earlier is clicked again, because an ordinary tab may have filled the device
    // list since. With none checked the first item is opened.
    if (QAbstractButton *checked = m_customGroup->checkedButton()) {
        checked->setChecked(false);
        checked->click();
    } else if (!m_customItems.isEmpty()) {
        m_customItems.first()->click();
    }
}

// Expects a list whose first entry is the list of phone ids. The first phone alone decides which
// package is opened. With no ids, an unknown first phone or a package without a tab, the selection
// stays as it is, though the search text is already cleared.
void PaymentRenewalWidget::preselectDevices(const QVariant &argument)
{
    m_devicePanel->searchEdit()->clear();
    const QStringList uuids = argument.toList().value(0).toStringList();
    if (uuids.isEmpty())
        return;
    const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuids.first());
    if (!phone)
        return;
    const QString type = PhoneManager::getInstance()->getPackageInfo(phone->module).package_type;
    bool chosen = false;
    for (SetmealItemWidget *tile : qAsConst(m_setmealButtons)) {
        // The custom tab is passed over here because its package type is the shared key; packages
        // behind it are looked for among the custom items below.
        if (tile != m_customButton && tile->package().packageType == type) {
            clickWithoutAnimation(tile);
            chosen = true;
            break;
        }
    }
    for (int i = 0; !chosen && i < m_customItems.size(); ++i) {
        CustomSetmealItemWidget *item = m_customItems.at(i);
        if (item->package().packageType != type)
            continue;
        if (m_customButton)
            m_customButton->click();
        // The click on the custom tab has already opened some item of the panel, so the wanted one
        // is clicked after it and its devices replace the others.
        item->click();
        chosen = true;
    }
    if (!chosen)
        return;
    markSelectedPhones(uuids);
}

// The ids are the complete new selection, not an addition: phones not named lose their mark, and
// ids missing from the list are ignored. Groups with a chosen phone are opened and highlighted,
// the others closed.
void PaymentRenewalWidget::markSelectedPhones(const QStringList &uuids)
{
    for (GroupInfo *group : m_devicePanel->sourceGroups()) {
        group->expanded = false;
        group->highlighted = false;
        for (ItemInfo *copy : group->phones) {
            const bool chosen = uuids.contains(copy->guestuuid);
            copy->setSelected(chosen, true);
            if (chosen) {
                group->expanded = true;
                group->highlighted = true;
            }
        }
    }
    m_devicePanel->refreshDeviceList();
}

QStringList PaymentRenewalWidget::selectedUuids() const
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

// The first tag that is not empty speaks for the whole list. With nothing displayed the answer is
// an empty string, on which refreshDurationButtons leaves the notice as it was.
QString PaymentRenewalWidget::currentModule() const
{
    for (const GroupInfo *group : m_devicePanel->displayGroups()) {
        if (!group->tag.toString().isEmpty())
            return group->tag.toString();
    }
    return QString();
}

// Brings the duration buttons in line with the displayed module and the selected phones: hides
// those that do not belong, sets the notice, places the rest in rows and sees that a duration is
// checked when phones are selected. It may click a button itself, which restarts the price timer.
void PaymentRenewalWidget::refreshDurationButtons()
{
    const QString module = currentModule();
    const int selectedCount = selectedUuids().size();
    QList<PaymentItemWidget *> visible;
    for (const DurationRow &row : qAsConst(m_durationRows)) {
        for (PaymentItemWidget *button : row.buttons) {
            if (row.module == module && !button->property(kInvalid).toBool())
                visible.append(button);
            else
                button->hide();
        }
    }
    if (!module.isEmpty()) {
        bool noticeSet = false;
        for (const ShopPackage &package : PaymentManager::getInstance()->renewPackages()) {
            for (const ShopModule &candidate : package.modules) {
                if (noticeSet || candidate.module != module)
                    continue;
                m_noticeLabel->setText(candidate.notice);
                m_noticeLabel->setVisible(!candidate.notice.isEmpty());
                noticeSet = true;
            }
        }
    }
    // Has to run before the loop below makes the buttons uncheckable, while the group can still be
    // told of the uncheck.
    if (selectedCount == 0)
        holdCheckedDuration();
    const int spacing = scaledPixels(16);
    // Beside the device list a tile gives up width down to what its texts need.
    const int room = m_payItemScroll->viewport()->width() - 2 * spacing;
    int x = spacing;
    int y = 0;
    for (PaymentItemWidget *button : qAsConst(visible)) {
        // At a scale of 1 a viewport of 700 leaves a room of 668, so a tile is 319 wide. A
        // viewport of 300 leaves 268, and the tile shrinks to that unless its texts need more.
        button->resize(qMax(button->minimumSizeHint().width(), qMin(scaledPixels(319), room)), button->height());
        button->setCheckable(selectedCount > 0);
        button->move(x, y);
        button->show();
        x += button->width() + spacing;
        // The next tile is taken to be as wide as this one. In a scroll area of 700 with tiles of
        // 319, the second starts at 351 and ends at 670; a third would start at 686 and pass the
        // edge, so it goes to a new row.
        if (button != visible.last() && x + button->width() > m_payItemScroll->width()) {
            x = spacing;
            y += button->height() + spacing;
        }
    }
    if (!visible.isEmpty())
        m_payBody->setFixedHeight(visible.last()->y() + visible.last()->height());
    if (selectedCount > 0) {
        // isHidden() tells the buttons hidden above from those that merely sit on a page not on
        // screen yet. isVisible() would turn down both.
        auto usable = [](const QAbstractButton *button) { return button && button->isEnabled() && !button->isHidden(); };
        QAbstractButton *held = m_heldDuration;
        m_heldDuration = nullptr;
        // The duration held while no phone was selected comes back by a click, provided that
        // nothing else has been checked and the button still belongs to the displayed module.
        if (!m_payItemGroup->checkedButton() && usable(held) && m_payItemGroup->buttons().contains(held))
            held->click();
        // After a change of module the checked button is one of the hidden ones, so the first
        // usable button of the new module is clicked in its place.
        if (!usable(m_payItemGroup->checkedButton())) {
            for (QAbstractButton *button : m_payItemGroup->buttons()) {
                if (usable(button)) {
                    button->click();
                    break;
                }
            }
        }
        // The module has no duration to offer, so a price shown for an earlier choice is cleared.
        if (!usable(m_payItemGroup->checkedButton()))
            emit updateTotalPriceText(PaymentDetailInfo());
    }
    update();
}

// Takes the check off the chosen duration and keeps the button in m_heldDuration, so that
// refreshDurationButtons can click it once phones are selected again. If nothing is checked, a
// button held earlier stays held, so repeated refreshes without a phone do not lose it.
void PaymentRenewalWidget::holdCheckedDuration()
{
    QAbstractButton *checked = m_payItemGroup->checkedButton();
    if (!checked)
        return;
    // A button made uncheckable drops its check without telling its group,
    // which would then check it back on the next click of another.
    m_payItemGroup->setExclusive(false);
    const bool checkable = checked->isCheckable();
    checked->setCheckable(true);
    // Checked first, so the group hears of the uncheck even for a button
    // that lost its check that way before.
    checked->setChecked(true);
    // An exclusive group refuses to uncheck its checked button, which is why exclusivity is
    // switched off until the button is back in its former state.
    checked->setChecked(false);
    checked->setCheckable(checkable);
    m_payItemGroup->setExclusive(true);
    m_heldDuration = checked;
}

// Shows on the custom tab the description of the package whose group is highlighted. The first
// highlighted group decides; the old description is cleared beforehand, so a group of an ordinary
// package leaves none behind.
void PaymentRenewalWidget::updateCustomTabText()
{
    if (!m_customButton)
        return;
    ShopPackage record = m_customButton->package();
    record.description.clear();
    for (const GroupInfo *group : m_devicePanel->displayGroups()) {
        if (!group->highlighted)
            continue;
        const QString type = PhoneManager::getInstance()->getPackageInfo(group->tag.toString()).package_type;
        if (!PhoneManager::getInstance()->customizedIcon(type).isEmpty()) {
            for (const ShopPackage &package : PaymentManager::getInstance()->renewPackages()) {
                if (package.packageType == type) {
                    record.description = package.description;
                    break;
                }
            }
        }
        break;
    }
    m_customButton->setPackage(record);
}

void PaymentRenewalWidget::onDurationClicked()
{
    if (UserManager::getInstance()->username.isEmpty()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return;
    }
    // Started before the box opens, because exec() holds this method up but lets timers run. With
    // no phone selected the timeout clears the price while the message may still be open.
    restartPriceTimer();
    if (selectedUuids().isEmpty()) {
        RodeMsgBox box(tr("Tips_PlsSelectOneDevice"), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
    }
}

// Starting a running timer begins its wait anew. Clicks that follow each other faster than
// kPriceDelayMs therefore end in one request, for the state after the last of them.
void PaymentRenewalWidget::restartPriceTimer()
{
    m_priceTimer.start(kPriceDelayMs);
}

// Reads the phones and the duration now rather than at the click, so the request matches what is
// on screen. If either is missing, the running reply is forgotten as well, so that its late answer
// cannot bring a price back.
void PaymentRenewalWidget::onQueryTotalPriceDelayTimeout()
{
    const QStringList uuids = selectedUuids();
    auto *button = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton());
    if (uuids.isEmpty() || !button) {
        m_priceReply = nullptr;
        emit updateTotalPriceText(PaymentDetailInfo());
        return;
    }
    emit prepareQueryTotalPrice();
    // Kept with the request because the selection may change before the answer comes, and a
    // refusal has to name the phones that were asked about.
    m_priceUuids = uuids;
    m_priceReply = postSignedForm(&m_networkManager, QStringLiteral("/calc.php"),
                                  ShopOrderParams::renewPriceParams(uuids, button->option()));
}

void PaymentRenewalWidget::onRequestTotalPriceFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // A reply to an earlier choice would put a price on the current one.
    if (reply != m_priceReply)
        return;
    m_priceReply = nullptr;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        // Retries go through the timer, so they use the phones and the duration chosen by then.
        // Starting from 0, three empty answers are retried and the fourth reports the price as
        // unanswered; an answer with content sets the count back to 0.
        if (m_retryCount < kMaxRetries) {
            ++m_retryCount;
            restartPriceTimer();
        } else {
            // The busy sign would turn for good.
            emit updateTotalPriceText(ShopOrderParams::unansweredPrice());
        }
        return;
    }
    m_retryCount = 0;
    PaymentDetailInfo info;
    int rc = 0;
    const ShopOrderParams::PriceReply read = ShopOrderParams::readPriceReply(body, &info, &rc);
    // A refusal the session reaction took has nothing to explain here.
    if (read == ShopOrderParams::PriceReply::Refused && !info.refusal.isEmpty()) {
        // If some of the phones asked about are lent, the service's refusal text is replaced by
        // one that names them. The log line is written in either case.
        const QStringList lent = LentPhones::namesAmong(m_priceUuids);
        if (!lent.isEmpty())
            info.refusal = ShopOrderParams::lentRenewalRefusal(lent);
        qWarning().noquote() << ShopOrderParams::renewalRefusalLogLine(rc, lent);
    }
    emit updateTotalPriceText(info);
}

// Builds the order from the current selection, with the amount taken as the caller gives it. An
// empty string means that no phone or no duration is chosen; in the second case the shown price is
// cleared too.
QString PaymentRenewalWidget::renewPayParams(const QString &amount)
{
    const QStringList uuids = selectedUuids();
    if (uuids.isEmpty())
        return QString();
    auto *button = qobject_cast<PaymentItemWidget *>(m_payItemGroup->checkedButton());
    if (!button) {
        emit updateTotalPriceText(PaymentDetailInfo());
        return QString();
    }
    return ShopOrderParams::renewOrderParams(
        uuids, button->option(), amount,
        {payMethodWidget->getAppId(), payMethodWidget->getPayTypeName(), payMethodWidget->getTradeType()});
}

void PaymentRenewalWidget::onbtnClickBuyDevice()
{
    // The argument is a list with one entry. It lives on this method's stack, so a receiver must
    // not keep the pointer after the call.
    QVariant argument(QVariantList{0});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
}

// Brings the visible parts in line with the account's phones; the tabs are not rebuilt here but by
// a call of rebuildPackageTabs.
void PaymentRenewalWidget::onLogin(QVariant *)
{
    updateEmptyState();
}

void PaymentRenewalWidget::onLogout(QVariant *)
{
    // The view is given an empty list before the panel clears its own, so it does not go on
    // showing groups that are being dropped.
    m_devicePanel->view()->setGroupList({});
    m_devicePanel->searchEdit()->clear();
    m_devicePanel->clearSourceGroups();
    m_devicePanel->clearDisplayGroups();
}

void PaymentRenewalWidget::showEvent(QShowEvent *event)
{
    PaymentPanel::showEvent(event);
    // The tiles' widths and rows depend on the viewport, whose size may have changed while the
    // page was hidden.
    refreshDurationButtons();
}

void PaymentRenewalWidget::resizeEvent(QResizeEvent *event)
{
    PaymentPanel::resizeEvent(event);
    // The line is in no layout and is placed on the bottom pixel row of the tab area. At a scale
    // of 1 and a page width of 900 it starts at x 30, y 79 and is 840 wide. The tab area is then
    // raised, so the tabs are drawn in front of it.
    m_lineLabel->setGeometry(scaledPixels(kRenewalMargin), m_buttonArea->height() - 1, int(width() - 60 * gScale), 1);
    m_buttonArea->raise();
    refreshDurationButtons();
}
