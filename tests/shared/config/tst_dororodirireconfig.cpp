/*
 * Checks how DororOdirireConfig keeps its one held record in step with the window-arrangement
 * group of config.ini. The tests prepare the file in a TempAppFolder, call getConfig or
 * saveConfig, and compare the record (valuesOf) and the file (stored) as lists of 14 numbers.
 * These lists share one order, so an index means the same field in each. The record lives on
 * between tests, so init puts it back first.
 */
#include "config/DororOdirireConfig.h"

#include "TempAppFolder.h"

#include <QtTest>

namespace {
// Sets the index order for valuesOf, defaults and the expected lists: 0 is type, 2 autoSize, 3
// vmPeerLine, 6 width, 13 offsetY. A key added or moved here must be matched there, and in the
// loops that count to 14.
const char *const keys[] = {"type",      "autoSeparate", "autoSize", "vmPeerLine", "separateX",
                            "separateY", "width",        "height",   "autoStart",  "autoOffset",
                            "startX",    "startY",       "offsetX",  "offsetY"};

QList<int> valuesOf(const DororOdirireConfigInfo &info)
{
    return {info.type,   info.autoSeparate, info.autoSize,  info.vmPeerLine, info.separateX,
            info.separateY, info.width,     info.height,    info.autoStart,  info.autoOffset,
            info.startX, info.startY,       info.offsetX,   info.offsetY};
}

using Overrides = QMap<QString, QString>;

const QList<int> defaults = {0, 0, 0, 4, 4, 4, 180, 320, 0, 0, 0, 0, 40, 40};

// A full group whose value for key i is 100 + i, minus the keys named.
void writeGroup(const QString &path, const QStringList &without, const Overrides &overrides = {})
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue("preference/keep", "me");
    for (int i = 0; i < 14; ++i) {
        const QString key = keys[i];
        if (!without.contains(key))
            settings.setValue("window-arrangement/" + key, overrides.value(key, QString::number(100 + i)));
    }
}

QList<int> stored(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    QList<int> out;
    // -1 marks an absent key, while a text that is no number reads as 0.
    for (const char *key : keys)
        out << settings.value(QString("window-arrangement/") + key, -1).toInt();
    return out;
}

// The file keeps lacking what it lacked.
QList<int> withAbsent(QList<int> values, int index)
{
    values[index] = -1;
    return values;
}

// Counterpart of writeGroup: 100 to 113 by index, with 0 at the indexes given, so hundreds({2})
// has 0 in place of 102.
QList<int> hundreds(QList<int> zeroAt = {})
{
    QList<int> out;
    for (int i = 0; i < 14; ++i)
        out << (zeroAt.contains(i) ? 0 : 100 + i);
    return out;
}
} // namespace

class TestDororOdirireConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstLoadWritesDefaults();
    void incompleteGroup_data();
    void incompleteGroup();
    void saveThenLoadOtherProgramsView();
    void noConfigFileChangesNothing();
    void unwritableFileIsReported();
};

void TestDororOdirireConfig::init()
{
    // The record outlives each test: start from the defaults again.
    TempAppFolder folder;
    // An empty config.ini has to exist, or getConfig would log a critical message that the test
    // about to run doesn't expect.
    QFile(folder.filePath("config.ini")).open(QIODevice::WriteOnly);
    DororOdirireConfigInfo reset;
    // getConfig returns a reference, so the assignment overwrites the held record itself, which
    // outlasts this folder.
    DororOdirireConfig::get()->getConfig() = reset;
}

void TestDororOdirireConfig::firstLoadWritesDefaults()
{
    TempAppFolder folder;
    const QString path = folder.filePath("config.ini");
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("preference/keep", "me");
    }
    QCOMPARE(valuesOf(DororOdirireConfig::get()->getConfig()), defaults);
    QCOMPARE(stored(path), defaults);
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("preference/keep").toString(), QString("me"));
}

