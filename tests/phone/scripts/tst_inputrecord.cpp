/*
 * Drives the process-wide InputRecord through recording, pausing, stopping and playing, and
 * compares its file, the uploads and the sent commands with exact texts. init() points the shared
 * ScriptFilesManager at a new fake storage and gives the recorder a clock that reads m_now, so
 * time passes just when a test adds to it. A test feeds lines in with recordInput() and reads the
 * file back through recorded(). Both singletons outlive a test, so cleanup() ends a recording
 * still open and takes the clock, the catcher and the storage out again.
 */
#include "FakeScriptStorage.h"
#include "TempAppFolder.h"
#include "config/VMInfo.h"
#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptStep.h"
#include "startup/ConsoleRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {
// Gives the script names the English text, which is also the name of the
// recording's own file.
class EnglishScriptNames : public QTranslator
{
public:
    // A QTranslator with nothing loaded calls itself empty, and Qt then sends no language change
    // event when it is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // The null string means "not translated here", so Qt goes on to the next translator or the
        // source text.
        return qstrcmp(sourceText, "Tips_MyScript") == 0 ? QStringLiteral("MyScript") : QString();
    }
};
} // namespace

// The recorder on a clock the test moves and a fake script library: what a
// recording writes and uploads, and the commands a play sends.
class TestInputRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyRecordingUploadsNothing();
    void pausedSpansAreLeftOut();
    void recordingStartsAtItsFirstStep();
    void wrongStatesChangeNothing();
    void stopUploadsUnderTheScriptName_data();
    void stopUploadsUnderTheScriptName();
    void uploadEndLeavesANewRecordingAlone();
    void linesFromTwoThreadsStayWhole();
    void playAndStopTellThePhoneAndTheConsole();
    void namesTheCommandLineCannotCarryAreNotPlayed();

private:
    InputRecord *recorder() const { return InputRecord::getInstance(); }
    QByteArray recorded() const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<VMInfo> m_info;
    std::shared_ptr<FakeScriptStorage> m_storage;
    // Atomic because the clock reads it from whichever thread calls recordInput(), and one test
    // records from two.
    std::atomic<qint64> m_now{0};
    QStringList m_consoleRequests;
};

void TestInputRecord::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // The console request expected in the play test carries a1b2c3d4, the first eight characters
    // of this ten-character id.
    m_info = std::make_unique<VMInfo>("a1b2c3d4e5", "127.0.0.1", 9000, QString(), 1.0);
    m_storage = std::make_shared<FakeScriptStorage>();
    // An empty list, loaded two lines below, replaces the names the shared manager still holds
    // from the test before; new recordings are numbered against that list.
    m_storage->setList(QByteArray());
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_now = 1000000;
    recorder()->setClock([this] { return m_now.load(); });
    m_consoleRequests.clear();
    setConsoleRequestCatcher([this](const QString &command) { m_consoleRequests << command; });
}

// Runs after a failed check too, since QVERIFY merely returns from the test function. The
// recording is stopped first, while the storage and the clock it may need are still in place.
void TestInputRecord::cleanup()
{
    if (recorder()->getStatus() == InputRecord::Recording || recorder()->getStatus() == InputRecord::Paused) {
        RecordData ignored;
        recorder()->stopRecord(ignored, QString());
    }
    recorder()->setStatus(InputRecord::Idle);
    // The clock and the catcher capture this test object, while the recorder lives on, so both are
    // taken out here.
    recorder()->setClock(nullptr);
    setConsoleRequestCatcher(nullptr);
    // A started play leaves this timer running, and it would go on asking after the storage is
    // gone.
    ScriptFilesManager::getInstance()->queryTimer()->stop();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    m_info.reset();
    m_folder.reset();
}

