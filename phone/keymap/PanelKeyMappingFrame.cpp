/*
 * Builds the key-mapping side panel, wires its controls and keeps them in step with the
 * key-mapping editor. User actions travel outward, mostly as named messages on MessageCenter and
 * for the operator mode as direct calls on m_editor; refreshModeState then reads the editor back
 * and repaints radios, switches, opacity and tools. Construction must run in order: widgets first,
 * then signal connections, then bus registration. The tool items are created once and only moved
 * between two grids as the mode changes. The m_macroEditMode flag links the bus to onHide and
 * onShow, so that hiding the panel for macro editing does not end the editing session.
 */
#include "keymap/PanelKeyMappingFrame.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "keymap/ChangeNameDialog.h"
#include "keymap/CreateConfigDialog.h"
#include "keymap/CustomConfigListView.h"
#include "keymap/KeyMappingEditor.h"
#include "keymap/KeyMappingToolItem.h"
#include "keymap/KeyMappingTools.h"
#include "widgets/AutoHideScrollArea.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Scales a design-size pixel count to the screen and cuts off the fraction: at a gScale of 1.25,
// T(30) is 37.5 and gives 37, T(14) is 17.5 and gives 17.
int T(int k)
{
    return int(k * gScale);
}

// Quiet time after the last slider change before the opacity is sent; connectControls restarts the
// timer on every change.
const int kOpacityDelayMs = 500;

// Drops the service's answer, so it suits commands only; code that needs the result, such as
// onHide, calls MessageCenter itself. The payload goes as a pointer, so the caller's variant has
// to live until the call returns.
void invoke(const char *name, const QVariant *payload = nullptr)
{
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name, payload);
}

// The blocks share one object name, so a single style rule can match them all; the parent owns the
// result.
QWidget *block(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("keymapping_side_block"));
    return widget;
}

// Has no parent yet: the caller must add it to another layout, which then takes ownership.
QHBoxLayout *row(int spacing = 0)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Matches the FileChooser signature, so the constructor can install it and setFileChooser can
// replace it.
QString defaultChooser(QWidget *parent, bool save, const QString &title, const QString &proposed,
                       const QString &filter)
{
    return save ? FileDialogs::saveFileName(parent, title, proposed, filter)
                : FileDialogs::openFileName(parent, title, proposed, filter);
}

} // namespace

// The editor is kept as a reference and not owned, so it has to outlive the panel. connectControls
// dereferences the widgets that buildWidgets creates, and the bus registration comes last so that
// a message arriving right afterwards finds a finished panel.
PanelKeyMappingFrame::PanelKeyMappingFrame(QWidget *parent, KeyMappingEditor *editor)
    : SideFrame(parent)
    , m_editor(editor ? *editor : KeyMappingEditor::current())
    , m_fileChooser(defaultChooser)
{
    setObjectName(QStringLiteral("PanelKeyMappingFrame"));
    // setParams compares its first parameter with this name, and onHide sends it as the panel's
    // identity, so the text has to stay the same in all of these uses.
    frameName = QStringLiteral("PanelKeyMappingFrame");
    docked = true;
    buildWidgets();
    connectControls();
    registerOnBus();
    // Offers the menu button to the title bar, with a null neighbour as pretarget. The button can
    // therefore end up under another parent, which is why showMenu asks for its parent at click
    // time.
    const QVariantMap titleItem{{QStringLiteral("pretarget"), QVariant::fromValue<QWidget *>(nullptr)},
                                {QStringLiteral("target"), QVariant::fromValue<QWidget *>(m_menuButton)}};
    const QVariant payload(titleItem);
    invoke("SIDE_INSERT_TITLEBAR_ITEM", &payload);
}

// Mirrors registerOnBus: a name added there needs its counterpart here, with the receiver for
// module messages and by name alone for service messages.
PanelKeyMappingFrame::~PanelKeyMappingFrame()
{
    // A destroyed panel must not stay the bus's receiver of these names.
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleMessage("SET_RELOAD_ENABLE", this);
    bus->unregisterModuleMessage("RECEIVE_NEW_APPNAME", this);
    bus->unregisterModuleMessage("CLOSE_PANEL", this);
    bus->unregisterModuleServiceMessage("KEYMAPPING_SET_MACRO_EDITMODE");
    bus->unregisterModuleServiceMessage("JOY_DEVICE_CHANGED");
    bus->unregisterModuleServiceMessage("SELECT_JOY_OPERATE");
}

