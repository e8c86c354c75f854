/*
 * Works the settings dialog through its own widgets and compares what it shows with what is
 * written to the configuration. Each test starts with a new folder, fake platform, shortcut table
 * and dialog from init. It then usually stores some values, calls open, edits widgets, calls save
 * and reads the configuration back. Widgets are found by text, validator or object name, through
 * the helpers on the class. A message box blocks the click that raises it, so its answer has to be
 * arranged beforehand with answerNextBox.
 */
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "settings/SettingsDialog.h"
#include "shell/ConsoleGlobals.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "util/AppFolder.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodePushButton.h"

#include "BusSpy.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTranslator>
#include <QSettings>
#include <QStackedWidget>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

namespace {
// Display form, with spaces round the plus, in the order of the shortcut rows. Saving writes the
// compact form instead, such as "Alt+X".
const QStringList kShortcutFields{"Alt + X", "F11", "Alt + Z", "Ctrl + Left", "Ctrl + Right"};

// What a message box said and which button the test pressed.
struct BoxAnswer
{
    // The text of every label in the box, so a test can search the joined list without knowing the
    // box's layout.
    QStringList texts;
    bool seen = false;
};

// Answers the next modal message box with the button of the given text.
std::shared_ptr<BoxAnswer> answerNextBox(const QString &button)
{
    // Shared between the caller and the pending timer, so it stays valid whichever lets go of it
    // first.
    auto answer = std::make_shared<BoxAnswer>();
    // The function captures the pointer to itself. That keeps it alive between timer shots after
    // this helper has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, button, poll] {
        auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
        if (!box) {
            // No box yet, so look again in 10 ms. There is no limit on the tries: arrange an
            // answer only where a box is sure to come, or the poll goes on and takes a later one.
            QTimer::singleShot(10, *poll);
            return;
        }
        // The texts are gathered before the click, because the click may close the box.
        answer->seen = true;
        for (QLabel *label : box->findChildren<QLabel *>())
            answer->texts << label->text();
        for (QPushButton *b : box->findChildren<QPushButton *>()) {
            if (b->text() == button) {
                b->click();
                break;
            }
        }
        *poll = nullptr; // ends the cycle of the function holding itself
    };
    // Runs when an event loop next turns. In these tests that is usually the box's own loop,
    // entered by the click that follows this call.
    QTimer::singleShot(0, *poll);
    return answer;
}

QVariant storedValue(const char *key, const char *group = "preference")
{
    // A key that was not stored gives an invalid QVariant; tests use isValid() to show that
    // nothing was written.
    return RodeConfig::getInstance()->getRodeConfig(group, key);
}

void store(const char *key, const QVariant &value)
{
    RodeConfig::getInstance()->setRodeConfig("preference", key, value);
}

QMap<QString, QString> groupContent(const QString &group)
{
    // Reads the group with its own QSettings and not by single keys through RodeConfig, so a test
    // can compare the exact set of entries. An extra key fails the comparison as well as a missing
    // one. Booleans come out as "true" or "false".
    QSettings ini(RodeConfig::getInstance()->getConfigFilePath(), QSettings::IniFormat);
    ini.beginGroup(group);
    QMap<QString, QString> content;
    for (const QString &key : ini.childKeys())
        content.insert(key, ini.value(key).toString());
    return content;
}
} // namespace

// Apart from radioLabelsShowWhole no translator is installed, so widgets show their translation
// keys and the tests look them up by texts such as "Btn_Save".
class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshConfigShowsTheDefaults();
    void storedPreferencesRoundTrip_data();
    void storedPreferencesRoundTrip();
    void customSizeRowFollowsThePreset();
    void radioLabelsShowWhole();
    void numberFieldsStayInTheirRange_data();
    void numberFieldsStayInTheirRange();
    void pagesFollowTheRequest();
    void openingStoresMissingShortcuts();
    void switchedOffShortcutStaysOffAndKeepsItsKeys();
    void conflictingKeyIsRefusedInItsRow();
    void singleKeyWarningRefusedDiscardsChanges();
    void singleKeyWarningAcceptedSaves();
    void screenshotFolderChecks_data();
    void screenshotFolderChecks();
    void restoreThenCancelLeavesTheDefaults();
    void restoreThenSaveStoresPresetAndShortcuts();
    void restoreRefusedChangesNothing();

private:
    QRadioButton *radio(const QString &key) const;
    QRadioButton *checkedRadio(const QStringList &keys) const;
    QLineEdit *field(int top, int nth = 0) const;
    QLineEdit *folderField() const;
    bool hasLabel(const QString &text) const;
    QAbstractButton *soundSwitch() const;
    QList<QWidget *> shortcutRow(int row) const;
    void open(int page = 0);
    void save(const QString &singleKeyAnswer = QString());

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<QWidget> m_mainWindow;
    // Owned by m_mainWindow as its Qt child; this is only a way to reach it.
    SettingsDialog *m_dialog = nullptr;
};

