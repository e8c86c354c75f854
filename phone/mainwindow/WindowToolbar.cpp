// The vertical toolbar's items: loading them from the user's lists, binding
// them to the window's slots, and showing the ones the window's height leaves
// room for.
#include "mainwindow/WindowToolbar.h"

#include "mainwindow/MainWindow.h"

#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/PhoneInputMethod.h"
#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/ToolbarItems.h"
#include "mainwindow/ToolbarStyle.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/RodeExpandWidget.h"
#include "toolbar/TipToolButton.h"
#include "toolbar/ToolBarEdit.h"
#include "util/UiHelpers.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// Milliseconds the full-screen slide takes. timerHideToolbar sets it on the animation, and
// hideToolbar runs once the slide has ended by itself.
constexpr int kToolbarSlideMs = 200;
} // namespace

WindowToolbar::WindowToolbar(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Builds both bars first, then fills the toolbar through addToolbarButtons, and only then places
// the dot on the More button. The button specs must contain actionExpandRode, because its button
// is dereferenced to place the dot. The content layout is kept, since showToolbar and
// takePressOnStrip invalidate it later.
void WindowToolbar::create(QHBoxLayout *contentLayout)
{
    m_contentLayout = contentLayout;
    const VMInfo *info = VMInfo::get();
    // Without a VMInfo the width falls back to 42 scaled pixels, cut to a whole number: a gScale
    // of 1.5 gives 63.
    const int toolbarWidth = info ? info->toolbarSize : int(42 * gScale);
    m_shapeToolBar = new RodeToolBar(m_window);
    m_shapeToolBar->setObjectName(QStringLiteral("shapeToolBar"));
    // The window gets the toolbar's events before the toolbar itself does.
    m_shapeToolBar->installEventFilter(m_window);
    m_shapeToolBar->setFixedWidth(toolbarWidth);
    m_shapeToolBar->setWindowTitle(QStringLiteral("Shape actions"));
    m_shapeToolBar->setMovable(false);
    m_shapeToolBar->setOrientation(Qt::Vertical);
    // A widget does not own the style it is given.
    auto *toolbarStyle = new ToolbarStyle;
    toolbarStyle->setParent(m_shapeToolBar);
    m_shapeToolBar->setStyle(toolbarStyle);
    connect(m_shapeToolBar, &RodeToolBar::resumeToolBar, m_window, &MainWindow::onResumeToolBar);

    m_emptyToolBar = new QToolBar(m_window);
    m_emptyToolBar->setObjectName(QStringLiteral("emptyToolBar"));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // A new QSizePolicy starts without the height-for-width flag, so the bar's own value is
    // carried over before the policy is replaced.
    policy.setHeightForWidth(m_emptyToolBar->sizePolicy().hasHeightForWidth());
    m_emptyToolBar->setSizePolicy(policy);
    m_emptyToolBar->setWindowTitle(QStringLiteral("toolBar"));
    m_emptyToolBar->setStyleSheet(QString());
    m_emptyToolBar->setMovable(false);
    m_emptyToolBar->setAllowedAreas(Qt::RightToolBarArea);
    m_emptyToolBar->setFloatable(false);
    m_emptyToolBar->setToolTip(MainWindow::tr("ToolTip_ShowToolbar"));

    contentLayout->addWidget(m_shapeToolBar);
    contentLayout->addWidget(m_emptyToolBar);

    addToolbarButtons();

    auto *more = qobject_cast<TipToolButton *>(m_shapeToolBar->widgetForAction(m_actions.value(QStringLiteral("actionExpandRode"))));
    m_expandNewFeature = new QLabel(more);
    m_expandNewFeature->setObjectName(QStringLiteral("expandNewFeature"));
    const int dot = int(6 * gScale);
    // The dot sits near the button's upper right corner, with a margin of 6 scaled pixels on its
    // right. For a button 42 wide and a gScale of 1, x is 42 - 6 - 6 = 30 and y is 6. The width is
    // already known because addToolbarButtons gives the buttons a fixed size.
    m_expandNewFeature->setGeometry(int(more->width() - 6 * gScale - dot), dot, dot, dot);
    // The dot covers part of the button, so clicks on it have to fall through to More.
    m_expandNewFeature->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_expandNewFeature->hide();
}

// Makes one button per spec and wraps it in the action that QToolBar::addWidget returns. The
// actions are filed in m_actions by object name, where loadToolbarItems picks out those the user's
// list names. A spec that repeats a name would replace the earlier entry in the map.
void WindowToolbar::addToolbarButtons()
{
    const VMInfo *info = VMInfo::get();
    const int width = info ? info->toolbarSize : int(42 * gScale);
    const int height = info ? info->buttonSize : int(52 * gScale);
    const int systemKeyHeight = info ? info->buttonSizeDefault : int(37 * gScale);
    const ToolbarButtonSpec *specs = toolbarButtonSpecs();
    for (int i = 0; i < toolbarButtonCount(); ++i) {
        const ToolbarButtonSpec &spec = specs[i];
        const QString name = QLatin1String(spec.objectName);
        auto *button = new TipToolButton(m_window);
        button->setObjectName(name);
        if (spec.status)
            button->setProperty("status", QString::fromLatin1(spec.status));
        // A spec without button text makes an icon-only button, which gets the lower height: 37
        // instead of 52 when there is no VMInfo and gScale is 1.
        const bool iconOnly = !spec.buttonText;
        button->setFixedSize(width, iconOnly ? systemKeyHeight : height);
        // The flag picks the translation context. Qt looks a key up per context and returns the
        // key itself when it is not found there, so a wrong flag would show the raw key.
        const QString tipTitle = spec.tipTitleInWindow ? MainWindow::tr(spec.tipTitle) : QObject::tr(spec.tipTitle);
        const QString tipContent = spec.tipContent ? MainWindow::tr(spec.tipContent) : QString();
        QString text;
        if (!iconOnly)
            text = spec.buttonTextInWindow ? MainWindow::tr(spec.buttonText) : QObject::tr(spec.buttonText);
        button->setTipText(tipTitle, tipContent);
        if (iconOnly)
            button->setIconOnly();
        else
            button->setButtonText(text);
        QAction *action = m_shapeToolBar->addWidget(button);
        action->setObjectName(name);
        // The order is title, content, button text. The content is empty when the spec has none,
        // and the text is empty for icon-only buttons.
        action->setProperty("tips", QStringList{tipTitle, tipContent, text});
        if (spec.copyStatus)
            action->setProperty("status", button->property("status"));
        m_actions.insert(name, action);
    }
}

// Needs create() to have run, since the animation is bound to the toolbar's geometry. Qt emits
// finished only when the animation reaches its end, so a stop() midway does not hide the toolbar.
void WindowToolbar::createAnimation()
{
    m_toolbarAnimation = new QPropertyAnimation(m_shapeToolBar, "geometry", m_window);
    connect(m_toolbarAnimation, &QPropertyAnimation::finished, this, &WindowToolbar::hideToolbar);
}

// Rebuilds the bar in a fixed order: the listed items, More, the stretch, Back, Home, Recent apps,
// the gap. updateToolbarAppearance relies on exactly these six closing the row, so a change to the
// tail must be made in both places. With skipCheck the stored list is used as it is; otherwise
// both lists are repaired and saved first.
void WindowToolbar::loadToolbarItems(bool skipCheck)
{
    RodeConfig *config = RodeConfig::getInstance();
    m_toolbarItemIds.clear();
    QString base = config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString();
    if (!skipCheck) {
        const QString hidden = config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString();
        const ToolbarLists lists = repairToolbarLists(base, hidden);
        config->setRodeConfig(ConfigKeys::ToolbarSetting::base, lists.base);
        config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, lists.hidden);
        // Read back after saving, so that the bar is built from what the setting now holds.
        base = config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString();
    }
    m_toolbarItemIds = parseToolbarIds(base);

    // Takes the actions off the bar without deleting them; m_actions still points to them and they
    // are added again below.
    m_shapeToolBar->clear();
    // An id that has no catalogue item, or whose action was not created, is passed over. An id
    // listed twice still gives one button, at the later place, because adding an action a widget
    // already has moves it.
    for (int id : qAsConst(m_toolbarItemIds)) {
        const ToolbarItem *item = toolbarItem(id);
        QAction *action = item ? m_actions.value(QLatin1String(item->actionName)) : nullptr;
        if (!action)
            continue;
        m_shapeToolBar->addAction(action);
        action->setVisible(toolbarItemSupported(*item));
    }
    // More is added whatever the lists say, so that the overflow panel stays within reach.
    if (QAction *more = m_actions.value(QStringLiteral("actionExpandRode")))
        m_shapeToolBar->addAction(more);
    bindToolbarActions();

    // Null on the first load, where delete does nothing.
    delete m_toolbarStretch;
    auto *stretch = new QWidget;
    // Takes up the spare height, which pushes the keys added after it to the bottom of the bar.
    stretch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_toolbarStretch = m_shapeToolBar->addWidget(stretch);
    for (const char *name : {"actionBack", "actionHome", "actionRecentapp"}) {
        if (QAction *action = m_actions.value(QLatin1String(name)))
            m_shapeToolBar->addAction(action);
    }
    delete m_toolbarGap;
    const VMInfo *info = VMInfo::get();
    auto *gap = new QWidget;
    // Half the height of a system key in whole pixels: 37 gives 18.
    gap->setFixedHeight((info ? info->buttonSizeDefault : int(37 * gScale)) / 2);
    m_toolbarGap = m_shapeToolBar->addWidget(gap);

    // While the switch is on, the dot marks More, unless the list already holds entry 20, which
    // turns the switch off for good. The entries are compared as whole strings, so 120 does not
    // count as 20.
    if (config->getRodeConfig(ConfigKeys::Preference::tip_switch).toBool()) {
        const QStringList entries =
            config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString().split(QLatin1Char(','));
        if (entries.contains(QStringLiteral("20")))
            config->setRodeConfig(ConfigKeys::Preference::tip_switch, false);
        else if (m_expandNewFeature)
            m_expandNewFeature->show();
    }
}

