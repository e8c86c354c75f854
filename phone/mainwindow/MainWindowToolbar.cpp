// The vertical toolbar's items: loading them from the user's lists, binding
// them to their slots, and showing the ones the window's height leaves room for.
#include "mainwindow/MainWindow.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "common/UsageReport.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/ToolbarItems.h"
#include "channels/GuestCommands.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/RodeExpandWidget.h"
#include "toolbar/ToolBarEdit.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

void MainWindow::loadToolbarItems(bool skipCheck)
{
    RodeConfig *config = RodeConfig::getInstance();
    m_toolbarItemIds.clear();
    QString base = config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString();
    if (!skipCheck) {
        const QString hidden = config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString();
        const ToolbarLists lists = repairToolbarLists(base, hidden);
        config->setRodeConfig(ConfigKeys::ToolbarSetting::base, lists.base);
        config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, lists.hidden);
        base = config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString();
    }
    m_toolbarItemIds = parseToolbarIds(base);

    m_shapeToolBar->clear();
    for (int id : qAsConst(m_toolbarItemIds)) {
        const ToolbarItem *item = toolbarItem(id);
        QAction *action = item ? m_actions.value(QLatin1String(item->actionName)) : nullptr;
        if (!action)
            continue;
        m_shapeToolBar->addAction(action);
        action->setVisible(toolbarItemSupported(*item));
    }
    if (QAction *more = m_actions.value(QStringLiteral("actionExpandRode")))
        m_shapeToolBar->addAction(more);
    bindToolbarActions();

    delete m_toolbarStretch;
    auto *stretch = new QWidget;
    stretch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_toolbarStretch = m_shapeToolBar->addWidget(stretch);
    for (const char *name : {"actionBack", "actionHome", "actionRecentapp"}) {
        if (QAction *action = m_actions.value(QLatin1String(name)))
            m_shapeToolBar->addAction(action);
    }
    delete m_toolbarGap;
    const VMInfo *info = VMInfo::get();
    auto *gap = new QWidget;
    gap->setFixedHeight((info ? info->buttonSizeDefault : int(37 * gScale)) / 2);
    m_toolbarGap = m_shapeToolBar->addWidget(gap);

    if (config->getRodeConfig(ConfigKeys::Preference::tip_switch).toBool()) {
        const QStringList entries =
            config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString().split(QLatin1Char(','));
        if (entries.contains(QStringLiteral("20")))
            config->setRodeConfig(ConfigKeys::Preference::tip_switch, false);
        else if (m_expandNewFeature)
            m_expandNewFeature->show();
    }
}

