/*
 * Runs the shop page: four panels chosen in a left column, an order bar below them and a sliding
 * list of supported games. selectPanel() shows a panel and calls request(); onReply() has
 * PaymentManager parse the body, and onListArrived() rebuilds the panel. Panels then report
 * totals, which showPrice() keeps in m_price, the state behind the labels, the note and the Pay
 * button. Panel numbers, stack indexes and list request kinds are cast into each other, so their
 * orders must stay alike. Paying signs the shown panel's parameters and hands them to the order
 * sender.
 */
#include "shop/PaymentManagerWidget.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "extras/AdInfoSmallWidget.h"
#include "login/ServiceLinks.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ServiceResultCodes.h"
#include "shop/CustomizeToolTipMirror.h"
#include "shop/DownloadImageLabel.h"
#include "shop/OrderBarRows.h"
#include "shop/PaymentDetailDialog.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/PaymentRenewalWidget.h"
#include "shop/PaymentSetmealWidget.h"
#include "shop/PaymentUpgradeWidget.h"
#include "shop/ShopOrderParams.h"
#include "util/DisplayScale.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RotateAnimLabel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// The shop's place in the main window's page row.
constexpr int kShopPanel = 2;
// Indexed by panel number, so the order must follow that of the panels; the pressed picture is
// found by adding "_pressed" to the same name.
const char *const kPanelIcons[] = {"icon_selectpurchase", "icon_selectrenew", "icon_selectupgrade", "icon_selectother"};

QString shopThemeColour()
{
    return getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
}
} // namespace

