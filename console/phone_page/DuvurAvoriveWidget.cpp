/*
 * Builds and runs the phone page: the list pane on the left, the top bar and the preview on the
 * right. The constructor creates the widgets, connects them and only then registers on the message
 * bus. Phone records come from PhoneManager, while the list shows GroupInfo objects that this page
 * owns in m_displayGroups. Change messages go through ListRefreshTimers, whose signals start the
 * rebuild. The views must let go of the display groups before clearDisplayGroups() deletes them.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "adb/AdbBatchDialog.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoSmallWidget.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgPlayWindow.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/AccountInfoRefresh.h"
#include "phone_page/CustomPhoneItemModel.h"
#include "phone_page/ListRefreshTimers.h"
#include "phone_page/PhoneTableView.h"
#include "phone_page/PreviewViewSettings.h"
#include "phone_page/RefreshCountdown.h"
#include "phone_page/RevolvingButton.h"
#include "phone_page/ToolbarTextFitter.h"
#include "phone_page/customHeaderView.h"
#include "preview/PreviewWidget.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "scripts/ScriptFilesManager.h"
#include "shell/ConsoleMainWindow.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeSearchEdit.h"
#include "widgets/headerProxy.h"
#include "windowlink/ClientManager.h"
#include "windowlink/WindowLinkPeers.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Pairs of a bus message and the method that takes it. The methods are named as text, so the
// compiler does not notice when one is renamed without its entry here. Registration and the
// destructor both walk this table, which keeps them in step.
const char *const kMessages[][2] = {
    { "UPDATE_DATA", "updateDateFromOther" },
    { "UPDATE_DATA_FROM_PREVIEW", "updateDateFromPreview" },
    { "PREV_REFRESH_SYNC_STATUS", "syncItemChanged" },
    { "REFRESH_REMOTE_LIST", "queryRemoteDeviceList" },
    { "REFRESH_USER_INFO", "queryUserInfo" },
    { "REFRESH_USER_INFO_FINISHED", "queryUserInfoFinished" },
    { "USER_LOGIN", "onLogin" },
    { "USER_LOGOUT", "onLogout" },
};
// Services answer the caller with a value, unlike the messages above, and are unregistered by name
// alone.
const char *const kServices[][2] = {
    { "PREV_QUERY_NEXT_INFO", "queryNextDevice" },
    { "PREV_QUERY_DEVICES_INFO", "queryDeviceList" },
    { "GET_BARRAGE_WIDTH", "getCurrentBarrageWidth" },
    { "GET_SELECT_DEVICES", "getCurrentSelectDevices" },
};

QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

// One picture serves the first three states, so the icon changes only when the button is disabled.
void registerImages(QPushButton *button, const QString &image, const QString &disabledImage)
{
    const QString normal = adjusteResourcePath(image);
    ButtonHoverWatcher::get()->registerIcon(button, normal, normal, normal,
                                            adjusteResourcePath(disabledImage));
}

// The check box never toggles itself: a transparent button over it takes
// every click and the page's slot sets the state.
QPushButton *coverButton(QCheckBox *box)
{
    auto *cover = new QPushButton(box);
    cover->setStyleSheet(QStringLiteral("background-color: transparent"));
    // A push button normally keeps a fixed height; Expanding lets the cover fill the box from top
    // to bottom, so no click reaches the box itself.
    cover->setSizePolicy(cover->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cover);
    return cover;
}

QPushButton *makeSwitch(QWidget *parent, const char *objectName, bool checked)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(true);
    button->setChecked(checked);
    button->setFixedSize(scaledPixels(30), scaledPixels(14));
    return button;
}

int configInt(const RodeConfigKey &key)
{
    // A value that does not convert to a number counts as 0.
    return RodeConfig::getInstance()->getRodeConfig(key).toInt();
}
} // namespace

DuvurAvoriveWidget::DuvurAvoriveWidget(QWidget *parent)
    : QWidget(parent)
{
    // Keeps the address of the manager's own list and not a copy, so later changes to it are seen
    // here without asking again.
    m_modelGroups = &PhoneManager::getInstance()->groupList();
    const int prevMode = configInt(ConfigKeys::Preference::prev_mode);

    m_listPane = new QWidget(this);
    m_listPane->setFixedWidth(scaledPixels(303));
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("separate_label"));
    separator->setFixedWidth(scaledPixels(1));
    m_topBar = new QStackedWidget(this);
    m_topBar->setFixedHeight(scaledPixels(44));
    m_toolbarPage = new QWidget(m_topBar);
    m_noticePage = new QWidget(m_topBar);
    m_topBar->addWidget(m_toolbarPage);
    m_topBar->addWidget(m_noticePage);
    m_topBar->setCurrentWidget(m_toolbarPage);
    // Created before buildToolbar(), which hands the preview its switch and passes it to the view
    // settings.
    m_preview = new PreviewWidget(this);
    m_msgPlayWindow = new MsgPlayWindow(this);
    m_scriptWindow = new InputRecordDialog(this);
    // sig_getAdbPort must be emitted from another thread: a blocking queued connection into the
    // emitter's own thread would deadlock.
    m_adbDialog = new AdbBatchDialog(this);
    // The dialog's worker waits here for the GUI thread's answer.
    connect(
        m_adbDialog, &AdbBatchDialog::sig_getAdbPort, this,
        [](QString uuid) { return WindowLinkPeers::instance()->getAdbPort(uuid); },
        Qt::BlockingQueuedConnection);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    rightColumn->addWidget(m_topBar);
    rightColumn->addWidget(m_preview);
    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_listPane);
    pageLayout->addWidget(separator);
    pageLayout->addLayout(rightColumn);

    // Both build calls come before the connections further down, which use the buttons, the header
    // and the list made in them.
    buildToolbar(m_toolbarPage, prevMode);
    auto *noticeLayout = new QHBoxLayout(m_noticePage);
    noticeLayout->setContentsMargins(scaledPixels(30), scaledPixels(5), scaledPixels(30), scaledPixels(5));
    noticeLayout->setSpacing(0);
    noticeLayout->addWidget(m_msgPlayWindow);
    buildListPane(m_listPane, prevMode);

    m_accountInfo = new AccountInfoRefresh(this);
    // Needs m_refreshButton, which buildListPane() has just made.
    m_countdown = new RefreshCountdown(m_refreshButton);
    m_listRefresh = new ListRefreshTimers(this);
    // A second network manager keeps the replies apart: each manager's finished signal leads to
    // its own handler, so neither has to sort out the other's replies.
    m_childAccountNetwork = new QNetworkAccessManager(this);

    // The emitter receives the selection as the signal's return value. That works only with a
    // direct call, since a queued connection has no way to hand a result back.
    connect(
        InputRecord::getInstance(), &InputRecord::sigGetSelectItems, this,
        [this] { return selectedPhones(); }, Qt::DirectConnection);
    connect(m_header, &QHeaderView::sectionClicked, this, &DuvurAvoriveWidget::onSectionClicked);
    connect(ClientManager::getInstance(), &ClientManager::phoneIsRunning, this,
            &DuvurAvoriveWidget::phoneRunned);
    connect(ClientManager::getInstance(), &ClientManager::phoneRunFinished, this,
            &DuvurAvoriveWidget::phoneFinished);
    connect(this, &DuvurAvoriveWidget::sig_getDeviceList, this, &DuvurAvoriveWidget::onDeviceListReload);
    // When begin() returns false the click is dropped. Otherwise the counter handler runs once at
    // once, without waiting for the timer's first tick, and then the refresh starts. Inside this
    // lambda sender() is still the refresh button, which onbtnClickRefresh() relies on.
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        if (!m_countdown->begin())
            return;
        onRefreshCounterTimeout();
        onbtnClickRefresh();
    });
    // Queued, so that msgPlayPrep() runs later from this page's event loop and not inside the
    // emitter's call.
    connect(MsgBoxData::getInstance(), &MsgBoxData::emitMsgDataDownloaded, this, &DuvurAvoriveWidget::msgPlayPrep,
            Qt::QueuedConnection);
    connect(m_msgPlayWindow, &MsgPlayWindow::showMsg, this, [this](bool show) {
        if (show)
            m_topBar->setCurrentWidget(m_noticePage);
        else if (m_topBar->currentWidget() == m_noticePage)
            m_topBar->setCurrentWidget(m_toolbarPage);
    });
    // The two queries are also bus methods and therefore take an argument; here there is none to
    // give.
    connect(m_accountInfo, &AccountInfoRefresh::refreshDue, this, [this] {
        queryUserInfo(nullptr);
        queryRemoteDeviceList(nullptr);
    });
    // These signals go from the page to itself. If one is emitted on another thread, the automatic
    // connection queues it, and the slot still runs on the page's thread.
    connect(this, &DuvurAvoriveWidget::sig_addGroupFinished, this, &DuvurAvoriveWidget::onAddGroupFinished);
    connect(this, &DuvurAvoriveWidget::sig_syncItemChanged, this, &DuvurAvoriveWidget::onSyncItemChanged);
    connect(m_countdown->timer(), &QTimer::timeout, this, &DuvurAvoriveWidget::onRefreshCounterTimeout);
    connect(m_listRefresh, &ListRefreshTimers::expandSettled, this, &DuvurAvoriveWidget::onRefreshForExpandTimeout);
    connect(m_listRefresh, &ListRefreshTimers::dataQuiet, this, &DuvurAvoriveWidget::onRefreshDataList);
    // The model deletes the records it dropped on the next pass of the event
    // loop, before the quiet time of "UPDATE_DATA" ends: the list lets go now.
    connect(PhoneManager::getInstance(), &PhoneManager::sigInitFinished, this, [this] {
        // The check spares a rebuild when the list shows no dropped record; the ordinary delayed
        // refresh is then enough.
        if (showsDroppedPhones())
            updateDate(nullptr);
    });
    connect(m_accountInfo->network(), &QNetworkAccessManager::finished, this,
            &DuvurAvoriveWidget::onRequestUserInfoFinished);
    connect(m_childAccountNetwork, &QNetworkAccessManager::finished, this,
            &DuvurAvoriveWidget::onRequestModifyChildAccountDevicesFinished);
    connect(m_preview, &PreviewWidget::sigCustomMenuWithGlobalPos, this,
            &DuvurAvoriveWidget::onCustomMenuForPreview);
    connect(m_preview, &PreviewWidget::sigSelectCountChanged, this, &DuvurAvoriveWidget::selectCountChanged);
    connect(m_preview, &PreviewWidget::sigRefreshPrev, this, &DuvurAvoriveWidget::onbtnClickRefresh);
    connect(m_preview, &PreviewWidget::sigChangeNameTag, this, &DuvurAvoriveWidget::onChangeNameTag);
    connect(m_preview, &PreviewWidget::sigClickAddGroup, this, &DuvurAvoriveWidget::onactionClickAddGroup);
    connect(coverButton(m_listCheckBox), &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onchkClickSelectAll);
    connect(m_listMenuButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickSelectReverse);
    connect(m_groupingSwitch, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickEnableGroup);
    connect(m_groupManagerButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickGroupManager);
    connect(m_renewalButton, &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onbtnClickShowSuggestRenewalDevices);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &DuvurAvoriveWidget::onleFilterTextChanged);
    connect(coverButton(m_pageCheckBox), &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onchkClickSelectAllInPage);
    connect(m_pageMenuButton, &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onchkClickSelectReverseInPage);
    connect(m_deviceManagerButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickDeviceManager);
    connect(m_appManagerButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickAppManager);
    connect(m_batchOperatorButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickOperator);
    connect(m_syncSwitch, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickSwitchSyncMode);
    connect(m_onlySelectedSwitch, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickSwitchPrevMode);
    connect(m_destroyButton, &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onactionClickBatchDestoryExpiredPhone);
    connect(m_cloneButton, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickBatchClonePhone);
    for (QPushButton *button : m_viewSettings->modeButtons())
        connect(button, &QPushButton::clicked, this, &DuvurAvoriveWidget::onbtnClickChangePreviewMode);
    connect(m_viewSettings->customDropDown(), &QPushButton::clicked, this,
            &DuvurAvoriveWidget::onbtnClickSetCustomPrevSize);
    connect(m_viewSettings->customSizeSlider(), &QSlider::valueChanged, this,
            &DuvurAvoriveWidget::onSliderCustomValueChanged);
    connect(m_viewSettings->customSizeTimer(), &QTimer::timeout, this,
            &DuvurAvoriveWidget::onTimeroutCustomSizeChanged);
    connectListView();

    // Comes after the widgets and connections exist, because from here on a bus message can call
    // methods that use them.
    registerBusNames();

    // Nothing is selected yet and no count signal has arrived, so the handler is run once by hand
    // with 0.
    selectCountChanged(0);
    m_refreshButton->setEnabled(false);
    m_destroyButton->hide();
    m_cloneButton->setEnabled(false);
    m_preview->setRefreshButtonEnabled(false);

    m_viewSettings->restore();

    // The switch is read now and its value carried into the delayed call, so a click in between
    // does not change what is restored.
    const bool enableGroup = m_groupingSwitch->isChecked();
    // The three delayed steps run from the event loop, after the constructor has returned: sort
    // state after 1 ms, preview settings after 10 ms, the account timer after a second. With the
    // page as context they are dropped if it is destroyed first.
    QTimer::singleShot(1, this, [this, enableGroup] { restoreSortState(enableGroup); });
    QTimer::singleShot(10, this, [this] { m_viewSettings->applyToPreview(); });
    QTimer::singleShot(1000, this, [this] { m_accountInfo->startTimer(); });
}

DuvurAvoriveWidget::~DuvurAvoriveWidget()
{
    // Leaving the bus is the first step, so that no message is delivered to a page that is being
    // taken apart.
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const auto &entry : kMessages)
        bus->unregisterModuleMessage(entry[0], this);
    for (const auto &entry : kServices)
        bus->unregisterModuleServiceMessage(entry[0]);
    // The list view must not hold the copies while they go.
    m_listView->phoneModel()->setGroupList({});
    clearDisplayGroups();
    // Deleted by hand while the page's child widgets still exist; those go later, in the QWidget
    // destructor.
    delete m_viewSettings;
}

void DuvurAvoriveWidget::registerBusNames()
{
    // Uses the same two tables as the destructor, so an entry added to either table is registered
    // and removed without further changes.
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const auto &entry : kServices)
        bus->registerModuleServiceMessage(entry[0], entry[1], this);
    for (const auto &entry : kMessages)
        bus->registerModuleMessage(entry[0], entry[1], this);
}

QPushButton *DuvurAvoriveWidget::makeToolbarButton(const QString &text, const QString &image,
                                                   const QString &disabledImage)
{
    // The parent is m_toolbarPage, which therefore has to exist before the first call.
    auto *button = new QPushButton(text, m_toolbarPage);
    button->setObjectName(QStringLiteral("second_level_button"));
    button->setFixedHeight(scaledPixels(28));
    registerImages(button, image, disabledImage);
    return button;
}

// Fills the top bar's ordinary page. It reads m_preview and m_toolbarPage, so both must be set
// before, and prevMode 1 stands for showing only the selected phones.
void DuvurAvoriveWidget::buildToolbar(QWidget *toolbarPage, int prevMode)
{
    auto *selection = new QWidget(toolbarPage);
    auto *selectionLayout = new QHBoxLayout(selection);
    selectionLayout->setContentsMargins(0, 0, scaledPixels(5), 0);
    selectionLayout->setSpacing(0);
    // When only selected phones are shown, the box offers to cancel the selection and the menu
    // button beside it is hidden. In mode 0 it selects the page and the menu is there.
    m_pageCheckBox
        = new QCheckBox(prevMode == 1 ? tr("Lb_SelectCancel") : tr("Lb_SelectAllInPage"), selection);
    // The third state lets the box show that only a part is selected.
    m_pageCheckBox->setTristate(true);
    m_pageCheckBox->setFixedHeight(scaledPixels(28));
    m_pageMenuButton = new QPushButton(selection);
    m_pageMenuButton->setObjectName(QStringLiteral("second_level_button_more"));
    m_pageMenuButton->setFixedSize(scaledPixels(18), scaledPixels(28));
    m_pageMenuButton->setVisible(prevMode == 0);
    selectionLayout->addWidget(m_pageCheckBox);
    selectionLayout->addWidget(m_pageMenuButton);

    m_deviceManagerButton = makeToolbarButton(tr("Btn_DeviceManager"), QStringLiteral(":/oper_device.png"),
                                              QStringLiteral(":/oper_device_disabled.png"));
    m_appManagerButton = makeToolbarButton(tr("Btn_AppManager"), QStringLiteral(":/oper_APK.png"),
                                           QStringLiteral(":/oper_APK_disabled.png"));
    m_batchOperatorButton = makeToolbarButton(tr("Btn_BatchOperator"), QStringLiteral(":/oper_script.png"),
                                              QStringLiteral(":/oper_script_disabled.png"));
    m_destroyButton = makeToolbarButton(tr("Btn_BatchDeletePhone"), QStringLiteral(":/menu_destory.png"),
                                        QStringLiteral(":/menu_destory_disabled.png"));
    m_cloneButton = makeToolbarButton(tr("Btn_BatchClonePhone"), QStringLiteral(":/oper_clone.png"),
                                      QStringLiteral(":/oper_clone_disabled.png"));

    m_syncSwitch = makeSwitch(toolbarPage, "Rode_Switch_Red", false);
    m_syncSwitch->setProperty("color", QStringLiteral("red"));
    m_syncLabel = new QLabel(tr("Btn_Sync"), toolbarPage);

    // This switch is not added to the toolbar's layout below; the preview receives it instead. It
    // starts out on when the stored mode is 1.
    m_onlySelectedSwitch = makeSwitch(this, "Rode_Switch", prevMode == 1);
    m_onlySelectedSwitch->setToolTip(tr("Btn_OnlyShowSelectDevices"));
    m_preview->setShowSelectedButton(m_onlySelectedSwitch);

    auto *layout = new QHBoxLayout(toolbarPage);
    layout->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    layout->setSpacing(0);
    layout->addWidget(selection);
    layout->addWidget(m_deviceManagerButton);
    layout->addWidget(m_appManagerButton);
    layout->addWidget(m_batchOperatorButton);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(m_syncSwitch);
    layout->addSpacing(scaledPixels(4));
    layout->addWidget(m_syncLabel);
    // Takes up the free width between the sync switch on the left and the batch buttons on the
    // right.
    layout->addItem(expandingSpacer());
    layout->addWidget(m_destroyButton);
    layout->addWidget(m_cloneButton);
    // Gets the layout once the other items are in it, so whatever it appends stands to their
    // right.
    m_viewSettings = new PreviewViewSettings(this, m_toolbarPage, layout, m_preview);

    // The rarest texts give way first; the selection's text last.
    m_toolbarFit = new ToolbarTextFitter(toolbarPage);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> {
             m_cloneButton, m_destroyButton, m_batchOperatorButton, m_appManagerButton, m_deviceManagerButton,
             m_pageCheckBox })
        m_toolbarFit->addButton(button);
}

// Builds the left pane from top to bottom: head row, search, column header, list, advert and
// bottom bar. The header and the list are separate widgets here, so their column widths are kept
// equal by hand.
void DuvurAvoriveWidget::buildListPane(QWidget *pane, int prevMode)
{
    m_listCheckBox = new QCheckBox(prevMode == 1 ? tr("Lb_SelectAll") : tr("Lb_SelectAllInGroup"), pane);
    m_listCheckBox->setTristate(true);
    m_listCheckBox->setFixedHeight(scaledPixels(28));
    m_listMenuButton = new QPushButton(pane);
    m_listMenuButton->setObjectName(QStringLiteral("second_level_button_more"));
    m_listMenuButton->setFixedSize(scaledPixels(18), scaledPixels(28));
    // The switch starts from the stored setting; the constructor reads it back from here for the
    // delayed restore of the sort state.
    m_groupingSwitch
        = makeSwitch(pane, "Rode_Switch",
                     RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool());
    m_groupingLabel = new QLabel(tr("Btn_EnableGroup"), pane);
    m_groupManagerButton = new QPushButton(tr("Btn_GroupManager"), pane);
    m_groupManagerButton->setObjectName(QStringLiteral("second_level_button"));
    m_groupManagerButton->setFixedHeight(scaledPixels(28));
    registerImages(m_groupManagerButton, QStringLiteral(":/oper_groupsetting.png"),
                   QStringLiteral(":/oper_groupsetting_disabled.png"));
    auto *headRow = new QHBoxLayout;
    headRow->setContentsMargins(scaledPixels(15), scaledPixels(8), scaledPixels(10), scaledPixels(8));
    headRow->setSpacing(0);
    headRow->addWidget(m_listCheckBox);
    headRow->addWidget(m_listMenuButton);
    headRow->addItem(expandingSpacer());
    headRow->addWidget(m_groupingSwitch);
    headRow->addSpacing(scaledPixels(4));
    headRow->addWidget(m_groupingLabel);
    headRow->addSpacing(scaledPixels(8));
    headRow->addWidget(m_groupManagerButton);

    auto *searchRow = new QWidget(pane);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(scaledPixels(15), 0, scaledPixels(10), scaledPixels(15));
    m_searchEdit = new RodeSearchEdit(searchRow);
    m_searchEdit->setPlaceholderText(tr("Lb_Search"));
    m_searchEdit->setFixedHeight(scaledPixels(28));
    searchLayout->addWidget(m_searchEdit);

    m_header = new customHeaderView(Qt::Horizontal, pane);
    m_header->setObjectName(QStringLiteral("customHeaderView"));
    // The header belongs to no table view, so it gets a small model of its own that holds nothing
    // but the titles.
    m_header->setModel(new QStandardItemModel(m_header));
    // The list view is not created yet at this point. For that reason fitGroupSection() tests for
    // it and is called again further down.
    setHeaderLabels();
    m_header->setMouseTracking(true);
    m_header->setSortIndicatorShown(true);
    // Marks the name column as sorted upwards before sectionClicked is connected, so this is only
    // the starting look.
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(scaledPixels(21));
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    // Lets eventFilter() see the pointer move over the header.
    m_header->installEventFilter(this);
    m_header->setStretchLastSection(true);
    // A widget does not own its style; the header does here.
    auto *arrows = new headerProxy;
    arrows->setParent(m_header);
    m_header->setStyle(arrows);
    // At scale 1 the pane is 303 px wide; the first two columns share 150, this one takes 60, and
    // the stretched last column gets the remaining 93.
    m_header->resizeSection(2, scaledPixels(60));

    m_listView = new PhoneTableView(nullptr, pane);
    m_listView->setObjectName(QStringLiteral("vmsTableView"));
    m_listView->setListMode(1);
    // The same width as section 2 of the header; the two must be changed together.
    m_listView->setColumnWidth(2, scaledPixels(60));
    fitGroupSection();
    m_listView->setGroupIndent(prevMode == 1);

    m_advert = new AdInfoSmallWidget(0, pane);

    auto *bottomBar = new QWidget(pane);
    bottomBar->setObjectName(QStringLiteral("list_bottom_widget"));
    bottomBar->setFixedHeight(scaledPixels(44));
    m_renewalButton = new RevolvingButton(bottomBar);
    m_renewalButton->setObjectName(QStringLiteral("list_bottom_filterbutton"));
    m_renewalButton->setCursor(Qt::PointingHandCursor);
    // The renewal filter starts switched off; onLogout() returns the property to this value.
    m_renewalButton->setButtonProperty("enablefilter", false);
    m_renewalButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_renewalButton->setFixedHeight(scaledPixels(44));
    m_refreshButton = new QPushButton(tr("Btn_RefreshList"), bottomBar);
    m_refreshButton->setObjectName(QStringLiteral("third_level_button"));
    m_refreshButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_refreshButton->setFixedHeight(scaledPixels(44));
    registerImages(m_refreshButton, QStringLiteral(":/oper_refresh.png"),
                   QStringLiteral(":/oper_refresh_disabled.png"));
    auto *bottomLayout = new QHBoxLayout(bottomBar);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(m_renewalButton);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_refreshButton);

    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    paneLayout->addLayout(headRow);
    paneLayout->addWidget(searchRow);
    paneLayout->addWidget(m_header);
    // The list takes the height the head row's spacer would otherwise share.
    paneLayout->addWidget(m_listView, 1);
    paneLayout->addWidget(m_advert);
    paneLayout->addWidget(bottomBar);
}

// Sets the titles, at construction and again after a change of language. The widths are fitted
// afterwards, since a translated title can be longer or shorter than the one before.
void DuvurAvoriveWidget::setHeaderLabels()
{
    auto *labels = qobject_cast<QStandardItemModel *>(m_header->model());
    if (!labels)
        return;
    labels->setHorizontalHeaderLabels({ tr("Lb_Group"), tr("Lb_Name"), tr("Lb_Level"), tr("Lb_LeftTime") });
    elideHeaderTexts(m_header);
    fitGroupSection();
}

void DuvurAvoriveWidget::fitGroupSection()
{
    // Both of the first two sections are resized below, so there must be at least two.
    if (m_header->count() < 2)
        return;
    // The first column holds the check boxes (40 px); its title, with the
    // section's padding and sort arrow, may need more: the name column gives it.
    const int narrow = scaledPixels(40);
    // The size hint depends on the padding and font from the style sheet, which may not be applied
    // before the widget is polished.
    m_header->ensurePolished();
    // At scale 1 a hint of 55 gives 55 for the first column and 110 - 15 = 95 for the name. A hint
    // of 20 is raised to 40 and leaves 110; one of 100 is cut to 80 and leaves 70. The sum stays
    // 150, so the columns to the right do not move.
    const int first = qBound(narrow, m_header->sectionSizeHint(0), scaledPixels(80));
    const int name = scaledPixels(110) - (first - narrow);
    m_header->resizeSection(0, first);
    m_header->resizeSection(1, name);
    // The rows keep to the header's columns.
    if (m_listView) {
        m_listView->setColumnWidth(0, first);
        m_listView->setColumnWidth(1, name);
    }
}

void DuvurAvoriveWidget::connectListView()
{
    connect(m_listView, &PhoneTableView::sigResetAllHoverStatus, this, &DuvurAvoriveWidget::resetHoverFlags);
    connect(m_listView, &PhoneTableView::sigResetAllPressStatus, this, &DuvurAvoriveWidget::resetPressFlags);
    connect(m_listView, &PhoneTableView::sigGroupRename, this, &DuvurAvoriveWidget::onGroupRename);
    connect(m_listView, &PhoneTableView::sigItemRename, this, &DuvurAvoriveWidget::onItemRename);
    connect(m_listView, &PhoneTableView::sigDeleteGroup, this, &DuvurAvoriveWidget::onDeleteGroup);
    // Opens the payment page for this one phone. A missing record or an empty guestuuid is
    // ignored, because the request identifies the phone by that id.
    connect(m_listView, &PhoneTableView::sigRenewalItem, this, [](ItemInfo *item) {
        if (!item || item->guestuuid.isEmpty())
            return;
        // The service takes a list: the number 1, then the ids, here a list with a single entry.
        QVariant argument(QVariantList { 1, QStringList { item->guestuuid } });
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    });
    connect(m_listView, &PhoneTableView::sigSelectAllGroup, this, &DuvurAvoriveWidget::onSelectAllGroup);
    connect(m_listView, &PhoneTableView::sigSelectItem, this, &DuvurAvoriveWidget::onSelectItem);
    connect(m_listView, &PhoneTableView::sigExpandGroup, this, &DuvurAvoriveWidget::onExpandGroup);
}

void DuvurAvoriveWidget::resetHoverFlags()
{
    // Used for the manager's groups and for the page's own ones, which are separate objects with
    // flags of their own. The pressed flags are left to resetPressFlags().
    auto clearGroup = [](GroupInfo *group) {
        group->hovered = false;
        group->actionsVisible = false;
        group->editHovered = false;
        group->deleteHovered = false;
    };
    for (GroupInfo *group : qAsConst(*m_modelGroups)) {
        clearGroup(group);
        for (ItemInfo *item : qAsConst(group->phones)) {
            item->hovered = false;
            item->checkBoxHovered = false;
            item->actionsVisible = false;
            item->editHovered = false;
        }
    }
    for (GroupInfo *group : qAsConst(m_displayGroups))
        clearGroup(group);
    // Undoes a pointer shape that may have been set on the page while an icon or link was hovered.
    setCursor(Qt::ArrowCursor);
    refreshListKeepScroll();
}

void DuvurAvoriveWidget::resetPressFlags()
{
    // Covers both sets of groups. It asks for no repaint, so a caller that needs the pressed
    // pictures gone at once has to see to that itself.
    for (const QList<GroupInfo *> *groups : { m_modelGroups, &m_displayGroups }) {
        for (GroupInfo *group : *groups) {
            group->editPressed = false;
            group->deletePressed = false;
        }
    }
}

void DuvurAvoriveWidget::refreshListKeepScroll()
{
    QScrollBar *bar = m_listView->verticalScrollBar();
    const int value = bar->value();
    // update() only schedules a repaint. The rows are not rebuilt; the painter reads the changed
    // flags from the records, and the scroll bar is set to the value it had before.
    m_listView->viewport()->update();
    bar->setValue(value);
}

void DuvurAvoriveWidget::clearDisplayGroups()
{
    // The page owns these group objects. Whatever still shows them must be emptied first, as the
    // destructor and onLogout() do, or it would be left with dangling pointers.
    for (GroupInfo *group : qAsConst(m_displayGroups))
        delete group;
    m_displayGroups.clear();
}

// Goes through the groups on display, in their order, so a selected phone that is in none of them
// is not returned. The result holds the records themselves and not copies, so it must not be kept
// beyond their life.
QList<ItemInfo *> DuvurAvoriveWidget::selectedPhones() const
{
    QList<ItemInfo *> selected;
    for (const GroupInfo *group : m_displayGroups) {
        for (ItemInfo *item : group->phones) {
            if (item->isSelected())
                selected.append(item);
        }
    }
    return selected;
}

QVariant DuvurAvoriveWidget::getCurrentBarrageWidth(QVariant *)
{
    // The 60 are the notice page's left and right margins of 30 each: a top bar of 1000 px at
    // scale 1 leaves 940 for the text.
    return QVariant(double(m_topBar->width()) - 60 * gScale);
}

void DuvurAvoriveWidget::updateDateFromOther(QVariant *)
{
    // The message can come from any thread. On the page's own thread the change is noted at once;
    // from another it is queued by method name, and the argument, which is not used, is left
    // behind.
    if (QThread::currentThread() == thread())
        updateDateFromOtherNoArg();
    else
        QMetaObject::invokeMethod(this, "updateDateFromOtherNoArg", Qt::QueuedConnection);
}

void DuvurAvoriveWidget::updateDateFromOtherNoArg()
{
    // Nothing is rebuilt yet: onRefreshDataList() follows when the timers emit dataQuiet.
    m_listRefresh->dataChanged();
}

void DuvurAvoriveWidget::setDataRefreshInterval(int msecs)
{
    m_listRefresh->setDataRefreshInterval(msecs);
}

void DuvurAvoriveWidget::syncItemChanged(QVariant *)
{
    // Only passes the message on as a signal, so that the repaint in onSyncItemChanged() happens
    // on the page's thread.
    emit sig_syncItemChanged();
}

void DuvurAvoriveWidget::onSyncItemChanged()
{
    // A repaint is enough, since the delegate asks for the synchronisation state each time it
    // paints a row.
    if (m_listView)
        m_listView->viewport()->update();
}

void DuvurAvoriveWidget::queryUserInfoFinished(QVariant *)
{
    const UserManager *user = UserManager::getInstance();
    // The button is hidden in one case: isram is set and ramCtrl is 0.
    m_groupManagerButton->setVisible(!user->isram || user->ramCtrl != 0);
}

void DuvurAvoriveWidget::onCustomMenuForPreview(const QPoint &)
{
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SHOW_MENU", nullptr);
}

void DuvurAvoriveWidget::onRefreshForExpandTimeout()
{
    // Takes the same path as a reload asked for by the preview: the signal leads to
    // onDeviceListReload(), without a remote query from here.
    emit sig_getDeviceList(nullptr);
}

void DuvurAvoriveWidget::onbtnClickRefresh()
{
    // The refresh button asks the remote side for a new list. Any other caller, such as the
    // preview's sigRefreshPrev or a direct call outside a signal, only reloads the device list.
    if (sender() == m_refreshButton)
        queryRemoteDeviceList(nullptr);
    else
        emit sig_getDeviceList(nullptr);
    // The main window tells the preview tiles; it may not be built (tests).
    if (gMainWindow && gMainWindow->widget())
        QMetaObject::invokeMethod(gMainWindow->widget(), "sigRefreshScriptStatus", Q_ARG(QString, QString()));
}

void DuvurAvoriveWidget::msgPlayPrep()
{
    // Playing needs a logged-in user, downloaded messages and a window that is not already
    // playing. A call that fails one of these is dropped and not remembered.
    if (UserManager::getInstance()->username.isEmpty() || !MsgBoxData::getInstance()->isDownloaded()
        || m_msgPlayWindow->isPlaying())
        return;
    m_msgPlayWindow->play();
}

void DuvurAvoriveWidget::onactionClickBatchRunScript()
{
    // The script files are loaded before the window comes up. showNormal() also restores a
    // minimised window, and the two calls after it bring it to the front.
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_scriptWindow->showNormal();
    m_scriptWindow->raise();
    m_scriptWindow->activateWindow();
}

void DuvurAvoriveWidget::onLogin(QVariant *)
{
    m_advert->enableAd();
    // The user name is the key within the group, so each account gets back the list group stored
    // for it.
    m_currentGroupId = RodeConfig::getInstance()
                           ->getRodeConfig(QLatin1String(ConfigKeys::kCurrentGroupGroup),
                                           UserManager::getInstance()->username)
                           .toString();
    // The loading display is wanted only as long as the phone list has not been set up.
    if (!PhoneManager::getInstance()->initialized)
        m_preview->showListLoading();
}

void DuvurAvoriveWidget::onLogout(QVariant *)
{
    // A click, and not a plain setChecked(), so that onbtnClickSwitchSyncMode() runs and ends the
    // mode the usual way.
    if (m_syncModeOn)
        m_syncSwitch->click();
    m_currentGroupId.clear();
    m_topBar->setCurrentWidget(m_toolbarPage);
    m_advert->checkShowAd();
    m_scriptWindow->hide();
    m_adbDialog->hide();
    // Clearing a filled search box emits textChanged and runs the filter slot. This happens while
    // the groups still exist, and the steps below then empty whatever it has shown.
    m_searchEdit->clear();
    // The list and the preview are emptied before clearDisplayGroups() deletes the groups; the
    // other way round they would hold pointers to deleted objects.
    m_listView->setGroupList({});
    m_preview->setDeviceList({}, true, false);
    clearDisplayGroups();
    // The filter value and the button's property describe the same state and are reset together.
    m_renewalFilter = 0;
    m_renewalButton->setButtonProperty("enablefilter", false);
    const int prevMode = configInt(ConfigKeys::Preference::prev_mode);
    m_listCheckBox->setText(prevMode == 1 ? tr("Lb_SelectAll") : tr("Lb_SelectAllInGroup"));
    // A style sheet does not look at a changed property by itself; taking the style off and
    // putting it on again makes the new enablefilter value visible.
    QApplication::style()->unpolish(m_renewalButton);
    QApplication::style()->polish(m_renewalButton);
}

bool DuvurAvoriveWidget::eventFilter(QObject *object, QEvent *event)
{
    // Once the pointer is over the header no row is hovered any more, so the flags set by the list
    // have to go.
    if (object == m_header && event->type() == QEvent::HoverMove) {
        // Emits the view's own signals, which lead to resetHoverFlags() and resetPressFlags(). The
        // repaint asked for by the first runs later, when the pressed flags are cleared as well.
        emit m_listView->sigResetAllHoverStatus();
        emit m_listView->sigResetAllPressStatus();
        update();
    }
    // The event is not swallowed, so the header still gets its normal hover handling.
    return QWidget::eventFilter(object, event);
}

void DuvurAvoriveWidget::changeEvent(QEvent *event)
{
    // The header is tested because change events can arrive before buildListPane() has made it;
    // such an event goes to the base class like the other kinds.
    if (event->type() == QEvent::LanguageChange && m_header
        && qobject_cast<QStandardItemModel *>(m_header->model())) {
        setHeaderLabels();
        return;
    }
    QWidget::changeEvent(event);
}
