/*
 * Table-driven checks of the pure text functions behind macros. A line first loses its comment,
 * then has old words rewritten to current ones, and the whole-text function yields the stored list
 * with a size line in front. Two separate name tables are checked as well: one gives key ids for
 * the computer's side, the other gives key codes for the phone, and a name may be in one and
 * missing from the other.
 */
#include "input/BaseTouch.h"
#include "input/macros/MacroKeyNames.h"
#include "input/macros/MacroText.h"

#include <QtTest>

// The stored form of macro texts and the two name tables.
class TestMacroText : public QObject
{
    Q_OBJECT

private slots:
    void commentCut_data();
    void commentCut();
    void lineRewrite_data();
    void lineRewrite();
    void wholeTexts_data();
    void wholeTexts();
    void keyNames_data();
    void keyNames();
    void phoneKeyCodes_data();
    void phoneKeyCodes();
    void tablesHoldEveryName();
};

void TestMacroText::commentCut_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blank before marker") << "delay 100 // x" << "delay 100";
    // The character before the marker stays: nothing but blanks is cut.
    QTest::newRow("no blank before marker") << "delay 100//x" << "delay 100";
    // A tab before the marker is cut just as a space is.
    QTest::newRow("hash") << "touch 1 2\t# tap" << "touch 1 2";
    // The cut is made at whichever marker comes first, so the later // plays no part.
    QTest::newRow("first of both markers") << "delay 5 # a // b" << "delay 5";
    QTest::newRow("line comment") << "// all of it" << "";
    QTest::newRow("hash line") << "#touch 1 2" << "";
    // Trailing blanks go only together with a comment; without a marker the line comes back
    // unchanged.
    QTest::newRow("no marker") << "touch 1 2  " << "touch 1 2  ";
    QTest::newRow("input text kept whole") << "input see http://a.b/#top" << "input see http://a.b/#top";
    // The older word text needs the same exemption as input, since its line is still unrewritten
    // when comments are cut here.
    QTest::newRow("old text line kept whole") << "text 50% # off" << "text 50% # off";
}

void TestMacroText::commentCut()
{
    QFETCH(QString, line);
    QFETCH(QString, stored);
    QCOMPARE(stripMacroComment(line), stored);
}

void TestMacroText::lineRewrite_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored");
    QTest::newRow("wait") << "wait 50" << "delay 50";
    QTest::newRow("ondown") << "ondown" << "onkeydown";
    QTest::newRow("onup") << "onup" << "onkeyup";
    QTest::newRow("key") << "key F1" << "mapkey F1";
    QTest::newRow("text") << "text hi" << "input hi";
    // A touch needs at least x and y; an empty result means the line is dropped.
    QTest::newRow("short touch") << "touch 5" << "";
    QTest::newRow("touch kept") << "touch 5 6" << "touch 5 6";
    QTest::newRow("click") << "click 120 340" << "touch 120 340";
    QTest::newRow("click extra parts dropped") << "click 120 340 999" << "touch 120 340";
    // Both values must be whole numbers, so 1a rejects the line instead of being read as 1.
    QTest::newRow("click not a number") << "click 1a 2" << "";
    QTest::newRow("click short") << "click 5" << "";
    QTest::newRow("click enter shooting") << "click enterShootingMode now" << "entershoot";
    QTest::newRow("click exit shooting") << "click exitShootingMode" << "exitshoot";
    QTest::newRow("press") << "press" << "onkeydown";
    QTest::newRow("release") << "release" << "onkeyup";
    // press is rewritten only when it stands alone; with anything after it the line stays as it
    // is.
    QTest::newRow("press with more stays") << "press 1" << "press 1";
    QTest::newRow("case-sensitive") << "Wait 50" << "Wait 50";
}

void TestMacroText::lineRewrite()
{
    QFETCH(QString, line);
    QFETCH(QString, stored);
    // Each row starts with a new counter, so no result depends on the rows before it.
    int counter = 0;
    QCOMPARE(normalizeMacroLine(line, &counter), stored);
}

