/*
 * Checks how several replay scripts are joined into one, first on the combiner alone and then
 * through the dialog that drives it. The combiner tests write base scripts into a temporary folder
 * and compare the output bytes, so a change in rounding or line endings shows. The dialog tests
 * share a fixture: a fake storage is handed to the script manager, the dialog is built on top, and
 * clicks on its buttons add steps, open the settings panel and save. What is saved is read back
 * from the uploads the fake storage recorded.
 */
#include "FakeScriptStorage.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "config/DevodGlobals.h"
#include "scripts/ScriptCombineDialog.h"
#include "scripts/ScriptCombiner.h"
#include "scripts/ScriptDstItemWidget.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptItemSettingWidget.h"
#include "scripts/ScriptSrcItemWidget.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Combining scripts: the timeline (byte for byte) and the dialog that
// gathers the steps, fetches each base script once and sends the result.
class TestScriptCombine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and around each row of
    // timeline_data, so no steps or storage carry over.
    void init();
    void cleanup();
    void timeline_data();
    void timeline();
    void eachBaseIsReadOnce();
    void saveFetchesOnceAndSendsTheTimeline();
    void stepsAndThePanel();
    void saveWithThePanelOpenTakesItsValues();
    void aBaseThatDoesNotArriveEndsTheWait();

private:
    ScriptDstItemWidget *step(int n) const;
    QPushButton *addButton(int source) const;

    // Members are destroyed in reverse order, so the dialog goes before the storage and the
    // folder, the same order cleanup uses.
    std::unique_ptr<TempAppFolder> m_folder;
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<ScriptCombineDialog> m_dialog;
};

