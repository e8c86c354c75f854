/*
 * Starts an installed copy of the window program against a fake console and checks the settings
 * file it leaves behind. The case seeds that file, starts the window, polls its frame until the
 * wanted state shows, then drops the console's request connections and waits for the program to
 * end before reading the file again. The suffix has to agree between the fake console and the
 * start arguments, and the phone's id between those arguments and the settings file's name.
 */
#include "FakeConsole.h"
#include "TestPrograms.h"
#include "util/StartParams.h"
#include "util/WindowFrameText.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Closes the built phone window by taking its console away and reads what it
// kept for the next start.
class TestPhoneClose : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void closeKeepsTheWindowForTheNextStart_data();
    void closeKeepsTheWindowForTheNextStart();

private:
    QStringList arguments(const QString &suffix) const;

    QTemporaryDir m_app;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QString m_program;
};

void TestPhoneClose::initTestCase()
{
    QVERIFY(m_app.isValid() && m_runtime.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(TEST_PROGRAMS_DIR "/Ziroza")), "Ziroza is not built");
    m_program = TestPrograms::install(QStringLiteral("Ziroza"), m_app.path());
    QVERIFY(!m_program.isEmpty());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestPhoneClose::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QStringList TestPhoneClose::arguments(const QString &suffix) const
{
    const QJsonObject params{{QStringLiteral("uuid"), QStringLiteral("a1b2c3d4")},
                             {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), 9000},
                             {QStringLiteral("token"), QStringLiteral("secret")},
                             {QStringLiteral("suffix"), suffix}};
    return {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params))};
}

void TestPhoneClose::closeKeepsTheWindowForTheNextStart_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("windowed") << false;
    QTest::newRow("full screen") << true;
}

void TestPhoneClose::closeKeepsTheWindowForTheNextStart()
{
    QFETCH(bool, fullScreen);
    const QString suffix = fullScreen ? QStringLiteral("close2") : QStringLiteral("close1");
    const QString settingsPath = m_app.filePath(QStringLiteral("config/a1b2c3d4.ini"));
    // Values left by the other row would otherwise satisfy the checks at the end.
    QFile::remove(settingsPath);
    QDir().mkpath(m_app.filePath(QStringLiteral("config")));
    {
        // A window closed in full screen comes back in it.
        QSettings settings(settingsPath, QSettings::IniFormat);
        // QSettings writes the file at the latest when it is destroyed at the end of this block,
        // before the window is started.
        settings.setValue(QStringLiteral("settings/save_window_size"), true);
        settings.setValue(QStringLiteral("settings/save_window_status"), fullScreen);
    }

    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);
    QProcess window;
    // A failed QVERIFY returns from the function at once, and the guard then stops the window; it
    // runs before the QProcess is destroyed.
    auto stop = qScopeGuard([&window] { TestPrograms::stop(window); });
    window.setProcessEnvironment(TestPrograms::environment(m_runtime.path()));
    window.setWorkingDirectory(m_app.path());
    window.start(m_program, arguments(suffix));
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    QVERIFY(console.waitForPushConnections(1));
    // A loaded machine builds the window a while after its channels open, and
    // restores full screen in a second step after that: ask until the window
    // shows what it kept (the offscreen platform's screen is 800 x 600).
    const QByteArray fullFrame = WindowFrameText{QRect(0, 0, 800, 600), false}.format();
    QDeadlineTimer shown(TestWaits::programShown);
    bool ready = false;
    // The counter is the total of answers expected so far, one for each push, so the last answer
    // belongs to this round's question.
    for (int asked = 1; !ready && !shown.hasExpired(); ++asked) {
        console.push(QStringLiteral("getwindowrect"));
        QVERIFY(console.waitForPushAnswers(asked));
        const QByteArray frame = console.pushAnswers().constLast().toLatin1();
        // An empty frame means there is no window to report yet. Full screen needs the frame to
        // equal the whole screen, while windowed needs it to differ: a smaller frame gives false
        // == false, which is ready.
        ready = !frame.isEmpty() && (frame == fullFrame) == fullScreen;
        if (!ready)
            QTest::qWait(100);
    }
    QVERIFY(ready);

    // The console going away closes the window through its close sequence.
    console.dropRequestClients();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    // The exit code has a meaning only after a normal exit, so that is checked first.
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);

    QSettings settings(settingsPath, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("settings/save_window_status")).toBool(), fullScreen);
    // The seeded file held just the two save_ switches, so these values can only come from the
    // window.
    QVERIFY(settings.value(QStringLiteral("settings/last_window_width")).toInt() > 0);
    QVERIFY(settings.value(QStringLiteral("settings/last_window_height")).toInt() > 0);
    QVERIFY(settings.value(QStringLiteral("settings/last_window_scale")).toDouble() > 0);
    // Only presence is checked, since 0 can be a valid position, as for a full screen window at
    // 0,0.
    QVERIFY(settings.contains(QStringLiteral("settings/last_window_x")));
    QVERIFY(settings.contains(QStringLiteral("settings/last_orientation")));
}

QTEST_GUILESS_MAIN(TestPhoneClose)
#include "tst_phoneclose.moc"
