#include "DesktopPointer.h"
#include "FakeCursorController.h"
#include "FakeSystemPlatform.h"
#include "FakeWindowStacking.h"
#include "TempAppFolder.h"
#include "common/CursorClip.h"
#include "common/SynchronizerManager.h"
#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/TipsWidget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"
#include "mainwindow/WindowStates.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeToolBar.h"

#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QCursor>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The window's states beside its size: full screen and back, maximize, the
// console's save order, reconnect requests, stay on top and the title.
class TestWindowState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullScreenAndBack();
    void toolbarButtonsTurnAndGoFullScreen();
    void userHiddenToolbarStaysHidden();
    void fullScreenToolbarFollowsThePointer();
    void fullScreenToolbarStaysUnderThePointer();
    void fullScreenStripLooksLikeTheToolbar();
    void fixedSizeRefusesMaximize();
    void maximizeButtonShowsWhatItWouldDo();
    void consoleSaveOrderWritesTheSetting();
    void reconnectRequests_data();
    void reconnectRequests();
    void stayOnTopToggles();
    void titleMarksTheSyncSource();
    void clipFollowsTheContentArea();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<FakeWindowStacking> m_stacking;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<MainWindow> m_window;
    double m_previousScale = 1.0;
};

void TestWindowState::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_stacking = std::make_unique<FakeWindowStacking>();
    m_previousScale = gScale;
    gScale = 1.0;
    m_info = std::make_unique<VMInfo>("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
    m_info->phoneWidth = 720;
    m_info->phoneHeight = 1280;
    m_info->sizeFactor = 0.25;
    m_window = std::make_unique<MainWindow>(nullptr);
    m_window->initialize();
    m_window->adjustWindowGeometry(1);
    m_window->showNormalWindow();
}

void TestWindowState::cleanup()
{
    m_window.reset();
    m_info.reset();
    m_stacking.reset();
    m_platform.reset();
    m_folder.reset();
    gScale = m_previousScale;
}

void TestWindowState::fullScreenAndBack()
{
    const QSize windowed = m_window->size();
    m_window->clickFullscreen();
    QVERIFY(m_window->isFullSrc());
    QVERIFY(m_info->maximized);
    QVERIFY(m_window->tipsWidget());
    QVERIFY(m_window->tipsWidget()->isShowingTip());
    // Without texts installed the key stands for the text.
    QVERIFY(m_window->tipsWidget()->lastMessage().startsWith(QLatin1String("Tips_ClickSomeKeyToSwitchFullScreenMode")));
    // A console order in full screen changes nothing.
    QCOMPARE(m_window->scaleWindowAndMove(400, 600, 0, 0), 0);

    m_window->clickFullscreen();
    QVERIFY(!m_window->isFullSrc());
    QVERIFY(!m_info->maximized);
    QTRY_COMPARE(m_window->size(), windowed);
    QVERIFY(m_window->toolbar()->shapeToolBar()->isVisibleTo(m_window.get()));
}

void TestWindowState::toolbarButtonsTurnAndGoFullScreen()
{
    // The toolbar shows only what the height leaves room for: put these two
    // first and make the window tall enough for them on either side.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, QStringLiteral("5,0"));
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, QString());
    m_window->toolbar()->loadToolbarItems(false);
    m_info->sizeFactor = 0.6;
    m_window->adjustWindowGeometry(1);
    auto *rotate = m_window->toolbar()->shapeToolBar()->findChild<QToolButton *>(QStringLiteral("actionRotation"));
    auto *full = m_window->toolbar()->shapeToolBar()->findChild<QToolButton *>(QStringLiteral("actionFullscreen"));
    QVERIFY(rotate && full);
    rotate->click();
    QCOMPARE(m_info->orientation, 90.0f);
    QVERIFY(m_window->width() > m_window->height());
    full->click();
    QVERIFY(m_window->isFullSrc());
    QCOMPARE(full->property("status").toString(), QStringLiteral("max"));
    full->click();
    QVERIFY(!m_window->isFullSrc());
    QCOMPARE(full->property("status").toString(), QStringLiteral("normal"));
}

void TestWindowState::userHiddenToolbarStaysHidden()
{
    const int withToolbar = m_window->width();
    m_window->onToolbarButtonClicked();
    QVERIFY(m_window->isToolbarHidden());
    QCOMPARE(m_window->width(), withToolbar - m_info->toolbarSize);
    m_window->clickFullscreen();
    m_window->clickFullscreen();
    QVERIFY(!m_window->toolbar()->shapeToolBar()->isVisibleTo(m_window.get()));
    QCOMPARE(m_window->width(), withToolbar - m_info->toolbarSize);
}

