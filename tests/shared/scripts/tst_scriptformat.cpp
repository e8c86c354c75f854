/*
 * Checks the text formats of scripts without a phone or a storage. Script files are parsed into
 * steps whose times count from the step before, and single steps are written back as lines. Two
 * name checks decide what may be a file name and, more strictly, what may stand in a command. The
 * command builders use the stricter one and return an empty line instead of a command when a name
 * does not pass.
 */
#include "scripts/ScriptCommands.h"
#include "scripts/ScriptNames.h"
#include "scripts/ScriptStep.h"

#include <QBuffer>
#include <QtTest>

// The script file's lines, the names scripts travel under and the host
// commands that play them.
class TestScriptFormat : public QObject
{
    Q_OBJECT
private slots:
    void readsSteps_data();
    void readsSteps();
    void formatsWhatItReads();
    void names_data();
    void names();
    void runCommand_data();
    void runCommand();
    void renameCommandTakesOnlyCommandNames();
};

// Lines carry times from the start of the recording; a step holds the distance to the last
// accepted one, so 100 and 250 read as 100 and 150. A line needs exactly two separators: "second
// line" has none and "10--A--B--C" has three, so both are skipped and the step after them gets
// 2000000 - 1500000 = 500000.
void TestScriptFormat::readsSteps_data()
{
    QTest::addColumn<QByteArray>("file");
    // "type:time:data" per accepted step.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("relative times") << QByteArray("100--VINPUT--KBDPR:30:1\n250--VINPUT--KBDRL:30:0\n")
                                    << QStringList{"0:100:KBDPR:30:1", "0:150:KBDRL:30:0"};
    QTest::newRow("CR LF and blank lines")
        << QByteArray("5--CLIPBOARD--hi\r\n\r\n\n9--OPENAPP--com.x\r\n")
        << QStringList{"1:5:hi", "2:4:com.x"};
    // A two-line clipboard text: the continuation is no step, and a skipped
    // line does not move the reference.
    QTest::newRow("continuation and skipped lines")
        << QByteArray("1500000--CLIPBOARD--first\nsecond line\n10--A--B--C\n2000000--CLOSEAPP--x\n")
        << QStringList{"1:1500000:first", "3:500000:x"};
    // An unreadable time counts as 0 and keeps the step, so the next one is 7 - 0 = 7. An unknown
    // word gives type -1, and its data is kept.
    QTest::newRow("time not a number, unknown word")
        << QByteArray("abc--VINPUT--x\n7--TAP--y\n") << QStringList{"0:0:x", "-1:7:y"};
    // The lengths are given because the text holds a zero byte. The second literal is split after
    // it, as "\04" would be read as one octal character.
    QTest::newRow("up to the first NUL") << QByteArray("3--VINPUT--a\n", 13) + QByteArray("\0" "4--VINPUT--b\n", 14)
                                         << QStringList{"0:3:a"};
    // An empty data field still makes a step; what counts is the two separators.
    QTest::newRow("data trimmed, empty data kept") << QByteArray("  8--VINPUT--  \n") << QStringList{"0:8:"};
}

void TestScriptFormat::readsSteps()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, steps);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QStringList read;
    for (const ScriptStep &step : readScriptSteps(&device))
        read << QStringLiteral("%1:%2:%3").arg(step.type).arg(step.time).arg(QString::fromUtf8(step.data));
    QCOMPARE(read, steps);
}

void TestScriptFormat::formatsWhatItReads()
{
    ScriptStep step;
    step.type = ScriptStep::Clipboard;
    step.data = QByteArray("日本語 text");
    // The time written is the argument, not the step's own time, which holds a distance.
    QCOMPARE(formatScriptStep(step, 1234567), QByteArray("1234567--CLIPBOARD--日本語 text\n"));
    step.type = ScriptStep::Other;
    step.data = "x";
    const QByteArray line = formatScriptStep(step, -5);
    // Type Other has no word, so the two separators stand side by side: -5, then four dashes, then
    // x.
    QCOMPARE(line, QByteArray("-5----x\n"));
    // Written back with an empty word, it reads as the same step.
    const QVector<ScriptStep> again = parseScriptSteps(line);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.at(0).type, int(ScriptStep::Other));
    // The first step counts from 0, so its distance equals the written time, here even a negative
    // one.
    QCOMPARE(again.at(0).time, qint64(-5));
}

