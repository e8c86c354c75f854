/*
 * Shows one phone as a tile: it paints the picture itself and lays child widgets for check box,
 * status text, script bar and badges over it. setUuid binds a phone and copies its state into
 * flags, which layout, painting, selection and cursor then read. Bus messages reach small handlers
 * that pass them on as signals, and the connected slots do the work. Streaming, script status,
 * device actions, menu and window belong to helper objects, made after the children some of them
 * need. Geometry comes from PreviewGeometry, and a shared guard tells late callbacks that the tile
 * is gone.
 */
#include "preview/PreviewItem.h"

#include "bus/MessageCenter.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/PrevMultiServiceManager.h"
#include "shell/ConsoleMainWindow.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "preview/PreviewGeometry.h"
#include "preview/RevolvingLanternLabel.h"
#include "preview/TileGuard.h"
#include "preview/VirtualButtonItem.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleUtils.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/DisplayScale.h"
#include "util/OwnerThread.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "widgets/RodeLabel.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <iterator>

using PreviewGeometry::scaled;

namespace {
QPixmap themePixmap(const char *path)
{
    return QPixmap(adjusteResourcePath(QLatin1String(path)));
}

// The bus names the tile serves, in the order it subscribes.
const char *const kSubscriptions[][2] = {
    {"PREV_REFRESH_SYNC_STATUS", "syncItemChanged"},
    {"PREV_DEVICE_WAIT_STATUS", "deviceNeedWait"},
    {"PREV_CHECK_SCRIPT_STATUS", "checkScriptStatusImmediately"},
    {"PREV_CHECK_SHOW_MENU", "checkShowMenu"},
    {"DEVICE_REOPEN", "deviceReopen"},
    {"PREV_FORCE_REFRESH", "forceRefresh"},
};

// The width the check box leaves its words beside the indicator.
int tileCheckTextRoom(QCheckBox *box)
{
    // A style sheet can change the box's padding and indicator; without polishing first, the room
    // would be measured with the unstyled box.
    box->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}
} // namespace

PreviewItem::PreviewItem(QWidget *parent)
    : QFrame(parent)
    , m_guard(std::make_shared<TileGuard>())
    , m_window(*this)
{
    // The guard is shared, so it can outlive the tile. Whoever holds it must lock its mutex and
    // test this pointer, which the destructor sets to null.
    m_guard->tile = this;
    setMouseTracking(true);
    barHeight = scaled(36, gScale);

    // Comes before the helpers: TileScriptStatus is given the script bar and label, and the
    // connections below need the buttons.
    buildChildren();
    m_stream = std::make_unique<TilePreviewStream>(*this);
    m_script = std::make_unique<TileScriptStatus>(*this, m_scriptBar, m_scriptLabel);
    m_actions = std::make_unique<TileDeviceActions>(*this);
    m_menu = std::make_unique<TileMenu>(*this);
    TileMenu *menu = m_menu.get();
    // The menu is the context object, so this connection ends with the menu and the lambda cannot
    // run on a deleted one.
    connect(m_payButton, &QPushButton::clicked, menu, [this, menu] { menu->onbtnClickPayment(m_payButton); });
    connect(m_payButton2, &QPushButton::clicked, menu, [this, menu] { menu->onbtnClickPayment(m_payButton2); });
    connect(m_renewalButton, &QPushButton::clicked, menu, &TileMenu::onactClickRenewal);
    connect(m_moreButton, &QPushButton::clicked, menu, &TileMenu::onbtnClickMenu);
    connect(m_stopScriptButton, &QPushButton::clicked, m_script.get(), &TileScriptStatus::onbtnClickStopScript);

    connect(m_cancelAssistButton, &QPushButton::clicked, this, &PreviewItem::onbtnClickCancelRemoteAssistance);

    m_script->onTimeoutScript();
    m_script->onRestartScriptTimer();

    connect(this, &PreviewItem::needRefresh, this, &PreviewItem::manuallyRefresh);
    connect(this, &PreviewItem::sigStartPreviewTimer, m_stream.get(), &TilePreviewStream::onStartPreviewTimer);
    connect(this, &PreviewItem::sigHideProgressFrame, m_progressFrame, &QWidget::hide);
    // Queued, so the slot runs from the event loop of the tile's thread, after the bus handler has
    // returned.
    connect(this, &PreviewItem::sigDeviceNeedWait, this, &PreviewItem::onDeviceNeedWait, Qt::QueuedConnection);
    connect(this, &PreviewItem::sigStartTimerForCheckPing, m_actions.get(), &TileDeviceActions::onStartTimerForCheckPing);
    connect(this, &PreviewItem::sigUpdateRunningScriptStatus, m_script.get(), &TileScriptStatus::onRefreshScriptStatus);
    connect(this, &PreviewItem::sigCheckScriptStatusImmediately, m_script.get(),
            &TileScriptStatus::onCheckScriptStatusImmediately);
    connect(this, SIGNAL(sigUpdate()), this, SLOT(update()));
    connect(this, &PreviewItem::sigSyncItemChanged, this, &PreviewItem::onSyncItemChanged);
    // Direct, so the slot runs in whichever thread emits the signal, before the emit returns. It
    // must not touch widgets without making sure of the thread.
    connect(this, &PreviewItem::sigReceivePrevDataFromSyncSocket, this, &PreviewItem::onReceivePrevDataFromSyncSocket,
            Qt::DirectConnection);
    connect(this, &PreviewItem::sigDeviceReopen, this, &PreviewItem::onDeviceReopen);

    ClientManager *windows = ClientManager::getInstance();
    connect(windows, &ClientManager::phoneIsRunning, this, &PreviewItem::runningStatusChanged);
    connect(windows, &ClientManager::phoneRunFinished, this, &PreviewItem::runningStatusChanged);
    connect(PhoneWindowProcesses::instance(), &PhoneWindowProcesses::windowFinished, this,
            &PreviewItem::onPhoneWindowFinished);
    // Queued: the box waits for the user, the process's own signal must not.
    connect(PhoneWindowProcesses::instance(), &PhoneWindowProcesses::windowStartFailed, this,
            [this](const QString &uuid, const QString &text) { m_window.startFailed(uuid, text); }, Qt::QueuedConnection);
    // Tiles may be made while the main window is still being built.
    QTimer::singleShot(0, this, &PreviewItem::connectMainWindow);

    MessageCenter *bus = MessageCenter::defaultCenter();
    // The handler's name is handed over as text, so renaming a handler means changing the table
    // too; the compiler will not notice a mismatch.
    for (const auto &subscription : kSubscriptions)
        bus->registerModuleMessage(subscription[0], subscription[1], this);
}