// Runs on every load and builds the action-to-slot table afresh. The names must match the object
// names in m_actions, as a name that is not found is silently skipped.
void WindowToolbar::bindToolbarActions()
{
    m_toolbarActionSlots.clear();
    // Every catalogue item has its operation here; an action the toolbar lacks is skipped.
    const struct
    {
        const char *name;
        Slot slot;
    } bindings[] = {
        {"actionFullscreen", &MainWindow::clickFullscreen},
        {"actionKeymap", &MainWindow::clickKeymap},
        {"actionInputrecord", &MainWindow::clickInputRecord},
        {"actionRotation", &MainWindow::clickRotateScreen},
        {"actionClipboard", &MainWindow::clickClipboard},
        {"actionExpandRode", &MainWindow::clickToolBarExpand},
        {"actionBack", &MainWindow::clickBack},
        {"actionRecentapp", &MainWindow::clickRecentapp},
        {"actionHome", &MainWindow::clickHome},
        {"actionVolumeup", &MainWindow::clickVolumeup},
        {"actionVolumedown", &MainWindow::clickVolumedown},
        {"actionScreenshot", &MainWindow::clickScreenshot},
        {"actionUpload", &MainWindow::clickUpload},
        {"actionShake", &MainWindow::clickShake},
        {"actionRoot", &MainWindow::clickRoot},
        {"actionGMS", &MainWindow::clickGMS},
        {"actionXPose", &MainWindow::clickXPose},
        {"actionProfile", &MainWindow::clickProfile},
        {"actionKillprocess", &MainWindow::clickKillProcess},
        {"actionAudioS2M", &MainWindow::clickAudioS2M},
        {"actionPrevDevice", &MainWindow::clickPrevDevice},
        {"actionNextDevice", &MainWindow::clickNextDevice},
        {"actionGps", &MainWindow::clickGpsDialog},
        {"actionADB", &MainWindow::clickADB},
        {"actionCamera", &MainWindow::clickCamera},
        {"actionChangeRes", &MainWindow::clickChangeResolution},
    };
    for (const auto &binding : bindings)
        bindToolbarAction(m_actions.value(QLatin1String(binding.name)), binding.slot);
}

