/*
 * Drives a record key from the click on its setting button to the end of the recording, with a
 * real overlay and recorder over a fake store and script storage. The click starts the recorder
 * and makes the road wait for that item; stopping the recorder hands the script's name to the item
 * and brings the overlay back. The recorder and the script manager are single shared objects, so
 * init() and cleanup() have to put their state right around each test. Time comes from a counter
 * that the tests move on by hand.
 */
#include "FakeKeymapStore.h"
#include "FakeScriptStorage.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "config/VMInfo.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/RecordKeyRoad.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"
#include "startup/ConsoleRequest.h"

#include <QtTest>

#include <memory>

// A record key's setting button records a script for the key: the editor
// steps aside while the recorder records, and the recorded script's name
// becomes the key's, saved with the scheme.
class TestRecordKeyRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordingNamesTheKeyAndIsSaved();
    void emptyRecordingLeavesTheKeyAsItWas();
    void busyRecorderIsNamedAndNothingStarts();
    void editorLeftMeanwhileKeepsNothing();

private:
    void clickSettingButton(KmRecordMgr *item);
    InputRecord *recorder() const { return InputRecord::getInstance(); }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<VMInfo> m_info;
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<KeyMappingWidget> m_overlay;
    // Created with the overlay as its parent and handed to addItem(), so the test never deletes it
    // itself.
    KmRecordMgr *m_item = nullptr;
    qint64 m_now = 0;
};

void TestRecordKeyRoad::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<FakeKeymapStore>();
    // The store is passed as a plain pointer while this object keeps the ownership, so m_store has
    // to live as long as the store is current.
    KeymapStore::setCurrent(m_store.get());
    m_info = std::make_unique<VMInfo>("a1b2c3d4e5", "127.0.0.1", 9000, QString(), 1.0);
    setConsoleRequestCatcher([](const QString &) {});
}

void TestRecordKeyRoad::init()
{
    m_storage = std::make_shared<FakeScriptStorage>();
    m_storage->setList(QByteArray());
    // The storage goes in before loadFilesInfo(), so that the list is loaded from this test's
    // empty fake.
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_now = 1000000;
    // The clock reads m_now at each call, so a test moves time on by adding to m_now.
    recorder()->setClock([this] { return m_now; });

    const QString app = QStringLiteral("com.demo.record");
    // The tests share one app name, so a config cached by the test before must go first.
    KeyMappingCache::instance()->removeConfig(app);
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    m_overlay->setWindowQueries(overlayWindowQueries(app));
    m_overlay->resize(720, 405);
    m_overlay->resizeItems(0, 0, 720, 405);
    m_overlay->setCurrentApp(app, true);
    m_overlay->setMode(1);
    m_overlay->show();
    // The tests judge the overlay by isVisible(), so they start from a window that is really on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    m_item = new KmRecordMgr(1, QPoint(200, 200), Qt::Key_F5, QString(), QString(), m_overlay.get());
    m_overlay->addItem(m_item);
}

void TestRecordKeyRoad::cleanup()
{
    // A failed check leaves its test at once, possibly in the middle of a recording. It is ended
    // here while the overlay still exists.
    if (recorder()->getStatus() == InputRecord::Recording || recorder()->getStatus() == InputRecord::Paused) {
        RecordData ignored;
        recorder()->stopRecord(ignored, QString());
    }
    // Also undoes the PlayingLoop status that one test sets by hand.
    recorder()->setStatus(InputRecord::Idle);
    // The clock function captures this object and the recorder outlives it, so it is taken away
    // again.
    recorder()->setClock(nullptr);
    m_overlay.reset();
    ScriptFilesManager::getInstance()->queryTimer()->stop();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
}

void TestRecordKeyRoad::clickSettingButton(KmRecordMgr *item)
{
    const QPoint at = item->settingButtonRect().center();
    // The events go to the overlay, in whose coordinates the button's rectangle is given. The
    // pressed-buttons argument holds the left button for the press alone, since Qt no longer
    // counts a button as down in its release event. sendEvent() returns after the handling, so
    // callers can check the result straight away.
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, m_overlay->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_overlay.get(), &event);
    }
}

