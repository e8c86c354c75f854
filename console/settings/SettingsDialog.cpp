/*
 * Shows the console's preferences on four pages and moves them between the controls and the
 * configuration. The constructor builds all pages once; showCentered then fills them through
 * loadConfig each time the dialog is brought up. Edits stay in the controls until Save writes
 * them, while restoring defaults writes most keys at once. The shortcut rows are kept as lists of
 * toggle, label and field, and loading, saving and restoring all walk those lists by position.
 * Both saving and restoring end by posting messages that tell the rest of the console to refresh.
 */
#include "settings/SettingsDialog.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "settings/SettingsRules.h"
#include "shell/ConsoleGlobals.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "util/AppFolder.h"
#include "util/DisplayScale.h"
#include "util/FileUtils.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "widgets/CustomizeToolTip.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodePushButton.h"
#include "widgets/RodeRadioButton.h"
#include "widgets/FileDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace Pref = ConfigKeys::Preference;

namespace {

const char kVersion[] = "1.6.7";

// Scales a design size to the screen and cuts off the fraction: at a scale of 1.5, 13 becomes 19.
int px(int logical)
{
    return int(logical * gScale);
}

// Creates the shared table on first use. Code that reads _instance directly, as the constructor's
// connect does, depends on this having run before.
ShortCutsManager *shortcutTable()
{
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    return ShortCutsManager::_instance;
}

// Callers have to look at ok as well as the number: a value that does not convert comes back as 0,
// and 0 is a real choice for several of these keys.
int preferenceInt(const RodeConfigKey &key, bool *ok)
{
    return RodeConfig::getInstance()->getRodeConfig(key).toInt(ok);
}

void writePreference(const RodeConfigKey &key, const QVariant &value)
{
    RodeConfig::getInstance()->setRodeConfig(key, value);
}

QLabel *sectionTitle(const QString &text, QWidget *page)
{
    auto *title = new QLabel(text, page);
    title->setObjectName(QStringLiteral("lb_setting_title"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return title;
}

// Top-left alignment keeps the sections packed at the top of the page; the height left over stays
// below them.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(px(24), px(24), px(24), px(24));
    layout->setSpacing(px(12));
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return layout;
}

// A row of exclusive radio buttons, 112 x 16 each.
QHBoxLayout *radioRow(QWidget *page, const QList<RodeRadioButton *> &buttons)
{
    // The group limits exclusivity to this row. Several rows share one page as parent, and a
    // choice in one must not clear the choice in another. The page owns the group.
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(16));
    row->setAlignment(Qt::AlignLeft);
    for (RodeRadioButton *button : buttons) {
        // A label longer than the common width takes the room it needs
        // instead of running under the next button.
        button->setFixedSize(qMax(px(112), button->sizeHint().width()), px(16));
        group->addButton(button);
        row->addWidget(button);
    }
    return row;
}

RodeRadioButton *radio(const QString &text, QWidget *page)
{
    auto *button = new RodeRadioButton(page);
    button->setText(text);
    return button;
}

// Takes over the validator: it becomes a child of the field and is deleted with it, so each field
// needs a validator of its own. The width is in design units and is scaled here.
QLineEdit *numberField(const QString &text, int width, QValidator *validator, QWidget *page)
{
    auto *field = new QLineEdit(text, page);
    field->setFixedSize(px(width), px(28));
    validator->setParent(field);
    field->setValidator(validator);
    return field;
}

// A titled line "before [number] after"; the field is handed back for wiring.
QLineEdit *addNumberLine(QVBoxLayout *layout, QWidget *page, const QString &title, const QString &before,
                         const QString &after, const QString &text, QValidator *validator)
{
    layout->addWidget(sectionTitle(title, page));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(4));
    QLineEdit *field = numberField(text, 40, validator, page);
    row->addWidget(new QLabel(before, page));
    row->addWidget(field);
    row->addWidget(new QLabel(after, page));
    row->addStretch();
    layout->addLayout(row);
    return field;
}

// An on/off switch, on at first.
RodePushButton *switchButton(QWidget *page)
{
    auto *button = new RodePushButton(page);
    button->setObjectName(QStringLiteral("Rode_Switch"));
    button->setCheckable(true);
    button->setChecked(true);
    button->setFixedSize(px(30), px(14));
    return button;
}

QPushButton *barButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(px(96), px(30));
    return button;
}

// Gives the colour in the text form the About page puts into its link labels.
QString themeColour()
{
    return getRGBAString(
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("text_theme_color"))
            .toString());
}

} // namespace