PreviewItem::~PreviewItem()
{
    {
        // Waits for a callback that is using the tile right now.
        QMutexLocker lock(&m_guard->mutex);
        // Set to null before the helpers are ended: a callback that gets the mutex after this
        // finds no tile and can leave.
        m_guard->tile = nullptr;
    }
    m_menu->endRequests();
    m_actions->endPingCheck();
    MessageCenter *bus = MessageCenter::defaultCenter();
    // The size is cast to int because the loop runs down to -1; an unsigned index would never fall
    // below 0.
    for (int i = int(std::size(kSubscriptions)) - 1; i >= 0; --i)
        bus->unregisterModuleMessage(kSubscriptions[i][0], this);
    disconnect();
}

void PreviewItem::buildChildren()
{
    // The bottom strip has two pages: the check box with the more button, and a single button that
    // cancels remote assistance. The filter lets the tile notice the pointer entering the strip,
    // where its own mouse moves stop.
    m_controlStack = new QStackedWidget(this);
    m_controlStack->installEventFilter(this);
    m_controlPage = new QWidget(m_controlStack);
    m_checkBox = new QCheckBox(m_controlPage);
    m_checkBox->setObjectName(QStringLiteral("previewitem_check"));
    m_checkBox->setProperty("running", 0);
    connect(m_checkBox, &QCheckBox::clicked, this, &PreviewItem::onChkClickSelect);
    // Stands in for the unticked check box on narrow tiles and leads to the same slot, so a click
    // selects the phone whichever of the two is showing.
    m_checkLabel = new RodeLabel(m_controlPage);
    m_checkLabel->setObjectName(QStringLiteral("previewitem_fake_check"));
    connect(m_checkLabel, &RodeLabel::sigClick, this, &PreviewItem::onChkClickSelect);
    m_checkLabel->hide();
    m_moreButton = new QPushButton(m_controlPage);
    m_moreButton->setObjectName(QStringLiteral("previewitem_more"));
    m_cancelAssistButton = new QPushButton(tr("Btn_CancelRemoteAssistance"), m_controlStack);
    m_cancelAssistButton->setObjectName(QStringLiteral("previewitem_cancel_remoteassistance"));
    m_controlStack->addWidget(m_controlPage);
    m_controlStack->addWidget(m_cancelAssistButton);
    m_controlStack->setCurrentWidget(m_controlPage);

    m_payButton = new QPushButton(this);
    m_payButton->setCursor(Qt::PointingHandCursor);
    m_payButton2 = new QPushButton(this);
    // This button covers the picture of an expired phone; the filter lets the tile change the
    // cursor over the renewal words painted beneath it.
    m_payButton2->installEventFilter(this);
    // Both are see-through click targets over the painted tile.
    for (QPushButton *button : {m_payButton, m_payButton2}) {
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    }
    m_payButton->hide();
    m_payButton2->hide();

    m_progressFrame = new QFrame(this);
    m_progressFrame->setObjectName(QStringLiteral("previewitem_progressframe"));
    m_progressFrame->setProperty("sizetype", 0);
    m_progressFrame->hide();
    m_progressBox = new QWidget(m_progressFrame);
    auto *box = new QVBoxLayout(m_progressBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_progressText = new QLabel(m_progressBox);
    m_progressText->setObjectName(QStringLiteral("previewitem_progresstext"));
    m_progressText->setProperty("sizetype", 0);
    m_progressText->setAlignment(Qt::AlignCenter);
    // The box's width is the tile's: a long status wraps at words and the box grows.
    m_progressText->setWordWrap(true);
    m_progressSpacer = new QWidget(m_progressBox);
    m_progressLine = new QLabel(m_progressBox);
    m_progressLine->setFixedHeight(scaled(4, gScale));
    box->addWidget(m_progressText);
    box->addWidget(m_progressSpacer);
    box->addWidget(m_progressLine, 0, Qt::AlignHCenter);

    // The tile paints these two buttons in paintPreview and tests the pointer against their rect;
    // shown says whether they are offered at the moment.
    m_directOpen = new VirtualButtonItem(tr("Btn_DirectOpen"), this);
    m_syncOpen = new VirtualButtonItem(tr("Btn_SyncOpen"), this);

    m_stateStack = new QStackedWidget(this);
    m_stateStack->hide();
    // The strip lies on the picture, so clicks and moves have to pass through it to the tile.
    m_stateStack->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_syncingLabel = new RevolvingLanternLabel(m_stateStack);
    m_syncingLabel->setObjectName(QStringLiteral("previewitem_syncingstate"));
    m_syncingLabel->setText(tr("Lb_DeviceSyncing"));
    m_runningLabel = new RevolvingLanternLabel(m_stateStack);
    m_runningLabel->setObjectName(QStringLiteral("previewitem_runningstate"));
    m_runningLabel->setText(tr("Lb_DeviceRunning"));
    m_stateStack->addWidget(m_syncingLabel);
    m_stateStack->addWidget(m_runningLabel);

    m_scriptBar = new QStackedWidget(this);
    m_scriptBar->hide();
    m_scriptLabel = new RevolvingLanternLabel(m_scriptBar);
    m_scriptLabel->setObjectName(QStringLiteral("previewitem_runningstript"));
    m_scriptLabel->setMouseTracking(true);
    // The label lies over the lower part of the picture and would swallow the moves there;
    // eventFilter sends them on to the tile.
    m_scriptLabel->installEventFilter(this);
    m_stopScriptButton = new QPushButton(tr("Lb_StopScript"), m_scriptBar);
    m_stopScriptButton->setObjectName(QStringLiteral("previewitem_stopstript"));
    m_stopScriptButton->setMouseTracking(true);
    m_stopScriptButton->setCursor(Qt::PointingHandCursor);
    m_stopScriptButton->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/btn_shut_b.png"))));
    m_stopScriptButton->setIconSize(QSize(scaled(12, gScale), scaled(12, gScale)));
    m_scriptBar->addWidget(m_scriptLabel);
    m_scriptBar->addWidget(m_stopScriptButton);

    m_renewalButton = new QPushButton(tr("Lb_Renewal"), this);
    m_renewalButton->setObjectName(QStringLiteral("previewitem_renewalbutton"));
    m_renewalButton->hide();
    m_moduleTagLabel = new QLabel(this);
    m_moduleTagLabel->setObjectName(QStringLiteral("previewitem_moduletagbutton"));
    m_moduleTagLabel->hide();
    m_moduleTagLabel->setFixedHeight(scaled(20, gScale));

    m_selectBorder = new QWidget(this);
    m_selectBorder->setObjectName(QStringLiteral("previewitem_selectborder"));
    // The border is raised over the whole tile, so without this it would take the clicks meant for
    // everything below.
    m_selectBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectBorder->hide();
}

// ---- binding and layout ----

void PreviewItem::setUuid(const QString &uuid, bool refresh)
{
    // Binds the tile to the phone with this id, or unbinds it for an empty one. It may be called
    // again with the same id to pick up a changed state; in that case the stream, timers and
    // script binding are left running.
    DEVOD_ASSERT_OWNER_THREAD(this);
    phoneChanged = false;
    // The flags are cleared first, because the early return for a missing phone would otherwise
    // leave those of the last phone standing.
    emptyTile = maintaining = optimizing = expired = cloning = inAssistance = noClick = false;

    // True just when the id changes: "a" to "b", "a" to empty and empty to "a" are fresh, "a" to
    // "a" and empty to empty are not.
    const bool fresh = !((strUuid.isEmpty() && uuid.isEmpty()) || (!strUuid.isEmpty() && strUuid == uuid));
    if (fresh) {
        m_stream->forget();
        m_actions->stopPingPolls();
        m_script->unbind();
        // Has to run before strUuid is overwritten, as it needs the old id.
        if (!strUuid.isEmpty())
            m_stream->dropStream(strUuid);
    }
    // Without this the last phone could still drive the tile, and binding the same phone again
    // would connect onWaitTimeout a second time.
    if (phone)
        disconnect(phone, nullptr, this, nullptr);

    strUuid = uuid;
    if (strUuid.isEmpty()) {
        emptyTile = true;
        m_controlStack->setToolTip(QString());
        setToolTip(QString());
        layoutChildren();
    }
    m_controlStack->setVisible(!emptyTile);
    m_payButton->setVisible(emptyTile);
    // expired is still false here, so this hides the button; it is set again once the phone's
    // state has been read.
    m_payButton2->setVisible(expired);
    if (emptyTile)
        m_progressFrame->hide();

    {
        // Only the change of the pointer happens under phoneLock; the rest of the method reads
        // phone without it.
        QMutexLocker lock(&phoneLock);
        phone = PhoneManager::getInstance()->findItem(uuid);
    }

    // Also reached for an id the model does not know. emptyTile is false in that case, so
    // paintEvent draws neither the add picture nor a preview. The kept values are zeroed so that
    // the next phone is not compared with this one.
    if (!phone) {
        m_stateStack->hide();
        m_scriptBar->hide();
        m_stream->clearFrames();
        keptStatus = 0;
        keptAddress.clear();
        keptPort = 0;
        m_moduleTagLabel->clear();
        layoutChildren();
        return;
    }

    m_stream->seed(uuid);

    const QString address = phone->getIp();
    const int port = phone->getPort();
    // Compares with the values of the last binding: a new address, port or status for the same id
    // calls for a new picture, even when refresh is false.
    phoneChanged = phone->status != keptStatus || address != keptAddress || port != keptPort;
    keptStatus = phone->status;
    keptAddress = address;
    keptPort = port;

    connect(phone, &ItemInfo::onWaitTimeout, this, &PreviewItem::onTimeoutWaiting);

    maintaining = phone->isMaintaining();
    optimizing = phone->isOptimizing();
    expired = phone->isExpired();
    cloning = phone->isCloning();
    inAssistance = phone->isInAssistance();
    noClick = phone->isNoClick();

    m_controlStack->setToolTip(phone->nametag);
    setToolTip(expired ? expiredTileLines(phone->currenttime, phone->endtime, phone->guest_storage_destroy_time)
                             .join(QLatin1Char('\n'))
                       : QString());
    // Expiry wins over assistance: an expired phone keeps the page with the check box.
    m_controlStack->setCurrentWidget(inAssistance && !expired ? static_cast<QWidget *>(m_cancelAssistButton)
                                                              : m_controlPage);
    m_payButton2->setVisible(expired);

    if (narrowTile) {
        applyNarrowCheck();
        m_moreButton->setVisible(isHovered);
    }
    layoutChildren();

    // A phone that already has a picture and has not changed is not refreshed, so paging back to
    // it shows the stored picture.
    if (refresh || phone->previewImage().isNull() || phoneChanged)
        refreshNow();
    updateStatusText();

    // Only a changed id starts the preview timer and binds the script status; for the same id both
    // are already set up.
    if (fresh) {
        update();
        emit sigStartPreviewTimer(gRefreshInterval);
        m_script->bindFresh();
    }

    refreshRunningState();

    m_moduleTagLabel->setText(phone->module_tag);
    // layoutChildren only moves this label and never sets its width, so the label must fit its new
    // text here.
    m_moduleTagLabel->adjustSize();
    m_menu->fillMenuRows();

    // -1 stands for a type not known yet, so the phone is asked for it.
    if (phone->deviceType == -1)
        phone->queryDeviceType();
}

void PreviewItem::layoutChildren()
{
    // Reads the current state and places every child anew, so it can be called at any time, with
    // or without a phone. Whatever it depends on, such as the strip's visibility or the bar
    // height, must be set before the call.
    PreviewGeometry::TileInput in;
    in.width = width();
    in.height = height();
    in.barHeight = barHeight;
    in.scale = gScale;
    in.narrow = narrowTile;
    in.landscape = isLandscape();
    // Adjusted first, so that the height passed on is that of the current status text.
    m_progressBox->adjustSize();
    in.progressBoxHeight = m_progressBox->height();
    // isHidden is used because isVisible is false for all children while the tile itself is not on
    // screen.
    in.stateStackVisible = !m_stateStack->isHidden();
    m_renewalButton->ensurePolished();
    in.renewalTextWidth = m_renewalButton->fontMetrics().horizontalAdvance(m_renewalButton->text()) + scaled(8, gScale);
    const QFontMetrics openMetrics(openButtonFont());
    // The wider of the two texts counts, since both buttons get the same width.
    in.openTextWidth = qMax(openMetrics.horizontalAdvance(m_directOpen->text),
                            openMetrics.horizontalAdvance(m_syncOpen->text))
        + scaled(8, gScale);
    const PreviewGeometry::TileLayout t = PreviewGeometry::tileLayout(in);

    m_controlStack->setGeometry(t.controlStack);
    m_moreButton->setGeometry(t.moreButton);
    m_checkBox->setGeometry(t.checkBox);
    m_checkLabel->setGeometry(t.checkLabel);

    if (phone) {
        const QString name = phone->nametag;
        // Elided to the room beside the indicator: the box's whole width less a
        // fixed 10 pixels let a long name run under the more button, cut mid-letter.
        const int textRoom = tileCheckTextRoom(m_checkBox);
        // Escaped after eliding, so the escape is neither measured as text nor cut in two. Without
        // it an ampersand in the name would be taken as a shortcut mark.
        m_checkBox->setText(escapeMnemonics(m_checkBox->fontMetrics().elidedText(name, Qt::ElideRight, textRoom)));
        // setChecked does not emit clicked, so this does not run onChkClickSelect.
        m_checkBox->setChecked(phone->isSelected());
        m_checkLabel->setText(m_checkLabel->fontMetrics().elidedText(name, Qt::ElideRight, m_checkLabel->width()));
    }

    m_payButton->setGeometry(t.firstPayment);
    m_payButton2->setGeometry(t.secondPayment);
    m_progressFrame->setGeometry(t.progressFrame);
    QRect progressBox = t.progressBox;
    // A wrapped text needs more height at the box's real width than adjustSize found, so the box
    // may grow beyond the computed height but does not shrink below it.
    if (QLayout *box = m_progressBox->layout())
        progressBox.setHeight(qMax(progressBox.height(), box->totalHeightForWidth(progressBox.width())));
    m_progressBox->setGeometry(progressBox);

    m_directOpen->rect = t.directOpen;
    m_syncOpen->rect = t.syncOpen;

    m_selectBorder->setGeometry(t.selectionBorder);
    // Raised on each layout because updateStatusText raises the progress frame, which would
    // otherwise cover the border.
    m_selectBorder->raise();
    m_selectBorder->setVisible(phone && phone->isSelected());

    m_scriptBar->setGeometry(t.scriptBar);
    m_stateStack->setGeometry(t.stateStack);
    m_moduleTagLabel->move(t.moduleTag);
    m_renewalButton->setGeometry(t.renewalButton);
}

void PreviewItem::setBottomBarHeight(int height)
{
    barHeight = height;
    layoutChildren();
}

void PreviewItem::setSizeType(int type)
{
    sizeType = type;
    const int P = pictureHeight();
    fitProgressText();
    m_progressSpacer->setFixedHeight(int(0.1 * P));
    // The lowest bit of the type is the orientation. A style sheet rule that tests a property is
    // not applied again on its own when the property changes, hence the repolish.
    m_progressFrame->setProperty("sizetype", type & 1);
    repolish(m_progressFrame);
    update();
}

void PreviewItem::setProgressMovie(QMovie *movie)
{
    // The label does not take ownership: the same movie runs in the other tiles of the body.
    m_progressLine->setMovie(movie);
    m_progressLine->setScaledContents(true);
}

void PreviewItem::fitProgressText()
{
    // The picture height sets the wanted size, and fittingPixelSize then checks the single words
    // against the width of the box, which is 115 for a portrait tile 144 wide.
    QFont font = m_progressText->font();
    font.setPixelSize(PreviewGeometry::progressFontPixels(pictureHeight(), gScale, getFontFactor()));
    // Lines wrap at words; a word wider than a small tile would lose both its ends.
    const QStringList words = m_progressText->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int pixels = fittingPixelSize(font, words, PreviewGeometry::progressBoxWidth(width(), isLandscape()), 7);
    const QString sheet = QStringLiteral("font-size: %1px;").arg(pixels);
    // Called on each resize and status change; an unchanged size returns here and spares the
    // costly restyling.
    if (m_progressText->styleSheet() == sheet)
        return;
    m_progressText->setStyleSheet(sheet);
    repolish(m_progressText);
}

void PreviewItem::updateStatusText()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (!phone)
        return;
    m_progressFrame->setCursor(Qt::ArrowCursor);
    // Optimizing is the blocked state in which a click still gets an answer, as decideOpen returns
    // DeepRestartTip for it, so the pointer becomes a hand.
    if (optimizing)
        m_progressFrame->setCursor(Qt::PointingHandCursor);
    const PreviewGeometry::StatusText st = PreviewGeometry::statusText(maintaining, optimizing, cloning,
                                                                       phone->waitState, phone->waitCountdown);
    QString text;
    using S = PreviewGeometry::Status;
    switch (st.status) {
    case S::Maintaining: text = tr("Lb_Maintenancing"); break;
    case S::Optimizing: text = tr("Lb_SystemOptimization"); break;
    case S::Cloning: text = tr("Lb_Cloning"); break;
    case S::Restarting: text = tr("Lb_Restarting"); break;
    case S::Restoring: text = tr("Lb_Restoring"); break;
    case S::Deploying: text = tr("Lb_Deploying"); break;
    case S::Resetting: text = tr("Lb_Reseting"); break;
    case S::Waiting: text = tr("Lb_Waiting"); break;
    case S::None: break;
    }
    // Maintenance, optimizing and cloning replace a wait, so the phone's wait is cancelled with
    // -1, the value for no wait. The text was chosen before, so this does not alter it.
    if (st.endsWait)
        phone->setWaitingStatus(-1);
    m_progressFrame->setVisible(st.frameShown);
    if (st.frameShown)
        m_progressFrame->raise();
    // The text is set even when the frame stays hidden, and it comes before fitProgressText, which
    // measures the words of the label.
    m_progressText->setText(text);
    fitProgressText();
}