void TestRecordKeyRoad::recordingNamesTheKeyAndIsSaved()
{
    // Keyless of a name, the key is not saved at all.
    KeyMappingConfig before;
    m_overlay->saveItems(before);
    QVERIFY(before.getKeyItemMacros(0).isEmpty());

    clickSettingButton(m_item);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    // waitingItem() gives the id of the key being recorded for, here 1 from init(), and 0 when no
    // key waits.
    QCOMPARE(m_overlay->recordKeyRoad()->waitingItem(), 1);
    // The user's input goes to the phone meanwhile, not to the editor.
    QVERIFY(!m_overlay->isVisible());
    QCOMPARE(m_overlay->mode(), 1);
    m_now += 500000;
    // One accepted line is enough to make the recording count; without it stopRecord() would
    // return false, as the next test shows.
    QCOMPARE(recorder()->recordInput("VINPUT--MULTI2:1:0:100:100\n"), 1);

    RecordData recorded;
    // No name is passed in, so the recorder makes one up and returns it in recorded.name.
    QVERIFY(recorder()->stopRecord(recorded, QString()));
    QVERIFY(!recorded.name.isEmpty());
    QCOMPARE(m_item->script(), recorded.name);
    QCOMPARE(m_overlay->recordKeyRoad()->waitingItem(), 0);
    QVERIFY(m_overlay->isVisible());
    QVERIFY(m_overlay->notice()->isShown());
    QCOMPARE(m_storage->uploads().size(), 1);

    KeyMappingConfig saved;
    m_overlay->saveItems(saved);
    // The scheme stores the name behind a prefix: a script called "abc" would be saved as
    // "record:abc".
    QCOMPARE(saved.getKeyItemMacros(0), QStringLiteral("record:") + recorded.name);
}

void TestRecordKeyRoad::emptyRecordingLeavesTheKeyAsItWas()
{
    clickSettingButton(m_item);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    RecordData recorded;
    // Nothing was recorded, so stopping reports false, yet the overlay must return and the road
    // must stop waiting.
    QVERIFY(!recorder()->stopRecord(recorded, QString()));
    QVERIFY(m_item->script().isEmpty());
    QVERIFY(m_overlay->isVisible());
    QCOMPARE(m_overlay->recordKeyRoad()->waitingItem(), 0);
    // A later recording of the recorder's own window leaves the key alone.
    QVERIFY(recorder()->startRecord());
    m_now += 100000;
    QCOMPARE(recorder()->recordInput("VINPUT--KBDPR:30:1\n"), 1);
    QVERIFY(recorder()->stopRecord(recorded, QString()));
    QVERIFY(m_item->script().isEmpty());
}

void TestRecordKeyRoad::busyRecorderIsNamedAndNothingStarts()
{
    // The status is set by hand to stand for a running playback; the click must leave it as it is.
    recorder()->setStatus(InputRecord::PlayingLoop);
    clickSettingButton(m_item);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::PlayingLoop));
    QCOMPARE(m_overlay->recordKeyRoad()->waitingItem(), 0);
    QVERIFY(m_overlay->isVisible());
    QVERIFY(m_overlay->notice()->isShown());
    QCOMPARE(m_overlay->notice()->text(), QStringLiteral("Tips_RecorderBusyForKey"));
}

void TestRecordKeyRoad::editorLeftMeanwhileKeepsNothing()
{
    clickSettingButton(m_item);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    // The editor is closed while recording: the unsaved key goes with it.
    m_overlay->quitAll();
    // Looked up by id, because m_item must not be used once the overlay has dropped its items.
    QVERIFY(!m_overlay->itemById(1));
    m_now += 100000;
    QCOMPARE(recorder()->recordInput("VINPUT--KBDPR:30:1\n"), 1);
    RecordData recorded;
    // The recording itself still succeeds; what must not happen is that its end puts the overlay
    // back into mode 1.
    QVERIFY(recorder()->stopRecord(recorded, QString()));
    QCOMPARE(m_overlay->recordKeyRoad()->waitingItem(), 0);
    QVERIFY(m_overlay->mode() != 1);
}

QTEST_MAIN(TestRecordKeyRoad)
#include "tst_recordkeyroad.moc"