void TestSettingsDialog::initTestCase()
{
    // Fixed so that sizes in pixels can be compared: freshConfigShowsTheDefaults expects 552 by
    // 542 at this scale.
    gScale = 1.0;
}

void TestSettingsDialog::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>(); // 1040 px: the big preset
    // The table is process-wide; every test starts from config.ini alone.
    delete ShortCutsManager::_instance;
    // Left as it was, the pointer would still lead to the table just deleted. Null makes the next
    // user build a new one.
    ShortCutsManager::_instance = nullptr;
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->resize(1200, 800);
    m_dialog = new SettingsDialog(m_mainWindow.get());
}

void TestSettingsDialog::cleanup()
{
    // Deletes the dialog too, as a child of the window, while the platform and the folder it works
    // with still exist.
    m_mainWindow.reset();
    m_dialog = nullptr;
    m_platform.reset();
    m_folder.reset();
}

void TestSettingsDialog::radioLabelsShowWhole()
{
    // In English, a label longer than its row's common width ("Desktop
    // picture") takes the room it needs.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    // Other tests find widgets by their bare keys, so the translator has to go on every way out.
    // Declared after the translator, the guard runs before the translator is destroyed.
    auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });
    // The dialog from init was built without the translator, so it is replaced by one built with
    // it. The new one has the same parent and is deleted with it in cleanup.
    delete m_dialog;
    m_dialog = new SettingsDialog(m_mainWindow.get());
    int seen = 0;
    for (int page : {0, 1, 2}) {
        open(page);
        for (QRadioButton *button : m_dialog->findChildren<QRadioButton *>()) {
            // Buttons on pages not shown may not have been laid out yet, so their width says
            // nothing.
            if (!button->isVisible())
                continue;
            ++seen;
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(button->text())
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())));
        }
    }
    // Without this the test would pass if no radio button had been looked at.
    QVERIFY(seen > 0);
}

QRadioButton *TestSettingsDialog::radio(const QString &key) const
{
    // Compares the full text, so it works with bare keys only. It gives null when nothing matches,
    // and most callers use the result unchecked.
    for (QRadioButton *button : m_dialog->findChildren<QRadioButton *>()) {
        if (button->text() == key)
            return button;
    }
    return nullptr;
}

QRadioButton *TestSettingsDialog::checkedRadio(const QStringList &keys) const
{
    QRadioButton *checked = nullptr;
    for (const QString &key : keys) {
        QRadioButton *button = radio(key);
        if (button && button->isChecked()) {
            if (checked)
                return nullptr; // two checked in one group
            checked = button;
        }
    }
    return checked;
}

// The number fields are told apart by their validator's top: 60 the refresh
// interval, 999 the warning days, INT_MAX width then height.
QLineEdit *TestSettingsDialog::field(int top, int nth) const
{
    int seen = 0;
    for (QLineEdit *edit : m_dialog->findChildren<QLineEdit *>()) {
        const auto *validator = qobject_cast<const QIntValidator *>(edit->validator());
        // seen goes up only when the top matches, so nth counts within one kind: field(INT_MAX, 1)
        // passes over the width and returns the height.
        if (validator && validator->top() == top && seen++ == nth)
            return edit;
    }
    return nullptr;
}

