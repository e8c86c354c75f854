/*
 * Checks how two editors turn a RecordData into controls and back: InputRecordItemSetting, a
 * dialog, and ScriptItemSettingWidget, a panel. Most tests build an editor on the stack from
 * record(), work its buttons and fields, and compare the record it then returns. The dialog takes
 * its fields over on Save and announces that with changed, while the panel is read directly
 * through getRecordData. The last two tests look at layout, English texts and the title bar
 * instead. Each test gets its own temporary folder and starts without a ShortCutsManager instance.
 */
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "config/DevodGlobals.h"
#include "scripts/InputRecordItemSetting.h"
#include "scripts/ScriptItemSettingWidget.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "util/DisplayScale.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The two replay settings editors: the script row's dialog and the combine
// dialog's panel.
class TestScriptSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt Test pairs a _data slot with the test of the same name and runs that test once for each
    // row.
    void speedShownOnOpening_data();
    void speedShownOnOpening();
    void minusAndPlusStopAtTheEnds();
    void savesEachMode_data();
    void savesEachMode();
    void hotKeyIsStoredWithoutSpaces();
    void resetStoresNothingUntilSave();
    void noSpeedIsNeverSaved_data();
    void noSpeedIsNeverSaved();
    void combinePanel();
    void englishTextsFitAndTheTitleShows();
    void titleBarClosesLikeCancel();

private:
    static RecordData record(float speed = 1.0f);

    std::unique_ptr<TempAppFolder> m_folder;
};

void TestScriptSettings::init()
{
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    // The singleton would carry the hot keys of one test into the next. With the pointer null, a
    // new instance is made when one is first needed.
    delete ShortCutsManager::_instance;
    ShortCutsManager::_instance = nullptr;
}

void TestScriptSettings::cleanup()
{
    m_folder.reset();
}

// The name and the speed are set here; the other fields keep RecordData's defaults.
RecordData TestScriptSettings::record(float speed)
{
    RecordData data;
    data.name = QStringLiteral("s.mir");
    data.replayAccelRates = speed;
    return data;
}

void TestScriptSettings::speedShownOnOpening_data()
{
    QTest::addColumn<float>("speed");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    // The indexes fit a scale that begins at 0.1, rises by tenths to 0.9 and goes on in whole
    // numbers from 1: 0.5 is index 4, 1 is index 9 and 3 is index 11.
    QTest::newRow("a tenth step") << 0.5f << "x0.5" << false << "0.5" << 4;
    // The label drops the decimal of a whole step, while the custom field keeps one: "x3" beside
    // "3.0".
    QTest::newRow("a whole step") << 3.0f << "x3" << false << "3.0" << 11;
    // Not a step: the custom field shows it, the step of its whole part is chosen.
    QTest::newRow("between steps") << 1.5f << "" << true << "1.5" << 9;
}

void TestScriptSettings::speedShownOnOpening()
{
    QFETCH(float, speed);
    QFETCH(QString, label);
    QFETCH(bool, custom);
    QFETCH(QString, field);
    QFETCH(int, index);
    InputRecordItemSetting dialog(record(speed), nullptr);
    QCOMPARE(dialog.speedLabel()->text(), label);
    QCOMPARE(dialog.customSpeedBox()->isChecked(), custom);
    QCOMPARE(dialog.customSpeedEdit()->text(), field);
    // For 1.5 this is 9, the index of speed 1, although the custom field is the one in use.
    QCOMPARE(dialog.accelIndex(), index);
    QCOMPARE(dialog.countButton()->isChecked(), true);
}

void TestScriptSettings::minusAndPlusStopAtTheEnds()
{
    InputRecordItemSetting dialog(record(0.1f), nullptr);
    // 0.1 is the lowest step, so there is nothing to go down to.
    QVERIFY(!dialog.minusButton()->isEnabled());
    QVERIFY(dialog.plusButton()->isEnabled());
    dialog.plusButton()->click();
    QCOMPARE(dialog.speedLabel()->text(), QStringLiteral("x0.2"));
    QVERIFY(dialog.minusButton()->isEnabled());
    // More clicks than there are steps above 0.2. A click on a disabled button does nothing, so
    // the surplus ones leave the label at the last step.
    for (int i = 0; i < 30; ++i)
        dialog.plusButton()->click();
    QCOMPARE(dialog.speedLabel()->text(), QStringLiteral("x10"));
    QVERIFY(!dialog.plusButton()->isEnabled());
}

