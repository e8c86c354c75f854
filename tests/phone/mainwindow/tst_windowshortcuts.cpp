/*
 * Builds real main windows over a fixture and checks which key each window shortcut carries, when
 * it is enabled and what it sets off. Tests that look at startup write their settings first and
 * then call makeWindow(), while the live-change test writes them afterwards and sends the
 * console's order. Most checks read the QShortcut objects or emit activated() directly, so they
 * need no keyboard focus; the last test sends a key press to another window instead. Settings, the
 * shortcut table and the recorder's status are reached through shared instances, so init() and
 * cleanup() put the table and the status back.
 */
#include "PhoneWindowFixture.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSwitch.h"
#include "mainwindow/WindowShortcuts.h"
#include "mainwindow/WindowShortcutKeys.h"
#include "scripts/InputRecord.h"
#include "shortcuts/ShortCutsManager.h"
#include "startup/ConsolePushTarget.h"

#include <QDir>
#include <QSettings>
#include <QShortcut>
#include <QtTest>

#include <memory>

// Receives the console's orders; consoleChangeAppliesLive() calls updateShortcut() on it.
ConsolePushTarget *windowPushTarget();

// The window's shortcuts: keys from the shortcut table, "Esc" given up to a
// program or script shortcut, window shortcuts switched off for mapped keys,
// the console's changes applied live, the phone-switch guard.
class TestWindowShortcuts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row too, so every row starts with its own
    // fixture.
    void init();
    void cleanup();
    void keysFollowTheTable_data();
    void keysFollowTheTable();
    void escapeGivenUpWhenTaken_data();
    void escapeGivenUpWhenTaken();
    void mappedKeysSuspendWindowShortcuts();
    void mappedEscapeInFullScreen();
    void consoleChangeAppliesLive();
    void phoneSwitchShortcutsFollowTheGuard();
    void scriptStartWorksFromAnotherWindow();

private:
    MainWindow *makeWindow();
    QShortcut *byName(const QString &name) const;

    // Owns the window as well, so pointers from makeWindow() and byName() end with it.
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestWindowShortcuts::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    // The table outlives every window and keeps what no setting overrides.
    if (ShortCutsManager *table = ShortCutsManager::_instance) {
        // The bounds are enum values: a shortcut added outside ScriptStartResume to
        // SwitchNextPhone would not be reset and could carry one test's key into the next.
        for (int i = ShortCutsManager::ScriptStartResume; i <= ShortCutsManager::SwitchNextPhone; ++i)
            table->updateConfig(ShortCutsManager::ShortCutIndex(i), true, QString());
    }
}

void TestWindowShortcuts::cleanup()
{
    // The recording test ends with the shared recorder still in Recording. It goes back to Idle
    // while the window still exists, and the next test does not begin in the middle of a
    // recording.
    InputRecord::getInstance()->setStatus(InputRecord::Idle);
    m_fixture.reset();
}

// Settings meant to count at startup have to be written before this call. The fixture keeps
// ownership; the returned pointer is good until cleanup() or another makeWindow().
MainWindow *TestWindowShortcuts::makeWindow()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    return m_fixture->window.get();
}

// Turns the names used in the data rows into shortcuts, and needs makeWindow() first. A name it
// does not know gives the exit shortcut, not null, so a misspelt row would be compared with the
// wrong key.
QShortcut *TestWindowShortcuts::byName(const QString &name) const
{
    MainWindow *w = m_fixture->window.get();
    if (name == QLatin1String("fullscreen"))
        return w->shortcuts()->fullScreenShortcut();
    if (name == QLatin1String("screenshot"))
        return w->shortcuts()->screenshotShortcut();
    if (name == QLatin1String("prev"))
        return w->shortcuts()->prevPhoneShortcut();
    if (name == QLatin1String("next"))
        return w->shortcuts()->nextPhoneShortcut();
    if (name == QLatin1String("scriptstart"))
        return w->shortcuts()->scriptStartShortcut();
    if (name == QLatin1String("scriptpause"))
        return w->shortcuts()->scriptPauseShortcut();
    if (name == QLatin1String("scriptstop"))
        return w->shortcuts()->scriptStopShortcut();
    return w->shortcuts()->exitFullScreenShortcut();
}

void TestWindowShortcuts::keysFollowTheTable_data()
{
    QTest::addColumn<QString>("settingKey");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("key");

    // An empty settingKey means the row writes no setting and sees the table's default.
    QTest::newRow("default full screen") << "" << QVariant() << "fullscreen" << "F11";
    QTest::newRow("default screenshot") << "" << QVariant() << "screenshot" << "Alt+Z";
    QTest::newRow("default previous") << "" << QVariant() << "prev" << "Ctrl+Left";
    QTest::newRow("default next") << "" << QVariant() << "next" << "Ctrl+Right";
    QTest::newRow("user sequence") << "screencapsequence" << QVariant("Ctrl + Shift + S") << "screenshot"
                                   << "Ctrl+Shift+S";
    // Switching a shortcut off empties its key, which reads back as an empty text.
    QTest::newRow("disabled: F11 does nothing") << "toggle_screen_enabled" << QVariant(false) << "fullscreen" << "";
    // A sequence that cannot be read leaves the shortcut without a key; it does not fall back to
    // Ctrl+Right.
    QTest::newRow("unreadable sequence") << "switchnextsequence" << QVariant("Ctrl + Nowhere") << "next" << "";
    // Script keys ignore the enabled flag.
    QTest::newRow("script start default") << "" << QVariant() << "scriptstart" << "Ctrl+F1";
    QTest::newRow("script pause, disabled") << "scriptpause_enabled" << QVariant(false) << "scriptpause" << "Ctrl+F3";
    QTest::newRow("script stop by the user") << "script_stop" << QVariant("Alt + F2") << "scriptstop" << "Alt+F2";
}