bool TestSettingsDialog::hasLabel(const QString &text) const
{
    // Looks through the labels of all pages, shown or hidden.
    for (QLabel *label : m_dialog->findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

// The one switch on the page of the refresh-interval field.
QAbstractButton *TestSettingsDialog::soundSwitch() const
{
    // Searching only under the field's parent keeps out the switches of the shortcut rows, which
    // have the same object name.
    return field(60)->parentWidget()->findChild<RodePushButton *>("Rode_Switch");
}

QLineEdit *TestSettingsDialog::folderField() const
{
    return m_dialog->findChild<QLineEdit *>("lineedit_modify_screenshot_path");
}

// Switch, label and key field of a shortcut row, in page order.
QList<QWidget *> TestSettingsDialog::shortcutRow(int row) const
{
    static const char *const labels[] = {"ToolTip_BossKey", "ToolTip_SwitchFullScreen", "ToolTip_Screencap",
                                         "ToolTip_SwitchPrev", "ToolTip_SwitchNext"};
    // Switches and fields are matched by position: row 2 is the third field and the third switch.
    // This holds as long as the dialog creates both in row order.
    QList<ShortCutEdit *> fields = m_dialog->findChildren<ShortCutEdit *>();
    QList<RodePushButton *> switches;
    // Starts from the first key field's parent, which leaves out the sound switch on its other
    // page; counting it would shift the rows.
    for (RodePushButton *b : fields.value(0)->parentWidget()->findChildren<RodePushButton *>("Rode_Switch"))
        switches << b;
    QLabel *label = nullptr;
    for (QLabel *l : m_dialog->findChildren<QLabel *>()) {
        if (l->text() == QLatin1String(labels[row]))
            label = l;
    }
    // value() gives null for a row that is not there, where at() would assert.
    return {switches.value(row), label, fields.value(row)};
}

void TestSettingsDialog::open(int page)
{
    // showCentered comes back to the page last used, so the page has to be chosen after it.
    m_dialog->showCentered();
    m_dialog->selectPage(page);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

// Presses Save. A non-empty singleKeyAnswer names the button for the single-key warning and
// requires that the warning appears. Leave it empty when no box is due, or when the test has
// arranged its own answer in order to read the texts.
void TestSettingsDialog::save(const QString &singleKeyAnswer)
{
    QPushButton *saveButton = nullptr;
    for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
        if (b->text() == "Btn_Save")
            saveButton = b;
    }
    QVERIFY(saveButton);
    std::shared_ptr<BoxAnswer> answer;
    if (!singleKeyAnswer.isEmpty())
        answer = answerNextBox(singleKeyAnswer);
    // Returns only after any box has been answered and closed, so answer->seen is settled by the
    // next check.
    saveButton->click();
    if (answer)
        QVERIFY(answer->seen);
}

void TestSettingsDialog::freshConfigShowsTheDefaults()
{
    open();
    QCOMPARE(m_dialog->size(), QSize(552, 542));
    // The fake platform's height of 1040 leads to the big preset, and the size fields carry its
    // 480 by 854 even when no custom size is chosen.
    QVERIFY(radio("Btn_BigWindowWidth")->isChecked());
    QCOMPARE(field(INT_MAX, 0)->text(), QStringLiteral("480"));
    QCOMPARE(field(INT_MAX, 1)->text(), QStringLiteral("854"));
    QVERIFY(radio("Btn_AutoOrientation")->isChecked());
    QCOMPARE(m_dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("Btn_Auto"));
    QVERIFY(soundSwitch()->isChecked());
    QVERIFY(hasLabel("Lb_Switch_On"));
    // Shown in seconds but stored in milliseconds: this 30 is the 30000 that a restore writes.
    QCOMPARE(field(60)->text(), QStringLiteral("30"));
    QVERIFY(radio("Btn_SyncFast")->isChecked());
    QVERIFY(radio("Btn_PhysicalKeyboard")->isChecked());
    QVERIFY(radio("Btn_ManuallySpecify")->isChecked());
    QVERIFY(radio("Btn_ExitDirectly")->isChecked());
    QCOMPARE(field(999)->text(), QStringLiteral("5"));
    QCOMPARE(folderField()->text(), QDir::toNativeSeparators(AppFolder::path() + "/Screenshot"));
    // With the cursor at the start, a path too long for the field shows its beginning.
    QCOMPARE(folderField()->cursorPosition(), 0);
}

void TestSettingsDialog::storedPreferencesRoundTrip_data()
{
    // Each row stores one value, opens the dialog and saves without an edit. The last column is
    // therefore what the dialog makes of the stored value, not merely a copy of it.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // empty: not stored
    QTest::addColumn<QString>("shown"); // the checked radio button, carrier entry or field text
    QTest::addColumn<int>("saved");

    QTest::newRow("orientation portrait") << "orientation" << "1" << "Btn_ForceVertical" << 1;
    QTest::newRow("orientation landscape") << "orientation" << "2" << "Btn_ForceHorizontal" << 2;
    QTest::newRow("orientation unknown") << "orientation" << "9" << "Btn_AutoOrientation" << 0;
    QTest::newRow("operator 2") << "operator" << "2" << "Btn_Unicom" << 2;
    // A carrier outside the list and one that is no number both fall back to automatic, saved as
    // -1.
    QTest::newRow("operator unknown") << "operator" << "7" << "Btn_Auto" << -1;
    QTest::newRow("operator unreadable") << "operator" << "x" << "Btn_Auto" << -1;
    QTest::newRow("sound off") << "enableSound" << "0" << "Lb_Switch_Off" << 0;
    QTest::newRow("sound unreadable") << "enableSound" << "loud" << "Lb_Switch_On" << 1;
    // Whole seconds only: 45500 ms shows as 45 and is saved as 45000, so the half second is lost.
    // The next two rows are held to the range: 500 ms becomes 1 second, and 600000 ms, which is
    // 600 seconds, becomes 60.
    QTest::newRow("refresh whole seconds") << "refresh_interval" << "45500" << "45" << 45000;
    QTest::newRow("refresh below a second") << "refresh_interval" << "500" << "1" << 1000;
    QTest::newRow("refresh above a minute") << "refresh_interval" << "600000" << "60" << 60000;
    QTest::newRow("sync average") << "sync_delay" << "1" << "Btn_SyncAverage" << 1;
    // A number that is not known and a text that is no number part ways here: 5 is taken as slow
    // and saved as 2, while "x" gives the default, fast.
    QTest::newRow("sync other value") << "sync_delay" << "5" << "Btn_SyncSlow" << 2;
    QTest::newRow("sync unreadable") << "sync_delay" << "x" << "Btn_SyncFast" << 0;
    QTest::newRow("virtual keyboard") << "keyboard" << "1" << "Btn_VirtualKeyboard" << 1;
    QTest::newRow("keyboard other value") << "keyboard" << "3" << "Btn_PhysicalKeyboard" << 0;
    QTest::newRow("virtual camera") << "rememberCamera" << "0" << "Btn_VirtualCamera" << 0;
    QTest::newRow("physical camera") << "rememberCamera" << "1" << "Btn_PhysicalCamera" << 1;
    // Unlike the keyboard, where another number falls back to 0, an unknown camera value means
    // asking each time and is saved as -1.
    QTest::newRow("camera other value") << "rememberCamera" << "4" << "Btn_ManuallySpecify" << -1;
    // A number such as 3 counts as minimise and is saved as 1; only unreadable text falls back to
    // exiting.
    QTest::newRow("minimise on exit") << "exitOption" << "3" << "Btn_MinimizeOnExit" << 1;
    QTest::newRow("exit unreadable") << "exitOption" << "x" << "Btn_ExitDirectly" << 0;
    QTest::newRow("warning days") << "leftday_warning" << "12" << "12" << 12;
    QTest::newRow("warning days unreadable") << "leftday_warning" << "x" << "5" << 5;
}

void TestSettingsDialog::storedPreferencesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, saved);
    store(key.toLatin1().constData(), stored);
    // A known start value, different from all the saved intervals in the table, so the check after
    // saving proves that the global was updated.
    gRefreshInterval = 30000;
    open();

    // Carrier names begin with "Btn_" as well but are entries of the combo box, so they are kept
    // out of the radio button check.
    if (shown.startsWith("Btn_") && key != "operator")
        QVERIFY2(radio(shown) && radio(shown)->isChecked(), qPrintable(shown));
    else if (key == "operator")
        QCOMPARE(m_dialog->findChild<QComboBox *>()->currentText(), shown);
    else if (key == "enableSound")
        QVERIFY(hasLabel(shown));
    else
        QCOMPARE(field(key == "refresh_interval" ? 60 : 999)->text(), shown);

    // Created after open, so it hears only what saving posts. The order of the two names is part
    // of the check.
    BusSpy bus({"UPDATE_DATA", "PREV_FORCE_REFRESH"});
    save();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(storedValue(key.toLatin1().constData()).toString(), QString::number(saved));
    if (key == "refresh_interval")
        QCOMPARE(gRefreshInterval, saved);
    QCOMPARE(bus.postedNames(), (QStringList{"UPDATE_DATA", "PREV_FORCE_REFRESH"}));
}