PaymentManagerWidget::PaymentManagerWidget(QWidget *parent)
    : QWidget(parent)
{
    // Each request kind has its own network manager, so the kind of a reply is known from the
    // manager that finished it. The timer drops the in-flight mark when no reply comes in time,
    // which lets the same list be asked for again.
    for (int kind = 0; kind < RequestKinds; ++kind) {
        m_loadingTimers[kind].setSingleShot(true);
        connect(&m_loadingTimers[kind], &QTimer::timeout, this, [this, kind] { m_inFlight[kind] = false; });
        connect(&m_managers[kind], &QNetworkAccessManager::finished, this,
                [this, kind](QNetworkReply *reply) { onReply(RequestKind(kind), reply); });
    }
    m_countTimer.setSingleShot(true);

    auto *leftColumn = new QWidget(this);
    leftColumn->setObjectName(QStringLiteral("payment_selectpage_frame"));
    leftColumn->setFixedWidth(scaledPixels(303));
    m_outerStack = new QStackedWidget(this);
    m_pageStack = new QStackedWidget(m_outerStack);
    m_pageStack->setObjectName(QStringLiteral("payment_page_frame"));
    // Made before the pages because all four take it in their constructors; buildOrderBar() later
    // gives it its place in the bar.
    m_payMethodWidget = new PaymentMethodWidget(this);
    // With fewer than two pay types there is nothing to choose. The types may not have arrived
    // yet; onUpdatePaymentStatus() repeats the test when they do.
    m_payMethodWidget->setVisible(PaymentManager::getInstance()->payTypes().size() >= 2);
    m_setmealPage = new PaymentSetmealWidget(m_payMethodWidget, m_pageStack);
    m_renewalPage = new PaymentRenewalWidget(m_payMethodWidget, m_pageStack);
    m_upgradePage = new PaymentUpgradeWidget(m_payMethodWidget, m_pageStack);
    m_windowCountPage = new PaymentOtherWidget(m_payMethodWidget, m_pageStack);
    m_pages[BuyNewPanel] = m_setmealPage;
    m_pages[RenewPanel] = m_renewalPage;
    m_pages[UpgradePanel] = m_upgradePage;
    m_pages[WindowCountPanel] = m_windowCountPage;
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    for (int panel = 0; panel < PanelCount; ++panel) {
        // Adding the pages in panel order makes the stack index equal to the panel number, which
        // request() relies on. The button id is the same number, and selectPanel() reads it back
        // with checkedId().
        m_pageStack->addWidget(m_pages[panel]);
        m_pageButtons->addButton(m_pages[panel]->panelButton, panel);
    }
    // setChecked() emits no clicked(), so this marks the panel without loading it; the first load
    // comes from the timer at the end of the constructor.
    m_setmealPage->panelButton->setChecked(true);
    m_advert = new AdInfoSmallWidget(1, leftColumn);
    buildLeftColumn(leftColumn);

    m_loadingPage = new QWidget(m_outerStack);
    m_loadingAnimation = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_loadingPage);
    auto *loadingLayout = new QGridLayout(m_loadingPage);
    loadingLayout->addWidget(m_loadingAnimation, 0, 0, Qt::AlignCenter);
    m_loadingAnimation->startAnimation(50);
    m_outerStack->addWidget(m_loadingPage);
    m_outerStack->addWidget(m_pageStack);
    // A stacked widget shows the first page added to it, which is the loading page here, so the
    // page stack is chosen explicitly.
    m_outerStack->setCurrentWidget(m_pageStack);

    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("separate_label"));
    separator->setFixedHeight(1);
    // Needs the pay method widget and the setmeal page to exist, and must itself come before
    // showPrice(), which writes to the labels made here.
    QWidget *orderBar = buildOrderBar();
    auto *upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(leftColumn);
    upper->addWidget(m_outerStack, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(upper, 1);
    layout->addWidget(separator);
    layout->addWidget(orderBar);
    // The pages' own least widths beside the column would hold the main window
    // above its least size: the page takes what the window gives it.
    m_outerStack->setMinimumSize(1, 1);
    setMinimumSize(1, 1);
    buildGamesPanel();
    // An empty record stands for "no price": the total, the deduction, the details button and the
    // Pay button start hidden.
    showPrice(PaymentDetailInfo());
    m_shownPage = m_pageStack->currentWidget();

    // These clicks are repeatable, so a second click on the panel already shown does not reload
    // it.
    for (int panel = 0; panel < PanelCount; ++panel)
        connect(m_pages[panel]->panelButton, &QPushButton::clicked, this, [this] { selectPanel(false, true); });
    // The timer restarts with every change of the count, so the page is given, and prices, just
    // the count left standing after a pause.
    connect(&m_countTimer, &QTimer::timeout, this, [this] {
        // A refused count keeps the count priced last.
        if (m_countEdit->hasAcceptableInput())
            m_setmealPage->setBuyCount(countValue());
    });
    // The pages report through the same two slots, and these tell the shown page from the others
    // by sender(). The signals must therefore stay connected directly to the slots, not through
    // lambdas.
    connect(m_setmealPage, &PaymentSetmealWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_setmealPage, &PaymentSetmealWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);
    connect(m_setmealPage, &PaymentSetmealWidget::openGamePanel, this, &PaymentManagerWidget::onOpenGamePanel);
    connect(m_renewalPage, &PaymentRenewalWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_renewalPage, &PaymentRenewalWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);
    connect(m_upgradePage, &PaymentUpgradeWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_upgradePage, &PaymentUpgradeWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);
    connect(m_windowCountPage, &PaymentOtherWidget::updateTotalPriceText, this, &PaymentManagerWidget::onShowPrice);
    connect(m_windowCountPage, &PaymentOtherWidget::prepareQueryTotalPrice, this,
            &PaymentManagerWidget::onShowLoadingPrice);
    connect(PhoneManager::getInstance(), &PhoneManager::sigInitFinished, this,
            &PaymentManagerWidget::updatePhoneButtons);
    // Called once by hand as well, since the phones may have finished loading before this page was
    // built and the signal would not come again for them.
    updatePhoneButtons();

    // The bus is given the handlers' names as text, so a renamed method still compiles but is no
    // longer found; the text here has to change with it.
    auto *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onJumpToPayment", this);
    bus->registerModuleMessage("UPDATE_DATA", "updateDate", this);
    bus->registerModuleMessage("USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("USER_LOGOUT", "onLogout", this);
    bus->registerModuleMessage("UPDATE_PAYMENT_STATUS", "onUpdatePaymentStatus", this);
    bus->registerModuleMessage("UPDATE_USERINFO_FINISHED", "onUpdateMaxPayNew", this);
    // A jump that came first keeps its page.
    QTimer::singleShot(1, this, [this] {
        if (m_selectedOnce)
            return;
        m_setmealPage->panelButton->setChecked(true);
        selectPanel(false, true);
    });
}

// The bus holds a pointer to this page, so each registration of the constructor has its
// counterpart here. A name added there must be added to this list too.
PaymentManagerWidget::~PaymentManagerWidget()
{
    auto *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleServiceMessage("JUMP_TO_PAYMENT");
    for (const char *name : {"UPDATE_DATA", "USER_LOGIN", "USER_LOGOUT", "UPDATE_PAYMENT_STATUS", "UPDATE_USERINFO_FINISHED"})
        bus->unregisterModuleMessage(name, this);
}

void PaymentManagerWidget::buildLeftColumn(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int panel = 0; panel < PanelCount; ++panel) {
        QPushButton *button = m_pages[panel]->panelButton;
        button->setFixedHeight(scaledPixels(79));
        const QString normal = adjusteResourcePath(QStringLiteral(":/%1.png").arg(QLatin1String(kPanelIcons[panel])));
        const QString pressed
            = adjusteResourcePath(QStringLiteral(":/%1_pressed.png").arg(QLatin1String(kPanelIcons[panel])));
        ButtonHoverWatcher::get()->registerIcon(button, normal, normal, pressed, normal);
        layout->addWidget(button);
        if (panel == PanelCount - 1)
            break;
        // m_separators[n] is the line below button n, and the last button has none. The methods
        // that hide a button use this numbering to hide the line beside it.
        m_separators[panel] = new QLabel(column);
        m_separators[panel]->setObjectName(QStringLiteral("payment_selectpage_separate"));
        m_separators[panel]->setFixedSize(scaledPixels(186), 1);
        layout->addWidget(m_separators[panel], 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so the buttons stay at the top and the advert at the bottom.
    auto *filler = new QWidget(column);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(filler);
    layout->addWidget(m_advert);
}

// Builds the bar in two halves, the policy with pay method and count, then the note with price and
// buttons, and hands both with their layout to OrderBarRows. Sets up the widgets and their
// connections; what is visible later is decided by updatePriceShown() and updateNote().
QWidget *PaymentManagerWidget::buildOrderBar()
{
    auto *bar = new QWidget(this);
    auto *first = new QWidget(bar);
    auto *second = new QWidget(bar);

    auto *policyArea = new QWidget(bar);
    policyArea->setFixedWidth(scaledPixels(234) + scaledPixels(70));
    // One label that wraps: the sentence and its links are longer than the
    // area in some languages.
    auto *policy = new QLabel(tr("Lb_Agree").toHtmlEscaped()
                                  + tr("Lb_Policy").replace(QLatin1String("%1"), shopThemeColour()),
                              policyArea);
    policy->setObjectName(QStringLiteral("payment_policy"));
    policy->setWordWrap(true);
    policy->setAlignment(Qt::AlignCenter);
    // QLabel emits linkActivated() only while it does not open links itself, which is its default,
    // so openExternalLinks has to stay off.
    connect(policy, &QLabel::linkActivated, this, [](const QString &link) { openServiceLink(link); });
    auto *policyLayout = new QHBoxLayout(policyArea);
    policyLayout->setContentsMargins(0, 0, 0, 0);
    policyLayout->setSpacing(0);
    policyLayout->addWidget(policy);

    m_countArea = new QWidget(bar);
    auto *countLabel = new QLabel(tr("Lb_BuyNumbers"), m_countArea);
    countLabel->setObjectName(QStringLiteral("payment_gray_text"));
    m_decreaseButton = new QPushButton(m_countArea);
    m_decreaseButton->setObjectName(QStringLiteral("payment_selectcount"));
    m_decreaseButton->setProperty("type", "decrease");
    m_increaseButton = new QPushButton(m_countArea);
    m_increaseButton->setObjectName(QStringLiteral("payment_selectcount"));
    m_increaseButton->setProperty("type", "increase");
    for (QPushButton *button : {m_decreaseButton, m_increaseButton}) {
        // A button held down clicks again and again. Each click goes through changeCount() and
        // restarts the count timer, so a long press leads to one price query, for the final count.
        button->setAutoRepeat(true);
        button->setFixedSize(scaledPixels(25), scaledPixels(25));
    }
    m_countEdit = new QLineEdit(QStringLiteral("1"), m_countArea);
    m_countEdit->setFixedSize(scaledPixels(40), scaledPixels(25));
    m_countEdit->setAlignment(Qt::AlignCenter);
    // The upper limit is the account's value at this moment; onUpdateMaxPayNew() moves it when the
    // user's data arrives.
    m_countEdit->setValidator(new QIntValidator(1, UserManager::getInstance()->maxPayNew, m_countEdit));
    // Gives the page the same count as the field's initial "1", so countIsPriced() holds from the
    // start.
    m_setmealPage->setBuyCount(1);
    auto *countLayout = new QHBoxLayout(m_countArea);
    countLayout->setContentsMargins(0, 0, 0, 0);
    countLayout->setSpacing(scaledPixels(5));
    countLayout->addWidget(countLabel);
    countLayout->addWidget(m_decreaseButton);
    countLayout->addWidget(m_countEdit);
    countLayout->addWidget(m_increaseButton);
    countLayout->addStretch();
    connect(m_decreaseButton, &QPushButton::clicked, this, [this] { changeCount(-1); });
    connect(m_increaseButton, &QPushButton::clicked, this, [this] { changeCount(1); });
    connect(m_countEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_countEdit->text().isEmpty())
            m_countEdit->setText(QStringLiteral("1"));
        // Writing the number back drops leading zeros: "05" becomes "5". setText() does not emit
        // textEdited(), so the timer is started here as well.
        m_countEdit->setText(QString::number(countValue()));
        m_countTimer.start(kCountDelayMs);
    });
    // Follows the user's typing only. An empty field, a zero or text that is no number starts no
    // timer, as there would be nothing to price.
    connect(m_countEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.toInt() > 0)
            m_countTimer.start(kCountDelayMs);
    });
    // Fires for typing and for setText() alike, so the step buttons refresh the bar through here
    // too.
    connect(m_countEdit, &QLineEdit::textChanged, this, [this] {
        // Only while the price of a count is shown: a price on its way keeps its busy sign.
        if (!m_price.total_amount.isEmpty())
            updatePriceShown();
        else
            updatePayEnabled();
        updateNote();
    });
    m_noteLabel = new QLabel(bar);
    m_noteLabel->setObjectName(QStringLiteral("payment_order_note"));
    m_noteLabel->setWordWrap(true);
    // Refusals name phones, whose names are the service's text.
    m_noteLabel->setTextFormat(Qt::PlainText);
    m_noteLabel->hide();

    m_priceLabel = new QLabel(bar);
    m_priceLabel->setObjectName(QStringLiteral("payment_total_price"));
    m_deductLabel = new QLabel(bar);
    m_deductLabel->setObjectName(QStringLiteral("payment_deduct_price"));
    const int busySide = scaledPixels(24);
    m_priceBusy = new RotateAnimLabel(
        QPixmap(adjusteResourcePath(QStringLiteral(":/progress.png"))).scaled(busySide, busySide, Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation),
        bar);
    m_priceBusy->setFixedSize(busySide, busySide);
    m_priceBusy->hide();
    m_payButton = new QPushButton(tr("Btn_Buy"), bar);
    m_payButton->setObjectName(QStringLiteral("greenButton"));
    m_payButton->setFixedSize(scaledPixels(140), scaledPixels(40));
    m_payButton->hide();
    connect(m_payButton, &QPushButton::clicked, this, &PaymentManagerWidget::onbtnClickPay);
    m_detailsButton = new QPushButton(tr("Btn_ShowDetails"), bar);
    m_detailsButton->setObjectName(QStringLiteral("payment_showdetails"));
    m_detailsButton->setIconSize(QSize(scaledPixels(14), scaledPixels(14)));
    m_detailsButton->setCursor(Qt::PointingHandCursor);
    m_detailsButton->hide();
    connect(m_detailsButton, &QPushButton::clicked, this, &PaymentManagerWidget::onbtnClickShowDetails);

    auto *firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(0);
    firstLayout->addWidget(policyArea);
    // Adding the widget to this layout makes it a child of the bar's first half, although it was
    // created as a child of the page.
    firstLayout->addWidget(m_payMethodWidget);
    firstLayout->addSpacing(scaledPixels(30));
    firstLayout->addWidget(m_countArea);
    firstLayout->addStretch();
    auto *secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    secondLayout->setSpacing(0);
    secondLayout->addSpacing(scaledPixels(16));
    secondLayout->addWidget(m_noteLabel, 1, Qt::AlignVCenter);
    secondLayout->addSpacerItem(new QSpacerItem(scaledPixels(20), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    secondLayout->addWidget(m_priceBusy, 0, Qt::AlignVCenter);
    secondLayout->addWidget(m_priceLabel, 0, Qt::AlignVCenter);
    secondLayout->addSpacing(scaledPixels(16));
    secondLayout->addWidget(m_deductLabel, 0, Qt::AlignVCenter);
    secondLayout->addSpacing(scaledPixels(16));
    secondLayout->addWidget(m_detailsButton, 0, Qt::AlignVCenter);
    secondLayout->addSpacing(scaledPixels(16));
    secondLayout->addWidget(m_payButton, 0, Qt::AlignVCenter);
    // A QBoxLayout can change its direction while in use, so the two halves can stand side by side
    // or one below the other without being rebuilt.
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    layout->setContentsMargins(0, 0, scaledPixels(30), 0);
    layout->setSpacing(0);
    // The second half takes the room to spare, as the note did in one row.
    layout->addWidget(first, 0);
    layout->addWidget(second, 1);
    m_orderBarRows = new OrderBarRows(bar, layout, first, second, scaledPixels(80), scaledPixels(120));
    return bar;
}

// The mask and the panel belong to no layout: resizeEvent() and the slide animations place them by
// hand. The mask covers the page while the list is open, and a click on it closes the list.
void PaymentManagerWidget::buildGamesPanel()
{
    m_gamesMask = new RodeLabel(this);
    m_gamesMask->setObjectName(QStringLiteral("frame-mask-widget2"));
    m_gamesMask->setMouseTracking(true);
    m_gamesMask->hide();
    m_gamesPanel = new QWidget(this);
    m_gamesPanel->setObjectName(QStringLiteral("payment_gamelist_panel"));
    m_gamesPanel->setAttribute(Qt::WA_StyledBackground);
    m_gamesPanel->setFixedWidth(scaledPixels(264));
    m_gamesPanel->hide();
    m_gamesTitle = new QLabel(m_gamesPanel);
    m_gamesTitle->setObjectName(QStringLiteral("payment_gamelist_title"));
    m_gamesTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_gamesTitle->setFixedHeight(int(80 * gScale - gScale));
    auto *titleSeparator = new QLabel(m_gamesPanel);
    titleSeparator->setObjectName(QStringLiteral("payment_gamelist_title_separate"));
    titleSeparator->setFixedHeight(1);
    m_gameStack = new QStackedWidget(m_gamesPanel);
    auto *layout = new QVBoxLayout(m_gamesPanel);
    layout->setContentsMargins(scaledPixels(20), 0, scaledPixels(20), 0);
    layout->setSpacing(0);
    layout->addWidget(m_gamesTitle);
    layout->addWidget(titleSeparator);
    layout->addWidget(m_gameStack);
    connect(m_gamesMask, &RodeLabel::sigClick, this, &PaymentManagerWidget::closeGamePanel);
}

// Repeats the present price so that the Pay button, hidden as long as there is no sender, appears
// for a total that is already on show.
void PaymentManagerWidget::setPayOrderSender(PayOrderSender *sender)
{
    m_paySender = sender;
    showPrice(m_price);
}

// Blocks ordering without touching the price: the total stays visible, and unlocking enables the
// button only if the other conditions in updatePayEnabled() hold.
void PaymentManagerWidget::setBuyLock(bool locked)
{
    m_buyLock = locked;
    updatePayEnabled();
}

// Goes by the checked button and covers the renew and upgrade panels; the other two keep the list
// they have. A list already on its way is not asked for twice, because request() refuses it.
void PaymentManagerWidget::refetchListAfterOrder()
{
    if (m_renewalPage->panelButton->isChecked())
        request(RenewList);
    else if (m_upgradePage->panelButton->isChecked())
        request(UpgradeList);
}

// Compares the field with the count last handed to the page. After typing 3 over a priced 1 this
// is false until the count timer passes the 3 on. It says nothing about whether the total has
// arrived; callers test total_amount for that.
bool PaymentManagerWidget::countIsPriced() const
{
    return m_countEdit->hasAcceptableInput() && countValue() == m_setmealPage->buyCount();
}

// The one place that enables the Pay button. It takes no lock, a total and, on the buy-new page, a
// count that matches the total; the count is ignored for the other pages, which do not use the
// field.
void PaymentManagerWidget::updatePayEnabled()
{
    const bool buyNewShown = m_pageStack->currentWidget() == m_setmealPage;
    m_payButton->setEnabled(!m_buyLock && !m_price.total_amount.isEmpty() && (!buyNewShown || countIsPriced()));
}

// Renew and upgrade are offered once there is a group, each hidden or shown together with a
// separator above it. updateDate() then settles the window count button.
void PaymentManagerWidget::updatePhoneButtons()
{
    PhoneManager *phones = PhoneManager::getInstance();
    const bool hasGroups = !phones->groupList().isEmpty();
    m_renewalPage->panelButton->setVisible(hasGroups);
    m_upgradePage->panelButton->setVisible(hasGroups);
    m_separators[BuyNewPanel]->setVisible(hasGroups);
    m_separators[RenewPanel]->setVisible(hasGroups);
    updateDate();
}

// Counts phones, not groups: an account with groups but no phone in them sees the renew and
// upgrade buttons, but not this one. It also serves the UPDATE_DATA message, whose argument is not
// used.
void PaymentManagerWidget::updateDate(QVariant *)
{
    const bool hasPhones = PhoneManager::getInstance()->phoneCount() > 0;
    m_windowCountPage->panelButton->setVisible(hasPhones);
    m_separators[UpgradePanel]->setVisible(hasPhones);
}

// Selection from code, not from a click: since it is not repeatable, the checked panel is loaded
// afresh even when it is already shown.
void PaymentManagerWidget::onbtnClickSelectPanel(bool force)
{
    selectPanel(force, false);
}

// Shows the checked panel, clears its old contents and asks for its list. The pay types are asked
// for on each call, also when a repeated click leaves the panel as it is.
void PaymentManagerWidget::selectPanel(bool force, bool repeatable)
{
    m_selectedOnce = true;
    request(PaymentInfo);
    const int panel = m_pageButtons->checkedId();
    if (panel >= 0 && panel < PanelCount) {
        PaymentPanel *page = m_pages[panel];
        bool repeated = !force && repeatable && m_pageStack->currentWidget() == page;
        // An empty catalogue makes a click on the shown buy-new panel count as a new selection, so
        // the user can load it again after a failed reply.
        if (panel == BuyNewPanel && PaymentManager::getInstance()->buyNewPackages().isEmpty())
            repeated = false;
        if (!repeated) {
            // The page has to be current before the request goes out, because request() clears the
            // price only when the list belongs to the current page.
            m_pageStack->setCurrentWidget(page);
            m_shownPage = page;
            // The mark belongs to a list asked for by requoteShownPage(). A panel opened anew
            // starts without it, so its tabs are not rebuilt as merely repriced.
            m_renewalRepriced = false;
            switch (panel) {
            case BuyNewPanel:
                m_setmealPage->clearPackageItems();
                break;
            case RenewPanel:
                m_renewalPage->updateEmptyState();
                break;
            case UpgradePanel:
                m_upgradePage->refreshUpgradeAvailability();
                m_upgradePage->clearUpgradeItems();
                break;
            default:
                m_windowCountPage->clearOptionItems();
                break;
            }
            // Sent from the event loop, once this call has returned. If another panel was chosen
            // in between, the kind no longer matches the current page and that panel's price is
            // left alone.
            QTimer::singleShot(1, this, [this, panel] { request(RequestKind(panel)); });
        }
    }
    m_countArea->setVisible(m_setmealPage->panelButton->isChecked());
    updateNote();
}

// Returns true when a request was really sent, which requoteShownPage() uses to choose between a
// new list and a mere price query. The action names are indexed by kind; the null entry belongs to
// PaymentInfo, which returns before it could be used.
bool PaymentManagerWidget::request(RequestKind kind)
{
    static const char *const kActions[] = {"buynew", "renew", "upgrade", "maxconnect", nullptr};
    const UserManager *user = UserManager::getInstance();
    // The pay types need no account and no loading page, and they have no in-flight guard, so
    // several of these requests may run at once.
    if (kind == PaymentInfo) {
        postSignedForm(&m_managers[kind], QStringLiteral("/appauth.php"),
                       {QStringLiteral("system=windows"), QStringLiteral("channel=") + getChannel(),
                        QStringLiteral("client_version=1.6.7")});
        return true;
    }
    // Renew and upgrade lists make sense only for an account with a phone: one non-empty group is
    // enough, while groups without phones are not.
    if (kind == RenewList || kind == UpgradeList) {
        const QList<GroupInfo *> groups = PhoneManager::getInstance()->groupList();
        if (std::none_of(groups.cbegin(), groups.cend(), [](const GroupInfo *group) { return !group->phones.isEmpty(); }))
            return false;
    }
    // One request per kind at a time. The mark is cleared by the reply or, failing that, by the
    // kind's timer.
    if (m_inFlight[kind] || (kind == BuyNewList && user->username.isEmpty()))
        return false;
    m_inFlight[kind] = true;
    m_loadingTimers[kind].start(kLoadingMs);
    // A list that is reloaded makes the shown total stale, so it goes. The total of another page
    // stays.
    if (m_pageStack->currentIndex() == kind)
        showPrice(PaymentDetailInfo());
    m_outerStack->setCurrentWidget(m_loadingPage);
    if (kind == RenewList && user->username.isEmpty())
        return false;
    postSignedForm(&m_managers[kind], QStringLiteral("/product.php"),
                   {QStringLiteral("action=") + QLatin1String(kActions[kind]), QStringLiteral("system=windows"),
                    QStringLiteral("channel=") + getChannel(), QStringLiteral("username=") + user->username,
                    QStringLiteral("accesstoken=") + user->usertoken});
    return true;
}

// Common end of all requests. A network error counts as an empty body and is sent again up to
// kMaxResends times per kind; a body of any content resets that counter. A list is then parsed,
// the pages return in place of the loading page and the panel is rebuilt.
void PaymentManagerWidget::onReply(RequestKind kind, QNetworkReply *reply)
{
    reply->deleteLater();
    // The timer and the mark must be cleared before a resend, or request() would refuse it as
    // still in flight.
    m_loadingTimers[kind].stop();
    m_inFlight[kind] = false;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        // A failing host is left for the next before the pay types are asked again.
        if (kind == PaymentInfo)
            switchHost();
        if (m_resends[kind] < kMaxResends) {
            ++m_resends[kind];
            request(kind);
        }
        return;
    }
    m_resends[kind] = 0;
    PaymentManager *catalogue = PaymentManager::getInstance();
    const WebApiReply parsed = WebApiReply::parse(body);
    if (kind != PaymentInfo && parsed.hasRc() && !parsed.isSuccess())
        checkSessionError(parsed.rc());
    switch (kind) {
    case BuyNewList:
        catalogue->parseBuyNewList(body);
        break;
    case RenewList:
        catalogue->parseRenewList(body);
        break;
    case UpgradeList:
        catalogue->parseUpgradeList(body);
        break;
    case WindowCountList:
        catalogue->parseWindowCountList(body);
        break;
    // Pay types: the message leads back to onUpdatePaymentStatus(), which shows or hides the pay
    // method choice. The return leaves a loading page alone that may be waiting for a list.
    default:
        catalogue->parsePaymentInfo(body);
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_PAYMENT_STATUS", nullptr);
        return;
    }
    // Done for refused replies too: the panel is then rebuilt from what the parser left, an empty
    // list or, for upgrades, the previous one.
    m_outerStack->setCurrentWidget(m_pageStack);
    onListArrived(kind);
}