// The unique connections matter because loading repeats: with plain ones, a click after the third
// load would run the slot three times.
void WindowToolbar::bindToolbarAction(QAction *action, Slot slot)
{
    if (!action)
        return;
    connect(action, &QAction::triggered, m_window, slot, Qt::UniqueConnection);
    // widgetForAction finds a button only while its action is on the bar. The slot is recorded
    // below either way, so triggerToolbarAction works without a button.
    if (auto *button = qobject_cast<QToolButton *>(m_shapeToolBar->widgetForAction(action)))
        connect(button, &QAbstractButton::clicked, m_window, slot, Qt::UniqueConnection);
    m_toolbarActionSlots.insert(action, slot);
}

// Shows as many items, counted from the top, as the content height has room for, and hides the
// rest. Does nothing before create().
void WindowToolbar::updateToolbarAppearance()
{
    if (!m_shapeToolBar)
        return;
    // Nothing is laid out before the items are loaded.
    QAction *back = m_actions.value(QStringLiteral("actionBack"));
    if (!back || !qobject_cast<QToolButton *>(m_shapeToolBar->widgetForAction(back)))
        return;
    const VMInfo *info = VMInfo::get();
    // Until the VMInfo reports the window as ready, a call here reloads the items with the check,
    // even right after reloadToolbarItems(true).
    if (!info || !info->windowReady)
        loadToolbarItems(false);

    // Fetched after the possible reload, which replaces the stretch and gap actions.
    const QList<QAction *> actions = m_shapeToolBar->actions();
    const int systemKeyHeight = info ? info->buttonSizeDefault : int(37 * gScale);
    const int buttonHeight = info ? info->buttonSize : int(52 * gScale);
    const int count = toolbarVisibleCount(m_window->contentWidget()->height(), systemKeyHeight, buttonHeight);
    // The last six are More, the stretch, Back, Home, Recent apps and the gap.
    for (int i = 0; i + 6 < actions.size(); ++i) {
        QAction *action = actions.at(i);
        const ToolbarItem *item = toolbarItemNamed(action->objectName());
        // An item the phone cannot do stays hidden, whatever the room.
        action->setVisible(i < count && (!item || toolbarItemSupported(*item)));
    }
}