void TestSettingsDialog::customSizeRowFollowsThePreset()
{
    store("windowMode", 0);
    // No height is stored with it. The 1066 expected below agrees with 600 × 16 / 9 = 1066.67 with
    // the fraction dropped.
    store("defaultWidth", 600);
    open();
    QLineEdit *width = field(INT_MAX, 0);
    QLineEdit *height = field(INT_MAX, 1);
    QVERIFY(radio("Btn_BigWindowWidth")->isChecked());
    QCOMPARE(width->text(), QStringLiteral("600"));
    QCOMPARE(height->text(), QStringLiteral("1066"));
    // The fields hold their numbers even while the custom row is hidden.
    QVERIFY(!width->isVisible());

    QTest::mouseClick(radio("Btn_CustomizeWindowWidth"), Qt::LeftButton);
    QVERIFY(width->isVisible() && height->isVisible());
    QTest::mouseClick(radio("Btn_SmallWindowWidth"), Qt::LeftButton);
    QVERIFY(!width->isVisible() && !height->isVisible());

    // Both numbers are written whatever preset is chosen.
    height->setText("1200");
    save();
    // The small preset is saved as 1, yet 600 and 1200 are stored beside it and not the preset's
    // own 320 by 568.
    QCOMPARE(storedValue("windowMode").toInt(), 1);
    QCOMPARE(storedValue("defaultWidth").toInt(), 600);
    QCOMPARE(storedValue("defaultHeight").toInt(), 1200);
}

