/*
 * Checks the shared helper functions through fakes of the system layer, temporary app folders and
 * a child process. Most tests are table-driven: a _data slot lists inputs with the expected
 * answer, and the slot of the same name runs once for each row. QtTest runs the slots in the order
 * they are declared, which matters here because some helpers keep their first answer for the life
 * of the process. Tests that change the global host settings put them back through a scope object.
 */
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "util/SharedHelpers.h"
#include "FakeInputMethodContexts.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cwchar>

class TestSharedHelpers : public QObject
{
    Q_OBJECT
private slots:
    void bitnessIsAskedOnce();
    void windowsVersion_data();
    void windowsVersion();
    void channelFile_data();
    void channelFile();
    // getChannel() keeps its first answer, so a second test in this program that expected another
    // channel would fail.
    void channelComesFromAppFolderOncePerProcess();
    void switchHost_data();
    void switchHost();
    void switchHostWithEmptyListDoesNothing();
    void screenshotFolder_data();
    void screenshotFolder();
    void supportFeature_data();
    void supportFeature();
    void disableImeKeepsFirstSavedContext();
    void restoreImeGivesSavedContextBack();
    void imeSwitchesWidgetInputOffAndOn();
    void timestampUnits();
    void wideCharConversionWritesNoTerminator();
    void multiByteConversionStaysInBuffer_data();
    void multiByteConversionStaysInBuffer();
    void exitAppSkipsHandlers_data();
    void exitAppSkipsHandlers();
};

namespace {
// A failed QVERIFY returns only from this helper, so the calling test carries on. The file is
// closed when the function returns, which puts the content on disk before the caller reads it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Copies the global host settings when built and writes them back when destroyed. This also
// happens when a failing QCOMPARE returns early from the test, so later tests do not inherit its
// hosts.
struct SavedHosts
{
    QStringList list = gHostList;
    QString address = gHostAddress;
    ~SavedHosts()
    {
        gHostList = list;
        gHostAddress = address;
    }
};
} // namespace

// Runs first: the answer is cached for the life of the process.
void TestSharedHelpers::bitnessIsAskedOnce()
{
    // The fake answers true first and false afterwards. The second call still gives true, so it
    // did not take the new answer.
    FakeSystemPlatform system;
    system.is64Bit = true;
    QVERIFY(is64BitProcess());
    system.is64Bit = false;
    QVERIFY(is64BitProcess());
}

// The rows fit major * 10 + minor: 6.3 gives 63 and 10.0 gives 100. When the system cannot tell
// its version the result is 0, whatever numbers the fake holds.
void TestSharedHelpers::windowsVersion_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("version");
    QTest::newRow("7") << true << 6 << 1 << 61;
    QTest::newRow("8.1") << true << 6 << 3 << 63;
    QTest::newRow("10 and 11") << true << 10 << 0 << 100;
    QTest::newRow("unreadable") << false << 10 << 0 << 0;
}

void TestSharedHelpers::windowsVersion()
{
    QFETCH(bool, available);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, version);
    FakeSystemPlatform system;
    system.versionAvailable = available;
    system.versionMajor = major;
    system.versionMinor = minor;
    // Each row installs another fake in the same process, so an answer kept from an earlier row
    // would fail here, unlike the cached bitness.
    QCOMPARE(getWindowsVersion(), version);
    QCOMPARE(getWindowsVersion(), version);
}

// Only the first line counts, and quotes and spaces are dropped from it, even from its middle. If
// nothing remains, the fallback 7c8b0000 is used; an empty first line does not make the reader go
// on to the second.
void TestSharedHelpers::channelFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("channel");
    QTest::newRow("quoted, trailing space") << QByteArray("\"12ab34cd\" \r\n") << "12ab34cd";
    QTest::newRow("spaces inside") << QByteArray(" 12 ab 34 cd\n") << "12ab34cd";
    QTest::newRow("no line end") << QByteArray("abcd0001") << "abcd0001";
    QTest::newRow("only first line") << QByteArray("first\nsecond\n") << "first";
    QTest::newRow("empty file") << QByteArray() << "7c8b0000";
    QTest::newRow("empty first line") << QByteArray("\r\nabcd0001\n") << "7c8b0000";
    QTest::newRow("only quotes and spaces") << QByteArray("\" \"\n") << "7c8b0000";
}