// Builds the menu on the left, the page stack and the button bar below it. The values the controls
// get here are mostly placeholders; loadConfig replaces them before the dialog is shown through
// showCentered.
SettingsDialog::SettingsDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_Settings"), 1)
{
    // Comes first because the connect to the table further down uses _instance as it is, without
    // creating it.
    shortcutTable();
    setFixedSize(px(552), px(542));

    auto *content = new QHBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_pageMenu = new QWidget(m_contentWidget);
    m_pageMenu->setObjectName(QStringLiteral("payment_selectpage_frame"));
    m_pageMenu->setFixedWidth(px(120));
    auto *menu = new QVBoxLayout(m_pageMenu);
    menu->setContentsMargins(0, 0, 0, 0);
    menu->setSpacing(0);
    auto *pageButtons = new QButtonGroup(m_pageMenu);
    // Keeps exactly one menu button checked, so the menu shows which page is open.
    pageButtons->setExclusive(true);
    const auto pageButton = [&](const QString &text) {
        auto *button = new QPushButton(text, m_pageMenu);
        button->setObjectName(QStringLiteral("redeem_selectpage_button"));
        button->setCheckable(true);
        button->setFixedHeight(px(40));
        pageButtons->addButton(button);
        menu->addWidget(button);
        // All four buttons share one slot, which tells them apart by sender().
        connect(button, &QPushButton::clicked, this, &SettingsDialog::onbtnClickSelectPage);
        return button;
    };
    m_btnCommon = pageButton(tr("Btn_CommonSetting"));
    m_btnOperation = pageButton(tr("Btn_OperationSetting"));
    m_btnOther = pageButton(tr("Btn_OtherSetting"));
    m_btnAbout = pageButton(tr("Btn_AboutSetting"));
    menu->addStretch();
    m_btnCommon->setChecked(true);
    content->addWidget(m_pageMenu);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    content->addLayout(right);

    m_pageStack = new QStackedWidget(m_contentWidget);
    // The pages are built without a parent; adding them to the stack gives them one, and with it
    // an owner.
    m_pageCommon = buildCommonPage();
    m_pageOperation = buildOperationPage();
    m_pageOther = buildOtherPage();
    m_pageAbout = buildAboutPage();
    m_pageStack->addWidget(m_pageCommon);
    m_pageStack->addWidget(m_pageOperation);
    m_pageStack->addWidget(m_pageOther);
    m_pageStack->addWidget(m_pageAbout);
    m_pageStack->setCurrentWidget(m_pageCommon);
    right->addWidget(m_pageStack);

    m_buttonBar = new QWidget(m_contentWidget);
    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(px(24), 0, px(24), px(24));
    bar->setSpacing(px(4));
    bar->setAlignment(Qt::AlignBottom);
    m_btnRestore = barButton(tr("Btn_RestoreConfig"), "normalButton", m_buttonBar);
    m_btnSave = barButton(tr("Btn_Save"), "greenButton", m_buttonBar);
    m_btnCancel = barButton(tr("Btn_Cancel"), "normalButton", m_buttonBar);
    bar->addWidget(m_btnRestore);
    bar->addStretch();
    bar->addWidget(m_btnSave);
    bar->addWidget(m_btnCancel);
    right->addWidget(m_buttonBar);

    // saveShortcuts emits this once the table holds the new keys.
    connect(this, &SettingsDialog::updateShortCutKey, ShortCutsManager::_instance,
            &ShortCutsManager::updateShortCutKey);
    connect(m_btnRestore, &QPushButton::clicked, this, &SettingsDialog::onbtnClickRestoreConfig);
    // Cancelling leaves the edits in the controls, but they do not come back: showCentered reads
    // everything from the configuration again.
    connect(m_btnCancel, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(m_btnSave, &QPushButton::clicked, this, &SettingsDialog::onbtnClickSave);
}

// Window size, orientation, carrier, sound and refresh interval. Apart from the size fields, the
// sound label and the interval check, nothing here reacts to a change; Save reads the controls.
QWidget *SettingsDialog::buildCommonPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = pageLayout(page);

    layout->addWidget(sectionTitle(tr("Lb_DefaultWindowWidth"), page));
    m_rbBigWindow = radio(tr("Btn_BigWindowWidth"), page);
    m_rbSmallWindow = radio(tr("Btn_SmallWindowWidth"), page);
    m_rbCustomWindow = radio(tr("Btn_CustomizeWindowWidth"), page);
    QHBoxLayout *sizeRow = radioRow(page, {m_rbBigWindow, m_rbSmallWindow, m_rbCustomWindow});
    // The custom label may be longer than the others.
    m_rbCustomWindow->setMinimumWidth(0);
    // radioRow has just fixed this button's width. A minimum of zero and the largest possible
    // maximum undo that, so the layout sizes it by its text; the height is then fixed again.
    m_rbCustomWindow->setMaximumWidth(QWIDGETSIZE_MAX);
    m_rbCustomWindow->setFixedHeight(px(16));
    layout->addLayout(sizeRow);
    auto *customRow = new QHBoxLayout;
    customRow->setContentsMargins(0, 0, 0, 0);
    customRow->setSpacing(px(8));
    m_labelWidth = new QLabel(tr("Lb_Width"), page);
    // The 0 lies outside the validator's range, which is possible because a validator checks
    // typing and not text set by code. loadWindowSize puts the real number in.
    m_editWidth = numberField(QStringLiteral("0"), 56, new QIntValidator(1, INT_MAX), page);
    m_labelHeight = new QLabel(tr("Lb_Height"), page);
    m_editHeight = numberField(QStringLiteral("0"), 56, new QIntValidator(1, INT_MAX), page);
    customRow->addWidget(m_labelWidth);
    customRow->addWidget(m_editWidth);
    customRow->addSpacing(px(16));
    customRow->addWidget(m_labelHeight);
    customRow->addWidget(m_editHeight);
    customRow->addStretch();
    layout->addLayout(customRow);
    // click() called from code emits clicked just as the mouse does, so loading or restoring a
    // size mode also shows or hides the fields. setChecked would not.
    for (RodeRadioButton *button : {m_rbBigWindow, m_rbSmallWindow, m_rbCustomWindow})
        connect(button, &QAbstractButton::clicked, this, &SettingsDialog::updateCustomSizeRow);
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_SelectOrientation"), page));
    m_rbAutoOrientation = radio(tr("Btn_AutoOrientation"), page);
    m_rbPortrait = radio(tr("Btn_ForceVertical"), page);
    m_rbLandscape = radio(tr("Btn_ForceHorizontal"), page);
    layout->addLayout(radioRow(page, {m_rbAutoOrientation, m_rbPortrait, m_rbLandscape}));
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_SelectOperator"), page));
    m_carrierBox = new QComboBox(page);
    m_carrierBox->setFixedSize(px(240), px(28));
    m_carrierBox->setView(new QListView(m_carrierBox));
    // The number stored with each entry is what goes into the configuration, and it is not the
    // entry's index: the entry with data 2 sits at index 3. The automatic entry must stay first,
    // since loading and restoring fall back to index 0.
    m_carrierBox->addItem(QIcon(), tr("Btn_Auto"), -1);
    m_carrierBox->addItem(QIcon(), tr("Btn_Telecom1"), 0);
    m_carrierBox->addItem(QIcon(), tr("Btn_Telecom2"), 1);
    m_carrierBox->addItem(QIcon(), tr("Btn_Unicom"), 2);
    m_carrierBox->addItem(QIcon(), tr("Btn_Mobile"), 3);
    layout->addWidget(m_carrierBox);
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_SoundEnable"), page));
    auto *soundRow = new QHBoxLayout;
    soundRow->setContentsMargins(0, 0, 0, 0);
    soundRow->setSpacing(px(12));
    m_soundSwitch = switchButton(page);
    m_soundLabel = new QLabel(tr("Lb_Switch_On"), page);
    m_soundLabel->setFixedHeight(px(14));
    soundRow->addWidget(m_soundSwitch);
    soundRow->addWidget(m_soundLabel);
    soundRow->addStretch();
    layout->addLayout(soundRow);
    // clicked is not emitted by setChecked, so code that sets the switch that way has to call
    // updateSoundLabel itself.
    connect(m_soundSwitch, &QAbstractButton::clicked, this, &SettingsDialog::updateSoundLabel);
    layout->addSpacing(px(12));

    // The field counts seconds from 1 to 60, while the configuration holds a larger unit count:
    // restoring pairs 30 here with 30000 there.
    m_editRefreshInterval = addNumberLine(layout, page, tr("Lb_RefreshInterval"), tr("Lb_RefreshIntervalContent1"),
                                          tr("Lb_RefreshIntervalContent2"), QStringLiteral("30"),
                                          new QIntValidator(1, 60));
    // textEdited fires for the user's typing only, so the setText inside onEditCheck does not call
    // the slot again.
    connect(m_editRefreshInterval, &QLineEdit::textEdited, this, &SettingsDialog::onEditCheck);
    return page;
}