namespace {
// The lines end in CR LF while the expected results end in LF alone, so the combiner has to drop
// the CR.
const QByteArray kWorkedBase("1000000--VINPUT--MULTI2:1:0:0:1:1:0\r\n"
                             "1500000--VINPUT--MULTI2:1:0:-1:-2:-2:2\r\n"
                             "3000000--CLIPBOARD--hello\r\n");

// True only when the whole content was accepted. The file closes on return, so the bytes are on
// disk before a combiner opens it.
bool writeBaseScript(const QTemporaryDir &folder, const char *name, const QByteArray &bytes)
{
    QFile file(folder.filePath(QLatin1String(name)));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The buffer writes straight into out, and the result is the combiner's own line count, which
// timeline checks against the newlines written.
qint64 combineInto(ScriptCombiner *combiner, QByteArray *out, const QVector<ScriptCombiner::Step> &steps)
{
    QBuffer device(out);
    device.open(QIODevice::WriteOnly);
    return combiner->write(&device, steps);
}
} // namespace

void TestScriptCombine::init()
{
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    m_storage->setList("base.mir###1###1\nother.mir###1###1\n");
    // The manager is a single shared instance, so it needs this test's storage before the list is
    // loaded, and the dialog is built after that.
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_dialog = std::make_unique<ScriptCombineDialog>(nullptr);
    // Kept short because one test waits for a download that never ends, and this timeout is what
    // ends it.
    m_dialog->setIdleTimeout(200);
    m_dialog->show();
}

void TestScriptCombine::cleanup()
{
    // The dialog goes while the manager still has its storage; then the manager, which outlives
    // the test, lets go of the fake one.
    m_dialog.reset();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    m_folder.reset();
}

ScriptDstItemWidget *TestScriptCombine::step(int n) const
{
    // Looked up anew on each call, since removing a step shifts the later ones down. An index past
    // the end gives null, which the callers don't check.
    return m_dialog->steps().value(n);
}

// The index is a row of the source list: 0 is base.mir and 1 is other.mir, as set in init.
QPushButton *TestScriptCombine::addButton(int source) const
{
    auto *row = qobject_cast<ScriptSrcItemWidget *>(
        m_dialog->sourceList()->itemWidget(m_dialog->sourceList()->item(source)));
    return row ? row->addButton() : nullptr;
}

void TestScriptCombine::timeline_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<float>("speed");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("delay");
    // The lines, then a marker step's time (the next step's start).
    QTest::addColumn<QByteArray>("expected");
    // Times are divided by the speed, but pauses are not. The first cycle ends at 3000000 / 2 =
    // 1500000; an interval of 1 adds 1000000, so the second starts at 2500000 and its first line
    // lands at 3000000. It ends at 4000000. The interval follows the last cycle too, then the
    // delay: 4000000 + 1000000 + 3000000 = 8000000 for the marker.
    QTest::newRow("two cycles at double speed")
        << kWorkedBase << 2 << 2.0f << 1 << 3
        << QByteArray("500000--VINPUT--MULTI2:1:0:0:1:1:0\n"
                      "750000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                      "1500000--CLIPBOARD--hello\n"
                      "3000000--VINPUT--MULTI2:1:0:0:1:1:0\n"
                      "3250000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                      "4000000--CLIPBOARD--hello\n"
                      "8000000--VINPUT--mark\n");
    QTest::newRow("from zero")
        << QByteArray("0--VINPUT--a\n100000--VINPUT--b\n300000--VINPUT--c\n") << 2 << 2.0f << 1 << 3
        << QByteArray("0--VINPUT--a\n50000--VINPUT--b\n150000--VINPUT--c\n"
                      "1150000--VINPUT--a\n1200000--VINPUT--b\n1300000--VINPUT--c\n5300000--VINPUT--mark\n");
    // With no cycles the interval of 5 adds nothing and only the delay of 3 counts, so the marker
    // lands at 3000000.
    QTest::newRow("no cycles still pause") << kWorkedBase << 0 << 1.0f << 5 << 3
                                          << QByteArray("3000000--VINPUT--mark\n");
    // As a float, 0.1 is slightly above a tenth, so 1000000 divided by it falls just short of
    // 10000000 and is cut, not rounded, to 9999999.
    QTest::newRow("a tenth is a little more") << QByteArray("1000000--VINPUT--a\n") << 1 << 0.1f << 0 << 0
                                             << QByteArray("9999999--VINPUT--a\n9999999--VINPUT--mark\n");
    // A speed of 0 can't be divided by, so the times stay as they are.
    QTest::newRow("speed 0 plays as 1") << QByteArray("1000000--VINPUT--a\n") << 1 << 0.0f << 0 << 0
                                       << QByteArray("1000000--VINPUT--a\n1000000--VINPUT--mark\n");
    // TAP is blanked but its line keeps its time and both separators, the line with four parts is
    // left out, and OPENAPP passes unchanged.
    QTest::newRow("other words stay, without a word")
        << QByteArray("10--TAP--x\n20--A--B--C\n30--OPENAPP--app\n") << 1 << 1.0f << 0 << 0
        << QByteArray("10----x\n30--OPENAPP--app\n30--VINPUT--mark\n");
}

void TestScriptCombine::timeline()
{
    QFETCH(QByteArray, base);
    QFETCH(int, cycles);
    QFETCH(float, speed);
    QFETCH(int, interval);
    QFETCH(int, delay);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(writeBaseScript(folder, "base.mir", base));
    QVERIFY(writeBaseScript(folder, "mark.mir", "0--VINPUT--mark\n"));

    ScriptCombiner combiner(folder.path());
    QByteArray out;
    // The missing base has cycles, an interval and a delay, yet must add neither lines nor time:
    // the marker still starts where the first step ended.
    const qint64 lines = combineInto(&combiner, &out,
                                     {{QStringLiteral("base.mir"), cycles, speed, interval, delay},
                                      {QStringLiteral("missing.mir"), 3, 1.0f, 100, 100},
                                      {QStringLiteral("mark.mir"), 1, 1.0f, 0, 0}});
    QCOMPARE(out, expected);
    QCOMPARE(lines, qint64(expected.count('\n')));
}

