#include "storage/ConfigDBManager.h"
#include "util/StartParams.h"

#include "FakeConsole.h"
#include "SimulatorProcess.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// Starts the built console and phone window as a user does and reads every
// text they show (through the widgettexts plugin of tests/support): no text
// may be a bare key, and no value may go missing from a text.
class TestProgramTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void consoleShowsEnglish_data();
    void consoleShowsEnglish();
    void phoneWindowShowsEnglish();

private:
    QProcessEnvironment environment(const QString &textsFile) const;
    // Waits until a walk saw windowClass and then `more` further walks;
    // returns every line the plugin wrote.
    QStringList waitForWalks(QProcess &program, const QString &textsFile, const QString &windowClass,
                             const QString &mustShow, int more, QString *log) const;
    // Fails on a bare key or a missing value; english is one text that must show.
    void checkTexts(const QStringList &lines, const QString &log, const QString &english) const;

    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    SimulatorProcess m_simulator;
};

namespace {
// A key as the code writes it: Btn_OK, Lb_PhoneNumber, ToolTip_Restart.
const QRegularExpression rawKey(QStringLiteral("\\b[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+\\b"));

void stop(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(TestWaits::programShown)) {
        program.kill();
        program.waitForFinished(TestWaits::programShown);
    }
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

void TestProgramTexts::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    for (const char *program : {"Marlot", "Ziroza", "simulator"})
        QVERIFY2(QFile::exists(TestPrograms::path(QLatin1String(program))), program);
    QVERIFY(QFile::exists(QStringLiteral(TEST_PLUGINS_DIR "/generic/libwidgettexts.so")));
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_simulator.start(), qPrintable(m_simulator.output()));
}

void TestProgramTexts::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QProcessEnvironment TestProgramTexts::environment(const QString &textsFile) const
{
    QProcessEnvironment env = TestPrograms::environment(m_runtime.path());
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TEST_PLUGINS_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("widgettexts"));
    env.insert(QStringLiteral("WIDGET_TEXTS_FILE"), textsFile);
    env.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(textsFile).absolutePath());
    return env;
}

QStringList TestProgramTexts::waitForWalks(QProcess &program, const QString &textsFile, const QString &windowClass,
                                           const QString &mustShow, int more, QString *log) const
{
    int seenAt = -1;
    QStringList lines;
    QDeadlineTimer deadline(TestWaits::programShown);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        *log += QString::fromLocal8Bit(program.readAllStandardError());
        lines = readAll(textsFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const bool shown = mustShow.isEmpty() || lines.filter(mustShow).size() > 0;
        for (const QString &line : qAsConst(lines)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.value(0) != QLatin1String("walk"))
                continue;
            const int walk = fields.value(1).toInt();
            if (seenAt < 0 && shown && fields.value(2).split(QLatin1Char(' ')).contains(windowClass))
                seenAt = walk;
            if (seenAt >= 0 && walk >= seenAt + more)
                return lines;
        }
    }
    *log += QString::fromLocal8Bit(program.readAllStandardError());
    return {};
}

void TestProgramTexts::checkTexts(const QStringList &lines, const QString &log, const QString &english) const
{
    QVERIFY2(!lines.isEmpty(), qPrintable(log));
    QStringList keys;
    bool sawEnglish = false;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) == QLatin1String("walk"))
            continue;
        sawEnglish |= fields.value(2) == english;
        if (rawKey.match(fields.value(2)).hasMatch())
            keys << line;
    }
    QVERIFY2(keys.isEmpty(), qPrintable(QStringLiteral("bare keys shown:\n  ") + keys.join(QStringLiteral("\n  "))));
    QStringList missing;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("QString::arg")))
            missing << line;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    QVERIFY2(sawEnglish, qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestProgramTexts::consoleShowsEnglish_data()
{
    QTest::addColumn<bool>("savedAccount");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mustShow");
    QTest::newRow("login window") << false << "LoginDialog" << "";
    // The phone page and the preview grid with the demo account's phones.
    QTest::newRow("main window after automatic login") << true << "MainWindow" << "\tDefault 1";
}

void TestProgramTexts::consoleShowsEnglish()
{
    QFETCH(bool, savedAccount);
    QFETCH(QString, window);
    QFETCH(QString, mustShow);
    TempAppFolder folder;
    QVERIFY(folder.isValid());
    const QString program = TestPrograms::install(QStringLiteral("Marlot"), folder.path());
    QVERIFY(!program.isEmpty());

    QFile config(folder.filePath(QStringLiteral("config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    QByteArray ini = "[preference]\ndebug=1\nhost=" + m_simulator.webAddress().toUtf8() + "\n";
    if (savedAccount)
        ini += "autologin=true\nlastlogintype=0\n";
    ini += "[debug]\nhostlist=" + m_simulator.webAddress().toUtf8() + "\n";
    QVERIFY(config.write(ini) == ini.size());
    config.close();
    if (savedAccount) {
        // The console keeps its accounts in Config.db in its own folder.
        const QString working = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QVERIFY(ConfigDBManager::getConfigManager()->updateCurrentUserInfo(
            QStringLiteral("13800000000"), QStringLiteral("demo"), QStringLiteral("demo-user-token"),
            QStringLiteral("demo-channel-token"), true));
        delete ConfigDBManager::m_pDbManager;
        QDir::setCurrent(working);
    }

    const QString texts = folder.filePath(QStringLiteral("texts.txt"));
    QProcess console;
    auto guard = qScopeGuard([&console] { stop(console); });
    console.setProcessEnvironment(environment(texts));
    console.setWorkingDirectory(folder.workingPath());
    console.start(program, QStringList());
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    QString log;
    const QStringList lines = waitForWalks(console, texts, window, mustShow, 10, &log);
    checkTexts(lines, log, QStringLiteral("Cloud Phone Manager"));
}

void TestProgramTexts::phoneWindowShowsEnglish()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = TestPrograms::install(QStringLiteral("Ziroza"), folder.path());
    QVERIFY(!program.isEmpty());
    const QString suffix = QStringLiteral("texts");
    FakeConsole link(suffix);
    QVERIFY(link.isListening());
    link.setRegistrationAnswer(0);

    const QString texts = folder.filePath(QStringLiteral("texts.txt"));
    QProcess window;
    auto guard = qScopeGuard([&window] { stop(window); });
    window.setProcessEnvironment(environment(texts));
    window.setWorkingDirectory(folder.path());
    window.start(program, {QStringLiteral("-p"), QStringLiteral("-")});
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    const QJsonObject params{{QStringLiteral("uuid"), QStringLiteral("a1b2c3d4")},
                             {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), 9},
                             {QStringLiteral("token"), QStringLiteral("secret")},
                             {QStringLiteral("suffix"), suffix}};
    window.write(encodeStartText(params) + '\n');
    window.closeWriteChannel();

    QString log;
    const QStringList lines = waitForWalks(window, texts, QStringLiteral("MainWindow"), QString(), 10, &log);
    checkTexts(lines, log, QStringLiteral("Full screen"));
}

QTEST_GUILESS_MAIN(TestProgramTexts)
#include "tst_programtexts.moc"