// Binds each bus name to a slot given as text. The compiler does not check these strings, so
// renaming a slot in the header means changing it here too.
void PanelKeyMappingFrame::registerOnBus()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleMessage("SET_RELOAD_ENABLE", "setReloadEnable", this);
    bus->registerModuleMessage("RECEIVE_NEW_APPNAME", "receiveNewAppName", this);
    bus->registerModuleMessage("CLOSE_PANEL", "closePanelByParent", this);
    bus->registerModuleServiceMessage("KEYMAPPING_SET_MACRO_EDITMODE", "setMacroEditMode", this);
    bus->registerModuleServiceMessage("JOY_DEVICE_CHANGED", "joyDeviceChanged", this);
    bus->registerModuleServiceMessage("SELECT_JOY_OPERATE", "selectJoyOperator", this);
}

// Creates all widgets first and arranges them at the end, so the layouts can refer to any of them.
// Qt parents own everything made here. No panel handler is connected yet, so setting initial
// values sends no messages.
void PanelKeyMappingFrame::buildWidgets()
{
    m_createDialog = new CreateConfigDialog(this);
    m_renameDialog = new ChangeNameDialog(this);
    setFixedWidth(T(304));

    m_cancelButton = new QPushButton(tr("Btn_Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_saveButton = new QPushButton(tr("Btn_Save"), this);
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    for (QPushButton *button : {m_cancelButton, m_saveButton})
        button->setFixedSize(T(96), T(30));

    m_scrollArea = new AutoHideScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *center = new QWidget;
    center->setObjectName(QStringLiteral("keymapping_side_centerwidget"));
    // The panel's width less the left and right margins of panelLayout, so the content never needs
    // sideways scrolling: at a gScale of 1.5 that is 456 - 2 * 15 = 426. A change to those margins
    // has to be repeated here.
    center->setFixedWidth(int(304 * gScale) - 2 * T(10));
    m_sideWidget = new QWidget(center);
    m_sideWidget->setObjectName(QStringLiteral("keymapping_side_widget"));
    m_sideWidget->setMinimumHeight(0);
    auto *centerLayout = new QHBoxLayout(center);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout->setSpacing(0);
    centerLayout->addWidget(m_sideWidget);
    // The scroll area takes ownership of center, which was created without a parent.
    m_scrollArea->setWidget(center);

    // Operator modes.
    m_keyModeButton = new QPushButton(tr("Btn_KeyOperatorMode"), m_sideWidget);
    m_joyModeButton = new QPushButton(tr("Btn_JoyOperatorMode"), m_sideWidget);
    auto *operatorGroup = new QButtonGroup(this);
    for (QPushButton *button : {m_keyModeButton, m_joyModeButton}) {
        button->setObjectName(QStringLiteral("keymapping_side_btn_input_mode"));
        button->setCheckable(true);
        button->setFixedHeight(T(32));
        operatorGroup->addButton(button);
    }
    // Checkable push buttons do not exclude each other by themselves. With the group, checking one
    // unchecks the other, and refreshModeState relies on that by checking only the active one.
    operatorGroup->setExclusive(true);
    // The gap below the operator buttons is an empty label and not layout spacing, because it must
    // vanish together with the buttons when no joystick is attached.
    m_joySpacer = new QLabel(m_sideWidget);
    m_joySpacer->setFixedHeight(T(10));

    // Configurations.
    m_configBlock = block(m_sideWidget);
    m_wasdRadio = new QRadioButton(tr("Btn_WASDMode"), m_configBlock);
    // The click handler in connectControls reads this number back and passes it to
    // switchNavigationMode: 0 for this radio, 1 for the other.
    m_wasdRadio->setProperty("modetype", 0);
    m_wasdRadio->setFixedSize(T(122), T(28));
    m_lolRadio = new QRadioButton(tr("Btn_LOLMode"), m_configBlock);
    m_lolRadio->setProperty("modetype", 1);
    m_lolRadio->setFixedHeight(T(28));
    auto *navigationGroup = new QButtonGroup(this);
    navigationGroup->addButton(m_wasdRadio);
    navigationGroup->addButton(m_lolRadio);
    navigationGroup->setExclusive(true);
    m_configCombo = new QComboBox(m_configBlock);
    m_configCombo->setObjectName(QStringLiteral("keymapping_side_combo"));
    m_configCombo->setFixedHeight(T(28));
    m_configCombo->setMaxVisibleItems(15);
    m_configList = new CustomConfigListView(m_configCombo);
    m_configList->setObjectName(QStringLiteral("keymapping_side_combo_listviewsp"));
    m_configList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The combo box shares the list view's own model. The model has to be set before the view,
    // since setView gives the view whatever model the combo box holds at that moment.
    m_configCombo->setModel(m_configList->model());
    m_configCombo->setView(m_configList);
    m_reloadButton = new QPushButton(m_configBlock);
    m_reloadButton->setObjectName(QStringLiteral("keymapping_btn_reload"));
    m_reloadButton->setFixedSize(T(28), T(28));
    m_reloadButton->setToolTip(tr("ToolTip_Reload"));

    m_menuButton = new QPushButton(this);
    m_menuButton->setObjectName(QStringLiteral("menu-button"));
    m_menuButton->setMouseTracking(true);
    // Rounds to the nearest pixel where T would cut off: at a gScale of 1.25, 38.75 becomes 39 and
    // not 38.
    m_menuButton->setFixedSize(qRound(31 * gScale), qRound(31 * gScale));
    m_configMenu = new QMenu(this);
    m_importAction = m_configMenu->addAction(tr("ToolTip_ImportKeyMapping"));
    m_exportAction = m_configMenu->addAction(tr("ToolTip_ExportKeyMapping"));
    m_resetAllAction = m_configMenu->addAction(tr("ToolTip_ResetAllKeyMapping"));

    // Tools.
    m_toolBlock = block(m_sideWidget);
    m_baseTabButton = new QPushButton(tr("Btn_Base"), m_toolBlock);
    m_advancedTabButton = new QPushButton(tr("Btn_Advanced"), m_toolBlock);
    auto *tabGroup = new QButtonGroup(this);
    for (QPushButton *button : {m_baseTabButton, m_advancedTabButton}) {
        button->setObjectName(QStringLiteral("keymapping_side_item_tab"));
        button->setCheckable(true);
        button->setFixedHeight(T(32));
        tabGroup->addButton(button);
    }
    tabGroup->setExclusive(true);
    m_toolStack = new QStackedWidget(m_toolBlock);
    m_basePage = new QWidget(m_toolStack);
    m_advancedPage = new QWidget(m_toolStack);
    for (QWidget *page : {m_basePage, m_advancedPage}) {
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(0);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(T(10));
        pageLayout->addLayout(grid);
        // Takes up the spare height below the grid, so a short set of tools stays at the top of
        // its page.
        pageLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        (page == m_basePage ? m_baseGrid : m_advancedGrid) = grid;
        m_toolStack->addWidget(page);
    }
    // One item per table entry is made here, once, and stays hidden until layoutTools places it. A
    // mode change only moves items, so pointers in m_toolItems remain valid for the panel's life.
    for (const KeyMappingTools::Tool &tool : KeyMappingTools::table()) {
        auto *item = new KeyMappingToolItem(QLatin1String(tool.id), QLatin1String(tool.dragPicture),
                                            QLatin1String(tool.service), KeyMappingTools::caption(tool),
                                            KeyMappingTools::tipText(tool));
        // This only gives the item an owner: without addWidget it does not become a page of the
        // stack. layoutTools later moves it to one of the two pages.
        item->setParent(m_toolStack);
        item->hide();
        m_toolItems.append(item);
    }

    // Switches and opacity.
    m_switchBlock = block(m_sideWidget);
    m_mappingSwitchLabel = new QLabel(tr("Lb_MappingSwitch"), m_switchBlock);
    m_showModeLabel = new QLabel(tr("Lb_ShowMode"), m_switchBlock);
    m_opacityLabel = new QLabel(tr("Lb_Opacity"), m_switchBlock);
    for (QLabel *label : {m_mappingSwitchLabel, m_showModeLabel, m_opacityLabel}) {
        label->setObjectName(QStringLiteral("keymapping_side_label_title"));
        label->setFixedHeight(T(32));
    }
    m_mappingSwitch = new QPushButton(m_switchBlock);
    m_showModeSwitch = new QPushButton(m_switchBlock);
    for (QPushButton *button : {m_mappingSwitch, m_showModeSwitch}) {
        button->setObjectName(QStringLiteral("Rode_Switch"));
        button->setCheckable(true);
        button->setFixedSize(T(30), T(14));
    }
    m_opacitySlider = new QSlider(Qt::Horizontal, m_switchBlock);
    // Opacity is handled in percent; the start value of 100 agrees with the label's initial text.
    m_opacitySlider->setRange(0, 100);
    m_opacitySlider->setValue(100);
    m_opacityValueLabel = new QLabel(QStringLiteral("100%"), m_switchBlock);
    m_opacityValueLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_opacityValueLabel->setFixedWidth(T(32));
    m_opacityTimer = new QTimer(this);
    m_opacityTimer->setSingleShot(true);
    m_opacityTimer->setInterval(kOpacityDelayMs);

    // Layout.
    auto *panelLayout = new QVBoxLayout(this);
    panelLayout->setContentsMargins(T(10), 0, T(10), 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_scrollArea, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, T(15), 0, T(15));
    buttonRow->setSpacing(T(4));
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_saveButton);
    panelLayout->addLayout(buttonRow);

    auto *sideLayout = new QVBoxLayout(m_sideWidget);
    sideLayout->setContentsMargins(0, T(10), 0, 0);
    sideLayout->setSpacing(0);
    auto *operatorBox = new QVBoxLayout;
    operatorBox->setContentsMargins(0, 0, 0, 0);
    operatorBox->setSpacing(0);
    auto *operatorRow = row();
    operatorRow->addWidget(m_keyModeButton, 1, Qt::AlignHCenter);
    operatorRow->addWidget(m_joyModeButton, 1, Qt::AlignHCenter);
    operatorBox->addLayout(operatorRow);
    operatorBox->addWidget(m_joySpacer);
    sideLayout->addLayout(operatorBox);
    sideLayout->addWidget(m_configBlock);
    sideLayout->addSpacing(T(10));
    sideLayout->addWidget(m_toolBlock);
    sideLayout->addSpacing(T(10));
    sideLayout->addWidget(m_switchBlock);
    // Absorbs the remaining height, which keeps the three blocks together at the top.
    sideLayout->addStretch(1);

    auto *configLayout = new QVBoxLayout(m_configBlock);
    configLayout->setContentsMargins(T(10), T(10), T(10), T(15));
    configLayout->setSpacing(T(5));
    auto *radioRow = row();
    radioRow->addWidget(m_wasdRadio, 1);
    radioRow->addWidget(m_lolRadio, 1);
    configLayout->addLayout(radioRow);
    auto *comboRow = row(T(5));
    comboRow->addWidget(m_configCombo);
    comboRow->addWidget(m_reloadButton);
    configLayout->addLayout(comboRow);
    configLayout->addStretch(0);

    auto *toolLayout = new QVBoxLayout(m_toolBlock);
    toolLayout->setContentsMargins(T(10), T(5), T(10), T(15));
    toolLayout->setSpacing(T(15));
    auto *tabRow = row();
    tabRow->addWidget(m_baseTabButton, 1);
    tabRow->addWidget(m_advancedTabButton, 1);
    toolLayout->addLayout(tabRow);
    toolLayout->addWidget(m_toolStack);

    auto *switchLayout = new QVBoxLayout(m_switchBlock);
    switchLayout->setContentsMargins(T(10), T(10), T(10), T(15));
    switchLayout->setSpacing(T(5));
    auto *mappingRow = row();
    mappingRow->addWidget(m_mappingSwitchLabel, 0, Qt::AlignLeft);
    mappingRow->addStretch(10);
    mappingRow->addWidget(m_mappingSwitch, 0, Qt::AlignRight);
    switchLayout->addLayout(mappingRow);
    auto *showRow = row();
    showRow->addWidget(m_showModeLabel, 0, Qt::AlignLeft);
    showRow->addStretch(10);
    showRow->addWidget(m_showModeSwitch, 0, Qt::AlignRight);
    switchLayout->addLayout(showRow);
    switchLayout->addWidget(m_opacityLabel, 0, Qt::AlignLeft);
    auto *sliderRow = row(T(5));
    sliderRow->addWidget(m_opacitySlider);
    sliderRow->addWidget(m_opacityValueLabel);
    switchLayout->addLayout(sliderRow);
    switchLayout->addStretch(0);

    // Sets the starting state only; later plugging and unplugging arrives through
    // joyDeviceChanged, which switches the same three widgets.
    const bool attached = m_editor.isJoystickAttached();
    m_keyModeButton->setVisible(attached);
    m_joyModeButton->setVisible(attached);
    m_joySpacer->setVisible(attached);
}

// Buttons and radios are connected through clicked, which setChecked does not emit, so
// refreshModeState can set their state without sending commands back to the editor. The slider
// uses valueChanged, which does fire on setValue; showStoredOpacity therefore blocks its signals.
void PanelKeyMappingFrame::connectControls()
{
    connect(m_keyModeButton, &QPushButton::clicked, this, [this]() {
        m_editor.setOperatorMode(0);
        refreshModeState();
    });
    connect(m_joyModeButton, &QPushButton::clicked, this, &PanelKeyMappingFrame::clickJoyBtn);
    for (QRadioButton *radio : {m_wasdRadio, m_lolRadio}) {
        connect(radio, &QRadioButton::clicked, this,
                [this, radio]() { switchNavigationMode(radio->property("modetype").toInt()); });
    }
    connect(m_reloadButton, &QPushButton::clicked, this, &PanelKeyMappingFrame::onBtnClickReload);
    connect(m_menuButton, &QPushButton::clicked, this, &PanelKeyMappingFrame::showMenu);
    connect(m_configMenu, &QMenu::aboutToShow, this, &PanelKeyMappingFrame::onMenuAboutToShow);
    connect(m_importAction, &QAction::triggered, this, &PanelKeyMappingFrame::onBtnClickImport);
    connect(m_exportAction, &QAction::triggered, this, &PanelKeyMappingFrame::onBtnClickExport);
    connect(m_resetAllAction, &QAction::triggered, this, &PanelKeyMappingFrame::onBtnClickResetAll);
    connect(m_baseTabButton, &QPushButton::clicked, this, [this]() { m_toolStack->setCurrentWidget(m_basePage); });
    connect(m_advancedTabButton, &QPushButton::clicked, this,
            [this]() { m_toolStack->setCurrentWidget(m_advancedPage); });
    // Tells the editor first, then greys the other controls out or enables them at once, using the
    // switch's own state.
    connect(m_mappingSwitch, &QPushButton::clicked, this, [this]() {
        const bool on = m_mappingSwitch->isChecked();
        const QVariant payload(on);
        invoke("KEYMAPPING_SWITCH_ON_OFF", &payload);
        setControlsEnabled(on);
    });
    // The service takes a mode number and not a truth value: 1 when checked, 2 when unchecked.
    connect(m_showModeSwitch, &QPushButton::clicked, this, [](bool checked) {
        const QVariant payload(checked ? 1 : 2);
        invoke("KEYMAPPING_SWITCH_DISPLAY_MODE", &payload);
    });
    // The label follows the slider at once, while sending waits for a pause: changes at 0, 200 and
    // 400 ms lead to one message at about 900 ms.
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int value) {
        m_opacityValueLabel->setText(QString::number(value) + QLatin1Char('%'));
        m_opacityTimer->stop();
        m_opacityTimer->start();
    });
    // Reads the slider when the timer fires, so the last position is sent and the ones in between
    // are dropped.
    connect(m_opacityTimer, &QTimer::timeout, this, [this]() {
        const QVariant payload(m_opacitySlider->value());
        invoke("KEYMAPPING_UPDATE_TRANSPARENT", &payload);
    });
    // The save message has to go out before finishEditing starts closing the panel.
    connect(m_saveButton, &QPushButton::clicked, this, [this]() {
        invoke("KEYMAPPING_SAVE_ALL");
        finishEditing();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &PanelKeyMappingFrame::finishEditing);
    connect(m_configList, &CustomConfigListView::sigItemAdd, this, &PanelKeyMappingFrame::createConfig);
    connect(m_configList, &CustomConfigListView::sigItemReload, this, &PanelKeyMappingFrame::restoreConfig);
    connect(m_configList, &CustomConfigListView::sigItemDelete, this, &PanelKeyMappingFrame::deleteConfig);
    connect(m_configList, &CustomConfigListView::sigItemRename, this, &PanelKeyMappingFrame::renameConfig);
    // The click gives only a row, and the name is looked up in the view's current items. An
    // invalid index has row -1 and is ignored, like a row past the end.
    connect(m_configList, &CustomConfigListView::sigbodyClick, this, [this](const QModelIndex &index) {
        const QList<DBItem> rows = m_configList->items();
        if (index.row() >= 0 && index.row() < rows.size())
            onComboSelectChange(rows.at(index.row()).name);
    });
    // Both filters end in eventFilter, which tells the two objects apart by pointer.
    m_configCombo->installEventFilter(this);
    m_configList->viewport()->installEventFilter(this);
}