bool PreviewItem::windowRuns() const
{
    return ClientManager::getInstance()->isClientConnected(strUuid);
}

void PreviewItem::applyNarrowCheck()
{
    // Goes by the tick of the box, whereas refreshRunningState goes by the phone's own selection.
    const PreviewGeometry::NarrowCheck v = PreviewGeometry::narrowCheck(windowRuns(), m_checkBox->isChecked());
    m_checkBox->setVisible(v.checkBox);
    m_checkLabel->setVisible(v.checkLabel);
}

void PreviewItem::refreshRunningState()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (phone) {
        const QStringList leaders = SynchronizerManager::getInstance()->leaderUuids();
        const bool leading = leaders.contains(strUuid, Qt::CaseSensitive);
        // In synchronised operation a phone that leads cannot be ticked or unticked. The disabled
        // box also shuts out the rubber band, since setSelectedByFrame tests it.
        const bool enabled = !(syncMode && leading);
        // In any of these states the phone cannot be selected, and the running strip is hidden
        // even if its window is open.
        if (maintaining || optimizing || expired || cloning || inAssistance || noClick) {
            m_checkBox->setEnabled(false);
            m_stateStack->hide();
        } else {
            const bool running = windowRuns();
            m_checkBox->setEnabled(enabled);
            m_stateStack->setVisible(running);
            // A leading phone shows the syncing label, any other running phone the running label.
            m_stateStack->setCurrentWidget(leading ? m_syncingLabel : m_runningLabel);
            if (narrowTile) {
                const bool selected = phone->isSelected();
                m_checkBox->setVisible(running || selected);
                m_checkLabel->setVisible(!running && !selected);
                m_moreButton->setVisible(isHovered);
            }
        }
    }
    // Comes after the visibility changes, because the module tag and renewal badge sit lower while
    // the state strip shows.
    layoutChildren();
    update();
}