void TestSettingsDialog::numberFieldsStayInTheirRange_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // Values outside the range move to the nearer limit: 75 becomes 60, 0 becomes 1 and 1000
    // becomes 999. An emptied field gets the lower limit, 1, and does not stay blank.
    QTest::newRow("refresh emptied") << 60 << "" << "1";
    QTest::newRow("refresh 75") << 60 << "75" << "60";
    QTest::newRow("refresh 0") << 60 << "0" << "1";
    QTest::newRow("refresh 42") << 60 << "42" << "42";
    QTest::newRow("days emptied") << 999 << "" << "1";
    QTest::newRow("days 1000") << 999 << "1000" << "999";
    QTest::newRow("days 250") << 999 << "250" << "250";
}

void TestSettingsDialog::numberFieldsStayInTheirRange()
{
    QFETCH(int, top);
    QFETCH(QString, typed);
    // The refresh interval is on page 0 and the warning days on page 2; the field has to be on the
    // page shown to take focus and keys.
    open(top == 60 ? 0 : 2);
    QLineEdit *edit = field(top);
    if (typed.isEmpty()) {
        // What the user does: select every digit and delete them.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        // The validator refuses some keystrokes outright; the check covers
        // whatever text an edit leaves.
        edit->setText(typed);
        // setText() does not emit textEdited, so it is sent by hand to make the dialog check the
        // text as it would after typing.
        emit edit->textEdited(typed);
    }
    QTEST(edit->text(), "result");
}