// Sync speed, keyboard, camera and exit behaviour. The radio buttons have no handlers of their
// own; loadConfig sets them and onbtnClickSave reads them.
QWidget *SettingsDialog::buildOperationPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = pageLayout(page);

    auto *syncTitle = new QHBoxLayout;
    syncTitle->setContentsMargins(0, 0, 0, 0);
    syncTitle->setSpacing(px(4));
    syncTitle->addWidget(sectionTitle(tr("Lb_SyncOption"), page));
    m_syncTip = new RodeLabel(page);
    m_syncTip->setObjectName(QStringLiteral("lb_setting_tip"));
    m_syncTip->setFixedSize(px(13), px(13));
    syncTitle->addWidget(m_syncTip, 0, Qt::AlignBottom);
    syncTitle->addStretch();
    layout->addLayout(syncTitle);
    connect(m_syncTip, &RodeLabel::sigClick, this, &SettingsDialog::onTipButtonClicked);
    m_rbSyncFast = radio(tr("Btn_SyncFast"), page);
    m_rbSyncAverage = radio(tr("Btn_SyncAverage"), page);
    m_rbSyncSlow = radio(tr("Btn_SyncSlow"), page);
    layout->addLayout(radioRow(page, {m_rbSyncFast, m_rbSyncAverage, m_rbSyncSlow}));
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_SelectKeyboard"), page));
    m_rbPhysicalKeyboard = radio(tr("Btn_PhysicalKeyboard"), page);
    m_rbVirtualKeyboard = radio(tr("Btn_VirtualKeyboard"), page);
    layout->addLayout(radioRow(page, {m_rbPhysicalKeyboard, m_rbVirtualKeyboard}));
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_DefaultCamera"), page));
    m_rbCameraAsk = radio(tr("Btn_ManuallySpecify"), page);
    m_rbCameraVirtual = radio(tr("Btn_VirtualCamera"), page);
    m_rbCameraPhysical = radio(tr("Btn_PhysicalCamera"), page);
    layout->addLayout(radioRow(page, {m_rbCameraAsk, m_rbCameraVirtual, m_rbCameraPhysical}));
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_ExitOption"), page));
    m_rbExitDirectly = radio(tr("Btn_ExitDirectly"), page);
    m_rbMinimizeOnExit = radio(tr("Btn_MinimizeOnExit"), page);
    layout->addLayout(radioRow(page, {m_rbExitDirectly, m_rbMinimizeOnExit}));
    return page;
}

