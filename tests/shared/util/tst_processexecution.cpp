/*
 * Runs small helper programs through execCommand(), execCommandEx() and doExtCommand(), and
 * compares what each hands back. execCommand() fills a caller's raw buffer and returns 1 or 0 for
 * started or not, execCommandEx() returns a bool, and doExtCommand() returns the exit code itself.
 * Command lines are split without a shell, and the argument-list forms skip that step. Results are
 * preset to values no run would produce, so an untouched one can be recognised. The final test
 * swaps in a fake launcher and looks at the options passed down.
 */
#include "util/ProcessExecution.h"

#include "FakeProcessLauncher.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// A buffer that shows which bytes a call wrote: everything else stays 'Z'.
struct Buffer
{
    explicit Buffer(int size)
        : bytes(size, 'Z')
    {
    }
    char *data() { return bytes.data(); }
    // Takes everything before the first 'Z', or the whole buffer if none is left. Output that
    // contains a 'Z' itself would be cut there, so the helpers must not print one.
    QByteArray written() const { return bytes.left(bytes.indexOf('Z') < 0 ? bytes.size() : bytes.indexOf('Z')); }
    QByteArray bytes;
};

// Fixes the arguments most tests do not vary: 0 for the window option, and false at the end so
// that terminateWaitedThread() cannot end this wait. The converted bytes live until the call has
// returned.
int runLine(const QString &line, Buffer &buffer, int outputSize, int *exitCode, bool inherit = true)
{
    return execCommand(line.toLocal8Bit().constData(), buffer.data(), outputSize, 0, exitCode, inherit, false);
}

} // namespace

class TestProcessExecution : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void splitKeepsShellCharactersLiteral_data();
    void splitKeepsShellCharactersLiteral();
    void argumentsArriveUnchanged();
    void exitCodesAndOutputChannels_data();
    void exitCodesAndOutputChannels();
    void zeroOutputSizeReturnsWhileRunning();
    void outputStopsAtTheBufferLimit_data();
    void outputStopsAtTheBufferLimit();
    void silentChildLeavesBufferUntouched();
    void withoutInheritedHandlesNothingArrivesButTheCallWaits();
    void childInputIsEmpty();
    void terminateEndsOnlyRegisteredWaits();
    void terminateWithNothingRegisteredDoesNothing();
    void failuresStartNothingAndWriteNothing();
    void qtRunnersGiveUpAtTheirTimeouts();
    void doExtCommandCutsAtZeroByte();
    void programBesideTheExecutableIsFoundFirst();
    void launcherReceivesArgumentsAndOptions();
};

void TestProcessExecution::initTestCase()
{
    // The children are tiny tools started by the dozen; a leak scan at each
    // of their exits would only slow every start.
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":detect_leaks=0");
}

void TestProcessExecution::splitKeepsShellCharactersLiteral_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << "adb devices" << QStringList{"adb", "devices"};
    // A quoted part may begin in the middle of a word: -o"C:/a b" stays one argument, -oC:/a b.
    QTest::newRow("quoted path") << "7za.exe e \"C:/a b/c.gz\" -o\"C:/a b\""
                                 << QStringList{"7za.exe", "e", "C:/a b/c.gz", "-oC:/a b"};
    QTest::newRow("shell words") << "adb shell ls;rm -rf /x | cat && $(id) `id` > f"
                                 << QStringList{"adb", "shell", "ls;rm", "-rf", "/x", "|", "cat", "&&", "$(id)",
                                                "`id`", ">", "f"};
    // Three quotes in a row inside a quoted part give one literal quote. Here the first quote
    // opens the part, each group of three around hi yields one quote, and the very last quote
    // closes it.
    QTest::newRow("literal quote") << "echo \"say \"\"\"hi\"\"\"\"" << QStringList{"echo", "say \"hi\""};
    QTest::newRow("extra spaces") << "  a   b  " << QStringList{"a", "b"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestProcessExecution::splitKeepsShellCharactersLiteral()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(splitCommandLine(line), expected);
}