QRect PreviewItem::renewalTextRect() const
{
    return PreviewGeometry::renewalTextRect(width(), pictureHeight(), gScale, isLandscape());
}

int PreviewItem::textPixelSize() const
{
    return PreviewGeometry::textPixelSize(width(), pictureHeight(), gScale, getFontFactor());
}

QRect PreviewItem::renewalLinkArea() const
{
    QFont font = this->font();
    font.setPixelSize(textPixelSize());
    const int a = QFontMetrics(font).horizontalAdvance(tr("Lb_Renewal"));
    QRect area = renewalTextRect();
    // setX moves the left edge and keeps the right one, so the width must be set afterwards. In a
    // tile 200 wide a text of 60 covers x from 70 to 129.
    area.setX((width() - a) / 2);
    area.setWidth(a);
    return area;
}

void PreviewItem::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Settled before the layout, which reads it for the width of the more button and the check
    // box.
    narrowTile = PreviewGeometry::isNarrow(width(), gScale);
    if (narrowTile) {
        applyNarrowCheck();
        m_moreButton->hide();
    } else {
        m_checkBox->show();
        m_checkLabel->hide();
        m_moreButton->show();
    }
    fitProgressText();
    layoutChildren();
    if (!strUuid.isEmpty())
        m_stream->dropStream(strUuid);
    if (!emptyTile)
        refreshNow();
}