// Shortcut rows, the expiry warning and the screenshot folder. The shortcut fields start empty and
// get their text from loadShortcuts.
QWidget *SettingsDialog::buildOtherPage()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = pageLayout(page);

    layout->addWidget(sectionTitle(tr("Lb_Setting_Shortcut"), page));
    // The only row whose field insists on a modifier key; hasSingleKeyShortcut leaves this index
    // out of its check.
    addShortcutRow(page, layout, tr("ToolTip_BossKey"), ShortCutsManager::BossKey, true);
    addShortcutRow(page, layout, tr("ToolTip_SwitchFullScreen"), ShortCutsManager::ToggleScreenKeymap, false);
    addShortcutRow(page, layout, tr("ToolTip_Screencap"), ShortCutsManager::ScreenCapture, false);
    addShortcutRow(page, layout, tr("ToolTip_SwitchPrev"), ShortCutsManager::SwitchPrevPhone, false);
    addShortcutRow(page, layout, tr("ToolTip_SwitchNext"), ShortCutsManager::SwitchNextPhone, false);
    layout->addSpacing(px(12));

    m_editWarningDays = addNumberLine(layout, page, tr("Lb_WarningDays"), tr("Lb_WarningDaysContent1"),
                                      tr("Lb_WarningDaysContent2"), QStringLiteral("5"), new QIntValidator(1, 999));
    connect(m_editWarningDays, &QLineEdit::textEdited, this, &SettingsDialog::onEditCheck);
    layout->addSpacing(px(12));

    layout->addWidget(sectionTitle(tr("Lb_ScreenshotFolder"), page));
    auto *folderFrame = new QFrame(page);
    folderFrame->setObjectName(QStringLiteral("frame_modify_screenshot_path"));
    folderFrame->setFixedHeight(px(28));
    auto *folderRow = new QHBoxLayout(folderFrame);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->setSpacing(px(4));
    m_editScreenshotFolder = new QLineEdit(getScreenshotFolder(QString()), folderFrame);
    m_editScreenshotFolder->setObjectName(QStringLiteral("lineedit_modify_screenshot_path"));
    // Puts the cursor at the start, so that a path longer than the field shows its beginning and
    // not its end.
    m_editScreenshotFolder->setCursorPosition(0);
    m_btnScreenshotFolder = new QPushButton(folderFrame);
    m_btnScreenshotFolder->setObjectName(QStringLiteral("btn_modify_screenshot_path"));
    m_btnScreenshotFolder->setFixedSize(px(12), px(12));
    folderRow->addWidget(m_editScreenshotFolder);
    folderRow->addWidget(m_btnScreenshotFolder);
    folderRow->addSpacing(px(5));
    layout->addWidget(folderFrame);
    connect(m_btnScreenshotFolder, &QPushButton::clicked, this, &SettingsDialog::onbtnClickChangeScreenshotFolder);
    return page;
}

QWidget *SettingsDialog::buildAboutPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(px(24), px(24), px(24), px(24));
    layout->setSpacing(px(8));
    layout->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    // This stretch and the one at the end of the page share the spare height, which holds the logo
    // and texts in the middle.
    layout->addStretch();

    m_aboutLogo = new QLabel(page);
    m_aboutLogo->setObjectName(QStringLiteral("about_logo"));
    m_aboutLogo->setFixedSize(px(70), px(64));
    layout->addWidget(m_aboutLogo, 0, Qt::AlignHCenter);

    m_aboutVersion = new QLabel(tr("Lb_AboutVersion").arg(QLatin1String(kVersion)), page);
    m_aboutVersion->setObjectName(QStringLiteral("about_content"));
    layout->addWidget(m_aboutVersion, 0, Qt::AlignHCenter);

    // Makes a label whose anchors open in the system's own handler. The label opens nothing by
    // itself; it reports the address of the anchor, and the lambda passes it on.
    const auto link = [this, page](const QString &text) {
        auto *label = new QLabel(text, page);
        label->setObjectName(QStringLiteral("about_link"));
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
        return label;
    };
    // The translated text takes the theme colour as its argument, so the colour is fixed when the
    // page is built.
    m_aboutCompany = link(tr("Lb_AboutCompany").arg(themeColour()));
    layout->addWidget(m_aboutCompany, 0, Qt::AlignHCenter);

    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(px(12));
    links->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_aboutAgreement = link(tr("Lb_AboutAgreement").arg(themeColour()));
    auto *separator = new QLabel(page);
    separator->setObjectName(QStringLiteral("about_separate"));
    separator->setFixedSize(px(1), px(10));
    m_aboutPolicy = link(tr("Lb_AboutPolicy").arg(themeColour()));
    links->addWidget(m_aboutAgreement);
    links->addWidget(separator);
    links->addWidget(m_aboutPolicy);
    layout->addLayout(links);
    layout->addStretch();
    return page;
}

