/*
 * Checks how command-line words become the bytes of a Quobb request, and how a console's reply
 * becomes an exit code. Most tests are tables: a _data slot fills rows, and the slot of the same
 * name runs once per row. A request starts in parseQuobbCommandLine; where it names a list on
 * standard input or in a file, the list is read and handed to setQuobbIdList before requestBytes
 * is compared. Passwords join in the same way, through addQuobbPassword. No console is contacted;
 * replies are literal bytes.
 */
#include "QuobbCommandLine.h"

#include "util/CommandFields.h"

#include <QTemporaryFile>
#include <QUuid>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// What readQuobbIdList makes of a list file holding text.
QString readListOf(const QByteArray &text, const QString &what, QByteArray *read)
{
    // Owns the file on disk and removes it on leaving the function, so the descriptor opened below
    // has to be finished with by then.
    QTemporaryFile file;
    // The flush matters: written bytes may still sit in Qt's buffer, where the second descriptor
    // would not see them. The text returned on failure is neither empty nor an expected refusal,
    // so the calling test fails instead of passing on an unread list.
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return QStringLiteral("<no file>");
    // A descriptor of its own starts at offset 0, while the one inside QTemporaryFile stands at
    // the end of what was just written.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    const QString refused = readQuobbIdList(fd, what, 0, read);
    ::close(fd);
    return refused;
}
} // namespace

class TestQuobbCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void usageErrors_data();
    void usageErrors();
    void passwordTravelsAsBase64();
    void idListsFromInputOrFile_data();
    void idListsFromInputOrFile();
    void idListsPastTheCapAreRefused();
    void exitCodes_data();
    void exitCodes();
};

void TestQuobbCommandLine::requests_data()
{
    // Column names and types must match the QFETCH lines in requests(), and each row streams its
    // values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("timeout");

    // 600 is the time-out expected whenever --timeout is absent.
    QTest::newRow("no phones") << QStringList { "getlist" } << QByteArray("GetList") << 600;
    // The verb is matched without regard to case and sent in one fixed spelling. The list goes out
    // as typed, so the empty entry in "a;;b" stays.
    QTest::newRow("list, any case") << QStringList { "REBOOT", "-i", "a;;b" } << QByteArray("Reboot##a;;b")
                                    << 600;
    QTest::newRow("long option, option first")
        << QStringList { "--uuid", "a", "home" } << QByteArray("Home##a") << 600;
    QTest::newRow("option with =") << QStringList { "cleanup", "--uuid=a;b" } << QByteArray("Cleanup##a;b")
                                   << 600;
    // Once the command has begun, "-la" is part of it and not an option of Quobb. The words are
    // joined by single spaces into one field.
    QTest::newRow("exec: words joined, dashes kept")
        << QStringList { "execcmd", "-i", "a", "ls", "-la", "/sdcard" }
        << QByteArray("ExecCmd##a##ls -la /sdcard") << 600;
    // The "--" itself is not sent, and the second "-i" does not count as a repeated option.
    QTest::newRow("exec: -- keeps options for the phone")
        << QStringList { "ExecCmd", "-i", "a", "--", "grep", "-i", "x" }
        << QByteArray("ExecCmd##a##grep -i x") << 600;
    QTest::newRow("exec: UTF-8") << QStringList { "execcmd", "-i", "a", QString::fromUtf8("echo ü") }
                                 << QByteArray("ExecCmd##a##echo \xc3\xbc") << 600;
    QTest::newRow("clone") << QStringList { "clone", "-i", "src", "t1;t2" } << QByteArray("Clone##src##t1;t2")
                           << 600;
    // Without brand and model the request simply ends after the id; no empty fields are added. The
    // two words come together or not at all, as the usage errors check.
    QTest::newRow("new phone at random")
        << QStringList { "newphone", "-i", "a" } << QByteArray("NewPhone##a") << 600;
    QTest::newRow("new phone with brand and model")
        << QStringList { "newphone", "-i", "a", "Acme", "X1" } << QByteArray("NewPhone##a##Acme##X1") << 600;
    QTest::newRow("installapp is InstallApk") << QStringList { "installapp", "-i", "a", "/sdcard/x.apk" }
                                              << QByteArray("InstallApk##a##/sdcard/x.apk") << 600;
    // The word typed and the verb sent differ, and the bytes are compared exactly, so changing the
    // spelling on either side fails this row.
    QTest::newRow("destroy is Destory")
        << QStringList { "destroy", "-i", "a" } << QByteArray("Destory##a") << 600;
    QTest::newRow("package verb") << QStringList { "stopapp", "-i", "a", "com.x.y" }
                                  << QByteArray("StopApp##a##com.x.y") << 600;
    QTest::newRow("gms") << QStringList { "switchgms", "-i", "a", "off" } << QByteArray("SwitchGMS##a##off")
                         << 600;
    QTest::newRow("child name") << QStringList { "deletechild", "helper" }
                                << QByteArray("DeleteChild##helper") << 600;
    // The order of fields depends on the verb: here the -i list comes last, while for clone it
    // comes before the other word.
    QTest::newRow("assign: name, then the list") << QStringList { "assigndevice", "helper", "-i", "a;b" }
                                                 << QByteArray("AssignDevice##helper##a;b") << 600;
    // Zero is a valid time-out and is kept, not replaced by 600. The time-out is not part of the
    // request bytes.
    QTest::newRow("time-out") << QStringList { "getlist", "--timeout", "0" } << QByteArray("GetList") << 0;
}

void TestQuobbCommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(int, timeout);
    const QuobbRequest parsed = parseQuobbCommandLine(arguments);
    // Compared before the status, so that a row that fails to parse prints the parser's own
    // message.
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.status, QuobbRequest::Send);
    QCOMPARE(parsed.requestBytes(), request);
    QCOMPARE(parsed.timeoutSeconds, timeout);
    QVERIFY(!parsed.needsPassword);
}

void TestQuobbCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("nothing") << QStringList {};
    QTest::newRow("unknown verb") << QStringList { "fly", "-i", "a" };
    QTest::newRow("phone verb without -i") << QStringList { "reboot" };
    QTest::newRow("-i without value") << QStringList { "reboot", "-i" };
    // The short and long spellings count as the same option; the second does not override the
    // first.
    QTest::newRow("-i twice") << QStringList { "reboot", "-i", "a", "--uuid", "b" };
    QTest::newRow("-i where none is taken") << QStringList { "getlist", "-i", "a" };
    QTest::newRow("too many words") << QStringList { "reboot", "-i", "a", "now" };
    QTest::newRow("exec without command") << QStringList { "execcmd", "-i", "a" };
    // A list typed on the command line can be counted while parsing. One that comes from input or
    // a file is refused later, by setQuobbIdList.
    QTest::newRow("exec on a list") << QStringList { "execcmd", "-i", "a;b", "id" };
    QTest::newRow("package missing") << QStringList { "launchapp", "-i", "a" };
    QTest::newRow("brand without model") << QStringList { "newphone", "-i", "a", "Acme" };
    // Unlike the verb, this value is case-sensitive: "off" is accepted and "ON" is not.
    QTest::newRow("gms neither on nor off") << QStringList { "switchgms", "-i", "a", "ON" };
    // "##" separates fields, so "a##b" inside a command would reach the console as one field more.
    QTest::newRow("\"##\" cannot travel") << QStringList { "execcmd", "-i", "a", "echo", "a##b" };
    QTest::newRow("\"##\" in the list") << QStringList { "reboot", "-i", "a##b" };
    // The console would cut "src###dst" into "src" and "#dst".
    QTest::newRow("word ending in #") << QStringList { "clone", "-i", "src#", "dst" };
    // This pair would give the same bytes as the row above, "Clone##src###dst", so the console
    // could not tell the two apart. Both are refused.
    QTest::newRow("word starting with #") << QStringList { "clone", "-i", "src", "#dst" };
    QTest::newRow("child name ending in #") << QStringList { "createchild", "bob#" };
    // The rule holds for the last field too, where no separator follows.
    QTest::newRow("list ending in #") << QStringList { "reboot", "-i", "a;b#" };
    QTest::newRow("command ending in #") << QStringList { "execcmd", "-i", "a", "echo", "#" };
    QTest::newRow("time-out not a number") << QStringList { "getlist", "--timeout", "soon" };
    QTest::newRow("negative time-out") << QStringList { "getlist", "--timeout", "-1" };
}

void TestQuobbCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    const QuobbRequest parsed = parseQuobbCommandLine(arguments);
    QCOMPARE(parsed.status, QuobbRequest::Usage);
    QVERIFY(!parsed.error.isEmpty());
}