void PaymentManagerWidget::onListArrived(RequestKind kind)
{
    // A copy, because the member is cleared before the page gets the values. Clearing it makes a
    // jump's selection apply once and not again on the next reload.
    const QVariantList pending = m_pendingArgument;
    switch (kind) {
    case BuyNewList:
        m_setmealPage->updatePayItemList();
        break;
    case RenewList:
        // The tabs must exist before devices can be selected in them, so the rebuild comes first.
        // The mark is used up here, and the next list starts without it.
        m_renewalPage->rebuildPackageTabs(m_renewalRepriced);
        m_renewalRepriced = false;
        if (!pending.isEmpty()) {
            m_pendingArgument.clear();
            m_renewalPage->preselectDevices(QVariant(pending));
        }
        break;
    case UpgradeList:
        m_upgradePage->rebuildFromUpgradeList();
        if (!pending.isEmpty()) {
            m_pendingArgument.clear();
            m_upgradePage->preselectDevice(pending);
        }
        break;
    default:
        m_windowCountPage->buildGroupItems();
        break;
    }
}

// Drops totals from pages that are not shown: a price asked for on one panel may arrive after the
// user has moved to another, and would otherwise be payable there.
void PaymentManagerWidget::onShowPrice(const PaymentDetailInfo &info)
{
    if (sender() == m_pageStack->currentWidget())
        showPrice(info);
}

