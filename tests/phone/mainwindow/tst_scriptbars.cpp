/*
 * Drives the script recorder through the window's dialog, buttons and shortcuts, then reads the
 * result back from the title's bars, labels and timers. Each case gets its own window from init(),
 * while the recorder behind InputRecord::getInstance() is shared by all cases, so cleanup() has to
 * bring it back to Idle. Recording cases mostly start through beginRecording(); play cases hand an
 * item widget to the window. Time is simulated: tick() calls the clock handlers directly, and the
 * checks follow at once without waiting on the real timers.
 */
#include "MessageBoxAnswerer.h"
#include "PhoneWindowFixture.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowShortcuts.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "scripts/InputRecordItemWidget.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "widgets/AppStyle.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// The record and play bars in the title, driven by the recorder's state and
// by their buttons and shortcuts; their clocks are ticked by the test.
class TestScriptBars : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each case, and around each data row of busyTip.
    void init();
    void cleanup();
    void recordingShowsTheBarAndCounts();
    void pauseFreezesTheClockAndResumeGoesOn();
    void shortcutsStartPauseResumeAndStop();
    void recordBarTakesTitleRoom();
    void recordClockShowsWholeBesideTheKeyPanel();
    void playBarBlinksAndStops();
    void busyTip_data();
    void busyTip();
    void busyRecorderButtonShowsTheTip();
    void dialogTextsFollowTheTitle();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    // One record tick stands for half a second, the interval of the record timer.
    void tick(int count, bool record = true);
    // A recording started in mini mode: the window shows its record bar.
    void beginRecording();
    static RecordData script(const QString &name);

    // Owns the window; the pointer from window() is valid only between init() and cleanup().
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestScriptBars::init()
{
    // The fixture has to exist first, as it holds the window; resetting it in cleanup() then drops
    // both.
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    window()->initialize();
}

void TestScriptBars::cleanup()
{
    InputRecord *recorder = InputRecord::getInstance();
    // A failing check returns from its case at once, so a recording may still be open here. It is
    // stopped and its data thrown away before the window goes.
    if (recorder->getStatus() == InputRecord::Recording || recorder->getStatus() == InputRecord::Paused) {
        RecordData ignored;
        recorder->stopRecord(ignored, QString());
    }
    // Covers the states the branch above leaves alone, such as PlayingOnce after a failed check in
    // playBarBlinksAndStops().
    recorder->setStatus(InputRecord::Idle);
    m_fixture.reset();
}

void TestScriptBars::beginRecording()
{
    // Set before the start, so that the recording already begins in mini mode.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::inputrecord_minimode, true);
    window()->scriptBars()->inputRecordDialog()->onStartButtonClicked();
    // Something to keep: a stop then needs no answer from the user.
    InputRecord::getInstance()->recordInput("VINPUT--KBDPR:30:1\n");
}

RecordData TestScriptBars::script(const QString &name)
{
    RecordData record;
    record.name = name;
    return record;
}

void TestScriptBars::tick(int count, bool record)
{
    for (int i = 0; i < count; ++i) {
        if (record)
            window()->scriptBars()->recordClockTick();
        else
            window()->scriptBars()->playClockTick();
    }
}

void TestScriptBars::recordingShowsTheBarAndCounts()
{
    // isHidden() reads the bar's own flag. In a window that is not on screen, !isVisible() would
    // pass even for a bar that had been shown.
    QVERIFY(window()->scriptBars()->recordBar()->isHidden());
    QVERIFY(window()->scriptBars()->playBar()->isHidden());
    QVERIFY(!window()->isScriptRecording());

    beginRecording();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Recording));
    QVERIFY(window()->isScriptRecording());
    QVERIFY(!window()->scriptBars()->inputRecordDialog()->isVisible());
    QCOMPARE(window()->scriptBars()->recordClockLabel()->text(), QStringLiteral("00:00:00"));
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 0);
    QVERIFY(window()->scriptBars()->recordStartButton()->isHidden());
    QVERIFY(!window()->scriptBars()->recordPauseButton()->isHidden());
    QVERIFY(window()->scriptBars()->recordTimer()->isActive());
    // Two ticks make a second, which the tick counts in these cases rely on.
    QCOMPARE(window()->scriptBars()->recordTimer()->interval(), 500);

    // 1.5 s: one second shown, the dot switched once.
    tick(3);
    // Three ticks are 1500 ms, cut down to one whole second; the dot went 0, 1, 0, 1. The fourth
    // tick makes 2000 ms and brings the dot back to 0.
    QCOMPARE(window()->scriptBars()->recordClockLabel()->text(), QStringLiteral("00:00:01"));
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 1);
    tick(1);
    QCOMPARE(window()->scriptBars()->recordClockLabel()->text(), QStringLiteral("00:00:02"));
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 0);
}