void TestScriptSettings::savesEachMode_data()
{
    QTest::addColumn<int>("mode"); // 0 count, 1 time, 2 endless
    QTest::addColumn<QStringList>("fields"); // count, hours, minutes, seconds, interval
    QTest::addColumn<int>("replayTime");
    QTest::addColumn<int>("replayCycles");
    QTest::addColumn<int>("replayInterval");
    QTest::addColumn<bool>("endless");
    QTest::newRow("count") << 0 << QStringList{"4", "0", "0", "0", "7"} << 0 << 4 << 7 << false;
    // 1 h 2 min 3 s are 3600 + 120 + 3 = 3723 seconds. The count field still says 4, but cycles
    // are saved as 0 in this mode.
    QTest::newRow("time") << 1 << QStringList{"4", "1", "2", "3", "0"} << 3723 << 0 << 0 << false;
    // A time of 0 is saved as it is, with no cycles either.
    QTest::newRow("time of nothing") << 1 << QStringList{"4", "0", "0", "0", "0"} << 0 << 0 << 0 << false;
    // An endless replay still stores its count of 6 next to the flag, and an empty interval is
    // read as 0.
    QTest::newRow("endless keeps the count") << 2 << QStringList{"6", "0", "0", "0", ""} << 0 << 6 << 0 << true;
    // A count of 0 is stored as 0 and not raised to 1.
    QTest::newRow("count of 0") << 0 << QStringList{"0", "0", "0", "0", "0"} << 0 << 0 << 0 << false;
}

void TestScriptSettings::savesEachMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, fields);
    QFETCH(int, replayTime);
    QFETCH(int, replayCycles);
    QFETCH(int, replayInterval);
    QFETCH(bool, endless);
    InputRecordItemSetting dialog(record(), nullptr);
    QSignalSpy changed(&dialog, &InputRecordItemSetting::changed);
    // In the order of the mode column, so that mode can serve as the index.
    QRadioButton *buttons[] = {dialog.countButton(), dialog.timeButton(), dialog.endlessButton()};
    buttons[mode]->click();
    dialog.countEdit()->setText(fields.at(0));
    dialog.hourEdit()->setText(fields.at(1));
    dialog.minuteEdit()->setText(fields.at(2));
    dialog.secondEdit()->setText(fields.at(3));
    dialog.intervalEdit()->setText(fields.at(4));
    dialog.saveButton()->click();
    // One save gives one signal, whatever the mode.
    QCOMPARE(changed.count(), 1);
    const RecordData saved = dialog.recordData();
    QCOMPARE(saved.replayTime, replayTime);
    QCOMPARE(saved.replayCycles, replayCycles);
    QCOMPARE(saved.replayInterval, replayInterval);
    QCOMPARE(saved.cycleInfinite, endless);
    // timeMode follows the chosen button, so it is true for "time of nothing" too. The record
    // saved there has a time of 0, however, and the dialog opened from it goes by count.
    QCOMPARE(dialog.timeMode(), mode == 1);

    // A new dialog for a record without a time opens by count.
    InputRecordItemSetting reopened(saved, nullptr);
    QCOMPARE(reopened.timeButton()->isChecked(), mode == 1 && replayTime != 0 && !endless);
}

void TestScriptSettings::hotKeyIsStoredWithoutSpaces()
{
    // QSettings is given a path inside this folder, so the folder is made first.
    QDir().mkpath(QStringLiteral("scripts"));
    {
        // The library makes the script's group; the key goes into it.
        QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("s.mir/replayCycles"), 1);
    }
    // The block above has ended by now, and with it the QSettings object, whose destructor writes
    // the file. The dialog finds the s.mir group there.
    InputRecordItemSetting dialog(record(), nullptr);
    dialog.shortcutEdit()->setText(QStringLiteral("Ctrl + F5"));
    dialog.saveButton()->click();
    QCOMPARE(dialog.recordData().shortcutKey, QStringLiteral("Ctrl+F5"));
    // init left the pointer null, so the instance read here was made while the dialog was in use.
    // The record, the manager and the file must all hold the key in the same form without spaces.
    QCOMPARE(ShortCutsManager::_instance->getShortCutSequence(QStringLiteral("s.mir")), QStringLiteral("Ctrl+F5"));
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("s.mir/shortcutKey")).toString(), QStringLiteral("Ctrl+F5"));
}