// Stores the record and refreshes everything that depends on it. An empty total_amount means that
// there is no price, and the record may then carry a refusal for the note. Calls from inside this
// class skip the sender() filter above.
void PaymentManagerWidget::showPrice(const PaymentDetailInfo &info)
{
    m_price = info;
    m_priceLabel->setText(tr("Lb_TotalPrices") + QLatin1Char(' ') + info.total_amount);
    m_deductLabel->setText(tr("Lb_DeductPrice").arg(info.deduct));
    updatePriceShown();
}

// Example with a limit of 10 and a total for 1 phone: typing 3 hides the total, shows the busy
// sign and disables Pay until the new price comes. Typing 0 or 99 hides the total without a busy
// sign, and updateNote() gives the reason. On the other panels the count plays no part.
void PaymentManagerWidget::updatePriceShown()
{
    const bool priced = !m_price.total_amount.isEmpty();
    // The total is that of the count the field shows: a count it refuses has
    // none, and one on its way to the page shows the price coming.
    const bool buyNewShown = m_pageStack->currentWidget() == m_setmealPage;
    const bool countShown = !buyNewShown || countIsPriced();
    const bool countComing = priced && !countShown && m_countEdit->hasAcceptableInput();
    m_priceBusy->setVisible(countComing);
    if (countComing)
        m_priceBusy->startAnimation(50);
    else
        m_priceBusy->stopAnimation();
    m_priceLabel->setVisible(priced && countShown);
    m_deductLabel->setVisible(priced && countShown && !m_price.deduct.isEmpty());
    // Stays visible while the count is not yet priced; updatePayEnabled() below greys it out
    // instead.
    m_payButton->setVisible(priced && m_paySender);
    m_detailsButton->setVisible(priced && countShown);
    updatePayEnabled();
    updateNote();
}

