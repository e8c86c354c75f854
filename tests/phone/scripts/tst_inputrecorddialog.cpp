/*
 * Operates an InputRecordDialog by clicking its buttons, calling its slots and sending bus
 * messages, then checks the widgets, the recorder's status and the commands the fake storage
 * received. init() gives each test a new window showing a.mir and b.mir. The window, the rows and
 * the phone's reports all meet in the one shared InputRecord, whose status decides what is shown
 * and what is refused. No translator is installed, so texts are compared as their keys, and
 * notices are answered by a MessageBoxAnswerer made before the click that raises them.
 */
#include "BusServiceStub.h"
#include "FakeScriptStorage.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/InputRecordListView.h"
#include "scripts/ScriptFilesManager.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "config/RodeConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The recorder window over a fake library, outside a phone window: its
// record buttons and titles, the phone's running-script reports, play
// requests from the rows, imports and the hot-key sheet.
class TestInputRecordDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordButtonsAndTitles();
    void stopWithNothingRecordedSaysSo();
    void runningScriptReports_data();
    void runningScriptReports();
    void reportsDuringARecordingLeaveIt();
    void playRequests();
    void deleteIsRefusedWhileBusy();
    void runServiceClicksTheRow();
    void playEndBringsTheWindowBack();
    void importQueuesEveryFile();
    void hotKeySheetStoresWithoutSpaces();

private:
    InputRecord *recorder() const { return InputRecord::getInstance(); }
    // Replaces the library's content and reloads it, which rebuilds what the rows show.
    void loadList(const QByteArray &list);

    std::unique_ptr<TempAppFolder> m_folder;
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<InputRecordDialog> m_dialog;
};

void TestInputRecordDialog::init()
{
    // Set before the window is built, so its sizes do not depend on the screen's scale.
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    // The manager is a static instance that would carry hot keys changed by one test into the
    // next. The pointer is cleared as well, since it would otherwise still point at the deleted
    // object.
    delete ShortCutsManager::_instance;
    ShortCutsManager::_instance = nullptr;
    // The window is built after the storage is in place and before the list is loaded, so the rows
    // come from the load that follows.
    m_dialog = std::make_unique<InputRecordDialog>(nullptr);
    loadList("a.mir###1###1\nb.mir###1###2\n");
}

void TestInputRecordDialog::cleanup()
{
    if (recorder()->getStatus() == InputRecord::Recording || recorder()->getStatus() == InputRecord::Paused) {
        RecordData ignored;
        recorder()->stopRecord(ignored, QString());
    }
    // The status goes back to Idle while the window still exists, and the window goes before the
    // storage and the folder it works with.
    recorder()->setStatus(InputRecord::Idle);
    m_dialog.reset();
    ScriptFilesManager::getInstance()->queryTimer()->stop();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    m_folder.reset();
}

void TestInputRecordDialog::loadList(const QByteArray &list)
{
    m_storage->setList(list);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
}

// Walks through idle, recording, paused, recording and idle. Start shows while idle or paused,
// Pause while recording, and Stop in both recording and paused. The slots are called directly
// where a hot key would reach them.
void TestInputRecordDialog::recordButtonsAndTitles()
{
    InputRecordDialog &d = *m_dialog;
    d.show();
    QCOMPARE(d.frameTitle(), QStringLiteral("Title_OperationRecorder"));
    // isHidden() tells what was set on the button itself, while isVisible() would also depend on
    // the window being shown.
    QVERIFY(!d.startButton()->isHidden() && d.pauseButton()->isHidden() && d.stopButton()->isHidden());
    // One width for the three, from the widest text.
    QCOMPARE(d.pauseButton()->width(), d.startButton()->width());
    QCOMPARE(d.scriptList()->getAllItemWidgets().size(), 2);

    d.startButton()->click();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    QVERIFY(d.startButton()->isHidden() && !d.pauseButton()->isHidden() && !d.stopButton()->isHidden());
    QVERIFY(!d.scriptList()->isEnabled());
    QVERIFY(d.isVisible());
    QCOMPARE(d.frameTitle(), QStringLiteral("Title_OperationRecorder_ScriptBeingRecorded"));
    // One line is enough to make the later stop upload something instead of showing the "nothing
    // recorded" notice.
    recorder()->recordInput("VINPUT--KBDPR:30:1\n");

    // The pause hot key does nothing while paused; start resumes.
    d.onbtnClickPause();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Paused));
    QCOMPARE(d.frameTitle(), QStringLiteral("Title_OperationRecorder_ScriptRecordingBeenPaused"));
    QVERIFY(!d.startButton()->isHidden() && d.pauseButton()->isHidden() && !d.stopButton()->isHidden());
    d.onbtnClickPause();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Paused));
    // The window is out of sight here, and starting must still resume the paused recording.
    d.hide();
    d.onbtnClickStart();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));

    d.onbtnClickStop();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    QCOMPARE(d.frameTitle(), QStringLiteral("Title_OperationRecorder"));
    QVERIFY(d.scriptList()->isEnabled());
    QCOMPARE(m_storage->uploads().size(), 1);
    // The new script's settings are written at once.
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    // Neither a.mir nor b.mir uses the prefix, so the numbering begins at 1. The settings hold one
    // group for each script, named after its file.
    QVERIFY(settings.childGroups().contains(QObject::tr("Tips_MyScript") + QStringLiteral("1.mir")));
    // The stop hot key does nothing while idle.
    d.onbtnClickStop();
    QCOMPARE(m_storage->uploads().size(), 1);
}