void TestScriptSettings::resetStoresNothingUntilSave()
{
    // Values that differ from those a reset gives, so that each one left over would show up below.
    RecordData stored = record(2.0f);
    stored.replayCycles = 5;
    stored.createTime = 99;
    stored.cycleInfinite = true;
    InputRecordItemSetting dialog(stored, nullptr);
    QSignalSpy changed(&dialog, &InputRecordItemSetting::changed);
    // Reset changes the controls only. Cancel after it emits no changed, so the row never hears of
    // the reset.
    dialog.resetButton()->click();
    QVERIFY(dialog.countButton()->isChecked());
    QCOMPARE(dialog.countEdit()->text(), QStringLiteral("1"));
    dialog.cancelButton()->click();
    QCOMPARE(changed.count(), 0);

    // The same dialog again, this time with Save after Reset.
    dialog.resetButton()->click();
    dialog.saveButton()->click();
    QCOMPARE(changed.count(), 1);
    const RecordData saved = dialog.recordData();
    // The name survives because it says which script the record is for. The creation time does
    // not: 99 becomes 0.
    QCOMPARE(saved.name, QStringLiteral("s.mir"));
    QCOMPARE(saved.createTime, qint64(0));
    QCOMPARE(saved.replayCycles, 1);
    QCOMPARE(saved.replayAccelRates, 1.0f);
    QVERIFY(!saved.cycleInfinite);
}

void TestScriptSettings::noSpeedIsNeverSaved_data()
{
    QTest::addColumn<QString>("custom");
    QTest::addColumn<float>("saved");
    QTest::newRow("a custom speed") << "2.5" << 2.5f;
    // Neither "0" nor an empty field gives a usable speed, so the 0.5 the record came with stays.
    QTest::newRow("zero keeps the stored speed") << "0" << 0.5f;
    QTest::newRow("no number keeps the stored speed") << "" << 0.5f;
}

void TestScriptSettings::noSpeedIsNeverSaved()
{
    QFETCH(QString, custom);
    QFETCH(float, saved);
    InputRecordItemSetting dialog(record(0.5f), nullptr);
    dialog.customSpeedBox()->click();
    // The dialog is never shown, so isVisible would be false for both. isVisibleTo tells whether
    // they would be seen if it were; the field takes the label's place.
    QVERIFY(dialog.customSpeedEdit()->isVisibleTo(&dialog));
    QVERIFY(!dialog.speedLabel()->isVisibleTo(&dialog));
    dialog.customSpeedEdit()->setText(custom);
    dialog.saveButton()->click();
    QCOMPARE(dialog.recordData().replayAccelRates, saved);
}

void TestScriptSettings::combinePanel()
{
    ScriptItemSettingWidget panel;
    RecordData step = record(1.5f);
    // 0 cycles are shown as 1 in the field below.
    step.replayCycles = 0;
    step.replayInterval = 2;
    panel.setRecordData(step);
    panel.setPeriodDelay(3);
    // The setters come first; the controls are compared only after updateUI.
    panel.updateUI();
    // Not a step and no index yet: the middle one, speed 1.
    QCOMPARE(panel.speedLabel()->text(), QStringLiteral("x1"));
    QCOMPARE(panel.cyclesEdit()->text(), QStringLiteral("1"));
    QCOMPARE(panel.intervalEdit()->text(), QStringLiteral("2"));
    QCOMPARE(panel.delayEdit()->text(), QStringLiteral("3"));

    // One step up from x1 is x2, which is the speed read back below.
    panel.plusButton()->click();
    panel.cyclesEdit()->setText(QStringLiteral("4"));
    // An empty delay field is read as 0, not as the 3 set before.
    panel.delayEdit()->setText(QString());
    RecordData read = panel.getRecordData();
    QCOMPARE(read.replayCycles, 4);
    QCOMPARE(read.replayAccelRates, 2.0f);
    QCOMPARE(read.replayInterval, 2);
    QCOMPARE(panel.getPeriodDelay(), 0);
    // A field without a number above 0 keeps the cycles.
    panel.cyclesEdit()->setText(QStringLiteral("0"));
    // The 4 read before is kept, not the 0 the record came in with.
    QCOMPARE(panel.getRecordData().replayCycles, 4);
}