void TestScriptBars::pauseFreezesTheClockAndResumeGoesOn()
{
    beginRecording();
    tick(4);
    window()->scriptBars()->recordPauseButton()->click();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Paused));
    // Four ticks had left the dot at 0, so index 1 here comes from the pause itself.
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 1);
    QVERIFY(!window()->scriptBars()->recordStartButton()->isHidden());
    // Ten counted ticks would add five seconds and show 00:00:07; a paused clock stays at 2.
    tick(10);
    QCOMPARE(window()->scriptBars()->recordClockLabel()->text(), QStringLiteral("00:00:02"));
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 1);

    window()->scriptBars()->recordStartButton()->click();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Recording));
    QCOMPARE(window()->scriptBars()->recordIndicator()->currentIndex(), 0);
    // Two ticks add one second to the two kept from before the pause, so the count goes on and
    // does not restart.
    tick(2);
    QCOMPARE(window()->scriptBars()->recordClockLabel()->text(), QStringLiteral("00:00:03"));
}

void TestScriptBars::shortcutsStartPauseResumeAndStop()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::inputrecord_minimode, true);
    // Idle: the start shortcut opens a recording through the dialog.
    emit window()->shortcuts()->scriptStartShortcut()->activated();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Recording));
    QVERIFY(window()->isScriptRecording());
    // This case starts without beginRecording(), so it records its own input to let the stop below
    // pass without a question.
    QCOMPARE(InputRecord::getInstance()->recordInput("VINPUT--KBDPR:30:1\n"), 1);

    // Emitting activated() skips key delivery, so the case needs neither focus nor an active
    // window.
    emit window()->shortcuts()->scriptPauseShortcut()->activated();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Paused));
    QVERIFY(window()->scriptBars()->recordPauseButton()->isHidden());

    // Paused: the start shortcut resumes through the bar's button.
    emit window()->shortcuts()->scriptStartShortcut()->activated();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Recording));
    QVERIFY(window()->scriptBars()->recordStartButton()->isHidden());
    QVERIFY(window()->isScriptRecording());

    emit window()->shortcuts()->scriptStopShortcut()->activated();
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Idle));
    QVERIFY(!window()->isScriptRecording());
    // Stopping leaves no timer at all: the accessor gives null, not an inactive timer.
    QVERIFY(!window()->scriptBars()->recordTimer());
    // The stop opens the script list again.
    QVERIFY(window()->scriptBars()->inputRecordDialog()->isVisible());
}

void TestScriptBars::recordBarTakesTitleRoom()
{
    // Counts the window's descendants marked with the autoHide property; a widget without it
    // yields an invalid value, which reads as false.
    auto autoHidden = [this] {
        int n = 0;
        for (QWidget *item : window()->findChildren<QWidget *>()) {
            if (item->property("autoHide").toBool())
                ++n;
        }
        return n;
    };
    window()->setFixedWidth(400);
    // Fitted by hand once to get the baseline at 400 pixels. After that the case never calls the
    // fit, so starting and stopping the recording must refit the title themselves.
    window()->fitTitleItems(window()->width());
    const int before = autoHidden();
    beginRecording();
    QVERIFY(autoHidden() > before);
    window()->scriptBars()->recordStopButton()->click();
    QCOMPARE(autoHidden(), before);
}

// The recording clock is read whole, with the key-mapping panel open, in
// the font the style sheet gives it: the title is fitted to the bar as drawn.
void TestScriptBars::recordClockShowsWholeBesideTheKeyPanel()
{
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    // Runs on every way out, a failed check included, so the later cases are not measured with
    // this style sheet.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    window()->adjustWindowGeometry(1);
    window()->showNormalWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QLabel *clock = window()->scriptBars()->recordClockLabel();
    // Delivers the pending layout requests first, as the label would otherwise still have its old
    // width. The text is whole when its advance fits the label's contents.
    const auto clockWhole = [clock] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return clock->contentsRect().width() >= clock->fontMetrics().horizontalAdvance(clock->text());
    };
    window()->clickKeymap();
    beginRecording();
    tick(2);
    QVERIFY2(clockWhole(), qPrintable(QStringLiteral("%1 of %2 at %3").arg(clock->width())
                                          .arg(clock->fontMetrics().horizontalAdvance(clock->text())).arg(window()->width())));
    // Down to where the bar holds no more than the window icon, the name,
    // the record bar, the close button and the toolbar's corner.
    for (int width = 520; width >= 420; width -= 6) {
        window()->setFixedWidth(width);
        QVERIFY2(clockWhole(), qPrintable(QStringLiteral("%1 of %2 at %3").arg(clock->width())
                                              .arg(clock->fontMetrics().horizontalAdvance(clock->text())).arg(width)));
    }
}