void TestScriptCombine::eachBaseIsReadOnce()
{
    QTemporaryDir folder;
    QVERIFY(writeBaseScript(folder, "base.mir", "5--VINPUT--a\n"));
    ScriptCombiner combiner(folder.path());
    QByteArray out;
    combineInto(&combiner, &out,
                {{QStringLiteral("base.mir"), 1, 1.0f, 0, 0},
                 {QStringLiteral("gone.mir"), 1, 1.0f, 0, 0},
                 {QStringLiteral("base.mir"), 2, 1.0f, 0, 0},
                 {QStringLiteral("gone.mir"), 1, 1.0f, 0, 0}});
    // Four steps name two files, and the failed read of gone.mir is remembered as well, so it
    // isn't tried again.
    QCOMPARE(combiner.baseReads(), 2);
    QCOMPARE(out, QByteArray("5--VINPUT--a\n10--VINPUT--a\n15--VINPUT--a\n"));
}

void TestScriptCombine::saveFetchesOnceAndSendsTheTimeline()
{
    // The split falls inside the first line, after "MUL", so the parts must be joined before lines
    // are read.
    m_storage->setFile(QStringLiteral("base.mir"), {kWorkedBase.left(20), kWorkedBase.mid(20)});
    QVERIFY(!m_dialog->saveButton()->isEnabled());
    addButton(0)->click();
    addButton(0)->click();
    QVERIFY(m_dialog->saveButton()->isEnabled());
    QCOMPARE(m_dialog->steps().size(), 2);
    // This is a copy, so the changes reach the step only through setRecordData. The delay is held
    // apart from it and set on its own.
    RecordData first = step(0)->recordData();
    first.replayCycles = 2;
    first.replayAccelRates = 2.0f;
    first.replayInterval = 1;
    step(0)->setRecordData(first);
    step(0)->setPeriodDelay(3);

    // The spy has to be in place before the click, because the progress texts are sent while the
    // click is handled. They count distinct bases, not steps: two steps of one base give 0/1 and
    // 1/1.
    QSignalSpy text(m_dialog.get(), &ScriptCombineDialog::sig_updateCombineText);
    m_dialog->saveButton()->click();
    QCOMPARE(m_storage->downloads(), QStringList{"base.mir"});
    QCOMPARE(text.first().first().toString(), QStringLiteral("0/1"));
    QCOMPARE(text.last().first().toString(), QStringLiteral("1/1"));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_dialog->waitingOverlay()->isHidden());

    const QString name = ScriptFilesManager::newScriptName(1);
    QCOMPARE(m_storage->uploads().size(), 1);
    QCOMPARE(QFileInfo(m_storage->uploads().first()).fileName(), name);
    QCOMPARE(QFileInfo(m_storage->uploads().first()).path(), ScriptFilesManager::privateFolder());
    // The second step keeps its default settings. It starts at 4000000 + 1000000 + 3000000 =
    // 8000000, so its lines land at 9000000, 9500000 and 11000000.
    QCOMPARE(m_storage->uploadedBytes(0), QByteArray("500000--VINPUT--MULTI2:1:0:0:1:1:0\n"
                                                     "750000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                                                     "1500000--CLIPBOARD--hello\n"
                                                     "3000000--VINPUT--MULTI2:1:0:0:1:1:0\n"
                                                     "3250000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                                                     "4000000--CLIPBOARD--hello\n"
                                                     "9000000--VINPUT--MULTI2:1:0:0:1:1:0\n"
                                                     "9500000--VINPUT--MULTI2:1:0:-1:-2:-2:2\n"
                                                     "11000000--CLIPBOARD--hello\n"));
    // The path is relative to the current directory. The first step's two cycles are already
    // written out as lines, so the combined script itself is stored with one cycle.
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(name + QStringLiteral("/replayCycles")).toInt(), 1);

    // The upload's end reloads the list and drops the local file.
    const int lists = m_storage->listRequests();
    // The fake upload stays open until it is ended here, which lets the checks above read the
    // local file first.
    m_storage->endUpload(0, TransferStatus::Done, "0");
    QCOMPARE(m_storage->listRequests(), lists + 1);
    QVERIFY(!QFile::exists(m_storage->uploads().first()));

    // Shown again: an empty step list.
    m_dialog->show();
    QVERIFY(m_dialog->steps().isEmpty());
    QVERIFY(!m_dialog->saveButton()->isEnabled());
}