// Shared end of Save and Cancel. On a panel that is hidden or has no owner it does nothing, so a
// late click neither closes a frame nor restores the window twice.
void PanelKeyMappingFrame::finishEditing()
{
    if (isVisible() && owner) {
        emit closeFrame();
        invoke("RESTORE_WINDOW_STATUS");
    }
}

// Opens the menu below the button and to the left of its right edge: for a button with right() 230
// and a menu 150 wide, the left side is at 79. The geometry is relative to the button's parent, so
// that parent has to do the mapping. The size hint stands in for the width, which is not settled
// before the menu is first shown. exec returns only once the menu has closed.
void PanelKeyMappingFrame::showMenu()
{
    QWidget *parent = m_menuButton->parentWidget();
    const QRect button = m_menuButton->geometry();
    const QPoint local(button.right() - m_configMenu->sizeHint().width() - 1, button.bottom() + 1);
    m_configMenu->exec(parent ? parent->mapToGlobal(local) : local);
}

// Returning true swallows an event before the watched widget sees it. On the list's viewport,
// presses and double clicks are swallowed, so a click is decided wholly by its release.
bool PanelKeyMappingFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_configList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return true;
            // The list view gets the first look at a left release. Only when it reports the event
            // as unhandled does the normal processing go on.
            if (m_configList->handleRelease(mouse))
                return true;
            break;
        }
        default:
            break;
        }
    } else if (watched == m_configCombo && event->type() == QEvent::Wheel) {
        // A wheel turn over a closed combo box would otherwise change the current entry without
        // the user opening the list.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Accepts exactly two parameters with this panel's name first; anything else returns false and
// changes nothing. An accepted call refreshes the controls whether or not the second one is
// "show".
bool PanelKeyMappingFrame::setParams(const QStringList &params)
{
    if (params.size() != 2 || params.at(0) != frameName)
        return false;
    showRequested = params.at(1) == QLatin1String("show");
    refreshModeState();
    return true;
}

// When the panel comes back from macro editing the flag is used up here and the editor is left as
// it is. With the flag unset, showing the panel puts the editor in mode 1 again.
void PanelKeyMappingFrame::onShow()
{
    if (m_macroEditMode) {
        m_macroEditMode = false;
        return;
    }
    m_editor.setMode(1);
    m_editor.refreshVisibility();
    m_menuButton->show();
}

// During macro editing the panel hides without ending the session, so the prompt and both services
// are skipped. Otherwise the question comes before KEYMAPPING_QUITALL, so that a save chosen there
// is sent before the editor is told to quit.
void PanelKeyMappingFrame::onHide()
{
    if (!m_macroEditMode) {
        const QVariant name(frameName);
        if (MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("CHECK_PANEL_IS_SHOWING", &name).toBool())
            promptSaveIfDirty();
        invoke("KEYMAPPING_QUITALL");
        invoke("RESTORE_WINDOW_STATUS");
    }
    m_menuButton->hide();
}

void PanelKeyMappingFrame::promptSaveIfDirty()
{
    if (MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_CHECKDIRTY", nullptr).toBool())
        return;
    // exec blocks here until the user answers. Closing the box in any way other than its Save
    // button counts as not saving.
    RodeMsgBox box(tr("Tips_ConfModifyNeedSave"), RodeMsgBox::Information, window());
    QPushButton *save = box.addButton(tr("Btn_Save"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    // Clicking the real button runs the handler from connectControls, which keeps the save steps
    // in one place.
    if (box.clickedButton() == save)
        m_saveButton->click();
}

// Ignores its payload and can only enable: no value sent with this message disables the button.
QVariant PanelKeyMappingFrame::setReloadEnable(QVariant *)
{
    m_reloadButton->setEnabled(true);
    return QVariant();
}

// The payload is not read; the message only signals that the editor's state should be read again.
QVariant PanelKeyMappingFrame::receiveNewAppName(QVariant *)
{
    refreshModeState();
    return QVariant();
}

// Sends the same two services as onHide, but asks nothing about saving and does not hide the panel
// itself.
QVariant PanelKeyMappingFrame::closePanelByParent(QVariant *)
{
    invoke("KEYMAPPING_QUITALL");
    invoke("RESTORE_WINDOW_STATUS");
    return QVariant();
}

// A missing payload counts as false. The flag must be set before the panel hides, since onHide is
// where it first matters.
QVariant PanelKeyMappingFrame::setMacroEditMode(QVariant *payload)
{
    m_macroEditMode = payload && payload->toBool();
    return QVariant();
}

// A missing payload counts as detached.
QVariant PanelKeyMappingFrame::joyDeviceChanged(QVariant *payload)
{
    const bool attached = payload && payload->toBool();
    m_joyModeButton->setVisible(attached);
    m_keyModeButton->setVisible(attached);
    m_joySpacer->setVisible(attached);
    // Operator mode 1 needs the joystick, so losing it falls back to key mode. Clicking the
    // button, even though it was just hidden, runs its handler, which sets mode 0 and refreshes
    // the panel.
    if (!attached && m_editor.operatorMode() == 1)
        m_keyModeButton->click();
    return QVariant();
}

QVariant PanelKeyMappingFrame::selectJoyOperator(QVariant *)
{
    clickJoyBtn();
    return QVariant();
}

// Counterpart of the key button's handler, kept as a method because the bus reaches it too,
// through selectJoyOperator.
void PanelKeyMappingFrame::clickJoyBtn()
{
    m_editor.setOperatorMode(1);
    refreshModeState();
}

// Repaints the whole panel from the editor's current state and can be called repeatedly. The
// operator mode outranks the navigation mode: with operator mode 1 the navigation value is not
// used.
void PanelKeyMappingFrame::refreshModeState()
{
    const int navigation = m_editor.navigationMode();
    const int operatorMode = m_editor.operatorMode();
    m_wasdRadio->setText(tr("Btn_WASDMode"));
    m_lolRadio->setText(tr("Btn_LOLMode"));
    m_wasdRadio->setProperty("modetype", 0);
    m_lolRadio->setProperty("modetype", 1);
    refreshConfigList();
    const bool mapping = m_editor.isKeyMappingEnabled();
    m_mappingSwitch->setChecked(mapping);
    setControlsEnabled(mapping);
    m_showModeSwitch->setChecked(m_editor.isDisplayEnabled());
    showStoredOpacity();
    // Joystick tools come as one set without a navigation choice, so the radios and the tab
    // buttons disappear. layoutTools selects the base page, whose tab the user could not reach
    // now. The early return keeps the code below from showing them again.
    if (operatorMode == 1) {
        for (QWidget *widget : {static_cast<QWidget *>(m_wasdRadio), static_cast<QWidget *>(m_lolRadio),
                                static_cast<QWidget *>(m_baseTabButton), static_cast<QWidget *>(m_advancedTabButton)})
            widget->hide();
        layoutTools(KeyMappingTools::joyTools());
        m_joyModeButton->setChecked(true);
        return;
    }
    // Navigation 1 and 2 share one radio button and differ only in the tools offered; any other
    // value is treated as WASD.
    if (navigation == 1) {
        m_lolRadio->setChecked(true);
        layoutTools(KeyMappingTools::lolTools());
    } else if (navigation == 2) {
        m_lolRadio->setChecked(true);
        layoutTools(KeyMappingTools::mode2Tools());
    } else {
        m_wasdRadio->setChecked(true);
        layoutTools(KeyMappingTools::wasdTools());
    }
    for (QWidget *widget : {static_cast<QWidget *>(m_wasdRadio), static_cast<QWidget *>(m_lolRadio),
                            static_cast<QWidget *>(m_baseTabButton), static_cast<QWidget *>(m_advancedTabButton)})
        widget->show();
    m_keyModeButton->setChecked(true);
}

void PanelKeyMappingFrame::showStoredOpacity()
{
    // Only a value the user set is sent; one being dragged belonged to what
    // was shown before.
    const QSignalBlocker quiet(m_opacitySlider);
    m_opacitySlider->setValue(m_editor.transparency());
    // Reads the value back from the slider, which limits it to its range: a stored 120 is shown as
    // 100%.
    m_opacityValueLabel->setText(QString::number(m_opacitySlider->value()) + QLatin1Char('%'));
    m_opacityTimer->stop();
}

// m_mappingSwitch is left out of the list on purpose of use: it has to stay clickable to turn
// mapping on again. Enabling a block does not enable a child that was disabled on its own, such as
// the reload button.
void PanelKeyMappingFrame::setControlsEnabled(bool on)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_cancelButton), static_cast<QWidget *>(m_saveButton),
                            m_configBlock, static_cast<QWidget *>(m_showModeSwitch),
                            static_cast<QWidget *>(m_opacitySlider), static_cast<QWidget *>(m_opacityValueLabel),
                            static_cast<QWidget *>(m_joyModeButton), static_cast<QWidget *>(m_keyModeButton),
                            static_cast<QWidget *>(m_showModeLabel), static_cast<QWidget *>(m_opacityLabel),
                            static_cast<QWidget *>(m_mappingSwitchLabel), m_toolBlock})
        widget->setEnabled(on);
    // Each item carries its own flag, so the state stays with it when layoutTools moves it to
    // another page.
    for (KeyMappingToolItem *item : qAsConst(m_toolItems))
        item->setEnabled(on);
}