// Sends awkward arguments through each runner and expects them back byte for byte. print_args
// prints one argument per line, so the expected text is the list joined by newlines plus a final
// one.
void TestProcessExecution::argumentsArriveUnchanged()
{
    // One child start per runner: each start is slow under the sanitizers.
    const QStringList arguments{"a b", " lead", "trail ", "\"", "say \"hi\"", "it's", "x; touch injected",
                                "$HOME", "`id`", "a|b", "&&", ">out", "*", "C:\\dir\\", "\\\"", "a\\\\b",
                                QString::fromUtf8("\xE4\xBA\x91\xE6\x89\x8B\xE6\x9C\xBA")};
    // A shell acting on "; touch injected" or ">out" would leave a file in this folder's working
    // path, which is what the checks at the end look for.
    TempAppFolder folder;
    const QByteArray expected = arguments.join('\n').toUtf8() + '\n';
    // Quotes the list into one line; the round trip works only if this quoting and
    // splitCommandLine() agree.
    const QString line = TestPrograms::commandLine("print_args", arguments);

    Buffer buffer(4096);
    QCOMPARE(runLine(line, buffer, 4095, nullptr), 1);
    QCOMPARE(buffer.written(), expected);

    QByteArray bytes;
    QVERIFY(execCommandEx(line, bytes, nullptr));
    QCOMPARE(bytes, expected);

    QString text;
    QCOMPARE(doExtCommand(line, &text), 0);
    QCOMPARE(text, QString::fromUtf8(expected));

    // The argument-list forms skip the line altogether.
    Buffer direct(4096);
    QCOMPARE(execCommand(TestPrograms::argv("print_args", arguments), direct.data(), 4095, 0, nullptr, true, false),
             1);
    QCOMPARE(direct.written(), expected);
    // Nothing ran a shell: no file was made in the working folder.
    QVERIFY(!QFile::exists(folder.workingPath() + "/injected"));
    QVERIFY(!QFile::exists(folder.workingPath() + "/out"));
}

// The two ends of the range a POSIX exit status can carry.
void TestProcessExecution::exitCodesAndOutputChannels_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("255") << 255;
}

// The helper prints its second argument to standard output and its third to standard error.
// execCommand() and doExtCommand() return both channels together, execCommandEx() only the first.
void TestProcessExecution::exitCodesAndOutputChannels()
{
    QFETCH(int, code);
    const QString line = TestPrograms::commandLine("exit_code", {QString::number(code), "out\\n", "err\\n"});

    Buffer buffer(4096);
    // No child here exits with -1, so a code that was never written would show.
    int exitCode = -1;
    QCOMPARE(runLine(line, buffer, 4095, &exitCode), 1);
    QCOMPARE(exitCode, code);
    QCOMPARE(buffer.written(), QByteArray("out\nerr\n"));

    // Standard error is dropped here.
    QByteArray bytes;
    exitCode = -1;
    QVERIFY(execCommandEx(line, bytes, &exitCode));
    QCOMPARE(exitCode, code);
    QCOMPARE(bytes, QByteArray("out\n"));

    QString text;
    QCOMPARE(doExtCommand(line, &text), code);
    QCOMPARE(text, QString("out\nerr\n"));
    // The text pointer may be null when only the exit code matters.
    QCOMPARE(doExtCommand(line, nullptr), code);
}

// An output size of 0 means that the call neither reads nor waits: it returns 1 as soon as the
// child is started.
void TestProcessExecution::zeroOutputSizeReturnsWhileRunning()
{
    QElapsedTimer clock;
    clock.start();
    Buffer buffer(16);
    int exitCode = -1;
    // The child outlives the call by far; it ends by itself.
    QCOMPARE(runLine(TestPrograms::commandLine("sleeper", {QString::number(TestWaits::reply)}), buffer, 0, &exitCode),
             1);
    QVERIFY(clock.elapsed() < TestWaits::reply);
    // The value the call gives for a child that has not ended yet, so it is not a real exit code.
    QCOMPARE(exitCode, 259);
    QCOMPARE(buffer.written(), QByteArray());
}