void TestQuobbCommandLine::passwordTravelsAsBase64()
{
    QuobbRequest parsed = parseQuobbCommandLine({ "passwdchild", "helper" });
    QCOMPARE(parsed.status, QuobbRequest::Send);
    // Parsing succeeds without the password, so a caller has to look at this flag and add the
    // password before sending.
    QVERIFY(parsed.needsPassword);
    // The "#" and the non-ASCII letter are deliberate: the UTF-8 bytes are what gets encoded, and
    // Base64 has no "#", so no password can form a separator.
    addQuobbPassword(&parsed, QString::fromUtf8("pä#ss"));
    QCOMPARE(parsed.requestBytes(),
             QByteArray("PasswdChild##helper##") + QByteArray("p\xc3\xa4#ss").toBase64());

    // Never an argument: a second word is a usage error.
    QCOMPARE(parseQuobbCommandLine({ "createchild", "helper", "secret" }).status, QuobbRequest::Usage);
    // Help wins over other complaints: "reboot" without -i would otherwise be a usage error.
    QCOMPARE(parseQuobbCommandLine({ "reboot", "--help" }).status, QuobbRequest::Help);
    for (const char *verb : { "ExecCmd", "InstallApk", "Destory", "SwitchGMS", "PasswdChild" })
        QVERIFY2(quobbUsage().contains(QLatin1String("Quobb ") + QLatin1String(verb)), verb);
}

void TestQuobbCommandLine::idListsFromInputOrFile_data()
{
    // The file column does double duty: it is the name the parser should report, and its being
    // empty selects the expected list source.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file"); // empty: standard input
    QTest::addColumn<QByteArray>("text");
    // Empty: refused, with nothing to send.
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("one a line") << QStringList { "reboot", "-i", "-" } << QString() << QByteArray("a\nb\n")
                                << QByteArray("Reboot##a;b");
    // Cutting at newlines and ";" gives "  a ", "b\r", three empty entries, "c\t" and "d".
    // Trimming and dropping the empty ones leaves a;b;c;d.
    QTest::newRow("lines and ; mixed, blanks and empty entries dropped")
        << QStringList { "home", "--uuid", "-" } << QString() << QByteArray("  a ;b\r\n\n;;c\t\nd")
        << QByteArray("Home##a;b;c;d");
    QTest::newRow("from a file, with =") << QStringList { "cleanup", "--uuid=@ids.txt" } << QString("ids.txt")
                                         << QByteArray("a;b") << QByteArray("Cleanup##a;b");
    // The list is known only after parsing, yet its field belongs before the command, so
    // setQuobbIdList has to put it in the right place and not just append it.
    QTest::newRow("list before the command")
        << QStringList { "execcmd", "-i", "@/tmp/x y", "ls", "-la" } << QString("/tmp/x y")
        << QByteArray("a\n") << QByteArray("ExecCmd##a##ls -la");
    // Parsing accepts this, since the number of phones is unknown until the list is read.
    QTest::newRow("exec takes one phone")
        << QStringList { "execcmd", "-i", "-", "id" } << QString() << QByteArray("a\nb") << QByteArray();
    QTest::newRow("list after a name") << QStringList { "assigndevice", "helper", "-i", "-" } << QString()
                                       << QByteArray("a\nb\n") << QByteArray("AssignDevice##helper##a;b");
    QTest::newRow("nothing") << QStringList { "reboot", "-i", "-" } << QString() << QByteArray() << QByteArray();
    QTest::newRow("blank lines only") << QStringList { "reboot", "-i", "@ids" } << QString("ids")
                                      << QByteArray(" \n;\r\n") << QByteArray();
    QTest::newRow("id ending in #") << QStringList { "reboot", "-i", "-" } << QString() << QByteArray("a\nb#\n")
                                    << QByteArray();
    QTest::newRow("\"##\" in an id") << QStringList { "reboot", "-i", "-" } << QString() << QByteArray("a##b")
                                     << QByteArray();
    // Read as text, the ids after it would be dropped without a word.
    QTest::newRow("NUL byte") << QStringList { "reboot", "-i", "@ids" } << QString("ids")
                              << QByteArray("a\nb\0\nc\n", 7) << QByteArray();

    // What the command line cannot carry in one word (128 KiB).
    QByteArray many;
    QByteArray joined("Reboot##");
    for (int i = 0; i < 20000; ++i) {
        // Version 5 UUIDs are derived from their input, so every run gets the same ids. Each has
        // 36 characters, which makes the request 8 + 20,000 * 36 + 19,999 = 740,007 bytes, below
        // the 1 MiB named by the cap test.
        const QByteArray id = QUuid::createUuidV5(QUuid(), QByteArray::number(i)).toByteArray(QUuid::WithoutBraces);
        many += id + '\n';
        joined += (i ? ";" : "") + id;
    }
    QTest::newRow("20,000 ids") << QStringList { "reboot", "-i", "-" } << QString() << many << joined;
}