// The order matters: loading makes the supported items visible regardless of the height, and the
// second step then hides those that do not fit.
void WindowToolbar::reloadToolbarItems(bool skipCheck)
{
    loadToolbarItems(skipCheck);
    updateToolbarAppearance();
}

// Toggles the overflow panel: a click opens it, and another one while it is shown closes it. The
// first click also settles the new-feature hint, whose switch and dot go off before the panel is
// touched.
void WindowToolbar::clickToolBarExpand(QWidget *button)
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::tip_switch, false);
    if (m_expandNewFeature)
        m_expandNewFeature->hide();

    // Passed on unchanged when there is no button to open beside.
    QPoint top(9999, 9999);
    QPoint bottom(9999, 9999);
    if (button) {
        // The button's upper and lower left corners in the window's coordinates, taken through the
        // screen's. For a button 52 high the second point lies 52 below the first.
        top = m_window->mapFromGlobal(button->mapToGlobal(QPoint(0, 0)));
        bottom = m_window->mapFromGlobal(button->mapToGlobal(QPoint(0, button->height())));
    }
    reportClickEvent(QStringLiteral("cloud-second_menu"));

    if (!m_expandWidget) {
        // The panel is given the bar's actions as they are at this moment. It is kept until it
        // announces its end, and the next click then makes a new one from the current actions.
        m_expandWidget = new RodeExpandWidget(m_shapeToolBar->actions(), m_window);
        connect(m_window, &MainWindow::sigMouseClickGlobal, m_expandWidget, &RodeExpandWidget::onMouseClickGlobal,
                Qt::UniqueConnection);
        connect(m_window, &MainWindow::sigCloseExpandMEnuWidget, m_expandWidget, &RodeExpandWidget::onCloseWidget,
                Qt::UniqueConnection);
        connect(m_expandWidget, &RodeExpandWidget::sigAboutToDestroy, this, &WindowToolbar::onExpandWidgetClosing,
                Qt::UniqueConnection);
    }
    if (m_expandWidget->isHidden())
        m_expandWidget->popupBeside(top, bottom);
    else
        m_expandWidget->close();
}