// Command names are a subset of plain names: no row is true for command and false for plain.
void TestScriptFormat::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("command");
    QTest::newRow("recorded") << "MyScript3.mir" << true << true;
    QTest::newRow("other scripts") << QString::fromUtf8("日本語_über-1.mir") << true << true;
    // The vowel signs in this word are combining marks and not letters, so a check for letters and
    // digits alone would turn it down.
    QTest::newRow("marks of a script") << QString::fromUtf8("स्क्रिप्ट.mir") << true << true;
    // Fine as a file name, but in a command line the space would split it into two arguments.
    QTest::newRow("space") << "Daily sign-in.mir" << true << false;
    QTest::newRow("shell characters") << "a;rm -rf ~.mir" << true << false;
    QTest::newRow("quote and dollar") << "a$(x)'.mir" << true << false;
    // A leading dash could be taken for an option by the program that gets the command.
    QTest::newRow("option-like") << "-rf.mir" << true << false;
    QTest::newRow("hidden") << ".x.mir" << true << false;
    QTest::newRow("parent folder") << "../x.mir" << false << false;
    QTest::newRow("back slash") << "a\\b.mir" << false << false;
    QTest::newRow("dot dot") << ".." << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("carriage return") << "a\r.mir" << false << false;
    QTest::newRow("line feed") << "a\n.mir" << false << false;
    // The length of 7 keeps the zero byte and what follows it; without it the name would end after
    // "a".
    QTest::newRow("zero byte") << QString::fromLatin1("a\0b.mir", 7) << false << false;
    // 251 letters and the four of the suffix make 255, the longest name accepted; one more is
    // refused in the next row.
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('a')) + ".mir" << true << true;
    QTest::newRow("256 bytes") << QString(252, QLatin1Char('a')) + ".mir" << false << false;
}

void TestScriptFormat::names()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QFETCH(bool, command);
    QCOMPARE(ScriptNames::isPlainFileName(name), plain);
    QCOMPARE(ScriptNames::isCommandName(name), command);
}

// Endless comes before time, and time before count, giving loop types 2, 1 and 0. The first row
// sets all three and gets type 2 with value 0.
void TestScriptFormat::runCommand_data()
{
    QTest::addColumn<bool>("endless");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<float>("speed");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("endless wins over time") << true << 90 << 3 << 1.0f
                                            << QByteArray("run_script a.mir --speed=1.0 --loop_type=2 --loop_value=0 --loop_delay=4");
    QTest::newRow("by time") << false << 90 << 3 << 0.5f
                             << QByteArray("run_script a.mir --speed=0.5 --loop_type=1 --loop_value=90 --loop_delay=4");
    QTest::newRow("by count") << false << 0 << 3 << 10.0f
                              << QByteArray("run_script a.mir --speed=10.0 --loop_type=0 --loop_value=3 --loop_delay=4");
    // A count of 0 is sent as 1.
    QTest::newRow("no count plays once") << false << 0 << 0 << 2.0f
                                         << QByteArray("run_script a.mir --speed=2.0 --loop_type=0 --loop_value=1 --loop_delay=4");
    // A speed of 0 or below is replaced by 1.0, and whole speeds keep one decimal place.
    QTest::newRow("speed 0 plays as 1") << false << 0 << 1 << 0.0f
                                        << QByteArray("run_script a.mir --speed=1.0 --loop_type=0 --loop_value=1 --loop_delay=4");
    QTest::newRow("negative speed plays as 1") << false << 0 << 1 << -3.0f
                                               << QByteArray("run_script a.mir --speed=1.0 --loop_type=0 --loop_value=1 --loop_delay=4");
}

void TestScriptFormat::runCommand()
{
    QFETCH(bool, endless);
    QFETCH(int, seconds);
    QFETCH(int, cycles);
    QFETCH(float, speed);
    QFETCH(QByteArray, line);
    RecordData script;
    script.name = QStringLiteral("a.mir");
    script.cycleInfinite = endless;
    script.replayTime = seconds;
    script.replayCycles = cycles;
    script.replayAccelRates = speed;
    script.replayInterval = 4;
    // A locale that writes a decimal comma must not reach the phone.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(ScriptCommands::runScript(script), line);
    QLocale::setDefault(QLocale::c());

    // The space makes this a plain name but not a command name, so no command is built.
    script.name = QStringLiteral("a b.mir");
    QVERIFY(ScriptCommands::runScript(script).isEmpty());
}

// Both names are checked: the second line has a bad new name, the third a bad old one.
void TestScriptFormat::renameCommandTakesOnlyCommandNames()
{
    QCOMPARE(ScriptCommands::renameScript("a.mir", "b.mir"), QByteArray("rename_script a.mir b.mir"));
    QVERIFY(ScriptCommands::renameScript("a.mir", "b;reboot.mir").isEmpty());
    QVERIFY(ScriptCommands::renameScript("../a.mir", "b.mir").isEmpty());
}

// No widgets are used here, so the test runs with a core application and needs no display.
QTEST_GUILESS_MAIN(TestScriptFormat)
#include "tst_scriptformat.moc"
