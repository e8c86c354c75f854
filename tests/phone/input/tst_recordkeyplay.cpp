#include "FakeScriptStorage.h"
#include "TempAppFolder.h"

#include "config/VMInfo.h"
#include "input/RecordTouchMgr.h"
#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"
#include "startup/ConsoleRequest.h"

#include <QMouseEvent>
#include <QtTest>

#include <memory>

// A record key plays its script once on the phone through the recorder, with
// the script's replay settings; the manager's playing flag clears at the end
// of the play, and a busy recorder keeps the press to itself.
class TestRecordKeyPlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pressPlaysOnceUntilThePlayEnds();
    void busyRecorderOrUnknownNamePlaysNothing();
    void stopPlayingStopsThePhonesPlay();

private:
    QList<QByteArray> runLines() const;
    InputRecord *recorder() const { return InputRecord::getInstance(); }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<VMInfo> m_info;
    std::shared_ptr<FakeScriptStorage> m_storage;
};

void TestRecordKeyPlay::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_info = std::make_unique<VMInfo>("a1b2c3d4e5", "127.0.0.1", 9000, QString(), 1.0);
    setConsoleRequestCatcher([](const QString &) {});
}

void TestRecordKeyPlay::init()
{
    m_storage = std::make_shared<FakeScriptStorage>();
    // The library knows one script, with replay settings of its own.
    m_storage->setList(QByteArrayLiteral("MyScript7.mir###1###1\n"));
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    library->setStorage(m_storage);
    library->loadFilesInfo(false);
    QTRY_COMPARE(library->scripts().size(), 1);
    RecordData settings = library->scripts().first();
    settings.replayAccelRates = 2.0f;
    library->saveScriptSettings(settings);
    library->loadFilesInfo(false);
    QTRY_COMPARE(library->scripts().value(0).replayAccelRates, 2.0f);
    RecordTouchMgr::getInstance()->clear();
}

void TestRecordKeyPlay::cleanup()
{
    RecordTouchMgr::getInstance()->clear();
    recorder()->setStatus(InputRecord::Idle);
    ScriptFilesManager::getInstance()->queryTimer()->stop();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
}

QList<QByteArray> TestRecordKeyPlay::runLines() const
{
    QList<QByteArray> runs;
    for (const QByteArray &line : m_storage->commandLines()) {
        if (line.startsWith("run_script") || line.startsWith("stop_script"))
            runs << line;
    }
    return runs;
}

void TestRecordKeyPlay::pressPlaysOnceUntilThePlayEnds()
{
    RecordTouchMgr *keys = RecordTouchMgr::getInstance();
    keys->setScript(Qt::Key_F5, QStringLiteral("MyScript7.mir"));
    QVERIFY(keys->keyPress(Qt::Key_F5, false));
    QCOMPARE(runLines().size(), 1);
    QVERIFY(runLines().first().startsWith("run_script MyScript7.mir --speed=2.0"));
    QVERIFY(keys->isPlaying());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::PlayingOnce));

    // Held or pressed again while it plays: consumed, nothing more is sent.
    QVERIFY(keys->keyPress(Qt::Key_F5, true));
    QVERIFY(keys->keyPress(Qt::Key_F5, false));
    QVERIFY(keys->keyRelease(Qt::Key_F5));
    QCOMPARE(runLines().size(), 1);

    // The phone reports that nothing runs any more: the play has ended.
    recorder()->setStatus(InputRecord::Idle);
    QVERIFY(!keys->isPlaying());
    QVERIFY(keys->keyPress(Qt::Key_F5, false));
    QCOMPARE(runLines().size(), 2);

    // A mouse button bound to a script plays it the same way.
    recorder()->setStatus(InputRecord::Idle);
    keys->setScript(-4, QStringLiteral("MyScript7.mir"));
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QVERIFY(keys->mousePress(&middle));
    QCOMPARE(runLines().size(), 3);
}

void TestRecordKeyPlay::busyRecorderOrUnknownNamePlaysNothing()
{
    RecordTouchMgr *keys = RecordTouchMgr::getInstance();
    keys->setScript(Qt::Key_F6, QStringLiteral("MyScript7.mir"));
    QVERIFY(recorder()->startRecord());
    QVERIFY(keys->keyPress(Qt::Key_F6, false));
    QVERIFY(!keys->isPlaying());
    RecordData ignored;
    recorder()->stopRecord(ignored, QString());
    QVERIFY(runLines().isEmpty());

    // A name the phone's command line cannot carry is refused before sending.
    keys->setScript(Qt::Key_F7, QStringLiteral("bad;name"));
    QVERIFY(keys->keyPress(Qt::Key_F7, false));
    QVERIFY(!keys->isPlaying());
    QVERIFY(runLines().isEmpty());
    QVERIFY(!keys->keyPress(Qt::Key_F8, false));
}

void TestRecordKeyPlay::stopPlayingStopsThePhonesPlay()
{
    RecordTouchMgr *keys = RecordTouchMgr::getInstance();
    keys->setScript(Qt::Key_F5, QStringLiteral("MyScript7.mir"));
    QVERIFY(keys->keyPress(Qt::Key_F5, false));
    QVERIFY(keys->isPlaying());
    keys->stopPlaying();
    QVERIFY(!keys->isPlaying());
    QCOMPARE(runLines().size(), 2);
    QVERIFY(runLines().last().startsWith("stop_script"));
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    // Nothing of its own plays: the window's play is not stopped from here.
    keys->stopPlaying();
    QCOMPARE(runLines().size(), 2);
}

QTEST_MAIN(TestRecordKeyPlay)
#include "tst_recordkeyplay.moc"
