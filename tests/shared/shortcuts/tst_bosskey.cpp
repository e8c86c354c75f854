/*
 * Follows the boss key from its settings entry to the registered hot key and the signal or bus
 * message a press leads to. Most tests replace the system's hot keys with a fake backend that
 * records registrations and plays presses, and the clock with a counter the test moves by hand.
 * RodeGlobalShortCut is tested alone first, then BosskeyManager, which reads the key from
 * config.ini and keeps the registration in step with it. The last two tests use the X11 backend,
 * one with a real key press on a virtual display and one without a display.
 */
#include "bus/MessageCenter.h"
#include "platform/X11GlobalHotKeyBackend.h"
#include "shortcuts/BosskeyManager.h"
#include "shortcuts/RodeGlobalShortCut.h"
#include "shortcuts/RodeShortcutWinEventFilter.h"
#include "shortcuts/ShortCutsManager.h"
#include "FakeGlobalHotKeyBackend.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
// Milliseconds as the event filter sees them. They stand still unless a test changes them, so the
// gaps between presses are exact.
quint32 g_now = 0;
quint32 fakeTicks() { return g_now; }

// Counts the bus messages it gets. The bus is given the method's name as text, so onMessage has to
// be invokable by name.
class BusListener : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    Q_INVOKABLE void onMessage(QVariant *) { ++count; }
};

// A hot key's id is its key code XOR its modifier flags: 'X' is 88, and 88 ^ 1 is 89.
const int kAltX = 'X' ^ 1;
// F9 has code 120 and Ctrl the flag 2, which makes 122.
const int kCtrlF9 = 120 ^ 2;

// The settings object ends with the function, which writes the file, so the manager can read the
// values as soon as this returns.
void writeBossKey(const TempAppFolder &folder, bool enabled, const QString &sequence)
{
    QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
    config.setValue("shortcut/bosskeyenabled", enabled);
    config.setValue("shortcut/bosskeykeysequence", sequence);
}
} // namespace

class TestBossKey : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nativeKeycodes_data();
    void nativeKeycodes();
    void nativeModifierFlags();
    void registersUnderKeyXorModifiers();
    void unregisterMatchesLastRegistrationAfterSetKey();
    void refusedRegistrationIsRetried();
    void pressesWithin100msAreDropped();
    void stateRequestPostsOnlyWhenStateDiffers();
    void managerReadsTableAndRelays();
    void syncFollowsTableChanges();
    void threadAsksAtOnceAndStopsOnDestroy();
    void realKeyPressOnXvfb();
    void noDisplayRegistersNothing();

private:
    std::unique_ptr<FakeGlobalHotKeyBackend> m_backend;
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestBossKey::init()
{
    m_folder.reset(new TempAppFolder);
    m_backend.reset(new FakeGlobalHotKeyBackend);
    // A manager left from an earlier test would still hold that test's settings.
    delete ShortCutsManager::_instance;
    ShortCutsManager::_instance = nullptr;
    // The time of the last press is static and would otherwise decide whether the next test's
    // first press counts.
    RodeShortcutWinEventFilter::resetLastActivation();
    RodeShortcutWinEventFilter::setTickCountSource(&fakeTicks);
    g_now = 10000;
}

void TestBossKey::cleanup()
{
    BosskeyManager::destroy();
    // The manager is deleted by a deferred delete. Running it here lets its shortcut unregister
    // while the backend still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RodeShortcutWinEventFilter::setTickCountSource(nullptr);
    m_backend.reset();
    m_folder.reset();
}

