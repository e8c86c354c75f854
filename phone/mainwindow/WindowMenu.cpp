// The window menu under the title bar's menu button.
#include "mainwindow/WindowMenu.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"

#include "common/SynchronizerManager.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "startup/SingleApplication.h"
#include "widgets/RodeTitleWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The height is cut to whole pixels, 36 × 1.25 giving 45, and fixed here; a later change of gScale
// does not reach the label.
QLabel *menuLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("secondary_menuitem"));
    label->setFixedHeight(int(36 * gScale));
    return label;
}

QWidgetAction *labelRow(const QString &text, QWidget *owner)
{
    auto *row = new QWidgetAction(owner);
    // The action takes ownership of the label, so the label goes when the action does.
    row->setDefaultWidget(menuLabel(text, owner));
    return row;
}

// A label with a button at the row's right end.
QWidgetAction *buttonRow(QLabel *label, QPushButton *button, QWidget *owner)
{
    auto *row = new QWidget(owner);
    // Label and button may arrive without a parent, as those from createWindowMenuActions do; the
    // row takes them over and deletes them with itself.
    label->setParent(row);
    button->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    // The stretching spacer pushes the button to the right end and asks for a gap of 10 × scale
    // between the two.
    layout->addItem(new QSpacerItem(int(10 * gScale), 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    layout->addWidget(button);
    layout->addSpacing(int(5 * gScale));
    auto *action = new QWidgetAction(owner);
    action->setDefaultWidget(row);
    return action;
}

// Serves both kinds of row: in a labelRow the default widget is the label itself, in a buttonRow
// the label is a child of it. A row not made yet is skipped.
void setRowText(QWidgetAction *row, const QString &text)
{
    if (!row)
        return;
    QWidget *widget = row->defaultWidget();
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label && widget)
        label = widget->findChild<QLabel *>();
    if (label)
        label->setText(text);
}

} // namespace