void PreviewItem::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    layoutChildren();
}

// ---- selection, synchronisation and waits ----

void PreviewItem::onChkClickSelect()
{
    if (emptyTile || !phone) {
        // A click on the box of a tile without phone must not leave it ticked.
        m_checkBox->setChecked(false);
        return;
    }
    // The phone holds the selection and the box follows it. A click on the label does not toggle
    // the box, so reading the box here would go wrong for narrow tiles.
    const bool selected = !phone->isSelected();
    m_checkBox->setChecked(selected);
    phone->setSelected(selected, true);
    emit itemSelectChanged(phone->guestuuid);
    onTimeoutPreview();
    layoutChildren();
    update();
}

void PreviewItem::setSelectedByFrame(bool select)
{
    // A disabled box means the phone may not be selected now, by the band no more than by a click.
    if (!phone || !m_checkBox->isEnabled())
        return;
    // The band calls this on each mouse move; without a change the phone is left alone.
    if (m_checkBox->isChecked() == select)
        return;
    m_checkBox->setChecked(select);
    phone->setSelected(m_checkBox->isChecked(), true);
}

void PreviewItem::setSyncMode(bool on)
{
    // A blocked tile keeps its old mode. PreviewBody::setItems passes the mode again after each
    // binding, so the tile catches up once the block is gone.
    if (maintaining || optimizing || expired || cloning || inAssistance || noClick || syncMode == on)
        return;
    syncMode = on;
    update();
    if (!on)
        onTimeoutPreview();
}