void TestMacroText::wholeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("size line added") << "touch 1 2\nwait 50 // pause"
                                     << QStringList{"size 640 360", "touch 1 2", "delay 50"};
    // Carriage returns and blank lines leave no entries behind, and a text with its own size line
    // gets no second one.
    QTest::newRow("own size line kept") << "size 1280 720\r\n\r\ntouch 1 2"
                                        << QStringList{"size 1280 720", "touch 1 2"};
    QTest::newRow("switch-mouse alternates")
        << "switch-mouse\nswitch-mouse\nswitch-mouse"
        << QStringList{"size 640 360", "exitshoot", "entershoot", "exitshoot"};
    // Nothing is left after the cut, so not even the size line is added.
    QTest::newRow("comments only") << "# a\n// b\n\n" << QStringList();
    QTest::newRow("dropped lines") << "click 5\ntouch 5\n#x\ninput a # b"
                                   << QStringList{"size 640 360", "input a # b"};
}

void TestMacroText::wholeTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, stored);
    // The size passed in is used only for the added header, as in "size 640 360".
    QCOMPARE(normalizeMacroText(text, QSize(640, 360)), stored);
}

void TestMacroText::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("digit") << "7" << int(Qt::Key_7);
    QTest::newRow("zero") << "0" << 48;
    QTest::newRow("F12") << "F12" << int(Qt::Key_F12);
    QTest::newRow("letter") << "Q" << int(Qt::Key_Q);
    // The tilde is filed under its unshifted key: 96 is the code of the backquote.
    QTest::newRow("tilde") << "~" << 96;
    QTest::newRow("caps is return") << "CAPS" << int(Qt::Key_Return);
    QTest::newRow("back is backspace") << "BACK" << int(Qt::Key_Backspace);
    QTest::newRow("backslash") << "\\" << 92;
    QTest::newRow("right mouse") << "R-MOUSE" << -2;
    QTest::newRow("second extra") << "F-MOUSE" << -16;
    QTest::newRow("gamepad 1") << "JOY_1" << 0x2500000;
    // Button n has the id base + n - 1, so 32 gives 0x2500000 + 31 = 0x250001F.
    QTest::newRow("gamepad 32") << "JOY_32" << 0x250001F;
    QTest::newRow("alias A") << "JOY_A" << 0x2500000;
    QTest::newRow("alias RT") << "JOY_RT" << 0x250000B;
    // The hat directions follow the 32 buttons; right is base + 35.
    QTest::newRow("hat right") << "JOY_RIGHT" << 0x2500023;
    QTest::newRow("lower case unknown") << "r-mouse" << kMacroUnknownKey;
    QTest::newRow("no alias past 12") << "JOY_13A" << kMacroUnknownKey;
}

void TestMacroText::keyNames()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QCOMPARE(keyIdForName(name), id);
}

void TestMacroText::phoneKeyCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("esc") << "ESC" << 1;
    QTest::newRow("enter") << "ENTER" << 28;
    QTest::newRow("return") << "RETURN" << 28;
    // PAUSE and NUMLOCK share one code, so a code cannot be turned back into a single name.
    QTest::newRow("pause") << "PAUSE" << 69;
    QTest::newRow("numlock") << "NUMLOCK" << 69;
    QTest::newRow("grave") << "`" << 41;
    QTest::newRow("F10") << "F10" << 68;
    QTest::newRow("F11") << "F11" << 87;
    QTest::newRow("pagedn") << "PAGEDN" << 109;
    QTest::newRow("rctrl") << "RCTRL" << 285;
    // A name known only to the key id table gives 0 here, which callers must take as no key.
    QTest::newRow("key-name only") << "JOY_A" << 0;
    QTest::newRow("mouse name") << "R-MOUSE" << 0;
}

void TestMacroText::phoneKeyCodes()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(phoneKeyCodeForName(name), code);
}

void TestMacroText::tablesHoldEveryName()
{
    // Adding or removing a name in either table means changing its count here too.
    QCOMPARE(keyNameCount(), 120);
    QCOMPARE(phoneKeyNameCount(), 91);
}

QTEST_GUILESS_MAIN(TestMacroText)
#include "tst_macrotext.moc"