void TestBossKey::nativeKeycodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    // Letters and digits have their character codes, and the function keys count up from F1 at
    // 112, so F24 is 112 + 23 = 135. A key without a code gives 0, as F25 does.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 27;
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 9;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 13;
    QTest::newRow("Return") << int(Qt::Key_Return) << 13;
    QTest::newRow("Print") << int(Qt::Key_Print) << 42;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 34;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112;
    QTest::newRow("F24") << int(Qt::Key_F24) << 135;
    QTest::newRow("F25") << int(Qt::Key_F25) << 0;
    QTest::newRow("Comma") << int(Qt::Key_Comma) << 108;
    QTest::newRow("Slash") << int(Qt::Key_Slash) << 111;
    QTest::newRow("0") << int(Qt::Key_0) << 48;
    QTest::newRow("Z") << int(Qt::Key_Z) << 90;
    QTest::newRow("CapsLock") << int(Qt::Key_CapsLock) << 0;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << 0;
}

void TestBossKey::nativeKeycodes()
{
    QFETCH(int, key);
    QFETCH(int, code);
    QCOMPARE(RodeGlobalShortCut::nativeKeycode(Qt::Key(key)), code);
}

void TestBossKey::nativeModifierFlags()
{
    QCOMPARE(RodeGlobalShortCut::nativeModifiers(Qt::AltModifier), 1);
    // The flags add up: Ctrl is 2 and Shift is 4.
    QCOMPARE(RodeGlobalShortCut::nativeModifiers(Qt::ControlModifier | Qt::ShiftModifier), 6);
    // Meta is 8; the keypad flag has no counterpart and is dropped.
    QCOMPARE(RodeGlobalShortCut::nativeModifiers(Qt::MetaModifier | Qt::KeypadModifier), 8);
    QCOMPARE(RodeGlobalShortCut::nativeModifiers(Qt::NoModifier), 0);
}

void TestBossKey::registersUnderKeyXorModifiers()
{
    RodeGlobalShortCut shortcut("Alt+X", qApp);
    // The constructor registers at once, with no call to registerHotKey.
    QVERIFY(shortcut.isRegistered());
    QCOMPARE(m_backend->registered.value(kAltX), FakeGlobalHotKeyBackend::Combination(1, 'X'));

    // The capture field's own spellings name no key the table knows.
    for (const char *text : {"Alt+Enter2", "Alt+Cap", "Alt+PgDn", "Alt+Back", ""}) {
        RodeGlobalShortCut other(text, qApp);
        QVERIFY2(!other.isRegistered(), text);
    }
    // Still only Alt+X: the failed shortcuts added nothing, and their destruction took nothing
    // away.
    QCOMPARE(m_backend->registered.size(), 1);
}

void TestBossKey::unregisterMatchesLastRegistrationAfterSetKey()
{
    RodeGlobalShortCut shortcut("Alt+X", qApp);
    // setKey changes the key for the next registration and leaves the present one alone.
    shortcut.setKey(QKeySequence("Ctrl+F9"));
    shortcut.registerHotKey(); // still registered: nothing happens
    QCOMPARE(m_backend->registered.keys(), QList<int>{kAltX});
    // Has to use the id of the last registration, 89, and not the new key's 122, or Alt+X would
    // stay taken.
    QVERIFY(shortcut.unregisterHotKey());
    QVERIFY(m_backend->registered.isEmpty());
    // Nothing is registered any more, so the second call reports false.
    QVERIFY(!shortcut.unregisterHotKey());
    shortcut.registerHotKey();
    QCOMPARE(m_backend->registered.keys(), QList<int>{kCtrlF9});
}

void TestBossKey::refusedRegistrationIsRetried()
{
    // The fake refuses combinations in this set, as if another program had them.
    m_backend->heldElsewhere.insert({1, 'X'});
    RodeGlobalShortCut shortcut("Alt+X", qApp);
    QVERIFY(!shortcut.isRegistered());
    m_backend->heldElsewhere.clear();
    // Does something here because the first attempt failed; on a registered shortcut the same call
    // has no effect.
    shortcut.registerHotKey();
    QVERIFY(shortcut.isRegistered());
}