// One note for two sources. A refused count on the buy-new page comes first; the service's refusal
// follows only when there is no total, so it disappears as soon as a price is there.
void PaymentManagerWidget::updateNote()
{
    QString note;
    if (m_pageStack->currentWidget() == m_setmealPage)
        note = ShopOrderParams::buyCountRefusal(m_countEdit->text(), UserManager::getInstance()->maxPayNew);
    if (note.isEmpty() && m_price.total_amount.isEmpty())
        note = m_price.refusal;
    m_noteLabel->setText(note);
    m_noteLabel->setVisible(!note.isEmpty());
}

// Same filter as onShowPrice(): a query started by a hidden page must not blank the total of the
// shown one.
void PaymentManagerWidget::onShowLoadingPrice()
{
    if (sender() == m_pageStack->currentWidget())
        showLoadingPrice();
}

// First tries to load the list again, since its reply rebuilds the tiles and leads to a new price.
// If request() refuses, for instance because the list is already on its way, the page is only
// asked to price its present choice again. The upgrade page always takes this second way.
void PaymentManagerWidget::requoteShownPage()
{
    // The total shown is no longer the service's: it goes at once, and no
    // order is made at it while the new one is on its way.
    showLoadingPrice();
    QWidget *page = m_pageStack->currentWidget();
    // The tiles show the prices of the list: rebuilt from the new one, the
    // page keeps its choice and asks for the price of it.
    if (page == m_renewalPage && request(RenewList)) {
        // Set after the request without a race: the reply comes through the event loop, which
        // cannot run before this method returns.
        m_renewalRepriced = true;
        return;
    }
    if ((page == m_setmealPage && request(BuyNewList)) || (page == m_windowCountPage && request(WindowCountList)))
        return;
    if (page == m_setmealPage) {
        // Handing the page its own count asks for the price again without changing the order.
        m_setmealPage->setBuyCount(m_setmealPage->buyCount());
    } else if (page == m_renewalPage) {
        m_renewalPage->restartPriceTimer();
    } else if (page == m_windowCountPage) {
        m_windowCountPage->requestTotalPrice(m_windowCountPage->orderCount());
    } else if (page == m_upgradePage) {
        // Its tiles show the average price the service gives per package.
        m_upgradePage->querySinglePriceLater();
        m_upgradePage->queryTotalPriceLater();
    }
}