void TestWindowShortcuts::keysFollowTheTable()
{
    QFETCH(QString, settingKey);
    QFETCH(QVariant, value);
    QFETCH(QString, shortcut);
    QFETCH(QString, key);
    if (!settingKey.isEmpty())
        RodeConfig::getInstance()->setRodeConfig(QStringLiteral("shortcut"), settingKey, value);
    makeWindow();
    QShortcut *found = byName(shortcut);
    QVERIFY(found);
    // PortableText reads the same on every platform and in every language, and has no spaces
    // around the plus: "Ctrl + Shift + S" comes back as "Ctrl+Shift+S".
    QCOMPARE(found->key().toString(QKeySequence::PortableText), key);
    // Holding the key down must not fire the action again and again.
    QVERIFY(!found->autoRepeat());
}

void TestWindowShortcuts::escapeGivenUpWhenTaken_data()
{
    QTest::addColumn<QString>("programKey");
    QTest::addColumn<QString>("scriptKey");
    QTest::addColumn<QString>("exitKey");
    QTest::newRow("free") << "" << "" << "Esc";
    QTest::newRow("screenshot on Esc") << "Esc" << "" << "";
    QTest::newRow("a script on Esc") << "" << "Esc" << "";
    QTest::newRow("a script on another key") << "" << "Ctrl + 9" << "Esc";
}

void TestWindowShortcuts::escapeGivenUpWhenTaken()
{
    QFETCH(QString, programKey);
    QFETCH(QString, scriptKey);
    QFETCH(QString, exitKey);
    if (!programKey.isEmpty())
        RodeConfig::getInstance()->setRodeConfig(QStringLiteral("shortcut"), QStringLiteral("screencapsequence"), programKey);
    if (!scriptKey.isEmpty()) {
        QDir().mkpath(QStringLiteral("scripts"));
        // The entry lands in the file at the latest when this object is destroyed at the end of
        // the block, which is before makeWindow() builds the window.
        QSettings scripts(ShortCutsManager::scriptsInfoPath(), QSettings::IniFormat);
        scripts.setValue(QStringLiteral("demo/shortcutKey"), scriptKey);
    }
    MainWindow *window = makeWindow();
    QCOMPARE(window->shortcuts()->exitFullScreenShortcut()->key().toString(QKeySequence::PortableText), exitKey);
    // Holds in all four rows, even where the key is "Esc": the window is not in full screen, and
    // having the key is separate from being enabled.
    QVERIFY(!window->shortcuts()->exitFullScreenShortcut()->isEnabled());
    // The text worked out from the table has to agree with the key the window really uses,
    // including the empty one.
    QCOMPARE(exitFullScreenText(*ShortCutsManager::_instance), exitKey);
}

void TestWindowShortcuts::mappedKeysSuspendWindowShortcuts()
{
    MainWindow *window = makeWindow();
    // A configuration that maps F11 and Alt+Z: both keys go to the phone.
    window->restoreShortcuts();
    window->suspendShortcut(Qt::Key_F11);
    // Modifier and key share one integer, as in QKeySequence: 0x08000000 for Alt with 0x5A for Z
    // gives 0x0800005A.
    window->suspendShortcut(int(Qt::ALT) | Qt::Key_Z);
    // No window shortcut uses plain A, so this call must leave the others as they are.
    window->suspendShortcut(Qt::Key_A);
    QVERIFY(!window->shortcuts()->fullScreenShortcut()->isEnabled());
    QVERIFY(!window->shortcuts()->screenshotShortcut()->isEnabled());
    QVERIFY(window->shortcuts()->prevPhoneShortcut()->isEnabled());
    QVERIFY(window->shortcuts()->nextPhoneShortcut()->isEnabled());
    // Script shortcuts are never suspended.
    window->suspendShortcut(int(Qt::CTRL) | Qt::Key_F1);
    QVERIFY(window->shortcuts()->scriptStartShortcut()->isEnabled());

    // A configuration without them gives the keys back.
    window->restoreShortcuts();
    window->suspendShortcut(Qt::Key_A);
    QVERIFY(window->shortcuts()->fullScreenShortcut()->isEnabled());
    QVERIFY(window->shortcuts()->screenshotShortcut()->isEnabled());
}

