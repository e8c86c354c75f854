/*
 * Builds a MainWindow for each test function in a temporary app folder, with a fake platform and a
 * scale of 1.5, then reads its child widgets, actions, timers and script shortcuts. Widgets are
 * found by object name, and sizes are compared in pixels after scaling. The scale is a global, so
 * init() sets it before the info and the window are made, and cleanup() puts it back. Timer waits
 * are cut short by emitting the timeout by hand.
 */
#include "FakeScriptStorage.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSwitch.h"
#include "mainwindow/WindowStates.h"
#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/WindowToolbar.h"
#include "scripts/ScriptFilesManager.h"
#include "toolbar/TipToolButton.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

// The window's object tree as it stands right after construction.
class TestMainWindowStructure : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toolbarButtonsFollowTheScale();
    void actionsCarryTipsAndStatus();
    void panelsShareTheirStyleNames();
    void timersAndInitialState();
    void scriptListRebuildsShortcuts();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<MainWindow> m_window;
    double m_previousScale = 1.0;
};

void TestMainWindowStructure::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_previousScale = gScale;
    gScale = 1.5;
    m_info = std::make_unique<VMInfo>("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
    m_window = std::make_unique<MainWindow>(nullptr);
}

void TestMainWindowStructure::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so the scale does not leak into the next
    // one. The window goes first, ahead of the info, platform and folder that were set up before
    // it: the reverse of init().
    m_window.reset();
    m_info.reset();
    gScale = m_previousScale;
    m_platform.reset();
    m_folder.reset();
}

void TestMainWindowStructure::toolbarButtonsFollowTheScale()
{
    // At scale 1.5, 63 is 42 * 1.5 and 78 is 52 * 1.5; another scale in init() means new numbers
    // here and below.
    QCOMPARE(m_info->toolbarSize, 63);
    QCOMPARE(m_info->buttonSize, 78);
    auto *bar = m_window->findChild<RodeToolBar *>(QStringLiteral("shapeToolBar"));
    QVERIFY(bar);
    QCOMPARE(bar->width(), 63);
    QCOMPARE(bar->orientation(), Qt::Vertical);
    QCOMPARE(toolbarButtonCount(), 26);
    // Every button exists; the toolbar places only the configured ones.
    for (int i = 0; i < 26; ++i) {
        const QString name = QLatin1String(toolbarButtonSpecs()[i].objectName);
        auto *action = qobject_cast<QWidgetAction *>(m_window->toolbar()->toolbarAction(name));
        QVERIFY2(action, qPrintable(name));
        auto *button = qobject_cast<TipToolButton *>(action->defaultWidget());
        QVERIFY2(button, qPrintable(name));
        // Indexes 23, 24 and 25 are the icon-only keys, 55 high instead of 78; a spec inserted
        // before them shifts this boundary.
        const bool systemKey = i >= 23;
        QCOMPARE(button->size(), QSize(63, systemKey ? 55 : 78));
        QCOMPARE(button->isIconOnly(), systemKey);
    }
    auto *empty = m_window->findChild<QToolBar *>(QStringLiteral("emptyToolBar"));
    QVERIFY(empty && empty->toolTip() == QStringLiteral("ToolTip_ShowToolbar"));
}

void TestMainWindowStructure::actionsCarryTipsAndStatus()
{
    QAction *back = m_window->toolbar()->toolbarAction(QStringLiteral("actionBack"));
    QCOMPARE(back->property("tips").toStringList(), (QStringList{"ToolTip_Back", "", ""}));
    QAction *keymap = m_window->toolbar()->toolbarAction(QStringLiteral("actionKeymap"));
    QCOMPARE(keymap->property("tips").toStringList(),
             (QStringList{"ToolTip_KeyMapping", "ToolTip_KeyMappingContent", "ToolBtn_KeyMapping"}));

    // Only some buttons hand their state to their actions.
    const QMap<QString, QString> copied{{"actionScreenshot", "0"}, {"actionRoot", "unlock"}, {"actionGMS", "close"},
                                        {"actionXPose", "close"}, {"actionAudioS2M", "close"}};
    for (auto it = copied.cbegin(); it != copied.cend(); ++it)
        QCOMPARE(m_window->toolbar()->toolbarAction(it.key())->property("status").toString(), it.value());
    // An unset property gives an invalid QVariant, which tells no status at all from an empty one.
    // The fullscreen button itself does have a status, checked below.
    QVERIFY(!m_window->toolbar()->toolbarAction(QStringLiteral("actionFullscreen"))->property("status").isValid());
    QVERIFY(!keymap->property("status").isValid());
    auto *fullscreen = m_window->findChild<TipToolButton *>(QStringLiteral("actionFullscreen"));
    QCOMPARE(fullscreen->property("status").toString(), QStringLiteral("normal"));
    QCOMPARE(fullscreen->tipText(), (QStringList{"ToolTip_SwitchFullScreen", ""}));
}