void TestSettingsDialog::pagesFollowTheRequest()
{
    auto *stack = m_dialog->findChild<QStackedWidget *>();
    open(2);
    QCOMPARE(stack->currentIndex(), 2);
    // A page number past the end leads to page 0.
    m_dialog->selectPage(5);
    QCOMPARE(stack->currentIndex(), 0);
    m_dialog->selectPage(3);
    QCOMPARE(stack->currentIndex(), 3);
    m_dialog->reject();
    // Opened again from the menu: the page last used.
    m_dialog->showCentered();
    QCOMPARE(stack->currentIndex(), 3);
    // The page buttons share one object name, so the text picks out the one wanted.
    for (QPushButton *b : m_dialog->findChildren<QPushButton *>("redeem_selectpage_button")) {
        if (b->text() == "Btn_OperationSetting")
            QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(stack->currentIndex(), 1);
}

void TestSettingsDialog::openingStoresMissingShortcuts()
{
    // Shows that the group starts empty, so all ten entries found afterwards come from opening the
    // dialog.
    QVERIFY(groupContent("shortcut").isEmpty());
    open(2);
    // Opening writes the keys in display form, "Alt + X", whereas saving writes "Alt+X". The
    // entries for scripts are not among them; those appear after a restore and a save.
    const QMap<QString, QString> expected{
        {"bosskeyenabled", "true"},         {"bosskeykeysequence", "Alt + X"},
        {"toggle_screen_enabled", "true"},  {"toggle_screen_keymap", "F11"},
        {"screencap_enabled", "true"},      {"screencapsequence", "Alt + Z"},
        {"switchprev_enabled", "true"},     {"switchprevsequence", "Ctrl + Left"},
        {"switchnext_enabled", "true"},     {"switchnextsequence", "Ctrl + Right"},
    };
    QCOMPARE(groupContent("shortcut"), expected);
    for (int row = 0; row < 5; ++row) {
        const QList<QWidget *> widgets = shortcutRow(row);
        QVERIFY(qobject_cast<QAbstractButton *>(widgets.at(0))->isChecked());
        QVERIFY(widgets.at(1)->isEnabled() && widgets.at(2)->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit *>(widgets.at(2))->text(), kShortcutFields.at(row));
    }
}

void TestSettingsDialog::switchedOffShortcutStaysOffAndKeepsItsKeys()
{
    // Each of these two shortcuts has only half its data: the boss key a flag without keys, the
    // screenshot keys without a flag. Opening has to fill in the missing half and leave the stored
    // half alone.
    RodeConfig::getInstance()->setRodeConfig("shortcut", "bosskeyenabled", false);
    RodeConfig::getInstance()->setRodeConfig("shortcut", "screencapsequence", "Ctrl+Shift+Return");
    open(2);
    QList<QWidget *> boss = shortcutRow(0);
    QVERIFY(!qobject_cast<QAbstractButton *>(boss.at(0))->isChecked());
    QVERIFY(!boss.at(1)->isEnabled());
    QVERIFY(!boss.at(2)->isEnabled());
    QCOMPARE(qobject_cast<QLineEdit *>(boss.at(2))->text(), QStringLiteral("Alt + X"));
    // Stored without the flag: filled in as enabled, shown in display form.
    QCOMPARE(qobject_cast<QLineEdit *>(shortcutRow(2).at(2))->text(), QStringLiteral("Ctrl + Shift + Enter"));
    QCOMPARE(storedValue("screencap_enabled", "shortcut").toBool(), true);

    // Switching a row off keeps its key text.
    QList<QWidget *> next = shortcutRow(4);
    QTest::mouseClick(next.at(0), Qt::LeftButton);
    QVERIFY(!next.at(2)->isEnabled() && !next.at(1)->isEnabled());

    // Connected after opening, because init cleared the instance and the table has to exist by
    // now. One save is expected to announce the keys once, however many rows changed.
    QSignalSpy pushed(ShortCutsManager::_instance, &ShortCutsManager::updateShortCutKey);
    save();
    QCOMPARE(pushed.count(), 1);
    QCOMPARE(storedValue("bosskeyenabled", "shortcut").toBool(), false);
    QCOMPARE(storedValue("bosskeykeysequence", "shortcut").toString(), QStringLiteral("Alt+X"));
    // The field shows this key as Enter, but its stored name stays Return.
    QCOMPARE(storedValue("screencapsequence", "shortcut").toString(), QStringLiteral("Ctrl+Shift+Return"));
    QCOMPARE(storedValue("switchnext_enabled", "shortcut").toBool(), false);
    QCOMPARE(storedValue("switchnextsequence", "shortcut").toString(), QStringLiteral("Ctrl+Right"));
}

void TestSettingsDialog::conflictingKeyIsRefusedInItsRow()
{
    open(2);
    auto *screencap = qobject_cast<ShortCutEdit *>(shortcutRow(2).at(2));
    auto *boss = qobject_cast<ShortCutEdit *>(shortcutRow(0).at(2));

    // F11 belongs to full screen.
    std::shared_ptr<BoxAnswer> box = answerNextBox("Btn_OK");
    QTest::keyClick(screencap, Qt::Key_F11);
    // Waits for the box, so it does not matter whether it opens during the key press or a moment
    // later.
    QTRY_VERIFY(box->seen);
    QVERIFY(box->texts.join(' ').contains("Tips_ShortcutConflict"));
    // A refused key leaves the previous keys in the field.
    QCOMPARE(screencap->text(), QStringLiteral("Alt + Z"));

    // A free combination is taken; the boss key gets Alt in front of a bare key.
    QTest::keyClick(screencap, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(screencap->text(), QStringLiteral("Ctrl + F9"));
    QTest::keyClick(boss, Qt::Key_Q);
    QCOMPARE(boss->text(), QStringLiteral("Alt + Q"));
    // No warning is expected, since both new shortcuts have a modifier.
    save();
    QCOMPARE(storedValue("screencapsequence", "shortcut").toString(), QStringLiteral("Ctrl+F9"));
    QCOMPARE(storedValue("bosskeykeysequence", "shortcut").toString(), QStringLiteral("Alt+Q"));
}

void TestSettingsDialog::singleKeyWarningRefusedDiscardsChanges()
{
    open(2);
    radio("Btn_ForceHorizontal")->click();
    // Set as text and not typed, because the field changes some key presses: a bare Q typed in the
    // boss key row turns into Alt + Q.
    qobject_cast<QLineEdit *>(shortcutRow(3).at(2))->setText("A");
    // The boss key may be a single key; the other rows may not.
    qobject_cast<QLineEdit *>(shortcutRow(0).at(2))->setText("B");
    QVERIFY(m_dialog->hasSingleKeyShortcut());

    std::shared_ptr<BoxAnswer> box = answerNextBox("Btn_Cancel");
    // Called without an answer because the test has arranged its own, to read the warning's text
    // below.
    save();
    QVERIFY(box->seen);
    QVERIFY(box->texts.join(' ').contains("Tips_ShortCutIncludeAscII"));
    QVERIFY(m_dialog->isVisible());
    // Refusing puts the whole dialog back to the stored state and leaves it open. Even the single
    // boss key, which is allowed, and the orientation on another page are undone.
    QVERIFY(radio("Btn_AutoOrientation")->isChecked());
    QCOMPARE(qobject_cast<QLineEdit *>(shortcutRow(3).at(2))->text(), QStringLiteral("Ctrl + Left"));
    QCOMPARE(qobject_cast<QLineEdit *>(shortcutRow(0).at(2))->text(), QStringLiteral("Alt + X"));
    QVERIFY(!storedValue("orientation").isValid());

    // The boss key alone as a single key raises no warning, so it was the "A" in row 3 that caused
    // it above.
    qobject_cast<QLineEdit *>(shortcutRow(0).at(2))->setText("B");
    QVERIFY(!m_dialog->hasSingleKeyShortcut());
}

void TestSettingsDialog::singleKeyWarningAcceptedSaves()
{
    open(2);
    // A digit counts as a single key just as a letter does.
    qobject_cast<QLineEdit *>(shortcutRow(1).at(2))->setText("5");
    save("Btn_OK");
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(storedValue("toggle_screen_keymap", "shortcut").toString(), QStringLiteral("5"));
    // Not touched in this test: saving writes the untouched preferences too, here the default 0.
    QCOMPARE(storedValue("orientation").toInt(), 0);
}

void TestSettingsDialog::screenshotFolderChecks_data()
{
    QTest::addColumn<QString>("typed"); // "<tmp>" stands for a writable folder
    QTest::addColumn<QString>("written"); // empty: the stored folder stays
    QTest::addColumn<QString>("warning");

    // The stored path loses the separator typed at its end.
    QTest::newRow("slashes and trailing separator") << "<tmp>/shots/" << "<tmp>/shots" << "";
    QTest::newRow("empty field") << "" << "" << "Tips_PlsSetPathFirst";
    QTest::newRow("missing folder") << "<tmp>/none" << "" << "Tips_SpecifiedPathNotExist";
    // Not even root can create a file there.
    QTest::newRow("folder that takes no file") << "/proc" << "" << "Tips_PathInvaildPlsChange";
}

void TestSettingsDialog::screenshotFolderChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, warning);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir("shots"));
    // Rows without the placeholder are left as they are. An empty written stays empty and so means
    // that "/previous" is expected.
    typed.replace("<tmp>", tmp.path());
    written.replace("<tmp>", tmp.path());
    store("screenshot_folder", "/previous");
    // Stored as 0 and then changed to portrait, so the 1 read at the end shows that a bad folder
    // does not hold back the other settings.
    store("orientation", 0);

    open(2);
    radio("Btn_ForceVertical")->click();
    folderField()->setText(typed);
    std::shared_ptr<BoxAnswer> box;
    // Arranged only when a warning is due, as the poll would otherwise outlast this row.
    if (!warning.isEmpty())
        box = answerNextBox("Btn_OK");
    save();
    if (box) {
        QVERIFY(box->seen);
        QVERIFY2(box->texts.join(' ').contains(warning), qPrintable(box->texts.join(' ')));
    }
    QCOMPARE(storedValue("screenshot_folder").toString(), written.isEmpty() ? QStringLiteral("/previous") : written);
    // Everything else is written and the dialog closes all the same.
    QCOMPARE(storedValue("orientation").toInt(), 1);
    QVERIFY(!m_dialog->isVisible());
}