// Reads through a second handle while the recorder is still writing, so a line must have reached
// the file by the time recordInput() returns. A file that cannot be opened reads as empty.
QByteArray TestInputRecord::recorded() const
{
    QFile file(recorder()->recordFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestInputRecord::emptyRecordingUploadsNothing()
{
    QSignalSpy changes(recorder(), &InputRecord::sigRecordStatusChanged);
    // The file is created at the start, before any line comes, which is why an empty recording has
    // something to delete when it stops.
    QVERIFY(recorder()->startRecord());
    QVERIFY(recorder()->isRecording());
    const QString path = recorder()->recordFilePath();
    QVERIFY(QFile::exists(path));
    // A folder of this window's own, not the working folder.
    QCOMPARE(QFileInfo(path).path(), ScriptFilesManager::privateFolder());

    RecordData out;
    QVERIFY(!recorder()->stopRecord(out, QString()));
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_storage->uploads().isEmpty());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    // One change for the start and one for the stop at least; more are allowed.
    QVERIFY(changes.count() >= 2);
}

// Times count from the first line and skip the pauses. The first line comes at 1500000 and is
// written as 0. The second comes at 6000000, less 1500000 and the 3000000 pause, which gives
// 1500000. The third comes 2250000 later, of which 2000000 is a pause, which gives 1750000.
void TestInputRecord::pausedSpansAreLeftOut()
{
    QVERIFY(recorder()->startRecord());
    m_now += 500000;
    QCOMPARE(recorder()->recordInput("VINPUT--KBDPR:30:1\n"), 1);
    m_now += 500000;
    QVERIFY(recorder()->pauseRecord());
    // The 0 says the line was not taken; it must be missing from the file compared below.
    QCOMPARE(recorder()->recordInput("VINPUT--lost\n"), 0);
    m_now += 3000000;
    QVERIFY(recorder()->resumeRecord());
    m_now += 1000000;
    // A line break inside the clipboard text is kept as it is, so one record may span several
    // lines of the file.
    QCOMPARE(recorder()->recordInput("CLIPBOARD--two\nlines\n"), 1);
    QVERIFY(recorder()->pauseRecord());
    m_now += 2000000;
    QVERIFY(recorder()->resumeRecord());
    m_now += 250000;
    QCOMPARE(recorder()->recordInput("VINPUT--KBDRL:30:0\n"), 1);
    QCOMPARE(recorded(), QByteArray("0--VINPUT--KBDPR:30:1\n"
                                    "1500000--CLIPBOARD--two\nlines\n"
                                    "1750000--VINPUT--KBDRL:30:0\n"));

    // A clock that went back refuses the resume and keeps the pause.
    QVERIFY(recorder()->pauseRecord());
    // The pause began at 8250000 and the clock now reads 8249990, which would make the pause last
    // -10.
    m_now -= 10;
    QVERIFY(!recorder()->resumeRecord());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Paused));
}

void TestInputRecord::recordingStartsAtItsFirstStep()
{
    // The user starts the recorder, finds the place to tap, pauses once on
    // the way: none of it is played back before the tap.
    QVERIFY(recorder()->startRecord());
    m_now += 22000000;
    QVERIFY(recorder()->pauseRecord());
    m_now += 5000000;
    QVERIFY(recorder()->resumeRecord());
    m_now += 1000000;
    // The clock stands at 29000000 here, 28000000 after the start, yet the step is written at 0.
    // The next one, 80000 later, is written at 80000.
    QCOMPARE(recorder()->recordInput("VINPUT--MULTI2:1:0:5:360:640:0\n"), 1);
    m_now += 80000;
    QCOMPARE(recorder()->recordInput("VINPUT--MULTI2:1:0:-1:-1:-1:2\n"), 1);
    QCOMPARE(recorded(), QByteArray("0--VINPUT--MULTI2:1:0:5:360:640:0\n"
                                    "80000--VINPUT--MULTI2:1:0:-1:-1:-1:2\n"));
    RecordData out;
    QVERIFY(recorder()->stopRecord(out, QString()));

    // The next recording measures its own wait anew.
    QVERIFY(recorder()->startRecord());
    m_now += 3000000;
    QCOMPARE(recorder()->recordInput("VINPUT--KBDPR:30:1\n"), 1);
    QCOMPARE(recorded(), QByteArray("0--VINPUT--KBDPR:30:1\n"));
}