void TestDororOdirireConfig::incompleteGroup_data()
{
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QList<int>>("loaded");
    QTest::addColumn<QList<int>>("inFile");
    QTest::newRow("complete") << QStringList() << Overrides() << hundreds() << hundreds();
    // A missing autoSize loads as 0 and the file is left without it, while a missing type or
    // offsetY makes the loader take the defaults for the whole group and write them out.
    QTest::newRow("lacks autoSize") << QStringList({"autoSize"}) << Overrides() << hundreds({2})
                                    << withAbsent(hundreds(), 2);
    QTest::newRow("lacks offsetY") << QStringList({"offsetY"}) << Overrides() << defaults << defaults;
    QTest::newRow("lacks type") << QStringList({"type"}) << Overrides() << defaults << defaults;
    // The text wide turns into 0, so index 6 holds 0 instead of 106 and the other values stay.
    QTest::newRow("not a number") << QStringList() << Overrides({{"width", "wide"}}) << hundreds({6})
                                  << hundreds({6});
}

void TestDororOdirireConfig::incompleteGroup()
{
    QFETCH(QStringList, without);
    QFETCH(Overrides, overrides);
    QFETCH(QList<int>, loaded);
    QFETCH(QList<int>, inFile);
    TempAppFolder folder;
    const QString path = folder.filePath("config.ini");
    writeGroup(path, without, overrides);
    QCOMPARE(valuesOf(DororOdirireConfig::get()->getConfig()), loaded);
    QCOMPARE(stored(path), inFile);
}

void TestDororOdirireConfig::saveThenLoadOtherProgramsView()
{
    TempAppFolder folder;
    const QString path = folder.filePath("config.ini");
    // saveConfig doesn't create the file, so an empty one is put there first.
    QFile(path).open(QIODevice::WriteOnly);
    auto *config = DororOdirireConfig::get();

    // A reference to the held record: loading fills it with the defaults, and the edits below
    // change it in place.
    DororOdirireConfigInfo &info = config->getConfig();
    info.type = 1;
    info.vmPeerLine = 6;
    info.width = 240;
    info.offsetY = 25;
    QVERIFY(config->saveConfig(info));

    QList<int> expected = defaults;
    expected[0] = 1;
    expected[3] = 6;
    expected[6] = 240;
    expected[13] = 25;
    QCOMPARE(stored(path), expected);

    // The other program edits the file; the held record follows on the next load.
    QSettings(path, QSettings::IniFormat).setValue("window-arrangement/startX", 77);
    QCOMPARE(config->getConfig().startX, 77);
}

void TestDororOdirireConfig::noConfigFileChangesNothing()
{
    TempAppFolder folder;
    auto *config = DororOdirireConfig::get();
    DororOdirireConfigInfo info;
    info.width = 999;
    // Has to be registered before the call, and the test fails if the message doesn't come. The
    // anchored pattern must match the whole text.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QRegularExpression::anchoredPattern(
                             "OptimizationManager::saveConfig configFilePath: .*config\\.ini not exist !")));
    QVERIFY(!config->saveConfig(info));
    QVERIFY(!QFile::exists(folder.filePath("config.ini")));

    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QRegularExpression::anchoredPattern(
                             "OptimizationManager::loadConfig configFilePath: .* not exist !")));
    // The refused width of 999 must not have reached the held record.
    QCOMPARE(valuesOf(config->getConfig()), defaults);
    QVERIFY(!QFile::exists(folder.filePath("config.ini")));
}

void TestDororOdirireConfig::unwritableFileIsReported()
{
    TempAppFolder folder;
    // A folder under that name makes the path exist while no file can be written there, whatever
    // rights the user running the test has.
    QVERIFY(QDir(folder.path()).mkdir("config.ini"));
    DororOdirireConfigInfo info;
    QVERIFY(!DororOdirireConfig::get()->saveConfig(info));
}

QTEST_GUILESS_MAIN(TestDororOdirireConfig)
#include "tst_dororodirireconfig.moc"