// Builds one shortcut line and records it in m_shortcutRows. The index given to the field is the
// only link between the row and its entry in the table, and loading and saving ask the field for
// it.
void SettingsDialog::addShortcutRow(QWidget *page, QBoxLayout *into, const QString &text, int index, bool globalKey)
{
    RodePushButton *toggle = switchButton(page);
    auto *label = new QLabel(text, page);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedHeight(px(14));
    auto *field = new ShortCutEdit(page, QString());
    field->m_requireModifier = globalKey;
    field->setIndex(index);
    field->setFixedSize(px(128), px(28));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(12));
    row->addWidget(toggle);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(field);
    into->addLayout(row);

    // The order is relied on elsewhere: position 0 is the toggle, 1 the label and 2 the field. The
    // lambda keeps its own copy of the list, while the widgets themselves belong to the page.
    const QList<QWidget *> widgets{toggle, label, field};
    m_shortcutRows.append(widgets);
    connect(toggle, &QAbstractButton::clicked, this, [this, widgets] { setRowEnabled(widgets); });
}

// Greys out the label and field of a row that is switched off. The toggle stays usable, or the row
// could not be switched on again. A list with a toggle must hold the other two as well, because
// they are used without a check.
void SettingsDialog::setRowEnabled(const QList<QWidget *> &row)
{
    const auto *toggle = qobject_cast<QAbstractButton *>(row.value(0));
    if (!toggle)
        return;
    row.value(1)->setEnabled(toggle->isChecked());
    row.value(2)->setEnabled(toggle->isChecked());
}

// Entry point for showing the dialog. The controls are reloaded on each call, so calling it while
// the dialog is open replaces edits that were not saved.
void SettingsDialog::showCentered()
{
    loadConfig();
    show();
    center(parentWidget());
    // Shown again while open or behind the main window, it comes to the front.
    raise();
    activateWindow();
}

// Opens a page by number, 0 to 3 in menu order; any other number gives the common page. Clicking
// the button, and not switching the stack directly, keeps the checked button and the visible page
// together.
void SettingsDialog::selectPage(int page)
{
    switch (page) {
    case 1:
        m_btnOperation->click();
        break;
    case 2:
        m_btnOther->click();
        break;
    case 3:
        m_btnAbout->click();
        break;
    default:
        m_btnCommon->click();
        break;
    }
}

// Meant to be reached through a menu button's signal, since the page follows from sender(). Any
// sender other than the first three leads to the About page.
void SettingsDialog::onbtnClickSelectPage()
{
    QObject *from = sender();
    if (from == m_btnCommon)
        m_pageStack->setCurrentWidget(m_pageCommon);
    else if (from == m_btnOperation)
        m_pageStack->setCurrentWidget(m_pageOperation);
    else if (from == m_btnOther)
        m_pageStack->setCurrentWidget(m_pageOther);
    else
        m_pageStack->setCurrentWidget(m_pageAbout);
}

// Shows the width and height only for the custom mode. Hidden fields keep their numbers, and Save
// writes them in every mode.
void SettingsDialog::updateCustomSizeRow()
{
    const bool custom = m_rbCustomWindow->isChecked();
    m_labelWidth->setVisible(custom);
    m_editWidth->setVisible(custom);
    m_labelHeight->setVisible(custom);
    m_editHeight->setVisible(custom);
}

void SettingsDialog::updateSoundLabel()
{
    m_soundLabel->setText(m_soundSwitch->isChecked() ? tr("Lb_Switch_On") : tr("Lb_Switch_Off"));
}

// Brings a typed number back into the range of the field's validator after each edit. With 1 to
// 60, an emptied field or a 0 becomes 1, and 75 becomes 60. One slot serves both number fields
// because the limits come from the sender.
void SettingsDialog::onEditCheck()
{
    auto *field = qobject_cast<QLineEdit *>(sender());
    if (!field)
        return;
    // These limits hold only for a field without an integer validator.
    int bottom = 1;
    int top = 60;
    if (const auto *validator = qobject_cast<const QIntValidator *>(field->validator())) {
        bottom = validator->bottom();
        top = validator->top();
    }
    bool ok = false;
    // Empty text does not convert either, so it is treated like a number that is too small.
    const int value = field->text().toInt(&ok, 10);
    if (!ok || value < bottom)
        field->setText(QString::number(bottom));
    else if (value > top)
        field->setText(QString::number(top));
}

// Places the tip at the middle of the icon's lower edge. For a 13 by 13 icon the centre is pixel
// 6, 6; adding 13 / 2 = 6 gives row 12, the last one.
void SettingsDialog::onTipButtonClicked()
{
    const int w = m_syncTip->width();
    const int h = m_syncTip->height();
    const QPoint p = m_syncTip->mapToGlobal(QPoint((w - 1) / 2, (h - 1) / 2));
    CustomizeToolTip::getInstance()->showTip(p.x(), p.y() + h / 2, tr("Tips_SyncSpeed"), -1, Qt::AlignLeft);
}

// Only changes the text in the field; the folder is checked and stored when the user saves.
void SettingsDialog::onbtnClickChangeScreenshotFolder()
{
    const QString chosen = FileDialogs::existingDirectory(this, tr("Title_ScreenshotPath"),
                                                          m_editScreenshotFolder->text(),
                                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks)
                               .trimmed();
    // A cancelled dialog gives an empty path, and the field then keeps what it had.
    if (chosen.isEmpty())
        return;
    m_editScreenshotFolder->setText(QDir::toNativeSeparators(chosen));
    m_editScreenshotFolder->setCursorPosition(0);
}