void TestBossKey::pressesWithin100msAreDropped()
{
    RodeGlobalShortCut shortcut("Alt+X", qApp);
    QSignalSpy spy(&shortcut, &RodeGlobalShortCut::activated);
    QVERIFY(m_backend->press(kAltX));
    g_now += 50;
    QVERIFY(!m_backend->press(kAltX)); // handed back unhandled
    g_now += 100;
    // At 10150 this is 150 ms after the accepted press and 100 ms after the dropped one.
    QVERIFY(m_backend->press(kAltX));
    g_now += 101;
    QVERIFY(m_backend->press(kAltX));
    QCOMPARE(spy.count(), 3);

    g_now = 5; // the tick count wrapped: the unsigned difference still counts
    // The last accepted press was at 10251. 5 - 10251 in 32 unsigned bits is 4294957050, far above
    // 100, so the press counts.
    QVERIFY(m_backend->press(kAltX));
    QCOMPARE(spy.count(), 4);
}

void TestBossKey::stateRequestPostsOnlyWhenStateDiffers()
{
    BusListener listener;
    MessageCenter::defaultCenter()->registerModuleMessage("GLOBAL_BOSSKEY_TRIGGER", "onMessage", &listener);
    const quint32 request = RodeShortcutWinEventFilter::kBossKeyStateRequest;

    // No main window yet: consumed, nothing posted.
    BosskeyManager *manager = BosskeyManager::get();
    QVERIFY(GlobalHotKeyBackend::dispatchMessage(request, 0));
    QCOMPARE(listener.count, 0);
    QWidget window;
    // Set by hand, since the manager compares the request with this window's visibility.
    manager->m_mainWidget = &window;
    window.show();
    // The second argument is the wanted state. 1 asks for a visible window, which it already is,
    // so nothing is posted.
    QVERIFY(GlobalHotKeyBackend::dispatchMessage(request, 1));
    QCOMPARE(listener.count, 0);
    QVERIFY(GlobalHotKeyBackend::dispatchMessage(request, 0));
    // The message only asks for the change. The window stays visible until the test hides it
    // below.
    QCOMPARE(listener.count, 1);
    window.hide();
    QVERIFY(GlobalHotKeyBackend::dispatchMessage(request, 0));
    QCOMPARE(listener.count, 1);
    // Any value but 0 stands for visible, so 7 differs from the hidden window and is posted.
    QVERIFY(GlobalHotKeyBackend::dispatchMessage(request, 7));
    QCOMPARE(listener.count, 2);
    QVERIFY(!GlobalHotKeyBackend::dispatchMessage(0x0100, 0)); // any other message
    // The listener lives on the stack and has to leave the bus before the function ends.
    MessageCenter::defaultCenter()->unregisterModuleMessage("GLOBAL_BOSSKEY_TRIGGER", &listener);
}

void TestBossKey::managerReadsTableAndRelays()
{
    // Written before get(), because the manager registers the key it reads when it is made.
    writeBossKey(*m_folder, true, "Ctrl + F9");
    bool enabled = false;
    BosskeyManager *manager = BosskeyManager::get();
    // The stored spaces are removed, and the flag comes back through the reference argument.
    QCOMPARE(manager->getBosskeySequence(enabled), QString("Ctrl+F9"));
    QVERIFY(enabled);
    QCOMPARE(m_backend->registered.keys(), QList<int>{kCtrlF9});

    QSignalSpy relayed(manager, &BosskeyManager::activated);
    QVERIFY(m_backend->press(kCtrlF9));
    QCOMPARE(relayed.count(), 1);

    BosskeyManager::destroy();
    BosskeyManager::destroy(); // no instance left: only clears the pointer
    QVERIFY(!BosskeyManager::_instance);
    // destroy clears the pointer at once, but the object waits for its deferred delete. The hot
    // key is given up only when that runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_backend->registered.isEmpty());
}