void TestScriptBars::playBarBlinksAndStops()
{
    InputRecordItemWidget item(script(QStringLiteral("daily.mir")), nullptr);
    window()->showScriptPlayBar(&item);
    QVERIFY(window()->isScriptPlaying());
    QVERIFY(window()->scriptBars()->playTimer()->isActive());
    QCOMPARE(window()->scriptBars()->playIndicator()->currentIndex(), 0);
    // The play dot does not switch on every tick as the record dot does: it stands at 1 after two
    // ticks and still after the third, where switching each time would give 0 and then 1.
    tick(2, false);
    QCOMPARE(window()->scriptBars()->playIndicator()->currentIndex(), 1);
    tick(1, false);
    QCOMPARE(window()->scriptBars()->playIndicator()->currentIndex(), 1);

    window()->hideScriptPlayBar();
    QVERIFY(!window()->isScriptPlaying());

    window()->showScriptPlayBar(&item);
    // The status is set by hand, so the stop button has a play to end without a script being run.
    InputRecord::getInstance()->setStatus(InputRecord::PlayingOnce);
    // Attached before the click, since the signal is counted right after it.
    QSignalSpy ended(InputRecord::getInstance(), &InputRecord::sigPlayEnd);
    window()->scriptBars()->playStopButton()->click();
    QVERIFY(!window()->isScriptPlaying());
    QVERIFY(!window()->scriptBars()->playTimer());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(InputRecord::getInstance()->getStatus(), int(InputRecord::Idle));
}

void TestScriptBars::busyTip_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("tip");
    QTest::newRow("idle") << false << false << "";
    QTest::newRow("recording") << true << false << "Tips_ScripBeingRecordedPlsFinishFirst";
    QTest::newRow("playing") << false << true << "Tips_ScripPlayingPlsFinishFirst";
    // With both flags set, busyTip() starts the recording first and shows the play bar second, yet
    // the recording's tip is expected: precedence does not follow the latest start.
    QTest::newRow("both: the recording first") << true << true << "Tips_ScripBeingRecordedPlsFinishFirst";
}

void TestScriptBars::busyTip()
{
    QFETCH(bool, recording);
    QFETCH(bool, playing);
    QFETCH(QString, tip);
    InputRecordItemWidget item(script(QStringLiteral("loop.mir")), nullptr);
    if (recording)
        beginRecording();
    if (playing)
        window()->showScriptPlayBar(&item);
    QCOMPARE(window()->scriptBusyTip(), tip);
}

void TestScriptBars::busyRecorderButtonShowsTheTip()
{
    InputRecordItemWidget item(script(QStringLiteral("loop.mir")), nullptr);
    window()->showScriptPlayBar(&item);
    // Has to be in place before the click, because the box opens and is answered within
    // clickInputRecord().
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    window()->clickInputRecord();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ScripPlayingPlsFinishFirst")));
    QVERIFY(!window()->scriptBars()->inputRecordDialog()->isVisible());

    window()->hideScriptPlayBar();
    window()->clickInputRecord();
    // Still one answer in total: with the play bar gone, the second click raises no box and opens
    // the dialog.
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(window()->scriptBars()->inputRecordDialog()->isVisible());
}

void TestScriptBars::dialogTextsFollowTheTitle()
{
    auto *title = window()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(title);
    // Read from the window instead of written out, so the case holds for whatever title the
    // fixture's phone gets.
    const QString plain = window()->titleText();
    // The dialog's signals are emitted from here, which tests the window's response to them and
    // not when the dialog sends them.
    emit window()->scriptBars()->inputRecordDialog()->appendWindowText(QStringLiteral(" - recording"));
    QCOMPARE(title->text(), plain + QStringLiteral(" - recording"));
    emit window()->scriptBars()->inputRecordDialog()->restoreWindowText();
    QCOMPARE(title->text(), plain);
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestScriptBars)
#include "tst_scriptbars.moc"