// In full screen the toolbar slides away; the pointer at the right edge
// brings a strip, a press on it the toolbar, and the pointer near the toolbar
// keeps it while far from it lets it go.
void TestWindowState::fullScreenToolbarFollowsThePointer()
{
    WindowToolbar *bar = m_window->toolbar();
    const auto moveTo = [this](int fromRight) {
        const QPoint at(m_window->width() - fromRight, m_window->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, m_window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &move);
    };
    m_window->clickFullscreen();
    QVERIFY(m_window->isFullSrc());
    m_window->timerHideToolbar();
    QTRY_VERIFY(bar->shapeToolBar()->isHidden());
    QVERIFY(bar->emptyToolBar()->isHidden());

    moveTo(m_window->width() / 2);
    QVERIFY(bar->emptyToolBar()->isHidden());
    moveTo(1);
    QVERIFY(!bar->emptyToolBar()->isHidden());
    QTRY_VERIFY(bar->emptyToolBar()->width() > 0 && bar->emptyToolBar()->geometry().right() >= m_window->width() - 20);
    // The press lands on the strip and reaches the window as a real one does.
    QTest::mouseClick(bar->emptyToolBar(), Qt::LeftButton, Qt::NoModifier, bar->emptyToolBar()->rect().center());
    QVERIFY(!bar->shapeToolBar()->isHidden());
    QVERIFY(bar->emptyToolBar()->isHidden());

    bar->hideTimer()->stop();
    moveTo(4 * m_info->toolbarSize);
    QVERIFY(bar->hideTimer()->isActive());
    moveTo(m_info->toolbarSize);
    QVERIFY(!bar->hideTimer()->isActive());
}

// The strip that brings the toolbar back in full screen wears the toolbar's
// colour under the theme, not the desktop's plain one.
void TestWindowState::fullScreenStripLooksLikeTheToolbar()
{
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    WindowToolbar *bar = m_window->toolbar();
    // The toolbar's own colour, where it has no button.
    const QImage toolbar = bar->shapeToolBar()->grab().toImage();
    const QColor side = toolbar.pixelColor(1, toolbar.height() - 2);
    QVERIFY(side != QColor(Qt::white));

    // Away from where the toolbar slides out, or it stays.
    QCursor::setPos(m_window->mapToGlobal(m_window->rect().center()));
    m_window->clickFullscreen();
    m_window->timerHideToolbar();
    QTRY_VERIFY(bar->shapeToolBar()->isHidden());
    const QPoint edge(m_window->width() - 1, m_window->height() / 2);
    QMouseEvent move(QEvent::MouseMove, edge, m_window->mapToGlobal(edge), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QTRY_VERIFY(!bar->emptyToolBar()->isHidden() && bar->emptyToolBar()->width() > 0);
    const QImage strip = bar->emptyToolBar()->grab().toImage();
    for (const QPoint &at : {QPoint(0, 1), QPoint(strip.width() - 1, strip.height() - 2), QPoint(strip.width() / 2, 2)})
        QCOMPARE(strip.pixelColor(at), side);

    // Out of full screen the toolbar is back, and the strip goes with the full screen.
    m_window->clickFullscreen();
    QVERIFY(!m_window->isFullSrc());
    QVERIFY(!bar->shapeToolBar()->isHidden());
    QVERIFY(bar->emptyToolBar()->isHidden());
}

// The pointer over the toolbar is the toolbar's, not the window's: through
// the window system, as the desktop delivers it, the toolbar stays while the
// pointer rests on it or moves along it, and its buttons can be clicked.
void TestWindowState::fullScreenToolbarStaysUnderThePointer()
{
    WindowToolbar *bar = m_window->toolbar();
    // The desktop's pointer moves, and the window under it hears of it.
    const auto moveOver = [](QWidget *widget, QPoint local) { QCursor::setPos(widget->mapToGlobal(local)); };
    const auto clickOn = [](QWidget *widget) {
        const DesktopPointerTarget target = desktopPointerAt(widget, widget->rect().center());
        QTest::mouseClick(target.window, Qt::LeftButton, Qt::NoModifier, target.at);
    };
    m_window->clickFullscreen();
    QVERIFY(m_window->isFullSrc());
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->timerHideToolbar();
    QTRY_VERIFY(bar->shapeToolBar()->isHidden());
    moveOver(m_window.get(), QPoint(m_window->width() / 2, m_window->height() / 2));
    moveOver(m_window.get(), QPoint(m_window->width() - 1, m_window->height() / 2));
    QTRY_VERIFY(!bar->emptyToolBar()->isHidden() && bar->emptyToolBar()->width() > 0);
    clickOn(bar->emptyToolBar());
    QTRY_VERIFY(!bar->shapeToolBar()->isHidden());
    RodeToolBar *toolbar = bar->shapeToolBar();
    auto *full = toolbar->findChild<QToolButton *>(QStringLiteral("actionFullscreen"));
    QVERIFY(full);
    QTRY_VERIFY(full->isVisible() && toolbar->mapTo(m_window.get(), QPoint(0, 0)).x() < m_window->width());

    // Along the bar, over its buttons and the room below them: wherever the
    // pointer rests on it when the hide delay has passed, the bar stays.
    const auto delayPasses = [this, bar] {
        m_window->timerHideToolbar();
        return bar->animation()->state() != QAbstractAnimation::Running && !bar->shapeToolBar()->isHidden();
    };
    for (QAction *action : toolbar->actions()) {
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        if (!button || !button->isVisible())
            continue;
        moveOver(button, button->rect().center());
        QVERIFY2(delayPasses(), qPrintable(button->objectName()));
    }
    moveOver(toolbar, QPoint(toolbar->width() / 2, toolbar->height() - 2));
    QVERIFY(delayPasses());
    moveOver(full, full->rect().center());
    QVERIFY(delayPasses());

    clickOn(full);
    QVERIFY(!m_window->isFullSrc());
}

void TestWindowState::fixedSizeRefusesMaximize()
{
    const QSize before = m_window->size();
    m_window->clickSetDisableWindowResize(true);
    QVERIFY(CustomConfig::getInstance()->value(QStringLiteral("disable_resize"), false).toBool());
    m_window->slotShowMaxRestore();
    QCOMPARE(m_window->size(), before);
    QVERIFY(!m_window->isMaximized());
}

void TestWindowState::maximizeButtonShowsWhatItWouldDo()
{
    // The frame's own maximize button of the same name stays hidden: the one
    // the user sees is the title bar's.
    QToolButton *shown = nullptr;
    for (QToolButton *button : m_window->findChildren<QToolButton *>(QStringLiteral("maximize-button"))) {
        if (button->isVisibleTo(m_window.get()))
            shown = button;
    }
    QVERIFY(shown);
    QCOMPARE(shown->property("status").toString(), QStringLiteral("maximize"));
    shown->click();
    QVERIFY(m_window->isMaximized());
    QCOMPARE(shown->property("status").toString(), QStringLiteral("restore"));
    shown->click();
    QVERIFY(!m_window->isMaximized());
    QCOMPARE(shown->property("status").toString(), QStringLiteral("maximize"));
    shown->click();
    // Full screen from the maximized window, then back to a normal window.
    m_window->clickFullscreen();
    m_window->clickFullscreen();
    QVERIFY(!m_window->isFullSrc());
    QCOMPARE(shown->property("status").toString(), m_window->isMaximized() ? QStringLiteral("restore")
                                                                            : QStringLiteral("maximize"));
}

void TestWindowState::consoleSaveOrderWritesTheSetting()
{
    CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), false);
    m_window->setSaveWindowPos();
    QVERIFY(CustomConfig::getInstance()->value(QStringLiteral("save_window_size"), false).toBool());
}