void PreviewItem::runningStatusChanged(const QString &uuid)
{
    // Runs for the start and the end of any phone's window, not just this one's, since which
    // phones lead may have changed as well.
    if (emptyTile)
        return;
    if (syncMode) {
        // The selection signal is sent only by the tile of the named phone, otherwise each tile on
        // the page would repeat it.
        if (!strUuid.isEmpty() && uuid == strUuid && phone) {
            if (m_checkBox->isChecked() != phone->isSelected())
                m_checkBox->setChecked(phone->isSelected());
            emit itemSelectChanged(uuid);
        }
        // Worked out here as well as in mouseMoveEvent, so the buttons vanish or return when a
        // window starts or ends under a resting pointer.
        const bool shown = PreviewGeometry::openButtonsShown(
            phone, phone && phone->isSelected(),
            ClientManager::getInstance()->runningUuids().contains(strUuid, Qt::CaseSensitive), hoverRefresh);
        m_directOpen->shown = shown;
        m_syncOpen->shown = shown;
        onTimeoutPreview();
    }
    refreshRunningState();
}

void PreviewItem::syncItemChanged(QVariant *)
{
    emit sigSyncItemChanged();
}

void PreviewItem::onSyncItemChanged()
{
    refreshRunningState();
}

void PreviewItem::deviceNeedWait(QVariant *data)
{
    if (!data)
        return;
    // The list is copied out of the variant here, because the queued slot runs later and must not
    // rely on the caller's pointer.
    emit sigDeviceNeedWait(data->toStringList());
}

void PreviewItem::onDeviceNeedWait(const QStringList &lstParam)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (!phone || strUuid.isEmpty() || lstParam.isEmpty())
        return;
    // The list holds an id, a wait state and an optional flag. With "a", "0", "1" the message
    // concerns tile a and each selected tile; with "a", "0" only tile a.
    const bool toSelected = lstParam.size() > 2 && lstParam.at(2).toInt() != 0 && phone->isSelected();
    const bool addressed = lstParam.at(0) == strUuid;
    if (!addressed && !toSelected)
        return;
    // The old picture no longer shows the phone's state; without an image paintPreview fills the
    // area with black.
    phone->setPreviewImage(QImage());
    refreshRunningState();
    updateStatusText();
    onTimeoutPreview();
    // The wait state is set here for selected phones only. The text is worked out a second time
    // because the first call ran before the state changed.
    if (toSelected) {
        phone->setWaitingStatus(lstParam.value(1).toInt());
        updateStatusText();
    }
}

// ---- preview timing ----

void PreviewItem::refreshNow()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    update();
    onTimeoutPreview();
}

void PreviewItem::onTimeoutWaiting()
{
    // The signal may come while the countdown is still running; the frame is hidden only once it
    // has reached zero.
    if (!phone || phone->waitCountdown > 0)
        return;
    emit sigHideProgressFrame();
    onTimeoutPreview();
}

void PreviewItem::manuallyRefresh()
{
    if (!emptyTile)
        refreshNow();
}

void PreviewItem::forceRefresh(QVariant *)
{
    // An interval of 0 in place of the regular gRefreshInterval that setUuid passes.
    emit sigStartPreviewTimer(0);
}

// ---- running script ----

void PreviewItem::sendHostCommandForTile(const char *command, std::function<void(QByteArray)> callback)
{
    // Needs a bound phone: the pointer is used without a test, so callers have to check it.
    const QByteArray uuid = strUuid.toLocal8Bit();
    const QByteArray ip = phone->getIp().toLocal8Bit();
    QByteArray buffer(4096, '\0');
    // Copies at most 4095 characters and always ends with a zero byte, so a longer command is cut.
    qstrncpy(buffer.data(), command, buffer.size());
    sendHostCommand(uuid.constData(), ip.constData(), phone->getPort(), buffer.constData(), false,
                    std::move(callback));
}

void PreviewItem::checkScriptStatusImmediately(QVariant *data)
{
    if (!data)
        return;
    const QString uuid = data->toString();
    if (!uuid.isEmpty())
        emit sigCheckScriptStatusImmediately(uuid);
}

void PreviewItem::onRefreshItem(const QString &uuid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (uuid.isEmpty() || uuid != strUuid)
        return;
    QTimer::singleShot(500, Qt::PreciseTimer, this, [this] {
        // Tested when the timer fires, because the tile may have been unbound during the half
        // second. The timer is dropped if the tile is destroyed first.
        if (!emptyTile)
            refreshNow();
    });
}

void PreviewItem::connectMainWindow()
{
    QObject *main = gMainWindow ? gMainWindow->widget() : nullptr;
    if (!main)
        return;
    // The main window is known here only as a QObject, so signals and slots are looked up by name
    // first; one that lacks them is left unconnected without a warning at run time.
    const QMetaObject *meta = main->metaObject();
    if (meta->indexOfSignal("sigRefreshItem(QString)") >= 0)
        connect(main, SIGNAL(sigRefreshItem(QString)), this, SLOT(onRefreshItem(QString)));
    if (meta->indexOfSignal("sigRefreshScriptStatus(QString)") >= 0)
        connect(main, SIGNAL(sigRefreshScriptStatus(QString)), this, SLOT(onRefreshScriptStatusRequest(QString)));
    if (meta->indexOfSlot("onOutmigtation(QString)") >= 0)
        connect(this, SIGNAL(sigOutmigtation(QString)), main, SLOT(onOutmigtation(QString)));
    if (meta->indexOfSlot("onOutmigtationWithoutData(QString)") >= 0)
        connect(this, SIGNAL(sigOutmigtationWithoutData(QString)), main, SLOT(onOutmigtationWithoutData(QString)));
}

// ---- the phone's window ----

void PreviewItem::onPhoneWindowFinished(const QString &uuid)
{
    // Each tile hears of each finished window and reacts only to its own; manuallyRefresh then
    // skips empty tiles.
    if (uuid == strUuid)
        emit needRefresh();
}

void PreviewItem::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    m_window.pressed(*event);
}

void PreviewItem::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    m_window.released(*event);
}

