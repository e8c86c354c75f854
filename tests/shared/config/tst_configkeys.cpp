/*
 * Checks how settings behave when read and written through the ConfigKeys constants: the default
 * while a key is absent, the stored value otherwise, and one config.ini shared with a second
 * process. TempAppFolder gives each test a folder of its own for that file, and runTool starts
 * configtool to play the other process. runTool reports trouble as a text in angle brackets, so a
 * failed run shows up as a mismatch in the caller's comparison.
 */
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QtTest>

// Lets QtTest carry the key pointers in a data column and hand them back through QFETCH.
Q_DECLARE_METATYPE(const RodeConfigKey *)

namespace {
const QString kTool = QStringLiteral(TEST_PROGRAMS_DIR "/configtool");

// Runs configtool in a working folder of its own and returns what it printed.
QString runTool(const QStringList &args, const QString &program = kTool)
{
    QTemporaryDir elsewhere;
    QProcess tool;
    // A fresh, empty folder, so a config.ini found there afterwards must come from the tool.
    tool.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any inherited value, so that the tool, and a copy of it run from elsewhere, looks
    // for shared libraries in the programs folder.
    env.insert("LD_LIBRARY_PATH", TEST_PROGRAMS_DIR);
    tool.setProcessEnvironment(env);
    tool.start(program, args);
    if (!tool.waitForFinished(TestWaits::programShown) || tool.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(tool.readAllStandardError()));
    if (QFile::exists(QDir(elsewhere.path()).filePath("config.ini")))
        return QStringLiteral("<wrote into its working folder>");
    // Trimming drops the line end. The set and remove commands print nothing, and that empty
    // result compares equal to QString().
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}
} // namespace

class TestConfigKeys : public QObject
{
    Q_OBJECT
private slots:
    void absentKeyReadsDocumentedDefault_data();
    void absentKeyReadsDocumentedDefault();
    void storedValueWinsOverDefault();
    void writeSeenBySecondProcess();
    void fileBesideExecutableWhateverTheWorkingFolder();
};

void TestConfigKeys::absentKeyReadsDocumentedDefault_data()
{
    using namespace ConfigKeys;
    QTest::addColumn<const RodeConfigKey *>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("debug/max_saved_account") << &Debug::max_saved_account << QVariant(5);
    QTest::newRow("debug/max_socket_count") << &Debug::max_socket_count << QVariant(-1);
    QTest::newRow("debug/use_gscale") << &Debug::use_gscale << QVariant(true);
    QTest::newRow("debug/multi_open") << &Debug::multi_open << QVariant(false);
    // An invalid QVariant stands for a key without a default, unlike preference/host, whose
    // default is a valid empty string.
    QTest::newRow("debug/testapi") << &Debug::testapi << QVariant();
    QTest::newRow("preference/windowMode") << &Preference::windowMode << QVariant(-1);
    // The member can't be called operator, a C++ keyword, but the key in the file is.
    QTest::newRow("preference/operator") << &Preference::networkOperator << QVariant(-1);
    QTest::newRow("preference/refresh_interval") << &Preference::refresh_interval << QVariant(30000);
    QTest::newRow("preference/enableSound") << &Preference::enableSound << QVariant(true);
    QTest::newRow("preference/select_res") << &Preference::select_res << QVariant(2);
    QTest::newRow("preference/host") << &Preference::host << QVariant(QString(""));
    QTest::newRow("preference/autologin") << &Preference::autologin << QVariant();
    QTest::newRow("preference/lastquerymsg") << &Preference::lastquerymsg << QVariant();
    QTest::newRow("toolbarsetting/base") << &ToolbarSetting::base << QVariant();
    QTest::newRow("shortcut/bosskeyenabled") << &Shortcut::bosskeyenabled << QVariant(true);
    QTest::newRow("shortcut/bosskeykeysequence") << &Shortcut::bosskeykeysequence << QVariant();
    QTest::newRow("window-arrangement/width") << &WindowArrangement::width << QVariant(180);
    QTest::newRow("window-arrangement/offsetY") << &WindowArrangement::offsetY << QVariant(40);
}