void TestBossKey::syncFollowsTableChanges()
{
    // An empty sequence stands for the default, Alt+X.
    writeBossKey(*m_folder, false, "");
    BosskeyManager *manager = BosskeyManager::get();
    // Registered from construction, whatever the flag says, until the first sync.
    QCOMPARE(m_backend->registered.keys(), QList<int>{kAltX});
    manager->syncRegistration();
    QVERIFY(m_backend->registered.isEmpty());

    writeBossKey(*m_folder, true, "");
    manager->syncRegistration();
    QCOMPARE(m_backend->registered.keys(), QList<int>{kAltX});
    manager->syncRegistration(); // unchanged: stays as it is
    QCOMPARE(m_backend->registered.keys(), QList<int>{kAltX});

    writeBossKey(*m_folder, true, "Ctrl + F9");
    manager->syncRegistration();
    // Exactly one key: the old Alt+X is released when the new one is registered.
    QCOMPARE(m_backend->registered.keys(), QList<int>{kCtrlF9});

    // Held by another program: tried again on the next sync.
    m_backend->heldElsewhere.insert({1, 'Z'});
    writeBossKey(*m_folder, true, "Alt + Z");
    manager->syncRegistration();
    // Ctrl+F9 was given up before Alt+Z was refused, so no key is left until a later sync
    // succeeds.
    QVERIFY(m_backend->registered.isEmpty());
    m_backend->heldElsewhere.clear();
    manager->syncRegistration();
    // 'Z' is 90, and 90 ^ 1 is 91.
    QCOMPARE(m_backend->registered.keys(), QList<int>{'Z' ^ 1});
}

void TestBossKey::threadAsksAtOnceAndStopsOnDestroy()
{
    BosskeyManager *manager = BosskeyManager::get();
    // Set before start, so that several rounds fit into the waiting time.
    manager->m_refreshIntervalMs = 20;
    QSignalSpy asked(manager, &BosskeyManager::registerBosskey);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(asked.count() >= 1, TestWaits::reply); // may come before a wait() starts
    // Three requests show that the thread goes on asking after the first.
    QTRY_VERIFY_WITH_TIMEOUT(asked.count() >= 3, TestWaits::reply);
    QElapsedTimer timer;
    timer.start();
    BosskeyManager::destroy();
    // destroy has to end the running thread; one that did not stop would hold it up beyond this
    // limit.
    QVERIFY(timer.elapsed() < TestWaits::reply);
    QVERIFY(!BosskeyManager::_instance);
}

void TestBossKey::realKeyPressOnXvfb()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    if (!XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("xdotool is not installed");
    XvfbDisplay display;
    QVERIFY2(display.isRunning(), qPrintable(display.errorString()));

    X11GlobalHotKeyBackend backend(display.displayName());
    QVERIFY(backend.isAvailable());
    // Takes the fake's place for the shortcut below, whose block ends before the fake is put back.
    GlobalHotKeyBackend::setInstance(&backend);
    {
        RodeGlobalShortCut shortcut("Alt+X", qApp);
        QVERIFY(shortcut.isRegistered());
        QSignalSpy spy(&shortcut, &RodeGlobalShortCut::activated);

        QVERIFY(display.xdotool({"key", "alt+x"}));
        // The press arrives through the event loop, which wait() runs.
        QVERIFY(spy.wait(TestWaits::reply));
        QCOMPARE(spy.count(), 1);

        // Another key is not grabbed and does not activate.
        g_now += 1000;
        // The clock was moved on by 1000 first, so a missing signal cannot be put down to the 100
        // ms rule.
        QVERIFY(display.xdotool({"key", "alt+y"}));
        QVERIFY(!spy.wait(300));
        QVERIFY(shortcut.unregisterHotKey());
    }
    // The X11 backend ends with this function, so the instance must not go on pointing to it.
    GlobalHotKeyBackend::setInstance(m_backend.get());
}

void TestBossKey::noDisplayRegistersNothing()
{
    // No server is expected under this number. Without a connection both calls must return false.
    X11GlobalHotKeyBackend backend(":4242");
    QVERIFY(!backend.isAvailable());
    QVERIFY(!backend.registerHotKey(kAltX, 1, 'X'));
    QVERIFY(!backend.unregisterHotKey(kAltX));
}

QTEST_MAIN(TestBossKey)
#include "tst_bosskey.moc"
