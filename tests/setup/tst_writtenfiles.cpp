/*
 * Checks which names a removal may take, first for single files in the installation folder and
 * then for whole subfolders. The subfolder test builds each row's tree under a temporary root and
 * asks WrittenFiles::listWritten for a verdict plus lists of files and folders. It then deletes by
 * those lists, which proves them complete and in a usable order. One foreign entry turns the
 * verdict false and leaves both lists empty.
 */
#include "install/WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The names the programs write in their installation folder: what a removal
// of a verified installation takes by name.
class TestWrittenFiles : public QObject
{
    Q_OBJECT
private slots:
    void folderFiles_data();
    void folderFiles();
    void foldersHoldingOnlyWhatTheProgramsWrite_data();
    void foldersHoldingOnlyWhatTheProgramsWrite();
};

void TestWrittenFiles::folderFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // The name doubles as the row's label, so a failure shows which file was misjudged.
    for (const char *name : {"config.ini", "channel.ini", "user.bin", "Config.db", "Config.db-journal", "Cloud.db",
                             "Cloud.db-wal", "RaVadurDef.db", "RaVadurDef.db.md5", "RaVadurDef.tmp", "config.ini.lock",
                             "RaVadurDef.db.a1B2c3", "user.bin.Zz0099", "check-Ab12Cd.txt"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // Near misses of the names above: the five-character suffix in RaVadurDef.db.a1B2c is refused
    // where the six of a1B2c3 pass, and a path is refused even when it ends in config.ini.
    for (const char *name : {"notes.txt", "config.ini.bak", "Config.db-journal-old", "Rode.db", "uninstall.ini",
                             "Marlot", "config.ini.lock2", "RaVadurDef.db.a1B2c", "../config.ini", "config/x.ini",
                             "check.txt"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestWrittenFiles::folderFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QCOMPARE(WrittenFiles::isFolderFile(name), written);
}

void TestWrittenFiles::foldersHoldingOnlyWhatTheProgramsWrite_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("written");
    QTest::newRow("phone settings") << "config" << QStringList{"3f2a.ini", "3f2a.ini.lock", "b7.ini.k9Lm2P"} << true;
    QTest::newRow("settings of another kind") << "config" << QStringList{"3f2a.ini", "database.yml"} << false;
    QTest::newRow("folder in settings") << "config" << QStringList{"old/3f2a.ini"} << false;
    QTest::newRow("replay settings") << "scripts" << QStringList{"info.ini"} << true;
    QTest::newRow("a script beside them") << "scripts" << QStringList{"info.ini", "deploy.sh"} << false;
    // 128 has no dot, so the test makes it an empty folder, which is accepted beside the filled
    // 64.
    QTest::newRow("cached icons") << "gameicons"
                                  << QStringList{"64/0123456789abcdef0123456789abcdef01234567.png", "128"} << true;
    QTest::newRow("an icon of another name") << "gameicons" << QStringList{"64/logo.png"} << false;
    QTest::newRow("screenshots") << "Screenshot"
                                 << QStringList{"3f2a/Screenshot_20261216120000123.png",
                                                "b7/Screenshot_20261216120000124.png.gz"}
                                 << true;
    QTest::newRow("a picture of the user's") << "Screenshot" << QStringList{"3f2a/holiday.jpg"} << false;
    // The test still creates the folder, so the expected result is no files and one folder.
    QTest::newRow("empty") << "config" << QStringList{} << true;
    QTest::newRow("a link") << "scripts" << QStringList{"info.ini", "@info.lnk"} << false;
    // The folder's own name decides here: it is refused although nothing is in it.
    QTest::newRow("a folder the programs do not write") << "bin" << QStringList{} << false;
}

void TestWrittenFiles::foldersHoldingOnlyWhatTheProgramsWrite()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    QFETCH(bool, written);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir top(root.filePath(folder));
    QVERIFY(QDir().mkpath(top.path()));
    QStringList expectedFiles;
    for (const QString &entry : entries) {
        // The @ marks a link and is cut from its name; the link points at the temporary root.
        if (entry.startsWith('@')) {
            QVERIFY(QFile::link(root.path(), top.filePath(entry.mid(1))));
            continue;
        }
        const QString path = top.filePath(entry);
        if (!entry.contains('.')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Opening a file for writing does not create its parent folder, so 64 has to exist before
        // the icon inside it.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        expectedFiles << path;
    }
    QStringList files;
    QStringList folders;
    QCOMPARE(WrittenFiles::listWritten(root.path(), folder, &files, &folders), written);
    if (!written) {
        QVERIFY(files.isEmpty() && folders.isEmpty());
        return;
    }
    // The order of the files is left open, unlike that of the folders.
    files.sort();
    expectedFiles.sort();
    QCOMPARE(files, expectedFiles);
    // Deepest first, the folder itself last: removed in this order, each is empty when its turn comes.
    QCOMPARE(folders.last(), top.path());
    for (const QString &file : qAsConst(files))
        QVERIFY(QFile::remove(file));
    // rmdir takes only an empty folder, so an entry left out of the lists makes this fail. For the
    // icons, 64 and 128 must come before gameicons.
    for (const QString &sub : qAsConst(folders))
        QVERIFY2(QDir().rmdir(sub), qPrintable(sub));
}

QTEST_GUILESS_MAIN(TestWrittenFiles)
#include "tst_writtenfiles.moc"