void TestInputRecordDialog::stopWithNothingRecordedSaysSo()
{
    m_dialog->startButton()->click();
    // The box is answered from inside the click on Stop, so the answerer has to exist before it.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    m_dialog->stopButton()->click();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_NoActionHasBeenRecorded")));
    QVERIFY(m_storage->uploads().isEmpty());
    // After the notice the window is back to idle: the start button shows and the list can be used
    // again.
    QVERIFY(m_dialog->startButton()->isEnabled() && !m_dialog->startButton()->isHidden());
    QVERIFY(m_dialog->scriptList()->isEnabled());
}

// The answer is the name of the script the phone says is running. A listed name is taken over as a
// play, an unknown one gets stop_script, and the text for an incomplete answer must change
// nothing, although it is not a listed name either.
void TestInputRecordDialog::runningScriptReports_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stopSent");
    QTest::addColumn<bool>("rowPlaying");
    QTest::newRow("a listed script") << "b.mir" << int(InputRecord::PlayingLoop) << false << true;
    QTest::newRow("an unknown script is stopped") << "gone.mir" << int(InputRecord::Idle) << true << false;
    QTest::newRow("incomplete answers are ignored") << "Not receive complete result" << int(InputRecord::Idle)
                                                    << false << false;
}

void TestInputRecordDialog::runningScriptReports()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(bool, stopSent);
    QFETCH(bool, rowPlaying);
    m_dialog->onRunningScriptQueried(answer);
    QCOMPARE(recorder()->getStatus(), status);
    QCOMPARE(m_storage->commandLines().contains("stop_script"), stopSent);
    // In the rows where b.mir is not playing, its button must still say Play.
    InputRecordItemWidget *row = m_dialog->scriptList()->findItemWidget(QStringLiteral("b.mir"));
    QCOMPARE(row->playButton()->text(), rowPlaying ? QStringLiteral("Btn_Stop") : QStringLiteral("Btn_Play"));
    // Start is off exactly while a script plays, so a recording cannot begin over a play.
    QCOMPARE(m_dialog->startButton()->isEnabled(), !rowPlaying);
    if (rowPlaying) {
        QCOMPARE(recorder()->getRecordData().name, QStringLiteral("b.mir"));
        // Nothing runs any more: every row plays again.
        QSignalSpy restored(m_dialog.get(), &InputRecordDialog::restoreWindowText);
        m_dialog->onRunningScriptQueried(QString());
        QCOMPARE(row->playButton()->text(), QStringLiteral("Btn_Play"));
        QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
        QCOMPARE(restored.count(), 1);
        QVERIFY(m_dialog->startButton()->isEnabled());
    }
}

// A report may arrive at any moment of a recording. It may switch the start button on or off, but
// the status, the name and the file of the recording must stay.
void TestInputRecordDialog::reportsDuringARecordingLeaveIt()
{
    m_dialog->startButton()->click();
    const RecordData recording = recorder()->getRecordData();
    m_dialog->onRunningScriptQueried(QStringLiteral("a.mir"));
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    QCOMPARE(recorder()->getRecordData().name, recording.name);
    QVERIFY(!m_dialog->startButton()->isEnabled());
    // A script the list does not hold is not stopped while recording: that would end the recording.
    m_dialog->onRunningScriptQueried(QStringLiteral("gone.mir"));
    QVERIFY(!m_storage->commandLines().contains("stop_script"));
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Recording));
    QVERIFY(!recorder()->recordFilePath().isEmpty());
    m_dialog->pauseButton()->click();
    // The empty report turns Start on again, which the user needs in order to resume, yet it must
    // not turn Paused into Idle.
    m_dialog->onRunningScriptQueried(QString());
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Paused));
    QCOMPARE(m_dialog->frameTitle(), QStringLiteral("Title_OperationRecorder_ScriptRecordingBeenPaused"));
    QVERIFY(m_dialog->startButton()->isEnabled());
}