// Emptying m_price is what closes the order path: updatePayEnabled() finds no total. The Pay
// button keeps its place and is merely disabled, until showPrice() ends the wait.
void PaymentManagerWidget::showLoadingPrice()
{
    m_price = PaymentDetailInfo();
    m_priceLabel->clear();
    m_deductLabel->hide();
    m_priceBusy->show();
    m_priceBusy->startAnimation(50);
    // No order at a price that is on its way.
    updatePayEnabled();
    updateNote();
}

// Returns 0 for an empty field or text that is no number, so callers that need a valid count test
// hasAcceptableInput() first.
int PaymentManagerWidget::countValue() const
{
    return m_countEdit->text().toInt();
}

// Steps the count within 1 and the account's limit. With a limit of 10, minus at 1 does nothing
// and plus at 10 shows a tip over the middle of the field. An empty field counts as 0, so plus
// turns it into 1.
void PaymentManagerWidget::changeCount(int delta)
{
    const int count = countValue();
    const int limit = UserManager::getInstance()->maxPayNew;
    if (delta < 0 && count < 2)
        return;
    if (delta > 0 && count >= limit) {
        const QPoint top = m_countEdit->mapToGlobal(QPoint(m_countEdit->width() / 2, 0));
        CustomizeToolTipMirror::getInstance()->showTip(top.x(), top.y(),
                                                       tr("Lb_MaxCanBuyTenDevices").arg(limit), 0);
        return;
    }
    m_countEdit->setText(QString::number(count + delta));
    // setText() above does not count as typing, so the pricing delay has to be started by hand.
    m_countTimer.start(kCountDelayMs);
}