void TestSharedHelpers::channelFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, channel);
    QTemporaryDir dir;
    writeFile(dir.filePath("channel.ini"), content);
    QCOMPARE(readChannelFile(dir.filePath("channel.ini")), channel);
    // A missing file gives the same fallback as an empty one, not an error.
    QCOMPARE(readChannelFile(dir.filePath("missing.ini")), QString("7c8b0000"));
}

void TestSharedHelpers::channelComesFromAppFolderOncePerProcess()
{
    TempAppFolder folder;
    writeFile(folder.filePath("channel.ini"), "\"a1b2c3d4\"\n");
    // A decoy: the working folder holds a channel file too, and the one in the app folder must
    // win.
    writeFile(QDir(folder.workingPath()).filePath("channel.ini"), "wrongone\n");
    QCOMPARE(getChannel(), QString("a1b2c3d4"));
    // Changing the file after the first read has no effect, since the answer is already kept.
    writeFile(folder.filePath("channel.ini"), "changed0\n");
    QCOMPARE(getChannel(), QString("a1b2c3d4"));
}

// The host moves one step along the list and wraps at its end, so two steps from a.test go to
// b.test and back to a.test. An address that is not in the list goes to the first entry.
void TestSharedHelpers::switchHost_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("to");
    QTest::newRow("first to second") << "https://a.test" << 1 << "https://b.test";
    QTest::newRow("last wraps to first") << "https://b.test" << 1 << "https://a.test";
    QTest::newRow("unknown goes to first") << "https://x.test" << 1 << "https://a.test";
    QTest::newRow("twice from first") << "https://a.test" << 2 << "https://a.test";
}

void TestSharedHelpers::switchHost()
{
    QFETCH(QString, from);
    QFETCH(int, times);
    QFETCH(QString, to);
    TempAppFolder folder;
    SavedHosts saved;
    gHostList = QStringList{"https://a.test", "https://b.test"};
    gHostAddress = from;
    // The leading :: is needed because this slot has the same name as the function under test and
    // would otherwise hide it.
    for (int i = 0; i < times; ++i)
        ::switchHost();
    QCOMPARE(gHostAddress, to);
    // The new host is also stored in the settings, not only in the global.
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig("preference", "host").toString(), to);
}

void TestSharedHelpers::switchHostWithEmptyListDoesNothing()
{
    TempAppFolder folder;
    SavedHosts saved;
    gHostList.clear();
    gHostAddress = "https://a.test";
    ::switchHost();
    QCOMPARE(gHostAddress, QString("https://a.test"));
    // With no hosts to choose from nothing is saved either: the settings file is not even created.
    QVERIFY(!QFile::exists(folder.filePath("config.ini")));
}

// A configured folder is used only if it exists; otherwise the Screenshot folder under the app
// folder takes its place. The sub-folder is appended in both cases.
void TestSharedHelpers::screenshotFolder_data()
{
    QTest::addColumn<QString>("setting"); // "<own>" is an existing folder of the test's
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QString>("expected"); // relative to the app folder, or to "<own>"
    QTest::newRow("no setting") << QString() << QString() << "app:Screenshot";
    QTest::newRow("no setting, sub-folder") << QString() << "AC0001" << "app:Screenshot/AC0001";
    QTest::newRow("setting is missing folder") << "/nonexistent/shots" << "AC0001" << "app:Screenshot/AC0001";
    QTest::newRow("setting exists") << "<own>" << QString() << "own:";
    QTest::newRow("setting exists, nested sub-folder") << "<own>" << "a/b" << "own:a/b";
}

void TestSharedHelpers::screenshotFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, subFolder);
    QFETCH(QString, expected);
    TempAppFolder folder;
    QTemporaryDir own;
    if (!setting.isEmpty())
        RodeConfig::getInstance()->setRodeConfig("preference", "screenshot_folder",
                                                 setting == "<own>" ? own.path() : setting);
    // The part before the colon picks the base folder and the rest is the path below it.
    // "app:Screenshot/AC0001" becomes the app folder plus Screenshot/AC0001, while "own:" has an
    // empty rest and stands for the base alone, without a trailing slash.
    const QString base = expected.startsWith("app:") ? folder.path() : own.path();
    const QString rest = expected.section(':', 1);
    const QString want = QDir::toNativeSeparators(rest.isEmpty() ? base : base + "/" + rest);

    // The first call has to create the folder; the second finds it there and must give the same
    // path.
    QCOMPARE(getScreenshotFolder(subFolder), want);
    QVERIFY(QFileInfo(want).isDir());
    QCOMPARE(getScreenshotFolder(subFolder), want);
}