// Mode 1 is small and 2 is custom; every other value selects the big window. onbtnClickSave writes
// the same numbers.
void SettingsDialog::loadWindowSize()
{
    const SettingsRules::WindowSize size = SettingsRules::windowSizeFromConfig();
    if (size.mode == 1)
        m_rbSmallWindow->click();
    else if (size.mode == 2)
        m_rbCustomWindow->click();
    else
        m_rbBigWindow->click();
    // Filled in for every mode, also when the fields are hidden, because Save stores both numbers
    // regardless of the mode.
    m_editWidth->setText(QString::number(size.width));
    m_editHeight->setText(QString::number(size.height));
}

// Sets every control from the configuration, with a fallback for each value that is missing a
// usable number. It runs before the dialog is shown and again when the user backs out of the
// single-key warning. It is not purely a read: loadShortcuts may store defaults.
void SettingsDialog::loadConfig()
{
    using namespace ConfigKeys::Preference;
    bool ok = false;
    loadWindowSize();

    // An unreadable value, 0 and unknown numbers all end at automatic orientation.
    const int orientationValue = preferenceInt(Pref::orientation, &ok);
    if (ok && orientationValue == 1)
        m_rbPortrait->click();
    else if (ok && orientationValue == 2)
        m_rbLandscape->click();
    else
        m_rbAutoOrientation->click();

    const int operatorValue = preferenceInt(networkOperator, &ok);
    // Looks the stored number up among the entries' data: a stored 2 gives index 3. An unreadable
    // or unknown number gives -1, which the next line turns into the first entry.
    const int entry = ok ? m_carrierBox->findData(operatorValue, Qt::UserRole) : -1;
    m_carrierBox->setCurrentIndex(entry >= 0 ? entry : 0);

    const int sound = preferenceInt(enableSound, &ok);
    // Sound is off only for a stored 0; an unreadable value leaves it on. setChecked emits no
    // clicked, hence the direct call for the label.
    m_soundSwitch->setChecked(!ok || sound != 0);
    updateSoundLabel();

    m_editRefreshInterval->setText(QString::number(SettingsRules::refreshSecondsShown(
        RodeConfig::getInstance()->getRodeConfig(refresh_interval).toString())));

    // Unreadable counts as fast, and any number other than 0 and 1 counts as slow.
    const int syncValue = preferenceInt(sync_delay, &ok);
    if (!ok || syncValue == 0)
        m_rbSyncFast->click();
    else if (syncValue == 1)
        m_rbSyncAverage->click();
    else
        m_rbSyncSlow->click();

    const int keyboardValue = preferenceInt(keyboard, &ok);
    if (ok && keyboardValue == 1)
        m_rbVirtualKeyboard->click();
    else
        m_rbPhysicalKeyboard->click();

    // ok matters here: a failed conversion also returns 0, which would pick the virtual camera
    // instead of asking.
    const int camera = preferenceInt(rememberCamera, &ok);
    if (ok && camera == 0)
        m_rbCameraVirtual->click();
    else if (ok && camera == 1)
        m_rbCameraPhysical->click();
    else
        m_rbCameraAsk->click();

    // Any number but 0 means minimize; an unreadable value means exit.
    const int exitValue = preferenceInt(exitOption, &ok);
    if (ok && exitValue != 0)
        m_rbMinimizeOnExit->click();
    else
        m_rbExitDirectly->click();

    loadShortcuts();

    const int days = preferenceInt(leftday_warning, &ok);
    // The fallback of 5 matches what onbtnClickRestoreConfig writes.
    m_editWarningDays->setText(QString::number(ok ? days : 5));

    m_editScreenshotFolder->setText(getScreenshotFolder(QString()));
    m_editScreenshotFolder->setCursorPosition(0);
}

// Makes sure each shortcut in the range has a stored switch and key sequence. The loop needs the
// indexes from ToggleScreenKeymap to SwitchNextPhone to follow one another without gaps.
void SettingsDialog::initShortcutDefaults()
{
    ShortCutsManager *table = shortcutTable();
    table->loadShortCutsKey();
    for (int index = ShortCutsManager::ToggleScreenKeymap; index <= ShortCutsManager::SwitchNextPhone; ++index)
        fillShortcutDefault(index, true, table->getShortCutsKey(ShortCutsManager::ShortCutIndex(index)).defaultSequence);
}

// Completes a record that is only partly stored, and leaves a complete one alone. What the user
// has stored wins over the defaults: with a stored "off" and no sequence, the shortcut stays off
// and gets the default keys, and both are then saved.
void SettingsDialog::fillShortcutDefault(int index, bool enabledDefault, const QString &sequenceDefault)
{
    ShortCutsManager *table = shortcutTable();
    const auto shortcut = ShortCutsManager::ShortCutIndex(index);
    const ShortCutsKey record = table->getShortCutsKey(shortcut);
    // Without both configuration keys there is nowhere to store the record.
    if (record.enabledKey.isEmpty() || record.sequenceKey.isEmpty())
        return;
    if (record.enabledStored && record.sequenceStored)
        return;
    // The stored sequence comes first, then the caller's default, then the table's own.
    QString sequence;
    if (record.sequenceStored)
        sequence = record.sequence;
    else if (!sequenceDefault.isEmpty())
        sequence = sequenceDefault;
    else
        sequence = record.defaultSequence;
    const bool enabled = record.enabledStored ? record.enabled : enabledDefault;
    table->updateConfig(shortcut, enabled, sequence);
    table->saveConfig(shortcut);
}