// Only forgets the panel. The pointer is a plain one, so without this the next click would use a
// destroyed widget.
void WindowToolbar::onExpandWidgetClosing()
{
    m_expandWidget = nullptr;
}

// Two expanding fillers keep the handle halfway up the strip. create() must have run, since they
// are children of the strip. The timer is made once and fires once per start.
void WindowToolbar::createToolbarHandle()
{
    m_toolbarHandle = new QWidget(m_emptyToolBar);
    m_toolbarHandle->setObjectName(QStringLiteral("hideAction"));
    m_toolbarHandle->setFixedSize(int(10 * gScale), int(70 * gScale));
    auto *above = new QWidget(m_emptyToolBar);
    above->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *below = new QWidget(m_emptyToolBar);
    below->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_emptyToolBar->addWidget(above);
    m_emptyToolBar->addWidget(m_toolbarHandle);
    m_emptyToolBar->addWidget(below);
    if (!m_toolbarHideTimer) {
        m_toolbarHideTimer = new QTimer(m_window);
        m_toolbarHideTimer->setSingleShot(true);
        m_toolbarHideTimer->setInterval(m_toolbarHideDelay);
        connect(m_toolbarHideTimer, &QTimer::timeout, m_window, &MainWindow::timerHideToolbar);
    }
}

void WindowToolbar::clickToolBarEdit()
{
    reportClickEvent(QStringLiteral("cloud-customize"));
    if (!m_toolBarEdit)
        m_toolBarEdit = new ToolBarEdit(m_window, 480);
    // The editor is kept between uses, so the settings are loaded on every opening to show the
    // current lists.
    m_toolBarEdit->loadSetting();
    m_toolBarEdit->show();
}

void WindowToolbar::clickClipboard()
{
    // Returning here also keeps the connections below from being made again, which would send the
    // text once more for each opening.
    if (m_clipboardDialog) {
        m_clipboardDialog->show();
        return;
    }
    m_clipboardDialog = new ClipboardDialog(m_window);
    // The outcome may come after the dialog was closed with the window.
    const QPointer<ClipboardDialog> dialog(m_clipboardDialog);
    // Held by value in both connections, so it outlives this call; the guarded pointer turns null
    // when the dialog is deleted.
    const PhoneInputMethod::SendDone tell = [dialog](bool delivered) {
        if (dialog)
            dialog->showSendOutcome(delivered);
    };
    PhoneInputMethod *input = m_window->inputMethod();
    // With input as the context object, the connection ends when input is destroyed, so the
    // captured pointer is not used after that.
    connect(m_clipboardDialog, &ClipboardDialog::sig_sendNormalClipboard, input,
            [input, tell](const QString &text) { input->sendClipboardText(text, tell); });
    connect(m_clipboardDialog, &ClipboardDialog::sig_sendCustomClipboard, input,
            [input, tell](const QList<QStringList> &rows) { input->sendCustomClipboard(rows, tell); });
    m_clipboardDialog->show();
}

