/*
 * Runs the built Ziroza program as a separate process on prepared database files and judges it by
 * its log and by what those files hold afterwards. Each test fills a folder, takes a byte copy of
 * the file that must not change, and gives runWindow a condition to wait for. runWindow installs
 * and starts the program, sends its parameters over standard input, polls until the console link
 * and the condition both hold, then drops the link and returns the log. An empty log means failure
 * to the tests, so they check for that first.
 */
#include "util/StartParams.h"

#include "DatabaseFixture.h"
#include "FakeConsole.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace DatabaseFixture;

// Starts the built phone window as the console does, in an installation
// folder that holds the downloaded default database, and looks at the files
// it leaves there.
class TestDatabaseProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowKeepsItsDatabaseKeyed();
    void unusableDatabaseIsReportedAndKept();

private:
    // Runs the window until it serves its console and done(log so far)
    // holds; its log, empty when either did not happen in time.
    QByteArray runWindow(const TempAppFolder &folder, const QString &suffix,
                         const std::function<bool(const QByteArray &)> &done);

    // One runtime directory serves all the tests here and is removed along with the test object.
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
};

// A failed check here makes Qt Test skip the test functions, so a missing program is reported
// once. The variable is changed for the test process itself; runWindow hands the same path to the
// window's environment.
void TestDatabaseProgram::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(TEST_PROGRAMS_DIR "/Ziroza")), "Ziroza is not built");
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestDatabaseProgram::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QByteArray TestDatabaseProgram::runWindow(const TempAppFolder &folder, const QString &suffix,
                                          const std::function<bool(const QByteArray &)> &done)
{
    const QString program = TestPrograms::install(QStringLiteral("Ziroza"), folder.path());
    if (program.isEmpty())
        return QByteArray();
    // The console and the start parameters must carry the same suffix, and each test passes its
    // own.
    FakeConsole console(suffix);
    console.setRegistrationAnswer(0);
    QProcess window;
    // Declared after the process, so it runs before the QProcess is destroyed, whichever return is
    // taken.
    auto stop = qScopeGuard([&window] { TestPrograms::stop(window); });
    window.setProcessEnvironment(TestPrograms::environment(m_runtime.path()));
    // Started from elsewhere: the files belong in the installation folder.
    window.setWorkingDirectory(folder.workingPath());
    window.start(program, { QStringLiteral("-p"), QStringLiteral("-") });
    if (!window.waitForStarted(TestWaits::programShown))
        return QByteArray();
    const QJsonObject params { { QStringLiteral("uuid"), QStringLiteral("a1b2c3d4") },
                               { QStringLiteral("ip"), QStringLiteral("127.0.0.1") },
                               { QStringLiteral("port"), 9 },
                               { QStringLiteral("token"), QStringLiteral("secret") },
                               { QStringLiteral("suffix"), suffix } };
    window.write(encodeStartText(params) + '\n');
    // Closing the channel gives the window an end of input after its single line of parameters.
    window.closeWriteChannel();
    QByteArray log;
    QDeadlineTimer deadline(TestWaits::programShown);
    bool up = false;
    // Ends early when the process dies, so a crash does not use up the whole deadline. Each read
    // takes only the new output, which is why the log is accumulated before done sees it.
    while (!deadline.hasExpired() && window.state() == QProcess::Running) {
        log += window.readAllStandardError();
        // The link is tested first, so done is not called, and opens no database, until the
        // console has a connection.
        up = console.pushConnections() >= 1 && done(log);
        if (up)
            break;
        // qWait keeps the event loop running, which the console and the process state need in
        // order to advance between polls.
        QTest::qWait(50);
    }
    if (!up) {
        // Say why, so a failure under load tells a slow start from an early end.
        qWarning().noquote() << "window not up:" << (window.state() == QProcess::Running ? "still starting" : "ended")
                             << "exit" << window.exitCode() << "console links" << console.pushConnections()
                             << "\n" << QString::fromLocal8Bit(log.right(4000));
        return QByteArray();
    }
    console.dropRequestClients();
    // If the window has not ended by then, the guard stops it on return. The read below adds what
    // was logged after the last poll.
    window.waitForFinished(TestWaits::programShown);
    return log + window.readAllStandardError();
}

void TestDatabaseProgram::windowKeepsItsDatabaseKeyed()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    const QByteArray defaults = bytesOf(defaultPath(folder));
    // The database is made before the window, but the console link may come first.
    const QByteArray log = runWindow(folder, QStringLiteral("dbkeyed"), [&folder](const QByteArray &) {
        // While the file or its tables are missing, value(0) on an empty list gives an empty row
        // and then an invalid variant, which toInt turns into 0. The condition is then just false
        // and is polled again.
        return rows(localPath(folder),
                    QStringLiteral("select count(*) from sqlite_master where type == 'table' and name not "
                                   "like 'sqlite%';"))
                   .value(0)
                   .value(0)
                   .toInt()
            == 5;
    });
    QVERIFY2(!log.isEmpty(), "the window did not come up");
    QVERIFY2(!log.contains("Key-mapping database:"), log.constData());

    QCOMPARE(bytesOf(defaultPath(folder)), defaults);
    // The window ran with this folder as its current directory, so a path taken relative to it
    // would have left the file here.
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath(QStringLiteral("Cloud.db"))));
    QStringList tables;
    for (const QVariantList &row : rows(localPath(folder),
                                        QStringLiteral("select name from sqlite_master where type == 'table' "
                                                       "and name not like 'sqlite%' order by name;")))
        tables << row.value(0).toString();
    QCOMPARE(tables, (QStringList { "clipboard", "favpos", "joystick", "keymappings", "keymappings_desc" }));
    // Neither file opens without the key.
    for (const QString &path : { localPath(folder), defaultPath(folder) }) {
        // Starts as true, so only a failure reported by rows can make the check below pass.
        bool ok = true;
        rows(path, QStringLiteral("select count(*) from sqlite_master;"), QString(), &ok);
        QVERIFY2(!ok, qPrintable(path));
    }
}

void TestDatabaseProgram::unusableDatabaseIsReportedAndKept()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    // A well-formed database under a different key stands where the window expects its own.
    QVERIFY(buildFile(localPath(folder), QStringLiteral("create table keymappings(appName text);"),
                      QStringLiteral("another-key")));
    const QByteArray before = bytesOf(localPath(folder));
    // Waiting for the message itself means a window that comes up without reporting runs into the
    // deadline and fails the test.
    const QByteArray log = runWindow(folder, QStringLiteral("dbbadkey"), [](const QByteArray &soFar) {
        return soFar.contains("Key-mapping database:");
    });
    QVERIFY2(!log.isEmpty(), "the window did not come up");
    QVERIFY2(log.contains("Key-mapping database:"), log.constData());
    // Equal bytes show that the window neither replaced the file it could not open nor wrote to
    // it.
    QCOMPARE(bytesOf(localPath(folder)), before);
}

QTEST_GUILESS_MAIN(TestDatabaseProgram)
#include "tst_databaseprogram.moc"