void PreviewItem::deviceReopen(QVariant *data)
{
    if (!data)
        return;
    const QVariantList list = data->toList();
    // The list holds the phone's id and whether to open it in synchronisation; a shorter list is
    // ignored.
    if (list.size() < 2)
        return;
    emit sigDeviceReopen(list.at(0).toString(), list.at(1).toBool());
}

void PreviewItem::onDeviceReopen(const QString &uuid, bool bSyncOpen)
{
    if (uuid == strUuid)
        openPhoneWindow(bSyncOpen);
}

// ---- hover and pointer ----

void PreviewItem::setPictureHover(bool on)
{
    // Switches everything that depends on the pointer being over the picture: stream passes, the
    // stop button in place of the script text, the renewal badge and the module tag. The tag shows
    // in portrait tiles only.
    hoverRefresh = on;
    m_stream->setHoverPasses(on);
    if (on) {
        if (m_scriptBar->currentWidget() != m_stopScriptButton)
            m_scriptBar->setCurrentWidget(m_stopScriptButton);
    } else {
        if (m_scriptBar->currentWidget() != m_scriptLabel)
            m_scriptBar->setCurrentWidget(m_scriptLabel);
    }
    m_renewalButton->setVisible(on);
    m_moduleTagLabel->setVisible(on && !isLandscape());
}

void PreviewItem::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    if (emptyTile)
        return;
    isHovered = true;
    if (narrowTile) {
        applyNarrowCheck();
        m_moreButton->show();
    }
    update();
}

void PreviewItem::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (emptyTile)
        return;
    if (narrowTile) {
        applyNarrowCheck();
        // A leave event carries no position, so the pointer is asked for; the button stays while
        // the pointer is still within the tile's rectangle.
        m_moreButton->setVisible(rect().contains(mapFromGlobal(QCursor::pos())));
    }
    QTimer::singleShot(10, Qt::PreciseTimer, this, [this] {
        // All hover state falls together before the update, so the next paint shows neither play
        // icon nor open buttons.
        m_directOpen->shown = false;
        m_syncOpen->shown = false;
        isHovered = false;
        setPictureHover(false);
        isPressed = false;
        setCursor(Qt::ArrowCursor);
        update();
    });
}

void PreviewItem::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    if (isHovered) {
        const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
        const int P = pictureHeight();
        // The pointer also passes over the bottom strip's area; only rows up to the picture height
        // count as hover. The switch runs on a change alone, since it touches several widgets.
        const bool overPicture = pos.y() <= P;
        if (overPicture != hoverRefresh)
            setPictureHover(overPicture);
        if (syncMode) {
            const bool mark = PreviewGeometry::openButtonsShown(
                phone, phone && phone->isSelected(),
                ClientManager::getInstance()->runningUuids().contains(strUuid, Qt::CaseSensitive), hoverRefresh);
            m_directOpen->shown = mark;
            m_syncOpen->shown = mark;
            // paintOpenButton highlights the button under the pointer from the cursor's position,
            // so each move has to be drawn, even if shown stays the same.
            repaint();
        }
        // A tile in a blocked state or with its progress frame showing keeps the cursor it has.
        if (phone && !expired && !maintaining && !cloning && !inAssistance && !noClick && m_progressFrame->isHidden()) {
            Qt::CursorShape wanted = Qt::ArrowCursor;
            // In synchronised operation the picture itself gets no hand, only the two open buttons
            // do.
            if (hoverRefresh && !syncMode && QRect(QPoint(1, 1), QPoint(width() - 2, P - 1)).contains(pos))
                wanted = Qt::PointingHandCursor;
            if (m_directOpen->shown && m_directOpen->rect.contains(pos))
                wanted = Qt::PointingHandCursor;
            else if (m_syncOpen->shown && m_syncOpen->rect.contains(pos))
                wanted = Qt::PointingHandCursor;
            if (cursor().shape() != wanted)
                setCursor(wanted);
        }
    }
    if (narrowTile) {
        applyNarrowCheck();
        m_moreButton->setVisible(isHovered);
    }
}

bool PreviewItem::eventFilter(QObject *watched, QEvent *event)
{
    // Once the pointer is on the strip the tile gets no more moves of its own, so the hover state
    // is ended here.
    if (watched == m_controlStack && event->type() == QEvent::Enter) {
        setCursor(Qt::ArrowCursor);
        setPictureHover(false);
        isPressed = false;
        m_directOpen->shown = false;
        m_syncOpen->shown = false;
        update();
    } else if (watched == m_payButton2
               && (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove)) {
        setCursor(renewalLinkArea().contains(mapFromGlobal(QCursor::pos())) ? Qt::PointingHandCursor
                                                                              : Qt::ArrowCursor);
    } else if (watched == m_scriptLabel && event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        // The position is converted into the tile's coordinates, as mouseMoveEvent compares it
        // with the picture height and the button rectangles.
        const QPointF pos = m_scriptLabel->mapTo(this, move->localPos().toPoint());
        QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseMove, pos, move->screenPos(), move->button(),
                                                          move->buttons(), move->modifiers()));
        // Stops the label's own event, which could otherwise travel up to the tile and be handled
        // twice.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---- painting ----

void PreviewItem::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The progress frame covers the picture, so nothing is painted beneath it.
    if (!m_progressFrame->isHidden())
        return;
    QPainter painter(this);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The order counts: an expired phone gets its own picture and never the preview. Without a
    // phone and without emptyTile nothing is drawn.
    if (emptyTile)
        paintAddTile(painter);
    else if (phone && expired)
        paintExpired(painter);
    else if (phone)
        paintPreview(painter);
    painter.restore();
}

void PreviewItem::paintAddTile(QPainter &painter)
{
    const int W = width();
    const int P = pictureHeight();
    const QPixmap image = themePixmap(":/add.png");
    const int x = (W - image.width()) / 2;
    const int y = (P - image.height()) / 2;
    painter.drawPixmap(x, y, image);
    QFont font = painter.font();
    font.setPixelSize(textPixelSize());
    font.setWeight(75);
    painter.setFont(font);
    painter.setPen(themeColor("text_theme_color"));
    // At scale 1, with a picture 256 high and an icon of 48, the icon starts at 104 and the text
    // at 167.
    painter.drawText(QRect(0, int(y + image.height() - 1 + 16 * gScale), W, scaled(32, gScale)),
                     Qt::AlignTop | Qt::AlignHCenter, tr("Lb_NoDeviceAdd"));
}