// The row's play button both starts and stops its script, and one script plays at a time. A click
// on b while a plays brings a notice and leaves a as the current record.
void TestInputRecordDialog::playRequests()
{
    InputRecordItemWidget *a = m_dialog->scriptList()->findItemWidget(QStringLiteral("a.mir"));
    InputRecordItemWidget *b = m_dialog->scriptList()->findItemWidget(QStringLiteral("b.mir"));
    m_dialog->show();
    QSignalSpy appended(m_dialog.get(), &InputRecordDialog::appendWindowText);
    a->playButton()->click();
    QCOMPARE(recorder()->getStatus(), int(InputRecord::PlayingLoop));
    // The blank at the end of the prefix makes sure the name ends there and the options follow.
    QVERIFY(m_storage->commandLines().last().startsWith("run_script a.mir "));
    QCOMPARE(a->playButton()->text(), QStringLiteral("Btn_Stop"));
    QVERIFY(a->deleteButton()->isHidden() && a->settingButton()->isHidden());
    QVERIFY(!m_dialog->startButton()->isEnabled());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->frameTitle(), QStringLiteral("Title_OperationRecorder_PlayingScriptByLoop"));
    QCOMPARE(appended.count(), 1);
    // The row's settings went to the library before the play.
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    QVERIFY(settings.childGroups().contains(QStringLiteral("a.mir")));

    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    b->playButton()->click();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ScriptIsRunningPlsStopFirst")));
    QCOMPARE(recorder()->getRecordData().name, QStringLiteral("a.mir"));

    // The button now reads Stop, so the same click sends stop_script and sets everything back.
    a->playButton()->click();
    QCOMPARE(m_storage->commandLines().last(), QByteArray("stop_script"));
    QCOMPARE(recorder()->getStatus(), int(InputRecord::Idle));
    QCOMPARE(a->playButton()->text(), QStringLiteral("Btn_Play"));
    QCOMPARE(m_dialog->frameTitle(), QStringLiteral("Title_OperationRecorder"));
}