WindowMenu::WindowMenu(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// The toolbar's registry is how the action is found again: buildWindowMenu asks for it by this
// object name, so a name changed here must change there too. The text key is looked up among
// MainWindow's translations.
QAction *WindowMenu::addWindowAction(const char *objectName, const char *textKey, bool checkable)
{
    auto *action = new QAction(MainWindow::tr(textKey), m_window);
    action->setObjectName(QLatin1String(objectName));
    action->setCheckable(checkable);
    m_window->toolbar()->registerAction(action);
    return action;
}

// Makes the actions, rows and submenu once, with the window as owner. It must run before
// buildWindowMenu, showAdbPort and setAdbSwitchQuietly, which use them without a test.
void WindowMenu::createWindowMenuActions()
{
    MainWindow *window = m_window;
    const double s = gScale;
    QAction *savePos = addWindowAction("actionSaveWindowPos", "Action_SaveWindowPos", true);
    QAction *mousePos = addWindowAction("actionShowMousePos", "Action_DisplayMousePos", true);
    QAction *arrange = addWindowAction("actionWindowArrangement", "Action_WindowArrangement", false);
    // Starts unchecked at every start: the window opens resizable.
    QAction *fixedSize = addWindowAction("actionDisableWindowResize", "Action_WindowSizeFixed", true);
    connect(savePos, &QAction::triggered, window, &MainWindow::clickSaveWindowPos);
    connect(mousePos, &QAction::triggered, window, &MainWindow::clickShowMousePos);
    connect(arrange, &QAction::triggered, window, &MainWindow::clickWindowArrangement);
    connect(fixedSize, &QAction::triggered, window, &MainWindow::clickSetDisableWindowResize);

    m_windowSettingMenu = new QMenu(MainWindow::tr("Action_WindowSetting"), window);
    m_windowSettingMenu->setObjectName(QStringLiteral("secondary_menu"));
    m_windowSettingMenu->addAction(mousePos);
    m_windowSettingMenu->addAction(savePos);
    m_windowSettingMenu->addAction(fixedSize);
    m_windowSettingMenu->addAction(arrange);

    // Without the application object the uuid comes from getVmUuid, while name tag and module tag
    // stay empty.
    const SingleApplication *app = SingleApplication::instance();
    const QString nametag = app ? app->nametag : QString();
    const QString uuid = app ? app->uuid : getVmUuid();
    const QString moduleTag = app ? app->moduleTag : QString();
    m_deviceNameRow = labelRow(MainWindow::tr("Lb_DeviceName") + nametag, window);
    auto *copy = new QPushButton;
    copy->setObjectName(QStringLiteral("menuitem_copyuuid"));
    copy->setFixedSize(int(12 * s), int(12 * s));
    m_deviceIdRow = buttonRow(menuLabel(MainWindow::tr("Lb_DeviceID") + uuid, nullptr), copy, window);
    m_moduleTagRow = labelRow(MainWindow::tr("Lb_ModuleTag") + moduleTag, window);

    m_adbLabel = menuLabel(MainWindow::tr("Lb_AdbConnect"), nullptr);
    m_adbSwitch = new QPushButton;
    m_adbSwitch->setObjectName(QStringLiteral("Rode_Switch"));
    m_adbSwitch->setCheckable(true);
    m_adbSwitch->setChecked(false);
    m_adbSwitch->setFixedSize(int(30 * s), int(14 * s));
    m_adbRow = buttonRow(m_adbLabel, m_adbSwitch, window);
    // Copies the uuid as it is at the click, not the text shown in the row.
    connect(copy, &QPushButton::clicked, window, [] { QApplication::clipboard()->setText(getVmUuid()); });
    // toggled also fires when code changes the switch, not only on a click. Code that merely shows
    // a state therefore blocks the signal, or switchAdb would run.
    connect(m_adbSwitch, &QPushButton::toggled, window, &MainWindow::switchAdb);

    QAction *restart = addWindowAction("actionRestart", "Action_Restart", false);
    QAction *restore = addWindowAction("actionRestore", "Action_Restore", false);
    QAction *motherboard = addWindowAction("actionChangeMotherboard", "Action_ChangeMotherBoard", false);
    QAction *upgrade = addWindowAction("actionUpgrade", "Action_Upgrade", false);
    QAction *renewal = addWindowAction("actionRenewal", "Action_Renewal", false);
    // Hidden when the synchronizer's name is this phone's uuid. Decided once here;
    // refreshPhoneRows does not look again.
    motherboard->setVisible(SynchronizerManager::getInstance()->name() != getVmUuid());
    connect(restart, &QAction::triggered, window, &MainWindow::clickNormalRestart);
    connect(restore, &QAction::triggered, window, &MainWindow::clickRestore);
    connect(motherboard, &QAction::triggered, window, &MainWindow::clickChangeMotherboard);
    connect(upgrade, &QAction::triggered, window, &MainWindow::clickUpgrade);
    connect(renewal, &QAction::triggered, window, &MainWindow::clickRenewal);

    CustomConfig *settings = CustomConfig::getInstance();
    // setChecked does not emit triggered, so restoring the saved marks does not run the click
    // handlers. A missing setting gives an invalid QVariant, which reads as false.
    savePos->setChecked(settings->value(QStringLiteral("save_window_size"), QVariant()).toBool());
    mousePos->setChecked(settings->value(QStringLiteral("show_mouse_pos"), QVariant()).toBool());
}

// The menu has no parent, so the caller has to delete it. Actions and submenu belong to the window
// and outlive it, ready for the next menu. The rows hold one widget each, which Qt can show in
// only one menu at a time.
QMenu *WindowMenu::buildWindowMenu()
{
    auto *menu = new QMenu;
    menu->setMinimumWidth(int(150 * gScale));
    menu->addMenu(m_windowSettingMenu);
    menu->addSeparator();
    menu->addAction(m_deviceIdRow);
    menu->addAction(m_deviceNameRow);
    menu->addAction(m_moduleTagRow);
    menu->addSeparator();
    menu->addAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionRestart")));
    menu->addAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionRestore")));
    menu->addAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionChangeMotherboard")));
    menu->addSeparator();
    const SingleApplication *app = SingleApplication::instance();
    // Without the application object the entry is offered; it is left out only when canUpgrade is
    // false.
    if (!app || app->canUpgrade)
        menu->addAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionUpgrade")));
    menu->addAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionRenewal")));
    menu->addSeparator();
    menu->addAction(m_adbRow);
    return menu;
}

QPoint WindowMenu::windowMenuPosition(QMenu *menu) const
{
    auto *button = m_window->titleBar()->findChild<QToolButton *>(QStringLiteral("menu-button"));
    // Without the button the menu opens at the window's top-left corner.
    if (!button)
        return m_window->mapToGlobal(QPoint());
    const QRect at = button->geometry();
    // The restore entry is in every menu built here, so its width stands for the menu's.
    const int entryWidth = menu->actionGeometry(m_window->toolbar()->toolbarAction(QStringLiteral("actionRestore"))).width();
    // Lines the entry's right end up with the button's: a right edge of 300 and an entry of 150
    // give x = 149. QRect's bottom is the button's last row of pixels, so + 1 is the first row
    // under it.
    const QPoint inTitle(at.right() - entryWidth - 1, at.bottom() + 1);
    // The button's geometry is relative to its parent, so the parent does the mapping.
    return button->parentWidget()->mapToGlobal(inTitle);
}

// Follows a change of phone: the rows were filled once at creation, and the texts are put together
// again from the same sources.
void WindowMenu::refreshPhoneRows()
{
    const SingleApplication *app = SingleApplication::instance();
    setRowText(m_deviceNameRow, MainWindow::tr("Lb_DeviceName") + (app ? app->nametag : QString()));
    setRowText(m_deviceIdRow, MainWindow::tr("Lb_DeviceID") + (app ? app->uuid : getVmUuid()));
    setRowText(m_moduleTagRow, MainWindow::tr("Lb_ModuleTag") + (app ? app->moduleTag : QString()));
}

void WindowMenu::showAdbPort(int port, bool quietly)
{
    // A blocker given null does nothing, so without quietly a real change of the switch reaches
    // switchAdb. With it the signal stays blocked until the method returns.
    const QSignalBlocker quiet(quietly ? m_adbSwitch : nullptr);
    // A port below 1 means no connection: the switch goes off and the label loses its port number.
    if (port < 1) {
        m_adbSwitch->setChecked(false);
        m_adbLabel->setText(MainWindow::tr("Lb_AdbConnect"));
    } else {
        m_adbSwitch->setChecked(true);
        m_adbLabel->setText(MainWindow::tr("Lb_AdbConnectPort").arg(port));
    }
}

// Moves only the switch; the label keeps its text, port included, until showAdbPort is called.
void WindowMenu::setAdbSwitchQuietly(bool on)
{
    const QSignalBlocker quiet(m_adbSwitch);
    m_adbSwitch->setChecked(on);
}