void PreviewItem::paintExpired(QPainter &painter)
{
    const int W = width();
    const int P = pictureHeight();
    const bool landscape = isLandscape();
    painter.drawPixmap(QRect(0, 0, W, P), themePixmap(landscape ? ":/illus_expired_h.png" : ":/illus_expired.png"));
    const QPixmap timer = themePixmap(":/timer.png");
    // The icon grows with the longer side, so it is equally large in both orientations: natural
    // width at 256, double at 512.
    const int N = timer.width() * qMax(W, P) / 256;
    painter.drawPixmap(QRect((W - N) / 2, landscape ? int(P * 0.07) : int(P * 0.1), N, N), timer);

    QFont font = painter.font();
    font.setPixelSize(textPixelSize());
    painter.setFont(font);
    const int h = scaled(32, gScale);
    // The lines keep their fixed rows; the tile's tool tip holds the whole texts.
    const QStringList lines = expiredTileLines(phone->currenttime, phone->endtime, phone->guest_storage_destroy_time);
    const QStringList rows = expiredTileRows(lines, QFontMetrics(font), W - scaled(8, gScale));
    const auto row = [&](int y, const QString &text) {
        painter.drawText(QRect(0, y, W, h), Qt::AlignTop | Qt::AlignHCenter, text);
    };
    painter.setPen(themeColor("instruction_color2"));
    row(int(0.35 * P), rows.value(0));
    if (lines.size() > 1)
        painter.setPen(themeColor("t0_text_color"));
    // value returns an empty text for a missing row, so a single line leaves this row blank.
    row(landscape ? int(0.49 * P) : int(0.47 * P), rows.value(1));
    painter.setPen(themeColor("text_theme_color3"));
    painter.drawText(renewalTextRect(), Qt::AlignTop | Qt::AlignHCenter, tr("Lb_Renewal"));
}

void PreviewItem::paintPreview(QPainter &painter)
{
    const int W = width();
    const int P = pictureHeight();
    const QRect picture(1, 1, W - 2, P - 1);
    QImage image = phone->previewImage();
    if (image.isNull()) {
        painter.fillRect(picture, Qt::black);
    } else {
        // The stored image is upright; a wide tile turns a copy by 90 degrees, and the phone's own
        // image stays as it is.
        if (W > P)
            image = image.transformed(QTransform().rotate(-90), Qt::SmoothTransformation);
        painter.drawImage(picture, image);
    }
    if (!hoverRefresh)
        return;
    // Without synchronised operation, or for an unselected phone, one play icon stands for
    // opening; phones in assistance or without clicks get none.
    if (!syncMode || !phone->isSelected()) {
        if (!inAssistance && !noClick)
            paintPlayIcon(painter);
        return;
    }
    painter.fillRect(QRect(0, 0, W, P), themeColor("transparent_black_color3"));
    painter.setPen(themeColor("t0_text_color"));
    // Both shown flags are set together, so the result is either the two buttons or, for instance
    // while the phone's window runs, the play icon.
    if (m_directOpen->shown)
        paintOpenButton(painter, m_directOpen, QStringLiteral(":/oper_normalopen.png"));
    if (m_syncOpen->shown)
        paintOpenButton(painter, m_syncOpen, QStringLiteral(":/oper_syncopen.png"));
    else
        paintPlayIcon(painter);
}

void PreviewItem::paintPlayIcon(QPainter &painter)
{
    const int W = width();
    const int P = pictureHeight();
    painter.fillRect(QRect(0, 0, W, P),
                     themeColor(isPressed ? "transparent_black_color3" : "transparent_black_color2"));
    QPixmap icon = themePixmap(isPressed ? ":/oper_play_pressed.png" : ":/oper_play.png");
    // Keeps the icon within 80 percent of the tile: at a width of 64 a larger one shrinks to 51.
    if (icon.width() > 0.8 * W)
        icon = icon.scaled(int(0.8 * W), int(0.8 * W), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((W - icon.width()) / 2, (P - icon.height()) / 2, icon);
}

void PreviewItem::paintOpenButton(QPainter &painter, VirtualButtonItem *button, const QString &iconPath)
{
    const QRect r = button->rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int bw = x2 - x1 + 1;
    const int bh = y2 - y1 + 1;
    if (r.contains(mapFromGlobal(QCursor::pos())))
        painter.fillRect(r, themeColor("transparent_black_color"));
    QFont font = openButtonFont();
    const int side = qMin(bw, bh) / 2;
    const QPixmap icon = QPixmap(adjusteResourcePath(iconPath))
                             .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A quarter of the spare height goes above the icon, which leaves the lower part of the button
    // to the text.
    painter.drawPixmap(x1 + (bw - side) / 2, y1 + (bh - side) / 4, icon);
    // Comes out as the button's rectangle moved down by 0.3 of its height: a button from y 10 to
    // 69 is 60 high, so its text area starts at 28.
    const QRect textRect((x1 + x2) / 2 - (x2 - x1) / 2, int(0.3 * bh) + (y1 + y2) / 2 - (y2 - y1) / 2, r.width(),
                         r.height());
    // The layout widens the button to its text where the picture has room; on
    // a smaller tile the words wrap and shrink until each fits the button.
    font.setPixelSize(fittingPixelSize(font, button->text.split(QLatin1Char(' ')), textRect.width(), 7));
    painter.setFont(font);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, button->text);
}

QFont PreviewItem::openButtonFont() const
{
    QFont font = this->font();
    // layoutChildren measures the button texts with this same font, so the width it reserves
    // matches what is painted. The lower limit is needed because a pixel size must be positive.
    font.setPixelSize(qMax(1, textPixelSize() - 2));
    return font;
}