// Fills the rows from the table. The defaults have to be completed first, so that the records read
// below are whole.
void SettingsDialog::loadShortcuts()
{
    initShortcutDefaults();
    ShortCutsManager *table = shortcutTable();
    for (const QList<QWidget *> &row : qAsConst(m_shortcutRows)) {
        auto *toggle = qobject_cast<RodePushButton *>(row.value(0));
        auto *field = qobject_cast<ShortCutEdit *>(row.value(2));
        if (!toggle || !field)
            continue;
        const ShortCutsKey record = table->getShortCutsKey(ShortCutsManager::ShortCutIndex(field->getIndex()));
        if (record.enabledKey.isEmpty() || record.sequenceKey.isEmpty())
            continue;
        // Clicks only on a difference, because a click always flips the switch. The click also
        // runs setRowEnabled, so a shortcut stored as off gets its label and field greyed out.
        if (toggle->isChecked() != record.enabled)
            toggle->click();
        field->setText(ShortCutEdit::complementText(record.sequence));
        // Taken from the field after the text was set, so both hold the same completed form.
        field->setPreviousText(field->text());
    }
}

bool SettingsDialog::isSingleAsciiKey(const QString &text)
{
    return SettingsRules::isSingleAsciiKey(text);
}

// Tells whether a row other than the boss key holds just one plain key. Rows that are switched off
// count as well, since only the field's text is looked at.
bool SettingsDialog::hasSingleKeyShortcut() const
{
    for (const QList<QWidget *> &row : m_shortcutRows) {
        const auto *field = qobject_cast<ShortCutEdit *>(row.value(2));
        if (field && field->getIndex() != ShortCutsManager::BossKey && isSingleAsciiKey(field->text()))
            return true;
    }
    return false;
}

QString SettingsDialog::adjustText(QString text)
{
    return SettingsRules::keySequenceText(text);
}

// Puts all rows into the table before saving and signals last, so whoever reacts to the signal
// finds the new keys in place. The field's display text goes through adjustText on its way to the
// table.
void SettingsDialog::saveShortcuts()
{
    ShortCutsManager *table = shortcutTable();
    for (const QList<QWidget *> &row : qAsConst(m_shortcutRows)) {
        const auto *toggle = qobject_cast<RodePushButton *>(row.value(0));
        const auto *field = qobject_cast<ShortCutEdit *>(row.value(2));
        if (!toggle || !field)
            continue;
        table->updateConfig(ShortCutsManager::ShortCutIndex(field->getIndex()), toggle->isChecked(),
                            adjustText(field->text()));
    }
    table->saveAllConfigs();
    emit updateShortCutKey();
}

// Shows a message with a single button and waits for it. An empty title selects the message box's
// constructor without one. The box is deleted when the function returns, although it also has a
// parent.
void SettingsDialog::warnFolder(const QString &title, const QString &text, int type)
{
    std::unique_ptr<RodeMsgBox> box(title.isEmpty() ? new RodeMsgBox(text, type, this)
                                                    : new RodeMsgBox(title, text, type, this));
    box->addButton(tr("Btn_OK"), false, false, true);
    box->exec();
    m_editScreenshotFolder->setFocus();
}

// Stores the folder only if it is named, exists and can be written to, tested in that order so
// that the message fits the first thing that is wrong. A refused folder leaves the stored one as
// it was.
void SettingsDialog::saveScreenshotFolder()
{
    const QString fieldText = m_editScreenshotFolder->text();
    if (fieldText.isEmpty()) {
        warnFolder(QString(), tr("Tips_PlsSetPathFirst"), RodeMsgBox::Information);
        return;
    }
    // The tests and the stored value both use this converted text, not the raw text of the field.
    const QString folder = SettingsRules::screenshotFolderText(fieldText);
    if (!QDir(folder).exists()) {
        warnFolder(tr("Title_Warning"), tr("Tips_SpecifiedPathNotExist"), RodeMsgBox::Warning);
        return;
    }
    if (!isDirWritable(folder)) {
        warnFolder(tr("Title_Warning"), tr("Tips_PathInvaildPlsChange"), RodeMsgBox::Warning);
        return;
    }
    writePreference(ConfigKeys::Preference::screenshot_folder, folder);
}

// Called after the configuration has been written, so that receivers who read it get the new
// values.
void SettingsDialog::postRefreshMessages()
{
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
    MessageCenter::defaultCenter()->postModuleMessage("PREV_FORCE_REFRESH", nullptr);
}