void MainWindow::bindToolbarActions()
{
    m_toolbarActionSlots.clear();
    // Every catalogue item has its operation here; an action the toolbar lacks is skipped.
    const struct
    {
        const char *name;
        ToolbarSlot slot;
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

void MainWindow::bindToolbarAction(QAction *action, ToolbarSlot slot)
{
    if (!action)
        return;
    connect(action, &QAction::triggered, this, slot, Qt::UniqueConnection);
    if (auto *button = qobject_cast<QToolButton *>(m_shapeToolBar->widgetForAction(action)))
        connect(button, &QAbstractButton::clicked, this, slot, Qt::UniqueConnection);
    m_toolbarActionSlots.insert(action, slot);
}

void MainWindow::updateToolbarAppearance()
{
    if (!m_shapeToolBar)
        return;
    // Nothing is laid out before the items are loaded.
    QAction *back = m_actions.value(QStringLiteral("actionBack"));
    if (!back || !qobject_cast<QToolButton *>(m_shapeToolBar->widgetForAction(back)))
        return;
    const VMInfo *info = VMInfo::get();
    if (!info || !info->windowReady)
        loadToolbarItems(false);

    const QList<QAction *> actions = m_shapeToolBar->actions();
    const int systemKeyHeight = info ? info->buttonSizeDefault : int(37 * gScale);
    const int buttonHeight = info ? info->buttonSize : int(52 * gScale);
    const int count = toolbarVisibleCount(m_contentWidget->height(), systemKeyHeight, buttonHeight);
    // The last six are More, the stretch, Back, Home, Recent apps and the gap.
    for (int i = 0; i + 6 < actions.size(); ++i) {
        QAction *action = actions.at(i);
        const ToolbarItem *item = toolbarItemNamed(action->objectName());
        // An item the phone cannot do stays hidden, whatever the room.
        action->setVisible(i < count && (!item || toolbarItemSupported(*item)));
    }
}

void MainWindow::onResumeToolBar()
{
    updateToolbarAppearance();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        fitTitleItems(event->size().width());
    // The picture follows through the video container's own resize.
    updateToolbarAppearance();
    placeUploadProgress();
    // The side dialog runs along the window's right edge at its full height.
    SideDialog *side = SideDialog::instance();
    if (side->isVisible()) {
        QPoint at = mapToGlobal(QPoint(width() - 1, 0));
        if (side->hasVisibleDockedPanel() && m_shapeToolBar->isVisible())
            at.rx() -= m_shapeToolBar->width();
        side->setGeometry(QRect(side->isWindow() ? at : side->parentWidget()->mapFromGlobal(at),
                                QSize(side->width(), height())));
    }
    emit sigCloseExpandMEnuWidget();
}

void MainWindow::clickToolBarExpand()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::tip_switch, false);
    if (m_expandNewFeature)
        m_expandNewFeature->hide();

    QPoint top(9999, 9999);
    QPoint bottom(9999, 9999);
    if (auto *button = qobject_cast<QWidget *>(sender())) {
        top = mapFromGlobal(button->mapToGlobal(QPoint(0, 0)));
        bottom = mapFromGlobal(button->mapToGlobal(QPoint(0, button->height())));
    }
    reportClickEvent(QStringLiteral("cloud-second_menu"));

    if (!m_expandWidget) {
        m_expandWidget = new RodeExpandWidget(m_shapeToolBar->actions(), this);
        connect(this, &MainWindow::sigMouseClickGlobal, m_expandWidget, &RodeExpandWidget::onMouseClickGlobal,
                Qt::UniqueConnection);
        connect(this, &MainWindow::sigCloseExpandMEnuWidget, m_expandWidget, &RodeExpandWidget::onCloseWidget,
                Qt::UniqueConnection);
        connect(m_expandWidget, &RodeExpandWidget::sigAboutToDestroy, this, &MainWindow::onExpandWidgetClosing,
                Qt::UniqueConnection);
    }
    if (m_expandWidget->isHidden())
        m_expandWidget->popupBeside(top, bottom);
    else
        m_expandWidget->close();
}

void MainWindow::onExpandWidgetClosing()
{
    m_expandWidget = nullptr;
}

void MainWindow::createToolbarHandle()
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
        m_toolbarHideTimer = new QTimer(this);
        m_toolbarHideTimer->setSingleShot(true);
        m_toolbarHideTimer->setInterval(m_toolbarHideDelay);
        connect(m_toolbarHideTimer, &QTimer::timeout, this, &MainWindow::timerHideToolbar);
    }
}

void MainWindow::clickToolBarEdit()
{
    reportClickEvent(QStringLiteral("cloud-customize"));
    if (!m_toolBarEdit)
        m_toolBarEdit = new ToolBarEdit(this, 480);
    m_toolBarEdit->loadSetting();
    m_toolBarEdit->show();
}

void MainWindow::clickClipboard()
{
    if (m_clipboardDialog) {
        m_clipboardDialog->show();
        return;
    }
    m_clipboardDialog = new ClipboardDialog(this);
    connect(m_clipboardDialog, &ClipboardDialog::sig_sendNormalClipboard, this,
            [](const QString &text) { sendClipboardToGuest(text.toUtf8().constData(), nullptr, true); });
    connect(m_clipboardDialog, &ClipboardDialog::sig_sendCustomClipboard, m_inputMethod, &PhoneInputMethod::sendCustomClipboard);
    m_clipboardDialog->show();
}

QWidget *MainWindow::toolbarWidget(const QString &actionName) const
{
    QAction *action = m_actions.value(actionName);
    return action ? m_shapeToolBar->widgetForAction(action) : nullptr;
}

void MainWindow::triggerToolbarAction(QAction *action)
{
    if (const ToolbarSlot slot = m_toolbarActionSlots.value(action))
        (this->*slot)();
}

void MainWindow::reloadToolbarItems(bool skipCheck)
{
    loadToolbarItems(skipCheck);
    updateToolbarAppearance();
}

void MainWindow::registerAction(QAction *action)
{
    m_actions.insert(action->objectName(), action);
}
