/*
 * Checks the folder and path helpers on real temporary folders: removing a tree, testing whether a
 * folder can be written, checking the form of a Windows path, and reading the free disk space.
 * Each test builds its own QTemporaryDir, which deletes itself at the end of the scope, so nothing
 * is shared between tests.
 */
#include "util/FileUtils.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// Makes a one-byte file, which is flushed and closed when the QFile goes out of scope. A failed
// QVERIFY marks the test as failed but returns from this helper only, so the calling test runs on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}
} // namespace

class TestFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void removeDirectoryEdgeCases();
    void removeDirectoryRemovesTreeButNotParents();
    void removeDirectoryDoesNotFollowLinks();
    void removeDirectoryTakesHiddenEntriesToo();
    void dirWritable();
    void windowsPath_data();
    void windowsPath();
    void diskFreeSpace();
};

void TestFileUtils::removeDirectoryEdgeCases()
{
    // An empty path is refused, while a missing folder counts as success because there is nothing
    // left to remove. A plain file also gives true, yet it stays in place.
    QVERIFY(!removeDirectory(QString()));
    QTemporaryDir root;
    QVERIFY(removeDirectory(root.filePath("missing")));
    touch(root.filePath("file"));
    QVERIFY(removeDirectory(root.filePath("file")));
    QVERIFY(QFile::exists(root.filePath("file")));
}

void TestFileUtils::removeDirectoryRemovesTreeButNotParents()
{
    QTemporaryDir root;
    // The only entry of its parent: a remove that climbs would take the parent too.
    const QString parent = root.filePath("parent");
    const QString target = parent + "/target";
    QVERIFY(QDir().mkpath(target + "/a/b"));
    touch(target + "/one.txt");
    touch(target + "/a/b/two.txt");
    QVERIFY(removeDirectory(target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(parent).isDir());
}

void TestFileUtils::removeDirectoryDoesNotFollowLinks()
{
    QTemporaryDir root;
    const QString outside = root.filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    touch(outside + "/keep.txt");
    touch(root.filePath("keepfile.txt"));
    const QString target = root.filePath("target");
    QVERIFY(QDir().mkpath(target));
    // The first argument is what the link points to and the second is the link itself. Removing
    // the target folder must delete both links and leave alone what they point to.
    QVERIFY(QFile::link(outside, target + "/dirlink"));
    QVERIFY(QFile::link(root.filePath("keepfile.txt"), target + "/filelink"));
    QVERIFY(removeDirectory(target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFile::exists(outside + "/keep.txt"));
    QVERIFY(QFile::exists(root.filePath("keepfile.txt")));

    // A link given as the folder itself is removed as a link.
    QVERIFY(QFile::link(outside, root.filePath("toplink")));
    QVERIFY(removeDirectory(root.filePath("toplink")));
    // isSymLink() asks about the link itself, whereas exists() would follow it to the folder
    // outside.
    QVERIFY(!QFileInfo(root.filePath("toplink")).isSymLink());
    QVERIFY(QFile::exists(outside + "/keep.txt"));
}

void TestFileUtils::removeDirectoryTakesHiddenEntriesToo()
{
    QTemporaryDir root;
    const QString target = root.filePath("target");
    QVERIFY(QDir().mkpath(target));
    // QDir leaves dot entries out of a listing unless it is asked for them. One that was missed
    // would keep its folder from being empty, and the folder could then not be removed.
    touch(target + "/.hidden");
    touch(target + "/shown");
    QVERIFY(QDir().mkpath(target + "/.cache/inner"));
    touch(target + "/.cache/inner/.state");
    QVERIFY(removeDirectory(target));
    QVERIFY(!QFileInfo::exists(target));
}

void TestFileUtils::dirWritable()
{
    QTemporaryDir root;
    // This file must be the only one left after the check, which the count of 1 below relies on.
    touch(root.filePath("check.txt"));
    QVERIFY(isDirWritable(root.path()));
    // The user's own file of the probe's old name survives, and no probe is left.
    QVERIFY(QFile::exists(root.filePath("check.txt")));
    QCOMPARE(QDir(root.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(!isDirWritable(root.filePath("missing")));
    // Root may write regardless of the permission bits, so the locked folder proves something only
    // for other users. It stays empty, so the temporary folder can still be deleted around it.
    if (::geteuid() != 0) {
        const QString locked = root.filePath("locked");
        QVERIFY(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!isDirWritable(locked));
    }
}

// A valid path is a drive letter, a colon and a backslash, followed by names without reserved
// characters. One trailing backslash is fine, but an empty name between two backslashes is not.
// The strings are escaped, so the double backslash row is really C:\a\\b.
void TestFileUtils::windowsPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::newRow("drive root") << "C:\\" << true;
    QTest::newRow("program files") << "C:\\Program Files (x86)\\Cloud_Phone-2" << true;
    QTest::newRow("trailing backslash") << "d:\\games\\" << true;
    QTest::newRow("drive only") << "C:" << false;
    QTest::newRow("forward slash") << "C:/x" << false;
    QTest::newRow("no drive") << "\\x" << false;
    QTest::newRow("digit drive") << "1:\\x" << false;
    QTest::newRow("double backslash") << "C:\\a\\\\b" << false;
    QTest::newRow("question mark") << "C:\\a?b" << false;
    QTest::newRow("colon in name") << "C:\\a:b" << false;
    QTest::newRow("angle bracket") << "C:\\a<b" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFileUtils::windowsPath()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QCOMPARE(isValidWindowsPath(path), valid);
}

void TestFileUtils::diskFreeSpace()
{
    QTemporaryDir root;
    // The result is in whole MiB, as the division by 1048576 in the comparison below shows.
    const qint64 mib = getDiskFreeSpace(root.path());
    QVERIFY(mib > 0);
    // Other processes write to the same disk between the two readings.
    QVERIFY(qAbs(mib - QStorageInfo(root.path()).bytesFree() / 1048576) <= 64);
    // A path that does not exist reports 0, the same as a full disk.
    QCOMPARE(getDiskFreeSpace(root.filePath("missing/deeper")), qint64(0));
}

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