// The rows fit (features & feature & filter) != 0, where a filter of -1 has all bits set and so
// filters nothing. 6 & 4 & 12 is 4, so supported; 6 & 4 & 1 is 0, so not. One shared flag is
// enough (1 & 3), and asking for no flags gives false.
void TestSharedHelpers::supportFeature_data()
{
    QTest::addColumn<int>("features");
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("supported");
    QTest::newRow("has it, no filter") << 6 << 4 << -1 << true;
    QTest::newRow("has it, filter misses") << 6 << 4 << 1 << false;
    QTest::newRow("lacks it") << 2 << 4 << -1 << false;
    QTest::newRow("has it, filter matches") << 6 << 4 << 12 << true;
    QTest::newRow("one of several flags") << 1 << 3 << -1 << true;
    QTest::newRow("no flags asked") << 7 << 0 << -1 << false;
}

void TestSharedHelpers::supportFeature()
{
    QFETCH(int, features);
    QFETCH(int, feature);
    QFETCH(int, filter);
    QFETCH(bool, supported);
    QCOMPARE(::supportFeature(features, feature, filter), supported);
}

void TestSharedHelpers::disableImeKeepsFirstSavedContext()
{
    FakeInputMethodContexts contexts;
    const WId window = 42;
    ImeContext saved = 0;
    QCOMPARE(disableIME(&saved, window, true), FakeInputMethodContexts::initialContext(window));
    QCOMPARE(saved, FakeInputMethodContexts::initialContext(window));
    QCOMPARE(contexts.contextOf(window), ImeContext(0));

    // The window has no context by now. A second detach that saved again would overwrite the
    // original with 0 and lose it, so the call returns the saved one and leaves the system alone:
    // the call count stays at 1.
    QCOMPARE(disableIME(&saved, window, true), FakeInputMethodContexts::initialContext(window));
    QCOMPARE(saved, FakeInputMethodContexts::initialContext(window));
    QCOMPARE(contexts.calls, 1);
    // Without a place to save the context, the result is 0.
    QCOMPARE(disableIME(nullptr, window, true), ImeContext(0));
}

void TestSharedHelpers::restoreImeGivesSavedContextBack()
{
    FakeInputMethodContexts contexts;
    const WId window = 7;
    ImeContext saved = 0;
    // Restoring with nothing saved does nothing and makes no system call.
    QCOMPARE(disableIME(&saved, window, false), ImeContext(0));
    QCOMPARE(contexts.calls, 0);

    disableIME(&saved, window, true);
    QCOMPARE(disableIME(&saved, window, false), ImeContext(0)); // what the window had: none
    // The saved value is cleared after the restore, so that the next detach can save afresh.
    QCOMPARE(saved, ImeContext(0));
    QCOMPARE(contexts.contextOf(window), FakeInputMethodContexts::initialContext(window));
}

// Input is switched off for the child widgets as well, and the restore may switch on only those
// that had it before: the line edit gets it back, while the plain widget, which never had it,
// stays without.
void TestSharedHelpers::imeSwitchesWidgetInputOffAndOn()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *label = new QWidget(&window);
    QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!label->testAttribute(Qt::WA_InputMethodEnabled));
    ImeContext saved = 0;

    QVERIFY(disableIME(&saved, window.winId(), true) != 0);
    QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(disableIME(&saved, window.winId(), false), ImeContext(0));
    QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!label->testAttribute(Qt::WA_InputMethodEnabled));

    // Detach and restore again, with a widget deleted in between.
    disableIME(&saved, window.winId(), true);
    // The restore must cope with a widget that was deleted after being switched off; a plain
    // pointer kept to it would dangle here.
    delete edit;
    disableIME(&saved, window.winId(), false);
    QCOMPARE(saved, ImeContext(0));
}