// Writes every control to the configuration and closes the dialog. The single-key question comes
// before the first write, so backing out there leaves the stored settings untouched.
void SettingsDialog::onbtnClickSave()
{
    using namespace ConfigKeys::Preference;
    if (hasSingleKeyShortcut()) {
        std::unique_ptr<RodeMsgBox> box(
            new RodeMsgBox(tr("Title_Warning"), tr("Tips_ShortCutIncludeAscII"), RodeMsgBox::Warning, parentWidget()));
        QPushButton *ok = box->addButton(tr("Btn_OK"), true, false, true);
        box->addButton(tr("Btn_Cancel"), false, false, true);
        box->exec();
        // Closing the box in any way other than OK counts as a refusal. The controls then return
        // to the stored values, which drops the edits on all pages, and the dialog stays open.
        if (box->clickedButton() != ok) {
            loadConfig();
            return;
        }
    }

    // The numbers in these choices must match the ones loadConfig and loadWindowSize test for; the
    // last one is the fallback when no other button is checked.
    writePreference(windowMode, m_rbSmallWindow->isChecked() ? 1 : m_rbCustomWindow->isChecked() ? 2 : 0);
    writePreference(defaultWidth, m_editWidth->text().toInt());
    writePreference(defaultHeight, m_editHeight->text().toInt());
    writePreference(Pref::orientation, m_rbPortrait->isChecked() ? 1 : m_rbLandscape->isChecked() ? 2 : 0);
    bool ok = false;
    const int carrier = m_carrierBox->currentData(Qt::UserRole).toInt(&ok);
    // With no entry selected there is no number to convert, and -1 stands for automatic.
    writePreference(networkOperator, ok ? carrier : -1);
    writePreference(enableSound, m_soundSwitch->isChecked() ? 1 : 0);
    const int interval = SettingsRules::refreshIntervalToSave(m_editRefreshInterval->text());
    writePreference(refresh_interval, interval);
    // The global copy is kept equal to the stored value, so running code that uses it sees the
    // change without reading the configuration.
    gRefreshInterval = interval;
    writePreference(sync_delay, m_rbSyncAverage->isChecked() ? 1 : m_rbSyncSlow->isChecked() ? 2 : 0);
    writePreference(keyboard, m_rbVirtualKeyboard->isChecked() ? 1 : 0);
    // Asking each time is stored as -1, because 0 and 1 are taken by the two cameras.
    writePreference(rememberCamera, m_rbCameraVirtual->isChecked() ? 0 : m_rbCameraPhysical->isChecked() ? 1 : -1);
    writePreference(exitOption, m_rbMinimizeOnExit->isChecked() ? 1 : 0);

    saveShortcuts();

    writePreference(leftday_warning, m_editWarningDays->text().toInt());
    saveScreenshotFolder();
    accept();
    postRefreshMessages();
}

// Resets the settings after a confirmation and keeps the dialog open. Apart from the shortcuts,
// the defaults are written straight away, so cancelling the dialog afterwards does not bring the
// old values back.
void SettingsDialog::onbtnClickRestoreConfig()
{
    using namespace ConfigKeys::Preference;
    std::unique_ptr<RodeMsgBox> box(new RodeMsgBox(tr("Tips_RestoreComfirm"), RodeMsgBox::Information, this));
    QPushButton *ok = box->addButton(tr("Btn_OK"), true, false, true);
    box->addButton(tr("Btn_Cancel"), false, false, true);
    box->exec();
    if (box->clickedButton() != ok)
        return;

    RodeConfig *config = RodeConfig::getInstance();
    // The stored size is removed before getPreferredSize is called, so the answer does not rest on
    // the user's earlier choice.
    config->removeRodeConfig(windowMode);
    config->removeRodeConfig(defaultWidth);
    config->removeRodeConfig(defaultHeight);
    int mode = -1;
    int width = 0;
    int height = 0;
    getPreferredSize(mode, width, height);
    // Unlike in loadWindowSize, any mode other than 0 and 1 selects custom here, including the
    // initial -1 if it is left unchanged.
    if (mode == 0)
        m_rbBigWindow->click();
    else if (mode == 1)
        m_rbSmallWindow->click();
    else
        m_rbCustomWindow->click();
    m_editWidth->setText(QString::number(width));
    m_editHeight->setText(QString::number(height));

    // From here on each control is set together with its key, and the pairs have to agree with the
    // numbers loadConfig understands.
    m_rbAutoOrientation->click();
    writePreference(Pref::orientation, 0);
    m_carrierBox->setCurrentIndex(0);
    writePreference(networkOperator, -1);
    m_soundSwitch->setChecked(true);
    updateSoundLabel();
    writePreference(enableSound, 1);
    m_editRefreshInterval->setText(QStringLiteral("30"));
    // The same interval as the 30 in the field, in the unit the configuration uses.
    writePreference(refresh_interval, 30000);
    m_rbSyncFast->click();
    writePreference(sync_delay, 0);
    m_rbPhysicalKeyboard->click();
    writePreference(keyboard, 0);
    m_rbCameraAsk->click();
    writePreference(rememberCamera, -1);
    m_rbExitDirectly->click();
    writePreference(exitOption, 0);

    ShortCutsManager *table = shortcutTable();
    for (const QList<QWidget *> &row : qAsConst(m_shortcutRows)) {
        auto *toggle = qobject_cast<RodePushButton *>(row.value(0));
        auto *field = qobject_cast<ShortCutEdit *>(row.value(2));
        if (!toggle || !field)
            continue;
        // Only rows that are off are clicked; a click on one that is on would switch it off. The
        // click also enables the label and field again.
        if (!toggle->isChecked())
            toggle->click();
        // Changes the field only. The table receives the default keys when the user saves.
        field->setText(table->getShortCutsKey(ShortCutsManager::ShortCutIndex(field->getIndex())).defaultSequence);
    }

    m_editWarningDays->setText(QStringLiteral("5"));
    writePreference(leftday_warning, 5);

    // The default folder lies in the application's data folder and ends with a slash; field and
    // configuration get the same text.
    const QString folder = AppFolder::dataFilePath(QStringLiteral("Screenshot")) + QLatin1Char('/');
    m_editScreenshotFolder->setText(folder);
    writePreference(screenshot_folder, folder);

    postRefreshMessages();
}