// With the English texts no label of the dialog cuts its words, the sheet
// shows the title the row gives it, and the buttons stay inside.
void TestScriptSettings::englishTextsFitAndTheTitleShows()
{
    QVERIFY(WidgetTestEnv::setUp());
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    // A failed QVERIFY returns from the function at once, so the translator is taken out by a
    // guard. The guard is declared after the translator and so runs before the translator is
    // destroyed.
    const auto restore = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

    QWidget window;
    window.resize(800, 600);
    // Built after the translator is installed, so its texts are English from the start.
    InputRecordItemSetting dialog(record(), &window);
    dialog.setFrameTitle(QStringLiteral("s.mir ") + QCoreApplication::translate("InputRecordItemWidget", "Title_Setting"));
    QVERIFY(!dialog.titleLabel()->isHidden());
    QVERIFY(dialog.titleLabel()->text().startsWith(QStringLiteral("s.mir ")));
    // A key left in the title would mean that the translation was not found.
    QVERIFY(!dialog.titleLabel()->text().contains(QStringLiteral("Title_")));
    // The modes are tried in turn because each can show other labels.
    for (QRadioButton *mode : {dialog.countButton(), dialog.timeButton(), dialog.endlessButton()}) {
        mode->click();
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            // The window is never shown, so isHidden is asked: it is true only for labels hidden
            // on purpose.
            if (label->isHidden() || label->text().isEmpty() || label == dialog.titleLabel())
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= label->width(),
                     qPrintable(QStringLiteral("%1 needs %2 of %3").arg(label->text()).arg(needed).arg(label->width())));
            // Words stand clear of the dialog's left edge.
            const int start = label->alignment() & Qt::AlignRight ? label->geometry().right() + 1 - needed : label->x();
            // Right-aligned text starts at the label's right end less the text's width. With x 20,
            // width 100 and a text of 60, right() is 119 and the start is 119 + 1 - 60 = 60.
            QVERIFY2(start >= scaledPixels(12), qPrintable(QStringLiteral("%1 starts at %2").arg(label->text()).arg(start)));
        }
    }
    const int right = dialog.cancelButton()->geometry().right();
    QVERIFY(right < dialog.width());
    // Save stands left of Cancel, so the check of Cancel's right edge above covers both.
    QVERIFY(dialog.saveButton()->geometry().right() < dialog.cancelButton()->x());
}

// The dialog has the title bar of the other dialogs: the title the row gives
// it, and a close button that ends it as Cancel does, so the row's button
// comes back up. Every control stays below the bar.
void TestScriptSettings::titleBarClosesLikeCancel()
{
    QVERIFY(WidgetTestEnv::setUp());
    QWidget window;
    window.resize(800, 600);
    window.show();
    InputRecordItemSetting dialog(record(), &window);
    // Connected before the dialog opens, so the single closed expected at the end counts from the
    // beginning.
    QSignalSpy closed(&dialog, &InputRecordItemSetting::closed);
    dialog.open();
    dialog.setFrameTitle(QStringLiteral("s.mir Settings"));
    // Visibility and positions are compared only once the dialog is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.titleLabel()->isVisible());
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("s.mir Settings"));
    // The label's own y counts from its parent, so it is mapped to the dialog before it is
    // compared with the content's top.
    QVERIFY(dialog.titleLabel()->mapTo(&dialog, QPoint(0, 0)).y() < dialog.contentWidget()->y());
    QToolButton *close = dialog.getTitleButton(DIALOG_BUTTON_CLOSE);
    QVERIFY(close && close->isVisible());
    // The casts give the list one element type; the controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(dialog.countButton()), static_cast<QWidget *>(dialog.cancelButton()),
                             static_cast<QWidget *>(dialog.shortcutEdit())}) {
        // Positions within the content widget: 0 or more keeps a control below the title bar, and
        // the bottom check keeps it from being cut off.
        QVERIFY(control->y() >= 0);
        QVERIFY(control->geometry().bottom() < dialog.contentWidget()->height());
    }

    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(closed.count(), 1);
}

QTEST_MAIN(TestScriptSettings)
#include "tst_scriptsettings.moc"
