/*
 * Checks two configuration singletons through their public calls. The RodeConfig tests create a
 * TempAppFolder first and then look at config.ini inside it, through the class or directly on
 * disk, so the folder must stand before the first call and outlive the last. The theme test needs
 * no folder: it asks for values before init, and again after init with a path that does not exist.
 */
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "TempAppFolder.h"

#include <QtTest>

class TestRodeConfig : public QObject
{
    Q_OBJECT
private slots:
    void fileLivesInAppFolderNotWorkingFolder();
    void missingKeyReturnsCallersDefault();
    void writeIsReadBackAtOnce();
    void removingMissingKeyLeavesFileAsItWas();
    void resourceConfigBeforeInitIsInvalid();
};

void TestRodeConfig::fileLivesInAppFolderNotWorkingFolder()
{
    TempAppFolder folder;
    QVERIFY(folder.isValid());
    RodeConfig::getInstance()->setRodeConfig("preference", "debug", 2);
    QVERIFY(QFile::exists(folder.filePath("config.ini")));
    // Tells the two folders apart: a file name resolved against the working folder would turn up
    // here.
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath("config.ini")));
    QCOMPARE(RodeConfig::getInstance()->getConfigFilePath(), folder.filePath("config.ini"));
}

void TestRodeConfig::missingKeyReturnsCallersDefault()
{
    TempAppFolder folder;
    auto *config = RodeConfig::getInstance();
    QCOMPARE(config->getRodeConfig("preference", "operator", -1).toInt(), -1);
    // With no default given, a missing key is an invalid QVariant, not an empty string or zero.
    QVERIFY(!config->getRodeConfig("preference", "operator").isValid());
}

void TestRodeConfig::writeIsReadBackAtOnce()
{
    TempAppFolder folder;
    auto *config = RodeConfig::getInstance();
    config->setRodeConfig("preference", "refresh_interval", 15000);
    QCOMPARE(config->getRodeConfig("preference", "refresh_interval", 30000).toInt(), 15000);
    config->removeRodeConfig("preference", "refresh_interval");
    QCOMPARE(config->getRodeConfig("preference", "refresh_interval", 30000).toInt(), 30000);
}

void TestRodeConfig::removingMissingKeyLeavesFileAsItWas()
{
    TempAppFolder folder;
    QFile file(folder.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Parsing and rewriting would be likely to lose the comment line, so equal bytes show that the
    // file was not rewritten.
    const QByteArray original = "; kept as written\n[preference]\nhost=http://127.0.0.1:1\n";
    file.write(original);
    file.close();

    RodeConfig::getInstance()->removeRodeConfig("preference", "nothing_here");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
}

void TestRodeConfig::resourceConfigBeforeInitIsInvalid()
{
    auto *theme = RodeResourceConfig::getInstance();
    // Relies on nothing in this process having called init on the singleton earlier.
    QVERIFY(!theme->getConfig("QssColor", "white_color").isValid());
    QVERIFY(theme->getAllKeys("QssColor").isEmpty());
    theme->init("/nonexistent/theme.ini");
    QVERIFY(!theme->getConfig("QssColor", "white_color").isValid());
}

QTEST_GUILESS_MAIN(TestRodeConfig)
#include "tst_rodeconfig.moc"