void TestProcessExecution::outputStopsAtTheBufferLimit_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("outputSize");
    QTest::addColumn<int>("stored");
    QTest::newRow("exactly the limit") << 10 << 10 << 10;
    QTest::newRow("less than the limit") << 7 << 10 << 7;
    QTest::newRow("more than the limit") << 20 << 10 << 10;
    // Far more than a pipe holds: the child is still writing when reading stops.
    QTest::newRow("child still writing") << 1000000 << 81919 << 81919;
}

void TestProcessExecution::outputStopsAtTheBufferLimit()
{
    QFETCH(int, printed);
    QFETCH(int, outputSize);
    QFETCH(int, stored);
    // The 16 spare bytes catch a write past the limit, which would replace a 'Z'.
    Buffer buffer(outputSize + 16);
    QCOMPARE(runLine(TestPrograms::commandLine("print_bytes", {QString::number(printed)}), buffer, outputSize,
                     nullptr),
             1);
    QByteArray pattern;
    // print_bytes prints the digits 0 to 9 over and over, so a limit of 10 out of 20 bytes must
    // leave "0123456789". Lost or shifted bytes would break the pattern.
    for (int i = 0; i < stored; ++i)
        pattern += char('0' + i % 10);
    QCOMPARE(buffer.written(), pattern);
    // No terminating zero after the data.
    QCOMPARE(buffer.bytes.at(stored), 'Z');
}

// Given only a code, the helper prints nothing. The buffer must then keep all 64 'Z' bytes,
// without even a terminating zero.
void TestProcessExecution::silentChildLeavesBufferUntouched()
{
    Buffer buffer(64);
    int exitCode = -1;
    QCOMPARE(runLine(TestPrograms::commandLine("exit_code", {"4"}), buffer, 63, &exitCode), 1);
    QCOMPARE(exitCode, 4);
    QCOMPARE(buffer.bytes, QByteArray(64, 'Z'));
}

// sleeper prints "ready" when its output is captured, as the stop test below shows, so an
// untouched buffer proves that nothing was passed on. The elapsed time and the code 6 prove that
// the call still waited for the end.
void TestProcessExecution::withoutInheritedHandlesNothingArrivesButTheCallWaits()
{
    Buffer buffer(64);
    int exitCode = -1;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runLine(TestPrograms::commandLine("sleeper", {"200", "6"}), buffer, 63, &exitCode, false), 1);
    QVERIFY(clock.elapsed() >= 190);
    QCOMPARE(exitCode, 6);
    QCOMPARE(buffer.bytes, QByteArray(64, 'Z'));
}

void TestProcessExecution::childInputIsEmpty()
{
    Buffer buffer(64);
    int exitCode = -1;
    // echo_stdin reads until its input ends, so the call could not return if the child's input
    // stayed open.
    QCOMPARE(runLine(TestPrograms::commandLine("echo_stdin"), buffer, 63, &exitCode), 1);
    QCOMPARE(exitCode, 0);
    QCOMPARE(buffer.bytes, QByteArray(64, 'Z'));

    // The Qt runners give their child an input that ends at once too, rather
    // than one that stays open until the time-out.
    QByteArray bytes = "stale";
    QVERIFY(execCommandEx(TestPrograms::argv("echo_stdin"), bytes, &exitCode, 5000, 5000));
    QCOMPARE(bytes, QByteArray());
    QString text = "stale";
    QCOMPARE(doExtCommand(TestPrograms::argv("echo_stdin"), &text, 5000, 5000), 0);
    QCOMPARE(text, QString());
}