void TestInputRecord::wrongStatesChangeNothing()
{
    QSignalSpy changes(recorder(), &InputRecord::sigRecordStatusChanged);
    QVERIFY(!recorder()->pauseRecord());
    QVERIFY(!recorder()->resumeRecord());
    QCOMPARE(recorder()->recordInput("VINPUT--x\n"), 0);
    QCOMPARE(changes.count(), 0);
    QVERIFY(recorder()->startRecord());
    QVERIFY(!recorder()->startRecord());
    QVERIFY(!recorder()->resumeRecord());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    // The recording started at 1000000, so this reading lies before its start as well as below
    // zero. The pause is refused and the recording goes on.
    m_now = -1;
    QVERIFY(!recorder()->pauseRecord());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
}

void TestInputRecord::stopUploadsUnderTheScriptName_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("name differs from the file's") << false;
    QTest::newRow("name is the file's") << true;
}

// The recorder's own file is MyScript3.mir in any language, while the upload goes under the
// translated prefix. Without the translator the prefix is the key itself, so the file has to end
// up as Tips_MyScript3.mir; with it both names are the same.
void TestInputRecord::stopUploadsUnderTheScriptName()
{
    QFETCH(bool, english);
    // A QTranslator takes itself out of the application when destroyed, so the next row starts
    // untranslated even if this one fails.
    EnglishScriptNames texts;
    if (english)
        QCoreApplication::installTranslator(&texts);
    const QString prefix = QObject::tr("Tips_MyScript");
    QCOMPARE(prefix == QLatin1String("MyScript"), english);
    // Numbers 1 and 2 are taken under the prefix, so the new recording must get 3.
    m_storage->setList((prefix + "1.mir###1###1\n" + prefix + "2.mir###1###1\n").toUtf8());
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    QVERIFY(recorder()->startRecord());
    QCOMPARE(QFileInfo(recorder()->recordFilePath()).fileName(), QStringLiteral("MyScript3.mir"));
    m_now += 1500000;
    recorder()->recordInput("VINPUT--MULTI2:1:0:0:10:20:0\n");

    RecordData out;
    QVERIFY(recorder()->stopRecord(out, QString()));
    const QString name = prefix + QStringLiteral("3.mir");
    QCOMPARE(out.name, name);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    QCOMPARE(m_storage->uploads().size(), 1);
    const QString uploaded = m_storage->uploads().first();
    QCOMPARE(uploaded, ScriptFilesManager::privateFolder() + QLatin1Char('/') + name);
    QCOMPARE(m_storage->uploadedBytes(0), QByteArray("0--VINPUT--MULTI2:1:0:0:10:20:0\n"));

    // The end reloads the list with the running script and forgets the file.
    const int lists = m_storage->listRequests();
    // Set before the upload ends, because the end itself sends this query. The answer is a bare
    // line break, so it names no script.
    m_storage->setReply("query_running_script", "\n");
    m_storage->endUpload(0, TransferStatus::Done, "0");
    QCOMPARE(m_storage->listRequests(), lists + 1);
    QVERIFY(m_storage->commandLines().contains("query_running_script"));
    QVERIFY(!QFile::exists(uploaded));
    QVERIFY(recorder()->getRecordData().name.isEmpty());
}

// Upload 0 belongs to the first recording but ends, here with a failure, while the second is
// running. Its clean-up must not touch the file, name or status that now belong to the second.
void TestInputRecord::uploadEndLeavesANewRecordingAlone()
{
    QVERIFY(recorder()->startRecord());
    // Without a line the stop would upload nothing, and there would be no upload to end later.
    recorder()->recordInput("VINPUT--a\n");
    RecordData first;
    QVERIFY(recorder()->stopRecord(first, QString()));
    QVERIFY(recorder()->startRecord());
    const RecordData second = recorder()->getRecordData();
    const QString path = recorder()->recordFilePath();

    m_storage->endUpload(0, TransferStatus::Failed);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    QCOMPARE(recorder()->recordFilePath(), path);
    QCOMPARE(recorder()->getRecordData().name, second.name);
    QCOMPARE(recorder()->recordInput("VINPUT--b\n"), 1);
}