void TestQuobbCommandLine::idListsFromInputOrFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, request);
    QuobbRequest parsed = parseQuobbCommandLine(arguments);
    // Holds for the rows refused further down as well: a bad list is not a usage error at this
    // stage.
    QCOMPARE(parsed.status, QuobbRequest::Send);
    QCOMPARE(parsed.listSource, file.isEmpty() ? QuobbRequest::ListFromInput : QuobbRequest::ListFromFile);
    QCOMPARE(parsed.listFile, file);

    QByteArray read;
    // Reading judges only the size, so blank lists and NUL bytes pass here and are left to
    // setQuobbIdList. The text comes from a temporary file, and the name in the row is never
    // opened.
    QCOMPARE(readListOf(text, quobbIdListSource(parsed), &read), QString());
    QCOMPARE(read, text);
    const QString refused = setQuobbIdList(&parsed, read);
    if (request.isEmpty()) {
        // The message says where the list came from.
        QVERIFY2(refused.contains(file.isEmpty() ? QStringLiteral("standard input") : file), qPrintable(refused));
        // Applies only to the row with a NUL. Positions count from one: in "a\nb\0" the NUL is the
        // fourth byte.
        QVERIFY(!text.contains('\0') || refused.contains(QLatin1String("NUL byte (at byte 4)")));
        return;
    }
    QCOMPARE(refused, QString());
    QCOMPARE(parsed.requestBytes(), request);
    // Once filled in, the request looks like one whose list was typed, with nothing left to read.
    QCOMPARE(parsed.listSource, QuobbRequest::ListGiven);
}

void TestQuobbCommandLine::idListsPastTheCapAreRefused()
{
    // Fits in what is read, not in what the console takes.
    QuobbRequest parsed = parseQuobbCommandLine({ "reboot", "-i", "-" });
    QByteArray ids;
    // Ends when the ids alone exceed the request cap. Joining drops just the last newline, while
    // "Reboot##" adds eight bytes, so the request is over the cap too.
    while (ids.size() <= kMaxCommandRequestBytes)
        ids += "0123456789abcdef\n";
    QVERIFY(setQuobbIdList(&parsed, ids).contains(QLatin1String("1 MiB")));

    // Not read past its bound, however much more follows; the refusal names
    // the bound it applied.
    QByteArray read;
    const QString refused = readListOf(QByteArray(kMaxQuobbListBytes + 100, 'a'), QStringLiteral("on standard input"), &read);
    QVERIFY2(refused.contains(QLatin1String("4 MiB")), qPrintable(refused));
    // The one byte of slack lets the reader tell a list of exactly the allowed size from a longer
    // one.
    QVERIFY(read.size() <= kMaxQuobbListBytes + 1);

    QCOMPARE(parseQuobbCommandLine({ "reboot", "-i", "@" }).status, QuobbRequest::Usage);
    // A list given on the command line is sent as it was written.
    QCOMPARE(parseQuobbCommandLine({ "reboot", "-i", "a;;b" }).listSource, QuobbRequest::ListGiven);
}

void TestQuobbCommandLine::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");

    const QStringList reboot { "reboot", "-i", "a" };
    const QStringList exec { "execcmd", "-i", "a", "id" };
    QTest::newRow("success") << reboot << QByteArray("SUCCESS: reboot command has sent.") << 0;
    QTest::newRow("refused") << reboot << QByteArray("ERROR: -i/--uuid is needed.") << 1;
    // The reply lacks "ERROR:" and still means failure for this verb, while getlist below exits
    // with 0 on text that has no prefix either. The verb decides how a reply is read.
    QTest::newRow("translated service error")
        << QStringList { "deletechild", "helper" } << QByteArray("Server is under maintenance") << 1;
    QTest::newRow("phone list") << QStringList { "getlist" } << QByteArray("a A\n") << 0;
    // Output of a command run on the phone need not say SUCCESS; a lone space is enough for 0.
    QTest::newRow("blank output") << exec << QByteArray(" ") << 0;
    QTest::newRow("output that says SUCCESS") << exec << QByteArray("SUCCESS: x") << 0;
    QTest::newRow("data verb refused")
        << QStringList { "listapps", "-i", "a" } << QByteArray("ERROR: user not login!") << 1;
}

void TestQuobbCommandLine::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    const QuobbRequest request = parseQuobbCommandLine(arguments);
    QCOMPARE(request.status, QuobbRequest::Send);
    // The parsed request is passed along because the reply alone does not settle the code.
    QCOMPARE(quobbExitCodeForReply(request, reply), code);
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQuobbCommandLine)
#include "tst_quobbcommandline.moc"