void TestSettingsDialog::restoreThenCancelLeavesTheDefaults()
{
    // Nearly all of these differ from the defaults, so each one that comes back shows the restore
    // at work. The carrier preference is the exception: it has to keep its 3.
    store("windowMode", 2);
    store("defaultWidth", 300);
    store("defaultHeight", 600);
    store("enableSound", 0);
    store("sync_delay", 2);
    store("exitOption", 1);
    store("preferred_carrier", 3);
    RodeConfig::getInstance()->setRodeConfig("shortcut", "switchprev_enabled", false);
    RodeConfig::getInstance()->setRodeConfig("shortcut", "switchprevsequence", "Alt+P");
    open(2);
    // Taken after opening, which fills in missing entries itself; a difference later on can then
    // only come from the restore or the cancel.
    const QMap<QString, QString> shortcutsBefore = groupContent("shortcut");
    QVERIFY(!shortcutRow(3).at(2)->isEnabled());

    // Both messages are expected from the restore alone, before anything is saved.
    BusSpy bus({"UPDATE_DATA", "PREV_FORCE_REFRESH"});
    std::shared_ptr<BoxAnswer> box = answerNextBox("Btn_OK");
    for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
        if (b->text() == "Btn_RestoreConfig")
            b->click();
    }
    QVERIFY(box->seen);
    QVERIFY(box->texts.join(' ').contains("Tips_RestoreComfirm"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->findChild<QStackedWidget *>()->currentIndex(), 2);
    QCOMPARE(bus.postedNames(), (QStringList{"UPDATE_DATA", "PREV_FORCE_REFRESH"}));

    // What the user sees at once.
    QVERIFY(radio("Btn_BigWindowWidth")->isChecked());
    // The stored width was 300, so this is the big preset's width coming back.
    QCOMPARE(field(INT_MAX, 0)->text(), QStringLiteral("480"));
    QVERIFY(soundSwitch()->isChecked());
    QVERIFY(radio("Btn_SyncFast")->isChecked());
    QVERIFY(radio("Btn_ExitDirectly")->isChecked());
    QList<QWidget *> prev = shortcutRow(3);
    QVERIFY(qobject_cast<QAbstractButton *>(prev.at(0))->isChecked());
    QVERIFY(prev.at(1)->isEnabled() && prev.at(2)->isEnabled());
    QCOMPARE(qobject_cast<QLineEdit *>(prev.at(2))->text(), QStringLiteral("Ctrl + Left"));

    for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
        if (b->text() == "Btn_Cancel")
            b->click();
    }
    QVERIFY(!m_dialog->isVisible());
    // Restoring has already written the preferences, and Cancel does not undo that. The window
    // mode, width and height are missing from the list because they are gone from the group until
    // the next save.
    const QMap<QString, QString> expected{
        {"orientation", "0"},       {"operator", "-1"},         {"enableSound", "1"},
        {"refresh_interval", "30000"}, {"sync_delay", "0"},      {"keyboard", "0"},
        {"rememberCamera", "-1"},   {"exitOption", "0"},        {"leftday_warning", "5"},
        {"screenshot_folder", AppFolder::path() + "/Screenshot/"}, {"preferred_carrier", "3"},
    };
    QCOMPARE(groupContent("preference"), expected);
    // The default shortcuts were only shown in the rows. Without a save the stored ones stay,
    // including the switched-off "Alt+P".
    QCOMPARE(groupContent("shortcut"), shortcutsBefore);
}