// Returns a widget without a parent, which the caller has to put into a layout or parent. The
// button has the same fixed size as the area and so fills it.
QWidget *WindowToolbar::createToolbarTitleArea(int height)
{
    const VMInfo *info = VMInfo::get();
    const int w = info ? info->toolbarSize : int(42 * gScale);
    const int h = height;
    m_toolbarTitleArea = new QWidget;
    m_toolbarTitleArea->setObjectName(QStringLiteral("toolbar-title-area"));
    m_toolbarTitleArea->setMouseTracking(true);
    m_toolbarTitleArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolbarTitleArea->setFixedSize(w, h);
    m_toolbarTitleArea->setContentsMargins(0, 0, 0, 0);
    m_toolbarOpenButton = new QToolButton;
    m_toolbarOpenButton->setObjectName(QStringLiteral("toolbar-open"));
    m_toolbarOpenButton->setFocusPolicy(Qt::NoFocus);
    m_toolbarOpenButton->setFixedSize(w, h);
    m_toolbarOpenButton->setMouseTracking(true);
    // Must follow the button's creation, as the call does nothing while there is no button. The
    // button starts by offering to hide the toolbar.
    modifyToolbarTitleStatus(false);
    connect(m_toolbarOpenButton, &QToolButton::clicked, m_window, &MainWindow::onToolbarButtonClicked);
    auto *layout = new QHBoxLayout(m_toolbarTitleArea);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbarOpenButton, 0, Qt::AlignCenter);
    return m_toolbarTitleArea;
}

// The flag says what a click on the button would do: true offers to show the toolbar, false to
// hide it.
void WindowToolbar::modifyToolbarTitleStatus(bool bSetShow)
{
    if (!m_toolbarOpenButton)
        return;
    m_toolbarOpenButton->setToolTip(bSetShow ? MainWindow::tr("ToolTip_ShowToolbar") : MainWindow::tr("ToolTip_HideToolbar"));
    m_toolbarOpenButton->setProperty("status", bSetShow ? QStringLiteral("show") : QStringLiteral("hide"));
    // Qt does not evaluate style sheet rules on a property again when the property changes, so the
    // new status needs a repolish to show.
    repolish(m_toolbarOpenButton);
}

void WindowToolbar::showToolbar()
{
    // A window not yet on screen is widened by the toolbar, so that the bar does not take its room
    // from the picture: 400 becomes 442 for a toolbarSize of 42.
    if (!m_window->isVisible()) {
        if (const VMInfo *info = VMInfo::get())
            m_window->resize(m_window->width() + info->toolbarSize, m_window->height());
    }
    m_shapeToolBar->show();
    // Drops the layout's cached sizes before the window and then the picture are fitted to the
    // toolbar.
    m_contentLayout->invalidate();
    m_window->adjustWindowGeometry(2);
    m_window->layoutVideo();
}

// Ends both ways of hiding: directly in a normal window, and after the slide in full screen. In
// full screen the window keeps its size, so only the bar goes.
void WindowToolbar::hideToolbar()
{
    m_shapeToolBar->hide();
    if (m_window->isFullSrc())
        return;
    m_window->adjustWindowGeometry(2);
    m_window->layoutVideo();
}

void WindowToolbar::startToolbarHideTimer(int ms)
{
    // A running timer is left alone, so repeated pointer moves do not keep putting off the hiding.
    if (!m_toolbarHideTimer || m_toolbarHideTimer->isActive() || m_window->isToolbarHidden() || isPointerOnBar())
        return;
    m_toolbarHideTimer->start(ms);
}