void TestConfigKeys::absentKeyReadsDocumentedDefault()
{
    QFETCH(const RodeConfigKey *, key);
    QFETCH(QVariant, expected);
    TempAppFolder folder;
    // Another key in the same group: the file exists, the key does not.
    RodeConfig::getInstance()->setRodeConfig(key->group, "unrelated", 1);
    const QVariant value = RodeConfig::getInstance()->getRodeConfig(*key);
    // Validity and type are compared on their own because QVariant equality may convert: a number
    // and its text can count as equal.
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

void TestConfigKeys::storedValueWinsOverDefault()
{
    TempAppFolder folder;
    auto *config = RodeConfig::getInstance();
    using namespace ConfigKeys;
    config->setRodeConfig(Preference::networkOperator, 2);
    config->setRodeConfig(Preference::tip_switch, false);
    // Needs more than 32 bits, so storing it as an int would lose digits.
    config->setRodeConfig(Preference::lastquerymsg, qlonglong(1765692000123));
    config->setRodeConfig(ToolbarSetting::base, QStringList{"1", "4", "7"});
    QCOMPARE(config->getRodeConfig(Preference::networkOperator).toInt(), 2);
    QCOMPARE(config->getRodeConfig(Preference::tip_switch).toBool(), false);
    QCOMPARE(config->getRodeConfig(Preference::lastquerymsg).toLongLong(), 1765692000123);
    QCOMPARE(config->getRodeConfig(ToolbarSetting::base).toStringList(), QStringList({"1", "4", "7"}));
    // The file holds groups as ini sections and the key names as they stand.
    QSettings raw(folder.filePath("config.ini"), QSettings::IniFormat);
    QCOMPARE(raw.value("preference/operator").toInt(), 2);

    // Removal brings the default -1 back, not an invalid value or the old 2.
    config->removeRodeConfig(Preference::networkOperator);
    QCOMPARE(config->getRodeConfig(Preference::networkOperator).toInt(), -1);
}

void TestConfigKeys::writeSeenBySecondProcess()
{
    TempAppFolder folder;
    auto *config = RodeConfig::getInstance();
    using namespace ConfigKeys;
    const QString app = folder.path();

    config->setRodeConfig(Preference::refresh_interval, 15000);
    // The last argument is the tool's fallback; getting 15000 instead shows that the stored value
    // was found.
    QCOMPARE(runTool({app, "get", "preference", "refresh_interval", "30000"}), QString("15000"));

    QCOMPARE(runTool({app, "set", "preference", "screenshot_folder", "/home/user/shots"}), QString());
    // The same object sees the child's write without being told of it, so it must not answer from
    // values it read earlier.
    QCOMPARE(config->getRodeConfig(Preference::screenshot_folder).toString(), QString("/home/user/shots"));
    // The child's write kept the parent's earlier key.
    QCOMPARE(config->getRodeConfig(Preference::refresh_interval).toInt(), 15000);

    QCOMPARE(runTool({app, "remove", "preference", "refresh_interval"}), QString());
    QCOMPARE(config->getRodeConfig(Preference::refresh_interval).toInt(), 30000);
    // Neither a stored value nor a fallback is left, so the tool prints its marker for an invalid
    // value.
    QCOMPARE(runTool({app, "get", "preference", "refresh_interval"}), QString("<invalid>"));
}

void TestConfigKeys::fileBesideExecutableWhateverTheWorkingFolder()
{
    // A copy of the tool in a folder of its own, started without any folder
    // given: it must find config.ini beside itself.
    TempAppFolder folder;
    const QString copy = folder.filePath("configtool");
    QVERIFY(QFile::copy(kTool, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::permissions(kTool)));

    // The dash takes the place of the folder argument and means that none is given.
    QCOMPARE(runTool({"-", "set", "preference", "keyboard", "1"}, copy), QString());
    QVERIFY(QFile::exists(folder.filePath("config.ini")));
    // runTool checks the child's working folder; this checks the one of the test process.
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath("config.ini")));
    // The copy lies in the folder that the test process uses as its application folder, so both
    // sides reach the same file.
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::keyboard).toInt(), 1);
    QCOMPARE(runTool({"-", "get", "preference", "keyboard", "0"}, copy), QString("1"));
}

QTEST_GUILESS_MAIN(TestConfigKeys)
#include "tst_configkeys.moc"