void TestSettingsDialog::restoreThenSaveStoresPresetAndShortcuts()
{
    // Set when the dialog already exists but before it is opened or restored. A height of 700
    // leads to the small preset, where the usual 1040 gives the big one.
    m_platform->availableHeight = 700; // the small preset
    store("windowMode", 0);
    RodeConfig::getInstance()->setRodeConfig("shortcut", "bosskeyenabled", false);
    RodeConfig::getInstance()->setRodeConfig("shortcut", "bosskeykeysequence", "Ctrl+B");
    open(1);
    std::shared_ptr<BoxAnswer> box = answerNextBox("Btn_OK");
    // Called directly, not through the button, but it still blocks on the confirmation, so the
    // answer is arranged first.
    m_dialog->onbtnClickRestoreConfig();
    QVERIFY(box->seen);
    // The stored mode 0 is the big preset; the restore chooses by the screen's height and not by
    // what was stored.
    QVERIFY(radio("Btn_SmallWindowWidth")->isChecked());
    save();

    QCOMPARE(storedValue("windowMode").toInt(), 1);
    QCOMPARE(storedValue("defaultWidth").toInt(), 320);
    QCOMPARE(storedValue("defaultHeight").toInt(), 568);
    // The save after a restore writes the whole table of 16 entries: the ten of the five rows in
    // compact form, and six for the script actions, which are enabled but have no keys.
    const QMap<QString, QString> expected{
        {"bosskeyenabled", "true"},         {"bosskeykeysequence", "Alt+X"},
        {"toggle_screen_enabled", "true"},  {"toggle_screen_keymap", "F11"},
        {"screencap_enabled", "true"},      {"screencapsequence", "Alt+Z"},
        {"switchprev_enabled", "true"},     {"switchprevsequence", "Ctrl+Left"},
        {"switchnext_enabled", "true"},     {"switchnextsequence", "Ctrl+Right"},
        {"scriptstartresume_enabled", "true"}, {"script_startresume", ""},
        {"scriptstop_enabled", "true"},     {"script_stop", ""},
        {"scriptpause_enabled", "true"},    {"script_pause", ""},
    };
    QCOMPARE(groupContent("shortcut"), expected);
}

void TestSettingsDialog::restoreRefusedChangesNothing()
{
    store("windowMode", 2);
    store("enableSound", 0);
    open();
    // An edit not yet saved, to see whether refusing the restore leaves it alone.
    radio("Btn_ForceHorizontal")->click();
    std::shared_ptr<BoxAnswer> box = answerNextBox("Btn_Cancel");
    m_dialog->onbtnClickRestoreConfig();
    QVERIFY(box->seen);
    QCOMPARE(storedValue("windowMode").toInt(), 2);
    QCOMPARE(storedValue("enableSound").toInt(), 0);
    QVERIFY(!storedValue("orientation").isValid());
    // Unlike a refused single-key warning, a refused restore keeps unsaved choices in the dialog.
    QVERIFY(radio("Btn_ForceHorizontal")->isChecked());
    QVERIFY(!soundSwitch()->isChecked());
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
