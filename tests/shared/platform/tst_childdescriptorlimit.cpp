#include "platform/ChildEnvironment.h"
#include "platform/DescriptorLimit.h"
#include "platform/DetachedProcess.h"
#include "platform/FileCreationMask.h"
#include "platform/GivenLimitProcess.h"
#include "platform/LinkOpener.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "util/ProcessExecution.h"

#include "ScopedEnvironment.h"
#include "TestWaits.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

// A program that lifted its soft descriptor limit starts every child with
// the limit it was given: a child such as adb keeps what it gets, and hands
// it on to its own children, for its whole life. So with the file creation
// mask it narrowed for its own files: a terminal or the setup program it
// starts makes the user's files as the user's desktop would. And whatever
// temporary folder the program was given, every child keeps its temporary
// files and adb's server log in the user's private folder: in the shared
// one another user can create their names first.
class TestChildDescriptorLimit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void childrenStartWithTheGivenLimitAndMask_data();
    void childrenStartWithTheGivenLimitAndMask();
    void detachedStartSaysWhatCannotRun();

private:
    qint64 m_given = 0;
};

namespace {
const QString kPrintLimitAndMask
    = QStringLiteral("ulimit -Sn; umask; printf '%s\\n' \"$TMPDIR\" \"$ANDROID_ADB_LOG_PATH\"");
}

void TestChildDescriptorLimit::initTestCase()
{
    struct rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const qint64 open = DescriptorLimit::openCount();
    QVERIFY(open > 0);
    m_given = open + 256;
    if (limit.rlim_max != RLIM_INFINITY && qint64(limit.rlim_max) <= m_given)
        QSKIP("the hard limit leaves no room above the limit a program is given");
    // As a desktop session starts the console: a soft limit under the hard one.
    limit.rlim_cur = rlim_t(m_given);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QCOMPARE(DescriptorLimit::givenLimit(), m_given);
    QVERIFY(DescriptorLimit::raiseToHard() > m_given);
    // A second lift keeps what the program was given first.
    DescriptorLimit::raiseToHard();
    QCOMPARE(DescriptorLimit::givenLimit(), m_given);

    ::umask(022);
    FileCreationMask::makePrivate();
    FileCreationMask::makePrivate();
    QCOMPARE(FileCreationMask::given(), 022u);
    const mode_t narrowed = ::umask(077);
    QCOMPARE(narrowed, mode_t(077));

    // As a desktop hands them down: the shared folder, and adb's log in it.
    qputenv("TMPDIR", "/tmp");
    qputenv("ANDROID_ADB_LOG_PATH", "/tmp/adb.log");
    const QString own = ChildEnvironment::tempFolder();
    QCOMPARE(own, UserLocalServer::runtimeFolder() + QStringLiteral("/tmp"));
    QVERIFY(UserRuntimeFolder::isPrivateFolder(own));
}

void TestChildDescriptorLimit::childrenStartWithTheGivenLimitAndMask_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("launcher (adb, 7za)") << QStringLiteral("launcher");
    QTest::newRow("Qt process, output only") << QStringLiteral("execCommandEx");
    QTest::newRow("Qt process, output merged") << QStringLiteral("doExtCommand");
    QTest::newRow("Qt process of its own (phone windows)") << QStringLiteral("process");
    QTest::newRow("detached (restart, setup, terminal, camera stop)") << QStringLiteral("detached");
    QTest::newRow("link opener (help, service, shop links)") << QStringLiteral("link");
}

void TestChildDescriptorLimit::childrenStartWithTheGivenLimitAndMask()
{
    QFETCH(QString, road);
    const QStringList shell { QStringLiteral("/bin/sh"), QStringLiteral("-c"), kPrintLimitAndMask };
    QByteArray printed;
    if (road == QLatin1String("launcher")) {
        QByteArray buffer(4096, '\0');
        int exitCode = -1;
        QCOMPARE(execCommand(shell, buffer.data(), buffer.size(), 0, &exitCode, true, false), 1);
        QCOMPARE(exitCode, 0);
        printed = QByteArray(buffer.constData());
    } else if (road == QLatin1String("execCommandEx")) {
        int exitCode = -1;
        QVERIFY(execCommandEx(shell, printed, &exitCode, TestWaits::programShown, TestWaits::programShown));
        QCOMPARE(exitCode, 0);
    } else if (road == QLatin1String("doExtCommand")) {
        QString output;
        QCOMPARE(doExtCommand(shell, &output, TestWaits::programShown, TestWaits::programShown), 0);
        printed = output.toLatin1();
    } else if (road == QLatin1String("process")) {
        GivenLimitProcess process;
        process.start(shell.first(), shell.mid(1));
        QVERIFY(process.waitForFinished(TestWaits::programShown));
        printed = process.readAllStandardOutput();
    } else if (road == QLatin1String("link")) {
        // The desktop's opener, as a browser it starts would see the limit.
        QTemporaryDir folder;
        QFile opener(folder.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\ncd \"$(dirname \"$0\")\" && printf '%s' \"$1\" > link && { " + kPrintLimitAndMask.toUtf8()
                     + "; } > part && mv part limit\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ScopedEnvironment environment;
        environment.set("PATH", QFile::encodeName(folder.path()) + ':' + qgetenv("PATH"));
        LinkOpener::install();
        QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.invalid/help?a=1"))));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(QStringLiteral("limit"))), TestWaits::programShown);
        QFile link(folder.filePath(QStringLiteral("link")));
        QVERIFY(link.open(QIODevice::ReadOnly));
        QCOMPARE(link.readAll(), QByteArray("https://example.invalid/help?a=1"));
        QFile file(folder.filePath(QStringLiteral("limit")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        printed = file.readAll();
    } else {
        QTemporaryDir folder;
        const QString done = folder.filePath(QStringLiteral("limit"));
        // Written aside and moved, so that a file seen is a file complete.
        QVERIFY(DetachedProcess::start({ shell.at(0), shell.at(1), QStringLiteral("{ %1; } > part && mv part limit").arg(kPrintLimitAndMask) },
                                       folder.path()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), TestWaits::programShown);
        QFile file(done);
        QVERIFY(file.open(QIODevice::ReadOnly));
        printed = file.readAll();
    }
    QCOMPARE(printed.trimmed(),
             QByteArray::number(m_given) + "\n0022\n" + QFile::encodeName(ChildEnvironment::tempFolder())
                 + '\n' + QFile::encodeName(ChildEnvironment::tempFolder()));
}

void TestChildDescriptorLimit::detachedStartSaysWhatCannotRun()
{
    QTemporaryDir folder;
    QVERIFY(!DetachedProcess::start({ folder.filePath(QStringLiteral("missing")) }));
    QVERIFY(!DetachedProcess::start({ QStringLiteral("no-such-program-on-any-path") }));
    QVERIFY(!DetachedProcess::start({}));
    QFile notExecutable(folder.filePath(QStringLiteral("text")));
    QVERIFY(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    QVERIFY(!DetachedProcess::start({ notExecutable.fileName() }));
    // A working folder it cannot enter.
    QVERIFY(!DetachedProcess::start({ QStringLiteral("/bin/true") }, folder.filePath(QStringLiteral("gone"))));
    QVERIFY(DetachedProcess::start({ QStringLiteral("true") }, folder.path()));
}

QTEST_GUILESS_MAIN(TestChildDescriptorLimit)
#include "tst_childdescriptorlimit.moc"
