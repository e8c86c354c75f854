/*
 * Drives the phone page's dialogs with real key presses and clicks, then checks their fields,
 * button states and result codes. A fresh TempAppFolder is made before each test function and data
 * row and dropped after it. The name dialogs are checked for when OK may be pressed and what text
 * they hand back. The sync delay tests also go through the RodeConfig singleton: one stores a
 * value before the dialog is built, the other reads back what the clicks stored.
 */
#include "phone_page/GetNameDialog.h"
#include "phone_page/ModifyPhonesNameDialog.h"
#include "phone_page/SelectSyncDelayDialog.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "widgets/RodeRadioButton.h"

#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestPageDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nameDialogFollowsItsText();
    void nameDialogReturnAccepts();
    void batchNameDialog();
    void batchNameStartNumber_data();
    void batchNameStartNumber();
    void syncDelayOpensWithStoredSpeed_data();
    void syncDelayOpensWithStoredSpeed();
    void syncDelayAnswers();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestPageDialogs::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip all the test functions, so nothing runs
    // on a half-prepared environment.
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPageDialogs::init()
{
    m_folder = std::make_unique<TempAppFolder>();
}

void TestPageDialogs::cleanup()
{
    // Without this, the assignment in init() would build the next folder before destroying the old
    // one, and two would exist at once.
    m_folder.reset();
}

void TestPageDialogs::nameDialogFollowsItsText()
{
    GetNameDialog dialog("title", "label", nullptr);
    // OK starts enabled although no name was set; it is the change to an empty text below that
    // turns it off.
    QVERIFY(dialog.okButton()->isEnabled());
    dialog.show();
    // hasFocus() can be true only in a shown, active window, so the wait has to come before the
    // focus check.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setName("old name");
    QVERIFY(dialog.nameEdit()->hasFocus());
    // setName() leaves the whole text selected, which is why the single Delete below removes all
    // eight characters.
    QCOMPARE(dialog.nameEdit()->selectedText(), QStringLiteral("old name"));

    // Typing over the selection, then deleting everything.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Delete);
    QCOMPARE(dialog.name(), QString());
    QVERIFY(!dialog.okButton()->isEnabled());
    QTest::keyClicks(dialog.nameEdit(), "n");
    QVERIFY(dialog.okButton()->isEnabled());
    dialog.cancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPageDialogs::nameDialogReturnAccepts()
{
    GetNameDialog dialog("title", "label", nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setName("x");
    // An empty name is not taken by Return either.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Backspace);
    // The field is empty here: Backspace removes the one-letter name whether it is selected or
    // not.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.nameEdit(), "group");
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.name(), QStringLiteral("group"));
}

void TestPageDialogs::batchNameDialog()
{
    {
        ModifyPhonesNameDialog dialog(nullptr);
        QCOMPARE(dialog.startEdit()->text(), QStringLiteral("1"));
        QTest::keyClicks(dialog.prefixEdit(), "a");
        QVERIFY(dialog.okButton()->isEnabled());
        // clear() changes the text from code, so OK must follow such changes as well as typing.
        dialog.prefixEdit()->clear();
        QVERIFY(!dialog.okButton()->isEnabled());
    }
    {
        // As the page uses it: OK stays enabled with an empty prefix.
        ModifyPhonesNameDialog dialog(nullptr);
        dialog.allowEmptyPrefix = true;
        // A letter goes in first so that clear() is a real change; clearing an empty field signals
        // nothing and the rule would not be exercised.
        QTest::keyClicks(dialog.prefixEdit(), "a");
        dialog.prefixEdit()->clear();
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.prefix(), QString());
    }
}

void TestPageDialogs::batchNameStartNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("start");
    QTest::newRow("a number") << "250" << "250" << 250;
    QTest::newRow("the top of the range") << "100000" << "100000" << 100000;
    // The first six keys give 100000; the seventh would make 1000000, so that key is dropped and
    // the text stays as it was.
    QTest::newRow("a digit more than the top allows is refused") << "1000000" << "100000" << 100000;
    QTest::newRow("letters are refused, empty gives 1") << "ab" << "" << 1;
    // A typed 0 is kept as 0; the fallback to 1 is for an empty field.
    QTest::newRow("zero") << "0" << "0" << 0;
}

void TestPageDialogs::batchNameStartNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, start);
    ModifyPhonesNameDialog dialog(nullptr);
    // Removes the preset "1", which would otherwise mix with the typed digits.
    dialog.startEdit()->clear();
    QTest::keyClicks(dialog.startEdit(), typed);
    QCOMPARE(dialog.startEdit()->text(), shown);
    QCOMPARE(dialog.startNumber(), start);
}

void TestPageDialogs::syncDelayOpensWithStoredSpeed_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("checked");
    QTest::newRow("unset") << QVariant() << 0;
    QTest::newRow("0") << QVariant("0") << 0;
    QTest::newRow("1") << QVariant("1") << 1;
    QTest::newRow("2") << QVariant("2") << 2;
    // A number above the last choice ends on the last button, so "7" opens as 2.
    QTest::newRow("7") << QVariant("7") << 2;
    QTest::newRow("empty text") << QVariant("") << 0;
    QTest::newRow("not a number") << QVariant("quick") << 0;
}

void TestPageDialogs::syncDelayOpensWithStoredSpeed()
{
    QFETCH(QVariant, stored);
    QFETCH(int, checked);
    // The invalid QVariant of the "unset" row means the key is not written at all, which differs
    // from the "empty text" row.
    if (stored.isValid())
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::sync_delay, stored);
    SelectSyncDelayDialog dialog(nullptr);
    // A button's position in this list is its delay value: fast 0, average 1, slow 2.
    const QList<RodeRadioButton *> buttons { dialog.fastButton(), dialog.averageButton(), dialog.slowButton() };
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons.at(i)->isChecked(), i == checked);
    QCOMPARE(dialog.syncDelay(), checked);
}

void TestPageDialogs::syncDelayAnswers()
{
    RodeConfig *config = RodeConfig::getInstance();
    {
        SelectSyncDelayDialog dialog(nullptr);
        dialog.slowButton()->click();
        QVERIFY(!dialog.fastButton()->isChecked());
        QCOMPARE(dialog.syncDelay(), 2);
        dialog.averageButton()->click();
        QCOMPARE(dialog.syncDelay(), 1);
        // The box is stored at the click, even when the dialog is then cancelled.
        dialog.doNotRemindBox()->click();
        // The stored flag is the inverse of the box: checking it stores false.
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::show_sync_delay_setting).toBool(), false);
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::show_sync_delay_setting).toBool(), false);
        // The dialog never stores the speed itself.
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(), 0);
    }
    {
        SelectSyncDelayDialog dialog(nullptr);
        // Two clicks check and uncheck the box, so true is stored last. This holds only because
        // the box opens unchecked even though the block above left false in the config.
        dialog.doNotRemindBox()->click();
        dialog.doNotRemindBox()->click();
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::show_sync_delay_setting).toBool(), true);
        dialog.saveButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    {
        SelectSyncDelayDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.getTitleButton(DIALOG_BUTTON_CLOSE)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