void TestWindowState::reconnectRequests_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("socketType");
    QTest::newRow("one channel") << QVariant(7) << 7;
    QTest::newRow("out of range: all") << QVariant(25) << 19;
    QTest::newRow("negative: all") << QVariant(-1) << 19;
    QTest::newRow("not a number: all") << QVariant(QStringLiteral("x")) << 19;
}

void TestWindowState::reconnectRequests()
{
    QFETCH(QVariant, value);
    QFETCH(int, socketType);
    // Only the number asked for is looked at here; restarting has its own test.
    disconnect(m_window.get(), &MainWindow::sigRestartService, nullptr, nullptr);
    QSignalSpy restarts(m_window.get(), &MainWindow::sigRestartService);
    m_window->socketReconnect(&value);
    QCOMPARE(restarts.size(), 1);
    QCOMPARE(restarts.first().first().toInt(), socketType);
}

void TestWindowState::stayOnTopToggles()
{
    m_window->setStayOnTop();
    QVERIFY(m_window->windowStates()->isStayOnTop());
    QVERIFY(m_stacking->topMost.contains(m_window.get()));
    m_window->setStayOnTop();
    QVERIFY(!m_stacking->topMost.contains(m_window.get()));
}

void TestWindowState::titleMarksTheSyncSource()
{
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const QString previous = sync->name();
    sync->setName(QStringLiteral("a1b2c3d4"));
    m_window->onUpdateSwitchButtonStatus();
    QVERIFY2(m_window->titleText().endsWith(QLatin1String(" - (Lb_IsSyncing)")), qPrintable(m_window->titleText()));
    sync->setName(QStringLiteral("e5f6a7b8"));
    m_window->onUpdateSwitchButtonStatus();
    QVERIFY(!m_window->titleText().contains(QLatin1String(" - (")));
    sync->setName(previous);
}

void TestWindowState::clipFollowsTheContentArea()
{
    FakeCursorController cursor;
    setCursorClipReason(ClipReasonShot, true);
    QVERIFY(cursor.confined);
    QCOMPARE(cursor.area, m_window->windowStates()->cursorClipArea());
    // The toolbar beside the picture is no place for the pointer; hidden, the
    // content is the picture alone.
    QCOMPARE(cursor.area.width(), 180);
    m_window->onToolbarButtonClicked();
    m_window->refreshCursorClip(true, false);
    QCOMPARE(cursor.area.width(), 180);
    QCOMPARE(cursor.areas.size(), 2);
    m_window->refreshCursorClip(false, true);
    QVERIFY(!cursor.confined);
}

QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