void TestInputRecordDialog::deleteIsRefusedWhileBusy()
{
    InputRecordItemWidget *a = m_dialog->scriptList()->findItemWidget(QStringLiteral("a.mir"));
    InputRecordItemWidget *b = m_dialog->scriptList()->findItemWidget(QStringLiteral("b.mir"));
    // The list is closed while recording: its buttons do nothing.
    m_dialog->startButton()->click();
    // Qt reports a child of a disabled widget as disabled, so closing the list is enough to close
    // its buttons.
    QVERIFY(!b->deleteButton()->isEnabled());
    // Gives the stop something to upload, so that no notice waits for an answer in the next click.
    recorder()->recordInput("VINPUT--x\n");
    m_dialog->stopButton()->click();

    a->playButton()->click();
    MessageBoxAnswerer refused({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    // The notice's OK only closes it: the removed list must stay empty.
    b->deleteButton()->click();
    QCOMPARE(refused.answered(), 1);
    QVERIFY(refused.texts(0).contains(QStringLiteral("Tips_ScriptIsRunningPlsStopFirst")));
    QVERIFY(m_storage->removed().isEmpty());

    // Stops a, so the next delete gets the confirmation instead of the refusal, and OK now means
    // yes.
    a->playButton()->click();
    MessageBoxAnswerer confirmed({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    b->deleteButton()->click();
    QCOMPARE(m_storage->removed(), QStringList{"b.mir"});
    QVERIFY(!m_dialog->scriptList()->findItemWidget(QStringLiteral("b.mir")));
    // Two scripts less b.mir. The recording made above is not counted, because its upload has not
    // ended and the list was not reloaded.
    QCOMPARE(m_dialog->recordList().size(), 1);
}

// The service gives back an invalid value for a known name and for an unknown one alike, so the
// difference shows just in the commands: none for gone.mir, and run_script for b.mir.
void TestInputRecordDialog::runServiceClicksTheRow()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    const QVariant unknown(QStringLiteral("gone.mir"));
    QVERIFY(!bus->InvokeModuleServiceByMessage("RUN_CUSTOMSCRIPT", &unknown).isValid());
    QVERIFY(m_storage->commandLines().isEmpty());
    const QVariant known(QStringLiteral("b.mir"));
    QVERIFY(!bus->InvokeModuleServiceByMessage("RUN_CUSTOMSCRIPT", &known).isValid());
    QVERIFY(m_storage->commandLines().last().startsWith("run_script b.mir "));
}

void TestInputRecordDialog::playEndBringsTheWindowBack()
{
    m_dialog->scriptList()->findItemWidget(QStringLiteral("a.mir"))->playButton()->click();
    // close() hides the window but does not destroy it; m_dialog still owns it.
    m_dialog->close();
    QVERIFY(!m_dialog->isVisible());
    // The play is ended at the recorder and not through a row, so the window must come back on the
    // recorder's signal.
    recorder()->stopPlay();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->frameTitle(), QStringLiteral("Title_OperationRecorder"));
}

void TestInputRecordDialog::importQueuesEveryFile()
{
    int asked = 0;
    QStringList files;
    // Takes the place of the file dialog. It reads files by reference, so filling the list later
    // changes the next answer, and a filter without *.mir gets no files and fails the checks
    // below.
    m_dialog->setFilesChooser([&](QWidget *, const QString &, const QString &filter) {
        ++asked;
        return filter.endsWith(QLatin1String(" (*.mir)")) ? files : QStringList();
    });
    // The list is still empty, as when the user cancels: the chooser is asked once and nothing is
    // uploaded.
    m_dialog->importButton()->click();
    QCOMPARE(asked, 1);
    QVERIFY(m_storage->uploads().isEmpty());

    files = QStringList{m_folder->writeFile("one.mir", "1--VINPUT--a\n"), m_folder->writeFile("two.mir", "x"),
                        m_folder->writeFile("three.mir", "y")};
    // One answer for three files: the notice comes once for the whole import, not once a file.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    m_dialog->importButton()->click();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ImportScriptSuccessfully")));
    // All three are queued in the chosen order before the first of them has ended.
    QCOMPARE(m_storage->uploads(), files);
    // Each end reloads the list; the user's files stay.
    const int lists = m_storage->listRequests();
    m_storage->endUpload(0, TransferStatus::Done, "0");
    QCOMPARE(m_storage->listRequests(), lists + 1);
    QVERIFY(QFile::exists(files.first()));
}

void TestInputRecordDialog::hotKeySheetStoresWithoutSpaces()
{
    m_dialog->show();
    QCOMPARE(m_dialog->startEdit()->text(), QStringLiteral("Ctrl + F1"));
    QSignalSpy updated(m_dialog.get(), &InputRecordDialog::sigUpdateShortcut);
    // Typed before the sheet is opened, so opening it must not put the stored text back.
    m_dialog->startEdit()->setText(QStringLiteral("Ctrl + Shift + F9"));
    m_dialog->settingButton()->click();
    m_dialog->sheetOkButton()->click();
    QCOMPARE(updated.count(), 1);
    // The edit shows blanks around the plus signs, and the stored text has none: "Ctrl + Shift +
    // F9" is kept as "Ctrl+Shift+F9".
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(QStringLiteral("shortcut"), QStringLiteral("script_startresume")).toString(),
             QStringLiteral("Ctrl+Shift+F9"));
    // The tip shows the sequence as typed.
    QEvent enter(QEvent::Enter);
    // Sent straight to the button, so the test does not depend on where the mouse is. The tip is
    // the key Tips_StartRecord with the hot key's text joined to it.
    QApplication::sendEvent(m_dialog->startButton(), &enter);
    QCOMPARE(m_dialog->tipLabel()->text(), QStringLiteral("Tips_StartRecordCtrl + Shift + F9"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_dialog->startButton(), &leave);
    QVERIFY(m_dialog->tipLabel()->text().isEmpty());

    // Cancel puts the stored texts back.
    m_dialog->stopEdit()->setText(QStringLiteral("F12"));
    m_dialog->sheetCancelButton()->click();
    QCOMPARE(m_dialog->stopEdit()->text(), QStringLiteral("Ctrl + F2"));
}

QTEST_MAIN(TestInputRecordDialog)
#include "tst_inputrecorddialog.moc"