// The login message may come more than once; after the first, only the advert is refreshed, and
// the user's panel and choices are not reset.
void PaymentManagerWidget::onLogin(QVariant *)
{
    m_advert->enableAd();
    if (m_loggedIn)
        return;
    m_loggedIn = true;
    onUpdateMaxPayNew();
    // The buy-new and renew panels are reloaded where they stand. From any other panel the user is
    // taken to buy-new, whose click() runs the same selection.
    if (m_setmealPage->panelButton->isChecked() || m_renewalPage->panelButton->isChecked())
        onbtnClickSelectPanel(true);
    else
        m_setmealPage->panelButton->click();
}

// Leaves the buy-new panel as the only one on offer. Clearing m_loggedIn lets the next login load
// the page again.
void PaymentManagerWidget::onLogout(QVariant *)
{
    m_advert->checkShowAd();
    m_loggedIn = false;
    for (int panel = RenewPanel; panel < PanelCount; ++panel)
        m_pages[panel]->panelButton->hide();
    for (QLabel *separator : m_separators)
        separator->hide();
    // A click on the checked button would be taken for a repeated one and might load nothing, so
    // in that case the selection is made directly.
    if (m_setmealPage->panelButton->isChecked())
        onbtnClickSelectPanel(false);
    else
        m_setmealPage->panelButton->click();
}

void PaymentManagerWidget::onUpdatePaymentStatus(QVariant *)
{
    m_payMethodWidget->setVisible(PaymentManager::getInstance()->payTypes().size() > 1);
}

// The field hands out its validator as const, though it was created as an ordinary object, hence
// the cast. Changing the top does not change the text: a 10 under a new limit of 5 stays in the
// field and is refused by the note.
void PaymentManagerWidget::onUpdateMaxPayNew(QVariant *)
{
    // One validator whose top follows the account.
    if (auto *validator = qobject_cast<const QIntValidator *>(m_countEdit->validator()))
        const_cast<QIntValidator *>(validator)->setTop(UserManager::getInstance()->maxPayNew);
    updateNote();
}

// Each page builds the parameters of its own order from the given amount. An empty result means
// that there is nothing to order, and onbtnClickPay() stops there.
QString PaymentManagerWidget::shownPageOrderParams(const QString &amount)
{
    QWidget *page = m_pageStack->currentWidget();
    if (page == m_setmealPage)
        return m_setmealPage->buyNewPayParams(amount);
    if (page == m_renewalPage)
        return m_renewalPage->renewPayParams(amount);
    if (page == m_windowCountPage)
        return m_windowCountPage->getPayParams(amount);
    if (page == m_upgradePage)
        return m_upgradePage->buildPayParams(amount);
    return QString();
}

// Passes the gates in order: a priced count, a sender that accepts this price, and parameters from
// the page. The amount sent is the total on show, so the user pays what the bar displays.
void PaymentManagerWidget::onbtnClickPay()
{
    if (m_pageStack->currentWidget() == m_setmealPage && !countIsPriced())
        return;
    if (!m_paySender || !m_paySender->mayOrder(m_price))
        return;
    const QString params = shownPageOrderParams(m_price.total_amount);
    if (params.isEmpty())
        return;
    // The signature covers the parameters exactly as they stand and is appended last. Anything
    // changed or added after this line would not match it.
    const QString sign = requestSignature(params, requestSignSecret());
    m_paySender->sendPayOrder((params + QStringLiteral("&sign=") + sign).toUtf8());
}

void PaymentManagerWidget::onbtnClickShowDetails()
{
    // exec() runs an event loop of its own, so replies and new prices can still arrive behind the
    // open dialog.
    PaymentDetailDialog dialog(m_price, this);
    dialog.exec();
}

// Expects a list of the panel number followed by the values for that panel. (1, a, b) opens panel
// 1 and keeps (a, b) until its list arrives; (0) just opens panel 0. An empty list or a number out
// of range changes no panel. The result is an empty value in each case.
QVariant PaymentManagerWidget::onJumpToPayment(QVariant *argument)
{
    // The main window refuses the shop to a child account.
    if (gMainWindow && !gMainWindow->showPage(kShopPanel))
        return QVariant();
    QVariantList values = argument ? argument->toList() : QVariantList();
    if (values.isEmpty())
        return QVariant();
    const int index = values.takeFirst().toInt();
    // Stored before the panel is selected, because onListArrived() picks the values up when the
    // reply comes.
    if (!values.isEmpty())
        m_pendingArgument = values;
    if (index >= 0 && index < PanelCount) {
        // setChecked() emits no clicked(), so the selection follows explicitly. It reloads the
        // panel even if it is already open, which the waiting values need.
        m_pages[index]->panelButton->setChecked(true);
        onbtnClickSelectPanel(false);
    }
    return QVariant();
}