// Lays out the tools for the chosen mode and tells the editor only if the mode is really
// different. KEYMAPPING_SWITCHMODE carries no mode, so sending it for a click on the active radio
// would be a switch nobody asked for. With the editor at 0, choosing 1 sends it and reloads the
// configurations; choosing 0 sends nothing.
void PanelKeyMappingFrame::switchNavigationMode(int mode)
{
    if (mode == 0)
        layoutTools(KeyMappingTools::wasdTools());
    else if (mode == 1)
        layoutTools(KeyMappingTools::lolTools());
    else if (mode == 2)
        layoutTools(KeyMappingTools::mode2Tools());
    if (mode != m_editor.navigationMode()) {
        invoke("KEYMAPPING_SWITCHMODE");
        refreshConfigList();
    }
    // Display state and opacity are read again after the switch, since the editor may now report
    // other values.
    m_showModeSwitch->setChecked(m_editor.isDisplayEnabled());
    showStoredOpacity();
}

// Empties both grids and refills them with the tools that KeyMappingTools::layout places for the
// given list. It also returns to the base tab, so a page the user had open does not survive a
// refresh.
void PanelKeyMappingFrame::layoutTools(const QStringList &modeList)
{
    m_baseTabButton->setChecked(true);
    m_advancedTabButton->setChecked(false);
    m_toolStack->setCurrentWidget(m_basePage);
    for (QGridLayout *grid : {m_baseGrid, m_advancedGrid}) {
        // takeAt(0) shifts the remaining entries down and returns null when the grid is empty,
        // which ends the loop.
        while (QLayoutItem *item = grid->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->hide();
            // Deletes only the layout's wrapper around the widget. The tool item itself lives on
            // in m_toolItems, hidden until it is placed again.
            delete item;
        }
    }
    for (const KeyMappingTools::Placement &place : KeyMappingTools::layout(modeList)) {
        for (KeyMappingToolItem *item : qAsConst(m_toolItems)) {
            // A placement whose id matches no item is passed over without an error and leaves its
            // cell empty.
            if (item->toolId() != place.id)
                continue;
            QWidget *page = place.tab == 0 ? m_basePage : m_advancedPage;
            // setParent hides a widget, so show has to come afterwards. Tab 0 is the base page;
            // any other number goes to the advanced one.
            item->setParent(page);
            (place.tab == 0 ? m_baseGrid : m_advancedGrid)->addWidget(item, place.row, place.column, Qt::AlignCenter);
            item->show();
            break;
        }
    }
}

// An unset chooser gives a null text, the same answer as a cancelled dialog, so callers need only
// one check.
QString PanelKeyMappingFrame::chooseFile(bool save, const QString &title, const QString &proposed,
                                         const QString &filter)
{
    return m_fileChooser ? m_fileChooser(window(), save, title, proposed, filter) : QString();
}