// "Esc" is enabled only while two things hold together: the window is in full screen and no
// mapping has claimed the key. The steps change one condition at a time.
void TestWindowShortcuts::mappedEscapeInFullScreen()
{
    MainWindow *window = makeWindow();
    window->adjustWindowGeometry(1);
    window->showNormalWindow();
    window->clickFullscreen();
    QVERIFY(window->isFullSrc());
    QVERIFY(window->shortcuts()->exitFullScreenShortcut()->isEnabled());

    window->restoreShortcuts();
    window->suspendShortcut(Qt::Key_Escape);
    QVERIFY(!window->shortcuts()->exitFullScreenShortcut()->isEnabled());
    // Leaving and entering full screen keeps "Esc" with the phone.
    window->clickFullscreen();
    // Entering full screen would normally enable "Esc", as the first entry did, so the suspension
    // has to outlast both toggles.
    window->clickFullscreen();
    QVERIFY(window->isFullSrc());
    QVERIFY(!window->shortcuts()->exitFullScreenShortcut()->isEnabled());

    // Still in full screen, so giving the key back enables it at once, without another toggle.
    window->restoreShortcuts();
    QVERIFY(window->shortcuts()->exitFullScreenShortcut()->isEnabled());
    emit window->shortcuts()->exitFullScreenShortcut()->activated();
    QVERIFY(!window->isFullSrc());

    // Given back outside full screen, "Esc" stays the phone's.
    window->suspendShortcut(Qt::Key_Escape);
    window->restoreShortcuts();
    QVERIFY(!window->shortcuts()->exitFullScreenShortcut()->isEnabled());
}

void TestWindowShortcuts::consoleChangeAppliesLive()
{
    MainWindow *window = makeWindow();
    QCOMPARE(window->shortcuts()->screenshotShortcut()->key().toString(QKeySequence::PortableText), QStringLiteral("Alt+Z"));
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(QStringLiteral("shortcut"), QStringLiteral("screencapsequence"), QStringLiteral("Alt + S"));
    config->setRodeConfig(QStringLiteral("shortcut"), QStringLiteral("switchprev_enabled"), false);
    config->setRodeConfig(QStringLiteral("shortcut"), QStringLiteral("script_startresume"), QStringLiteral("Ctrl + F5"));
    config->setRodeConfig(QStringLiteral("shortcut"), QStringLiteral("toggle_screen_keymap"), QStringLiteral("Esc"));

    // One order covers all four changes and must reach the shortcuts of the window that is already
    // open.
    windowPushTarget()->updateShortcut();

    QCOMPARE(window->shortcuts()->screenshotShortcut()->key().toString(QKeySequence::PortableText), QStringLiteral("Alt+S"));
    QVERIFY(window->shortcuts()->prevPhoneShortcut()->key().isEmpty());
    QCOMPARE(window->shortcuts()->scriptStartShortcut()->key().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+F5"));
    QCOMPARE(window->shortcuts()->fullScreenShortcut()->key().toString(QKeySequence::PortableText), QStringLiteral("Esc"));
    // Full screen now sits on "Esc", so the exit shortcut drops it. Two enabled shortcuts on one
    // key would be ambiguous in Qt, and neither would emit activated().
    QVERIFY(window->shortcuts()->exitFullScreenShortcut()->key().isEmpty());
}

void TestWindowShortcuts::phoneSwitchShortcutsFollowTheGuard()
{
    MainWindow *window = makeWindow();
    // The first-frame flag is the probe here: a switch clears it. It has to be set first, or the
    // checks below would prove nothing.
    window->onFirstFrame();
    QVERIFY(window->firstFrameShown());

    window->windowSwitch()->setSwitchEnabled(false);
    emit window->shortcuts()->nextPhoneShortcut()->activated();
    emit window->shortcuts()->prevPhoneShortcut()->activated();
    QVERIFY2(window->firstFrameShown(), "a switch started while the guard was closed");

    window->windowSwitch()->setSwitchEnabled(true);
    emit window->shortcuts()->nextPhoneShortcut()->activated();
    QVERIFY(!window->firstFrameShown());
    // Starting a switch closes the guard by itself, so a further press is refused until it is
    // opened again.
    QVERIFY(!window->windowSwitch()->switchEnabled());
}

void TestWindowShortcuts::scriptStartWorksFromAnotherWindow()
{
    // In mini mode a recording shows the window's record bar.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::inputrecord_minimode, true);
    MainWindow *window = makeWindow();
    window->show();
    // The window fits its title items once it has its size; only then is
    // it left alone in the background.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::sendPostedEvents();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // With Qt's default context a shortcut answers only while its own window is active. This press
    // goes to the other window, so script start has to listen across the whole application.
    QTest::keyClick(&other, Qt::Key_F1, Qt::ControlModifier);
    // Polls while events run, since the recording need not have begun when keyClick() returns.
    QTRY_VERIFY(window->isScriptRecording());
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Recording));
}

QTEST_MAIN(TestWindowShortcuts)
#include "tst_windowshortcuts.moc"