// Keeps one table per package type, made at the first opening and reused later. The games are
// asked for while the table has no rows, so a failed or empty answer is tried again the next time
// the panel opens.
void PaymentManagerWidget::onOpenGamePanel(const QString &packageType, const QString &packageName)
{
    QTableWidget *table = m_gameTables.value(packageType);
    if (!table) {
        table = new QTableWidget(0, 2, m_gamesPanel);
        table->setObjectName(QStringLiteral("payment_gamelist_table"));
        table->horizontalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(scaledPixels(40));
        table->setStyle(new NoFocusFrameStyle);
        // setStyle() does not take ownership; as a child of the table the style is deleted
        // together with it.
        table->style()->setParent(table);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setAutoScroll(false);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setShowGrid(false);
        table->setColumnWidth(0, scaledPixels(52));
        m_gameTables.insert(packageType, table);
        m_gameStack->addWidget(table);
    }
    m_gameStack->setCurrentWidget(table);
    if (table->rowCount() == 0)
        requestSupportGameList(packageType);
    // The order matters: the mask is raised over the page first, then the panel over the mask, or
    // clicks on the list would hit the mask and close it.
    m_gamesMask->raise();
    m_gamesMask->show();
    m_gamesPanel->show();
    m_gamesPanel->raise();
    m_gamesTitle->setText(packageName + tr("Lb_SupportGames"));
    auto *animation = new QPropertyAnimation(m_gamesPanel, "geometry", m_gamesPanel);
    animation->setDuration(kGamesSlideMs);
    // Slides in from beyond the right edge: on a page 1000 wide with a panel of 264, x runs from
    // 1000 to 736. The animation deletes itself at the end.
    animation->setStartValue(QRect(width(), 0, m_gamesPanel->width(), height()));
    animation->setEndValue(QRect(width() - m_gamesPanel->width(), 0, m_gamesPanel->width(), height()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PaymentManagerWidget::closeGamePanel()
{
    auto *animation = new QPropertyAnimation(m_gamesPanel, "geometry", m_gamesPanel);
    animation->setDuration(kGamesSlideMs);
    animation->setStartValue(QRect(width() - m_gamesPanel->width(), 0, m_gamesPanel->width(), height()));
    animation->setEndValue(QRect(width(), 0, m_gamesPanel->width(), height()));
    // Hidden only when the slide is over, so the panel is seen leaving and the mask catches clicks
    // until then.
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        m_gamesMask->hide();
        m_gamesPanel->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PaymentManagerWidget::requestSupportGameList(const QString &packageType)
{
    setProperty("current_package", packageType);
    QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("get_support_app"));
    // QUrlQuery expects values in percent-encoded form, so free text is encoded first; a space
    // becomes %20.
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("package_type"), QString::fromLatin1(QUrl::toPercentEncoding(packageType)));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    auto *thread = new NetworkAccessManagerThread(url, true, nullptr);
    // Each reply fills the table of the type it was asked for.
    connect(thread, &NetworkAccessManagerThread::requestFinished, this,
            [this, packageType](QNetworkReply *reply) { onSupportGameListFinished(packageType, reply); });
    thread->start(QThread::InheritPriority);
}

// Retries an empty or failed reply like onReply() does, but with one counter shared by all package
// types. A refusal goes to the session check and leaves the table without rows.
void PaymentManagerWidget::onSupportGameListFinished(const QString &packageType, QNetworkReply *reply)
{
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (body.isEmpty()) {
        if (m_gameResends < kMaxResends) {
            ++m_gameResends;
            requestSupportGameList(packageType);
        }
        return;
    }
    m_gameResends = 0;
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject())
        return;
    if (!parsed.isSuccess()) {
        if (parsed.hasRc())
            checkSessionError(parsed.rc());
        return;
    }
    QList<QPair<QString, QString>> games;
    for (const QJsonValue &value : parsed.data().toArray()) {
        const QJsonObject game = value.toObject();
        // Pairs of name and icon; a missing field gives an empty string and the game still gets
        // its row.
        games.append({game.value(QLatin1String("name")).toString(), game.value(QLatin1String("icon")).toString()});
    }
    if (QTableWidget *table = m_gameTables.value(packageType))
        fillSupportGameTable(table, games);
}

// Rebuilds the table from nothing, so a second reply replaces the rows instead of adding to them.
// Each game takes two rows, a low empty one as a gap and its own: game i stands in row 2 * i + 1,
// and 3 games make 6 rows.
void PaymentManagerWidget::fillSupportGameTable(QTableWidget *table, const QList<QPair<QString, QString>> &games)
{
    table->clearContents();
    table->setRowCount(0);
    const int side = scaledPixels(40);
    for (int i = 0; i < games.size(); ++i) {
        const int spacer = table->rowCount();
        table->insertRow(spacer);
        table->setRowHeight(spacer, scaledPixels(18));
        const int row = table->rowCount();
        table->insertRow(row);
        auto *icon = new DownloadImageLabel(games.at(i).second, i * 10, side, table);
        icon->setFixedSize(side, side);
        table->setCellWidget(row, 0, icon);
        table->setItem(row, 1, new QTableWidgetItem(games.at(i).first));
    }
}

// The mask always spans the page. The panel is put back at the right edge when its left side lies
// within the new width: open at 736 of 1000, it moves to 936 when the page grows to 1200. Closed
// at 1000, it stays outside when the page shrinks to 900. A hidden panel moved by this does no
// harm, as the next opening sets its start position.
void PaymentManagerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_gamesMask->setGeometry(0, 0, width(), height());
    if (m_gamesPanel->x() <= width() - 1)
        m_gamesPanel->setGeometry(width() - m_gamesPanel->width(), 0, m_gamesPanel->width(), height());
}
