/*
 * Checks the rules in SettingsRules that turn stored or typed preference text into the values
 * shown, and back into text or numbers to save. Each "_data" slot fills a table, and Qt Test runs
 * the slot of the same name once per row. The window size rows go through RodeConfig and a fake
 * platform's screen height, since that rule reads its input from there; the other rules are handed
 * their text directly.
 */
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "settings/SettingsRules.h"

#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"

#include <QDir>
#include <QtTest>

class TestSettingsRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first row, so all rows run at the same scale.
    void initTestCase() { gScale = 1.0; }
    void windowSize_data();
    void windowSize();
    void refreshInterval_data();
    void refreshInterval();
    void keySequenceText_data();
    void keySequenceText();
    void singleAsciiKey_data();
    void singleAsciiKey();
    void screenshotFolderText_data();
    void screenshotFolderText();
};

void TestSettingsRules::windowSize_data()
{
    QTest::addColumn<QString>("windowMode"); // empty: not stored
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("screenHeight");
    // 0 is the big preset, 1 the small one and 2 a custom size.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shownWidth");
    QTest::addColumn<int>("shownHeight");

    // The screen rule: 1040 px fits the big preset, 700 the small one, 500 a
    // custom size of the screen's own.
    QTest::newRow("nothing stored, big screen") << "" << "" << "" << 1040 << 0 << 480 << 854;
    QTest::newRow("nothing stored, small screen") << "" << "" << "" << 700 << 1 << 320 << 568;
    QTest::newRow("nothing stored, tiny screen") << "" << "" << "" << 500 << 2 << 246 << 439;
    QTest::newRow("big preset keeps a stored custom size") << "0" << "600" << "" << 1040 << 0 << 600 << 1066;
    QTest::newRow("custom size stored") << "2" << "540" << "960" << 1040 << 2 << 540 << 960;
    // The expected heights fit width * 16 / 9 cut to a whole number, with an odd result raised by
    // one: 100 gives 177, then 178, while 600 above gives 1066 and stays.
    QTest::newRow("odd 16:9 height made even") << "2" << "100" << "" << 1040 << 2 << 100 << 178;
    QTest::newRow("preset without a stored size") << "1" << "" << "" << 1040 << 1 << 320 << 568;
    QTest::newRow("old width 320 means small") << "" << "320" << "" << 1040 << 1 << 320 << 568;
    // Without a stored mode, 480 does not force the big preset: a 700 px screen still gets the
    // small one, whereas 320 above means small even on a big screen.
    QTest::newRow("old width 480 follows the screen") << "" << "480" << "" << 700 << 1 << 320 << 568;
    QTest::newRow("old other width means custom") << "" << "400" << "" << 1040 << 2 << 400 << 712;
    QTest::newRow("unknown mode shows big") << "7" << "300" << "500" << 1040 << 0 << 300 << 500;
    // Text that is no number discards the stored 300 x 500 as well; the unknown number 7 above
    // falls back to mode 0 but keeps it.
    QTest::newRow("unreadable mode follows the screen") << "x" << "300" << "500" << 700 << 1 << 320 << 568;
}

void TestSettingsRules::windowSize()
{
    QFETCH(QString, windowMode);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, screenHeight);
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // Must be set before windowSizeFromConfig() runs, because rows without a usable mode are
    // decided by this height.
    platform.availableHeight = screenHeight;
    RodeConfig *config = RodeConfig::getInstance();
    const QList<QPair<const char *, QString>> stored{
        {"windowMode", windowMode}, {"defaultWidth", width}, {"defaultHeight", height}};
    // Skipping empty columns leaves the key absent, which is a different case from a key stored
    // with empty text.
    for (const auto &entry : stored) {
        if (!entry.second.isEmpty())
            config->setRodeConfig("preference", entry.first, entry.second);
    }

    const SettingsRules::WindowSize size = SettingsRules::windowSizeFromConfig();
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(size.mode, "mode");
    QTEST(size.width, "shownWidth");
    QTEST(size.height, "shownHeight");
}

void TestSettingsRules::refreshInterval_data()
{
    // Stored and saved values are milliseconds, the shown one whole seconds kept within 1 to 60.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("saved");

    QTest::newRow("default") << "30000" << 30 << 30000;
    QTest::newRow("whole seconds only") << "45500" << 45 << 45000;
    QTest::newRow("below a second shows 1, not 0") << "500" << 1 << 1000;
    QTest::newRow("zero") << "0" << 1 << 1000;
    QTest::newRow("negative") << "-4000" << 1 << 1000;
    QTest::newRow("above a minute") << "90000" << 60 << 60000;
    QTest::newRow("unreadable") << "soon" << 30 << 30000;
}

void TestSettingsRules::refreshInterval()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(int, saved);
    QCOMPARE(SettingsRules::refreshSecondsShown(stored), shown);
    // Saving starts from the shown seconds, not the stored text: 45500 shows 45, and "45" saves
    // 45000.
    QCOMPARE(SettingsRules::refreshIntervalToSave(QString::number(shown)), saved);
}

void TestSettingsRules::keySequenceText_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sequence");

    QTest::newRow("main enter") << "Ctrl + Enter" << "Ctrl+Return";
    // Qt calls the main key Return and the keypad key Enter, so "Enter2" has to be told apart
    // before "Enter" is replaced, or it would end as "Return2".
    QTest::newRow("keypad enter") << "Alt + Enter2" << "Alt+Enter";
    QTest::newRow("page down") << "Shift + PgDn" << "Shift+PgDown";
    QTest::newRow("plain") << "Alt + X" << "Alt+X";
    QTest::newRow("caps lock") << "Ctrl + Cap" << "Ctrl+CapsLock";
    QTest::newRow("backspace") << "Ctrl + Shift + Back" << "Ctrl+Shift+Backspace";
    QTest::newRow("function key") << "F11" << "F11";
    QTest::newRow("empty") << "" << "";
}

void TestSettingsRules::keySequenceText()
{
    QFETCH(QString, shown);
    QTEST(SettingsRules::keySequenceText(shown), "sequence");
}

void TestSettingsRules::singleAsciiKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("single");

    QTest::newRow("letter") << "A" << true;
    QTest::newRow("digit") << "5" << true;
    QTest::newRow("padded") << " Q " << true;
    QTest::newRow("function key") << "F11" << false;
    QTest::newRow("space bar") << "Space" << false;
    QTest::newRow("with modifier") << "Ctrl + A" << false;
    // One ASCII character is not enough: plus also joins the parts of a shortcut, so it is
    // refused.
    QTest::newRow("lone plus") << "+" << false;
    QTest::newRow("empty") << "" << false;
    // A single QChar, but beyond the ASCII range, so a check of length alone would let it pass.
    QTest::newRow("not ascii") << QString(QChar(0x00e9)) << false;
}

void TestSettingsRules::singleAsciiKey()
{
    QFETCH(QString, text);
    QTEST(SettingsRules::isSingleAsciiKey(text), "single");
}

void TestSettingsRules::screenshotFolderText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("trailing separator dropped") << "/srv/shots/" << "/srv/shots";
    QTest::newRow("trimmed") << "  /srv/shots  " << "/srv/shots";
    QTest::newRow("as typed") << "/srv/shots" << "/srv/shots";
    // Here the separator is the whole path; dropping it would leave an empty folder.
    QTest::newRow("root stays") << "/" << "/";
}

void TestSettingsRules::screenshotFolderText()
{
    QFETCH(QString, typed);
    QTEST(SettingsRules::screenshotFolderText(typed), "stored");
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