void TestScriptCombine::stepsAndThePanel()
{
    addButton(0)->click();
    addButton(1)->click();
    step(0)->settingButton()->click();
    QVERIFY(m_dialog->openPanel());
    // The panel takes a row of its own in the list widget, so two steps give three rows, while
    // steps() leaves it out.
    QCOMPARE(m_dialog->stepList()->count(), 3);
    QCOMPARE(m_dialog->stepList()->itemWidget(m_dialog->stepList()->item(1)), m_dialog->openPanel());
    m_dialog->openPanel()->cyclesEdit()->setText(QStringLiteral("5"));
    m_dialog->openPanel()->delayEdit()->setText(QStringLiteral("7"));

    // The step's own button closes its panel and keeps the values.
    step(0)->settingButton()->click();
    QVERIFY(!m_dialog->openPanel());
    QCOMPARE(m_dialog->stepList()->count(), 2);
    QCOMPARE(step(0)->recordData().replayCycles, 5);
    QCOMPARE(step(0)->periodDelay(), 7);

    // Another step's button moves the panel under that step.
    step(0)->settingButton()->click();
    step(1)->settingButton()->click();
    // The rows are now step 0, step 1 and the panel, so it sits at row 2.
    QCOMPARE(m_dialog->stepList()->itemWidget(m_dialog->stepList()->item(2)), m_dialog->openPanel());
    // Removing a step whose panel is elsewhere leaves the panel open.
    step(0)->removeButton()->click();
    QVERIFY(m_dialog->openPanel());
    QCOMPARE(m_dialog->steps().size(), 1);
    // Removing the step under its panel closes the panel first.
    step(0)->removeButton()->click();
    QVERIFY(!m_dialog->openPanel());
    QCOMPARE(m_dialog->stepList()->count(), 0);
    QVERIFY(!m_dialog->saveButton()->isEnabled());
}

void TestScriptCombine::saveWithThePanelOpenTakesItsValues()
{
    m_storage->setFile(QStringLiteral("base.mir"), {QByteArray("100--VINPUT--a\n")});
    addButton(0)->click();
    step(0)->settingButton()->click();
    m_dialog->openPanel()->cyclesEdit()->setText(QStringLiteral("3"));
    m_dialog->saveButton()->click();
    // Three cycles in the output show that the typed value reached the step though the panel was
    // never closed. With no interval, each cycle starts where the last one ended: 100, 200, 300.
    QCOMPARE(m_storage->uploadedBytes(0), QByteArray("100--VINPUT--a\n200--VINPUT--a\n300--VINPUT--a\n"));
}

void TestScriptCombine::aBaseThatDoesNotArriveEndsTheWait()
{
    m_storage->setFile(QStringLiteral("base.mir"), {QByteArray("1--VINPUT--a\n")});
    // other.mir never ends.
    addButton(0)->click();
    addButton(1)->click();
    // Set up before the click, since the message box opens during it and would otherwise wait for
    // an answer.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    m_dialog->saveButton()->click();
    QCOMPARE(answerer.answered(), 1);
    const QString text = answerer.texts(0).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("Tips_FailedToGetBaseScript")) && text.contains(QStringLiteral("other.mir")),
             qPrintable(text));
    // One base did arrive, but a partial result must not be sent. The dialog stays open with both
    // steps and working buttons, so saving can be tried again.
    QVERIFY(m_storage->uploads().isEmpty());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->steps().size(), 2);
    QVERIFY(m_dialog->saveButton()->isEnabled());
    QVERIFY(m_dialog->cancelButton()->isEnabled());
    QVERIFY(m_dialog->waitingOverlay()->isHidden());
}

QTEST_MAIN(TestScriptCombine)
#include "tst_scriptcombine.moc"