// Two threads each wait for a child of their own, but only the first asks to be registered through
// the last argument of execCommand(). Repeated stops must end the first wait and leave the second
// to run its course.
void TestProcessExecution::terminateEndsOnlyRegisteredWaits()
{
    struct Run
    {
        // Polled by the test while the thread still runs, so it has to be atomic. The other
        // members are read only after join(), which makes the thread's writes visible.
        std::atomic<bool> done{false};
        int result = -1;
        int exitCode = -1;
        Buffer buffer{64};
    };
    Run registered;
    Run unregistered;
    // The registered child would sleep for ever; the other one ends by itself with 5.
    const QByteArray endless = TestPrograms::commandLine("sleeper").toLocal8Bit();
    const QByteArray brief = TestPrograms::commandLine("sleeper", {"400", "5"}).toLocal8Bit();
    std::thread first([&] {
        registered.result = execCommand(endless.constData(), registered.buffer.data(), 63, 0, &registered.exitCode,
                                        true, true);
        registered.done = true;
    });
    std::thread second([&] {
        unregistered.result = execCommand(brief.constData(), unregistered.buffer.data(), 63, 0,
                                          &unregistered.exitCode, true, false);
        unregistered.done = true;
    });

    // The registration happens once the child has closed its output; until
    // then a stop finds nothing to end, so it is repeated.
    QElapsedTimer clock;
    clock.start();
    // The time limit keeps the loop from running for ever if the stop never takes effect.
    while (!registered.done && clock.elapsed() < TestWaits::reply) {
        terminateWaitedThread();
        QThread::msleep(10);
    }
    first.join();
    second.join();

    QVERIFY(registered.done);
    QCOMPARE(registered.result, 1);
    // A stopped wait still counts as a successful call and reports code 0. Output read before the
    // stop, "ready", is kept.
    QCOMPARE(registered.exitCode, 0);
    QCOMPARE(registered.buffer.written(), QByteArray("ready\n"));
    QCOMPARE(unregistered.result, 1);
    QCOMPARE(unregistered.exitCode, 5);
}

// A stop that finds no wait must not be remembered: the next run still has to deliver its own
// output and its code 9.
void TestProcessExecution::terminateWithNothingRegisteredDoesNothing()
{
    terminateWaitedThread();
    Buffer buffer(64);
    int exitCode = -1;
    QCOMPARE(runLine(TestPrograms::commandLine("exit_code", {"9", "x"}), buffer, 63, &exitCode), 1);
    QCOMPARE(exitCode, 9);
    QCOMPARE(buffer.written(), QByteArray("x"));
}

void TestProcessExecution::failuresStartNothingAndWriteNothing()
{
    const QString missing = TestPrograms::path("no_such_program");
    // The last line names a program that exists but carries an argument of 4096 letters, and it
    // must be refused like the missing and blank ones.
    const QStringList lines{missing + " a", "", "   ", TestPrograms::commandLine("print_args", {QString(4096, 'a')})};
    for (const QString &line : lines) {
        Buffer buffer(64);
        // A value none of these calls may write, so it shows that a failure leaves the exit code
        // alone.
        int exitCode = 77;
        QCOMPARE(runLine(line, buffer, 63, &exitCode), 0);
        QCOMPARE(exitCode, 77);
        QCOMPARE(buffer.bytes, QByteArray(64, 'Z'));
    }
    QCOMPARE(execCommand(nullptr, nullptr, 0, 0, nullptr, true, false), 0);
    // A size without a buffer is refused rather than written through a null pointer.
    QCOMPARE(execCommand(TestPrograms::argv("print_args", {"x"}), nullptr, 10, 0, nullptr, true, false), 0);

    // On failure execCommandEx() keeps the caller's old bytes and exit code, unlike doExtCommand()
    // below, which clears the text.
    QByteArray bytes = "stale";
    int exitCode = 77;
    QVERIFY(!execCommandEx(missing, bytes, &exitCode));
    QVERIFY(!execCommandEx(QString(), bytes, &exitCode));
    QCOMPARE(bytes, QByteArray("stale"));
    QCOMPARE(exitCode, 77);

    QString text = "stale";
    // Failure returns 0 here, the same as a child that ended with 0, so a caller cannot tell the
    // two apart by the result.
    QCOMPARE(doExtCommand(missing, &text), 0);
    QCOMPARE(text, QString());
}

