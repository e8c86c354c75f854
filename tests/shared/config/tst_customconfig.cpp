/*
 * Checks that CustomConfig stores values under the settings group of an ini file named after its
 * first argument, in the config folder of the application folder, and that names which could lead
 * out of that folder store nothing.
 */
#include "config/CustomConfig.h"
#include "TempAppFolder.h"

#include <QSettings>
#include <QtTest>

class TestCustomConfig : public QObject
{
    Q_OBJECT
private slots:
    void valueLivesInNamedFileUnderSettings();
    void namesCannotLeaveTheFolder();
};

void TestCustomConfig::valueLivesInNamedFileUnderSettings()
{
    TempAppFolder folder;
    auto *config = CustomConfig::getInstance();
    config->setValue("abc", "k", 42);
    QSettings file(folder.filePath("config/abc.ini"), QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList({"settings"}));
    QCOMPARE(file.value("settings/k").toInt(), 42);
    QCOMPARE(config->value("abc", "k", 0).toInt(), 42);
    QCOMPARE(config->value("abc", "missing", "d").toString(), QStringLiteral("d"));
    QCOMPARE(config->value("other", "k", -1).toInt(), -1);
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath("config/abc.ini")));
}

void TestCustomConfig::namesCannotLeaveTheFolder()
{
    TempAppFolder folder;
    auto *config = CustomConfig::getInstance();
    // A refused name shows in two ways: the fallback 7 comes back instead of the 1 just set, and
    // the config folder stays empty or is not made at all.
    for (const char *name : {"../escape", "a/b", "..", "", "a\\b"}) {
        config->setValue(QString::fromLatin1(name), "k", 1);
        QCOMPARE(config->value(QString::fromLatin1(name), "k", 7).toInt(), 7);
    }
    QVERIFY(!QFile::exists(folder.filePath("escape.ini")));
    QCOMPARE(QDir(folder.filePath("config")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestCustomConfig)
#include "tst_customconfig.moc"