// For a toolbarSize of 42, a shown toolbar loses its pending hiding at 84 pixels or less from the
// edge and gets the timer started beyond 126. In between nothing changes, which keeps small
// movements from switching back and forth.
void WindowToolbar::followPointerInFullScreen(int fromRight)
{
    const VMInfo *info = VMInfo::get();
    const int toolbarWidth = info ? info->toolbarSize : m_shapeToolBar->width();
    if (fromRight <= 2 * toolbarWidth && m_toolbarHideTimer && m_toolbarHideTimer->isActive())
        m_toolbarHideTimer->stop();
    if (m_shapeToolBar->isHidden()) {
        // The toolbar has slid away: the strip appears once the pointer is within the strip's own
        // width of the edge.
        if (fromRight <= m_emptyToolBar->sizeHint().width() && m_emptyToolBar->isHidden())
            m_emptyToolBar->show();
    } else if (fromRight > 3 * toolbarWidth) {
        startToolbarHideTimer(m_toolbarHideDelay);
        m_emptyToolBar->hide();
    }
}

bool WindowToolbar::takePressOnStrip(const QPoint &globalPos)
{
    if (m_emptyToolBar->isHidden() || !m_emptyToolBar->rect().contains(m_emptyToolBar->mapFromGlobal(globalPos)))
        return false;
    m_emptyToolBar->hide();
    // Stopped before the toolbar is shown, or the end of a running slide would hide it again
    // through hideToolbar.
    if (m_toolbarAnimation)
        m_toolbarAnimation->stop();
    m_shapeToolBar->show();
    // The slide moved it off its place in the layout.
    m_contentLayout->invalidate();
    m_window->layoutVideo();
    return true;
}

// Hides at once in a normal window and slides in full screen. The pointer is checked again here
// because it may have moved onto a bar since the timer was started.
void WindowToolbar::timerHideToolbar()
{
    if (!m_window->isFullSrc()) {
        hideToolbar();
        return;
    }
    if (!m_toolbarAnimation || isPointerOnBar())
        return;
    const int toolbarWidth = VMInfo::get() ? VMInfo::get()->toolbarSize : m_shapeToolBar->width();
    m_toolbarAnimation->stop();
    m_toolbarAnimation->setDuration(kToolbarSlideMs);
    // Only x changes: in a window 1920 wide with a toolbar of 42 it runs from 1878 to 1920, just
    // past the right edge.
    m_toolbarAnimation->setStartValue(
        QRect(m_window->width() - toolbarWidth, 0, m_shapeToolBar->width(), m_shapeToolBar->height()));
    m_toolbarAnimation->setEndValue(QRect(m_window->width(), 0, m_shapeToolBar->width(), m_shapeToolBar->height()));
    m_toolbarAnimation->start();
}

bool WindowToolbar::isPointerOnBar() const
{
    const QPoint pointer = QCursor::pos();
    // The casts give the two different pointer types the common one that a braced list needs.
    for (const QWidget *bar : {static_cast<const QWidget *>(m_shapeToolBar), static_cast<const QWidget *>(m_emptyToolBar)}) {
        if (bar && bar->isVisible() && QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(pointer))
            return true;
    }
    return false;
}

// Null for an unknown name, and also for an action that is not on the bar at the moment.
QWidget *WindowToolbar::toolbarWidget(const QString &actionName) const
{
    QAction *action = m_actions.value(actionName);
    return action ? m_shapeToolBar->widgetForAction(action) : nullptr;
}

void WindowToolbar::triggerToolbarAction(QAction *action)
{
    // An action without a recorded slot yields a null member pointer, so nothing is called.
    if (const Slot slot = m_toolbarActionSlots.value(action))
        (m_window->*slot)();
}

// The action needs its object name before this call, since that is the key. It shares the map with
// the toolbar's buttons, so a name already in use would displace that entry.
void WindowToolbar::registerAction(QAction *action)
{
    m_actions.insert(action->objectName(), action);
}