// Each thread writes 500 lines of 201 equal letters and a number. If two writes mixed, a line
// would hold both letters or the count would differ from 1000.
void TestInputRecord::linesFromTwoThreadsStayWhole()
{
    QVERIFY(recorder()->startRecord());
    const auto write = [this](char tag) {
        for (int i = 0; i < 500; ++i) {
            const QByteArray line = QByteArray("VINPUT--") + tag + QByteArray(200, tag) + QByteArray::number(i) + '\n';
            recorder()->recordInput(line.constData());
        }
    };
    std::thread macro(write, 'm');
    write('g');
    // The file may be read just after both writers are done; this thread wrote the 'g' lines
    // itself.
    macro.join();
    const QVector<ScriptStep> steps = parseScriptSteps(recorded());
    QCOMPARE(steps.size(), 1000);
    for (const ScriptStep &step : steps) {
        QCOMPARE(step.type, int(ScriptStep::VInput));
        QVERIFY(step.data.startsWith(QByteArray(201, step.data.at(0))));
    }
}

void TestInputRecord::playAndStopTellThePhoneAndTheConsole()
{
    QSignalSpy title(recorder(), &InputRecord::sigUpdateTitle);
    QSignalSpy ended(recorder(), &InputRecord::sigPlayEnd);
    QSignalSpy keyEnded(recorder(), &InputRecord::sigPlayKmEnd);
    m_storage->setReply("run_script", "ok\n");
    m_storage->setReply("stop_script", "ok\n");
    RecordData script;
    script.name = QStringLiteral("loop.mir");
    script.replayCycles = 2;
    script.replayAccelRates = 0.5f;
    QVERIFY(recorder()->startPlay(script, InputRecord::PlayingLoop));
    // The rate 0.5 becomes the speed and the 2 cycles become loop_value; the loop type and delay
    // come from the defaults of RecordData.
    QCOMPARE(m_storage->commands().last().line,
             QByteArray("run_script loop.mir --speed=0.5 --loop_type=0 --loop_value=2 --loop_delay=0"));
    QVERIFY(m_storage->commands().last().mirror);
    QVERIFY(ScriptFilesManager::getInstance()->queryTimer()->isActive());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::PlayingLoop));
    QCOMPARE(title.count(), 1);
    QCOMPARE(title.first().first().toInt(), int(InputRecord::PlayingLoop));
    QCOMPARE(m_consoleRequests, QStringList{"updatescriptstatus##a1b2c3d4"});

    recorder()->stopPlay();
    QCOMPARE(m_storage->commands().last().line, QByteArray("stop_script"));
    QVERIFY(m_storage->commands().last().mirror);
    QCOMPARE(ended.count(), 1);
    // The signal carries the script that was played, so a receiver need not ask the recorder,
    // which is already idle.
    QCOMPARE(ended.first().first().value<RecordData>().name, QStringLiteral("loop.mir"));
    QCOMPARE(keyEnded.count(), 1);
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    QCOMPARE(m_consoleRequests.size(), 2);

    // The phone's report that nothing runs ends a play as well.
    recorder()->setStatus(InputRecord::PlayingOnce);
    // No stopPlay() here: the step from a playing status to Idle is enough to send sigPlayKmEnd.
    recorder()->setStatus(InputRecord::Idle);
    QCOMPARE(keyEnded.count(), 2);
}

// The name becomes part of the run_script line, where the blank and the semicolon would split it.
// The play is refused before a command is sent, and the status stays Idle.
void TestInputRecord::namesTheCommandLineCannotCarryAreNotPlayed()
{
    RecordData script;
    script.name = QStringLiteral("x; reboot.mir");
    QVERIFY(!recorder()->startPlay(script, InputRecord::PlayingLoop));
    QVERIFY(m_storage->commandLines().isEmpty());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
}

QTEST_MAIN(TestInputRecord)
#include "tst_inputrecord.moc"