// sleeper without arguments never ends by itself, so only the 200 ms limit can bring these calls
// back. Their results match those of a program that failed to start.
void TestProcessExecution::qtRunnersGiveUpAtTheirTimeouts()
{
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes = "stale";
    int exitCode = 77;
    QVERIFY(!execCommandEx(TestPrograms::argv("sleeper"), bytes, &exitCode, 5000, 200));
    QCOMPARE(bytes, QByteArray("stale"));
    QCOMPARE(exitCode, 77);

    QString text = "stale";
    QCOMPARE(doExtCommand(TestPrograms::argv("sleeper"), &text, 5000, 200), 0);
    QCOMPARE(text, QString());
    // Both runs together stay below 5000 ms, so the shorter limit was the one that ended them.
    QVERIFY(clock.elapsed() < 5000);
}

// The helper turns \0 in its argument into a real zero byte. The text stops there and drops
// "after", while the exit code 2 still comes through.
void TestProcessExecution::doExtCommandCutsAtZeroByte()
{
    QString text;
    QCOMPARE(doExtCommand(TestPrograms::commandLine("exit_code", {"2", "before\\0after"}), &text), 2);
    QCOMPARE(text, QString("before"));
}

void TestProcessExecution::programBesideTheExecutableIsFoundFirst()
{
    TempAppFolder folder;
    const QString tool = folder.filePath("devod_test_tool");
    // A link, so the program still finds its libraries beside the original.
    QVERIFY(QFile::link(TestPrograms::path("print_args"), tool));

    // The bare name must resolve to the full path of the link. The runs below then use the bare
    // name too, which shows that the runners do the same lookup.
    QCOMPARE(findProgram("devod_test_tool"), tool);
    Buffer buffer(64);
    QCOMPARE(runLine("devod_test_tool \"a b\"", buffer, 63, nullptr), 1);
    QCOMPARE(buffer.written(), QByteArray("a b\n"));
    QString text;
    QCOMPARE(doExtCommand("devod_test_tool x", &text), 0);
    QCOMPARE(text, QString("x\n"));

    // A name found nowhere is handed on unchanged, and fails to start.
    QCOMPARE(findProgram("devod_no_such_tool"), QString("devod_no_such_tool"));
    QCOMPARE(runLine("devod_no_such_tool", buffer, 63, nullptr), 0);
}

// No real process is started: the fake answers by program name and records each start. This makes
// visible how execCommand() turns its arguments into launch options.
void TestProcessExecution::launcherReceivesArgumentsAndOptions()
{
    FakeProcessLauncher launcher;
    // The first field decides whether the start succeeds; the output and the exit code follow.
    launcher.setScript("tool", {true, "faked", 12, false});
    launcher.setScript("broken", {false, {}, 0, false});

    Buffer buffer(64);
    int exitCode = -1;
    QCOMPARE(execCommand("tool \"a b\" c;d", buffer.data(), 63, 5, &exitCode, true, false), 1);
    QCOMPARE(buffer.written(), QByteArray("faked"));
    QCOMPARE(exitCode, 12);
    QCOMPARE(launcher.starts().last().arguments, (QStringList{"tool", "a b", "c;d"}));
    // The fourth argument of execCommand() arrives unchanged as the window option.
    QCOMPARE(launcher.starts().last().options.showWindow, 5);
    QVERIFY(launcher.starts().last().options.inheritHandles);
    QVERIFY(launcher.starts().last().options.captureOutput);

    // An output size of 0 switches capturing off, while handle inheritance follows its own
    // argument. The exit code pointer may be null.
    QCOMPARE(execCommand("tool", buffer.data(), 0, 0, nullptr, false, false), 1);
    QVERIFY(!launcher.starts().last().options.inheritHandles);
    QVERIFY(!launcher.starts().last().options.captureOutput);

    // A pipe or process that cannot be made: 0, nothing written.
    Buffer untouched(64);
    exitCode = 77;
    QCOMPARE(execCommand("broken", untouched.data(), 63, 0, &exitCode, true, true), 0);
    QCOMPARE(exitCode, 77);
    QCOMPARE(untouched.bytes, QByteArray(64, 'Z'));
}

QTEST_GUILESS_MAIN(TestProcessExecution)
#include "tst_processexecution.moc"