// Unit 1 is seconds, 2 milliseconds and 3 microseconds; other units give -1. The three readings
// are taken one after another, so the comparisons leave room for time passing between them:
// seconds read as 5 and milliseconds as 6000 still pass.
void TestSharedHelpers::timestampUnits()
{
    for (int unit : {0, 4, -1, 1000})
        QCOMPARE(getTimestamp(unit), -1LL);
    const long long seconds = getTimestamp(1);
    const long long millis = getTimestamp(2);
    const long long micros = getTimestamp(3);
    QVERIFY(seconds >= 0);
    QVERIFY(millis / 1000 - seconds <= 1);
    QVERIFY(micros / 1000 - millis <= 1000);
    QVERIFY(micros >= millis * 1000);
    QVERIFY(getTimestamp(3) >= micros);
}

void TestSharedHelpers::wideCharConversionWritesNoTerminator()
{
    wchar_t buffer[8];
    // The filling shows which cells were written. "abc" changes three and the fourth keeps its
    // '#', so callers must provide the terminator themselves. Empty text writes nothing, which
    // leaves the 'a' from the call before.
    std::wmemset(buffer, L'#', 8);
    ConvertToWideChar("abc", buffer);
    QCOMPARE(QString::fromWCharArray(buffer, 8), QString("abc#####"));
    ConvertToWideChar("", buffer);
    QCOMPARE(buffer[0], L'a');
}

// The size counts bytes, and a character that does not fit whole is left out. Each Chinese
// character here takes 3 bytes, so 8 bytes hold two of them (6 bytes) and not a third. Writing
// stops at the first character that does not fit: with 3 bytes of room the "b" after the four-byte
// character is not written either.
void TestSharedHelpers::multiByteConversionStaysInBuffer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dstSize");
    QTest::addColumn<QByteArray>("written");
    const QString euro = QString::fromUtf8("\xe2\x82\xac");      // 3 bytes
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80"); // 4 bytes, a surrogate pair in UTF-16
    QTest::newRow("fits") << "abc" << 10 << QByteArray("abc");
    QTest::newRow("exact") << "abc" << 3 << QByteArray("abc");
    QTest::newRow("cut") << "abcdef" << 4 << QByteArray("abcd");
    QTest::newRow("empty text") << "" << 4 << QByteArray();
    QTest::newRow("no room") << "abc" << 0 << QByteArray();
    QTest::newRow("negative room") << "abc" << -1 << QByteArray();
    QTest::newRow("three-byte char fits") << euro << 3 << euro.toUtf8();
    QTest::newRow("three-byte char cut whole") << "a" + euro << 3 << QByteArray("a");
    QTest::newRow("four-byte char fits") << smile << 4 << smile.toUtf8();
    QTest::newRow("four-byte char cut whole") << smile + "b" << 3 << QByteArray();
    QTest::newRow("Chinese") << QString::fromUtf8("云手机") << 8 << QString::fromUtf8("云手").toUtf8();
}

void TestSharedHelpers::multiByteConversionStaysInBuffer()
{
    QFETCH(QString, text);
    QFETCH(int, dstSize);
    QFETCH(QByteArray, written);
    // toWCharArray() writes no terminator, so the extra zeroed cell supplies it. Where wchar_t has
    // 32 bits a surrogate pair fills one cell and the spare one stays zero.
    std::vector<wchar_t> src(size_t(text.size()) + 1, L'\0');
    text.toWCharArray(src.data());

    // A negative size cannot size the buffer, so it counts as no room here, but the function still
    // gets it unchanged.
    const int room = qMax(dstSize, 0);
    QByteArray buffer(room + 1, '\x7f'); // the last byte guards the caller's memory
    QCOMPARE(ConvertToMultiByte(src.data(), buffer.data(), dstSize), written.size());
    QCOMPARE(buffer.left(written.size()), written);
    QCOMPARE(buffer.at(room), '\x7f');
}

void TestSharedHelpers::exitAppSkipsHandlers_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("zero") << 0;
    QTest::newRow("restart code") << 999;
    QTest::newRow("small") << 3;
}

// The exit has to happen in a child process, since it would end the test program as well.
void TestSharedHelpers::exitAppSkipsHandlers()
{
    QFETCH(int, code);
    QProcess child;
    child.start(QStringLiteral(TEST_PROGRAMS_DIR "/exitapp_child"), {QString::number(code)});
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // 999 is 3 * 256 + 231, so the restart code arrives as 231.
    QCOMPARE(child.exitCode(), code & 0xff); // the system keeps the low byte
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
}

// The input method test creates widgets, which need the full application object that this macro
// sets up.
QTEST_MAIN(TestSharedHelpers)
#include "tst_sharedhelpers.moc"