void TestMainWindowStructure::panelsShareTheirStyleNames()
{
    // Two panels share one object name, so findChildren() is needed to count them; findChild()
    // would return just one.
    const QList<QWidget *> panels = m_window->findChildren<QWidget *>(QStringLiteral("ReconnectWindow"));
    QCOMPARE(panels.size(), 2);
    QCOMPARE(m_window->findChildren<QLabel *>(QStringLiteral("ReconnectLabel")).size(), 2);
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("ReconnectButton"));
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(144, 45));
    // isHidden() rather than isVisible(): a child of a window not yet shown is not visible anyway,
    // while isHidden() tells that the panel itself was hidden.
    QVERIFY(button->parentWidget()->isHidden());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("RenderWindow")));
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("RenderWindowContainer")));

    auto *dot = m_window->findChild<QLabel *>(QStringLiteral("expandNewFeature"));
    QVERIFY(dot && dot->isHidden());
    QCOMPARE(dot->parentWidget()->objectName(), QStringLiteral("actionExpandRode"));
    // Relative to the 63 wide button: 63 - 9 - 9 = 45, so the 9 wide dot leaves 9 to the right
    // edge and 9 above.
    QCOMPARE(dot->geometry(), QRect(63 - 9 - 9, 9, 9, 9));
}

void TestMainWindowStructure::timersAndInitialState()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_window->windowSwitch()->firstFrameTimer()->interval(), 10000);
    QVERIFY(m_window->windowSwitch()->firstFrameTimer()->isSingleShot());
    QCOMPARE(m_window->windowSwitch()->switchTimer()->interval(), 3000);
    QVERIFY(m_window->windowSwitch()->switchTimer()->isSingleShot());
    // These are two corners, not a corner and a size: the width is -3 - (-1) + 1 = -1, an invalid
    // rectangle that also differs from a default QRect().
    QCOMPARE(m_window->windowStates()->savedWindowRect(), QRect(QPoint(-1, -1), QPoint(-3, -3)));
    QCOMPARE(m_window->toolbar()->toolbarHideDelay(), 1500);
    QVERIFY(phoneImeOurs);

    // The wait for the first frame ends with a word, not as if a frame had come.
    QVERIFY(!m_window->firstFrameShown());
    // Emitting timeout runs the connected slots now instead of after 10 seconds; {} fills the
    // signal's private argument, whose type cannot be named here.
    emit m_window->windowSwitch()->firstFrameTimer()->timeout({});
    QVERIFY(!m_window->firstFrameShown());

    m_window->windowSwitch()->setSwitchEnabled(false);
    QVERIFY(!m_window->toolbar()->toolbarAction(QStringLiteral("actionNextDevice"))->isEnabled());
    emit m_window->windowSwitch()->switchTimer()->timeout({});
    QVERIFY(m_window->toolbar()->toolbarAction(QStringLiteral("actionNextDevice"))->isEnabled());
    QVERIFY(m_window->toolbar()->toolbarAction(QStringLiteral("actionPrevDevice"))->isEnabled());
}

void TestMainWindowStructure::scriptListRebuildsShortcuts()
{
    // A script with a hot key in its settings gets one on this window at every list load.
    QDir().mkpath(QStringLiteral("scripts"));
    {
        // The scope matters: the QSettings destructor writes info.ini, so the file is on disk
        // before the list is loaded.
        QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("a.mir/shortcutKey"), QStringLiteral("Ctrl+F9"));
    }
    auto storage = std::make_shared<FakeScriptStorage>();
    storage->setList("a.mir###1###1\nb.mir###1###1\n");
    ScriptFilesManager *scripts = ScriptFilesManager::getInstance();
    scripts->setStorage(storage);
    scripts->loadFilesInfo(false);
    const QMap<QString, QShortcut *> keys = scripts->shortcutMap();
    // The manager is shared through getInstance() and outlives this test. Its storage is reset
    // before the comparisons because a failing QCOMPARE returns at once and would skip the reset.
    scripts->setStorage(nullptr);
    QCOMPARE(keys.keys(), QStringList{"a.mir"});
    QCOMPARE(keys.first()->parent(), m_window.get());
    QCOMPARE(keys.first()->key(), QKeySequence(QStringLiteral("Ctrl+F9")));
}

// Widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestMainWindowStructure)
#include "tst_mainwindowstructure.moc"
