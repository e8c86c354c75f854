/*
 * Asks InstallPathCheck about folders in a prepared temporary tree and about a few real system
 * paths, and compares the error it reports. initTestCase() builds the tree once, with a home
 * folder of its own, and the tests share it, so those that create something use a folder name of
 * their own. Most go through checkPlace(), which is told the home folder; the last two go through
 * check(), which is told the size needed.
 */
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestInstallPathCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void place_data();
    void place();
    void earlierInstallationMayBeReplaced();
    void recordCopiedFromElsewhereDoesNotCount();
    void volumeWithoutRoomIsRefused();
    void unwritableParentIsRefused();

private:
    // A member, so that the tree lasts until the last test and is removed with the test object.
    QTemporaryDir m_root;
    QString m_home;
};

void TestInstallPathCheck::initTestCase()
{
    QVERIFY(m_root.isValid());
    QDir root(m_root.path());
    // Passed to checkPlace() as the home folder, so that the rows about the home folder, its
    // parent and its Documents folder do not depend on who runs the test.
    m_home = root.filePath(QStringLiteral("home/user"));
    QVERIFY(root.mkpath(QStringLiteral("home/user/Documents")));
    QVERIFY(root.mkpath(QStringLiteral("full")));
    QVERIFY(root.mkpath(QStringLiteral("empty")));
    QFile other(root.filePath(QStringLiteral("full/notes.txt")));
    // Stays empty: its being there is enough to make "full" a folder of other files.
    QVERIFY(other.open(QIODevice::WriteOnly));
    QVERIFY(root.mkpath(QStringLiteral("real")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("real")), root.filePath(QStringLiteral("link"))));
    QVERIFY(QFile::link(QStringLiteral("/"), root.filePath(QStringLiteral("toroot"))));
    QVERIFY(QFile::link(m_home, root.filePath(QStringLiteral("tohome"))));
}

void TestInstallPathCheck::place_data()
{
    // A row fills one of the two path columns: "relative" is joined to the temporary tree,
    // "absolute" is passed as it stands. The row "empty" leaves both blank, so checkPlace() gets
    // an empty path.
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("absolute");
    QTest::addColumn<int>("error");
    const int ok = int(SetupError::None);
    // The test's links on the way are followed only when root made them, in
    // root's own folder; any other user's are refused.
    const auto throughLink = [](SetupError asRoot) { return int(::geteuid() == 0 ? asRoot : SetupError::PathIsLink); };
    QTest::newRow("new folder with spaces and quotes") << "a b/\"RaVadur\" 'x'" << "" << ok;
    QTest::newRow("existing empty folder") << "empty" << "" << ok;
    QTest::newRow("new folder in the home folder") << "home/user/RaVadur" << "" << ok;
    QTest::newRow("new folder behind a link to /") << "toroot/newfolder" << "" << throughLink(SetupError::None);
    QTest::newRow("root") << "" << "/" << int(SetupError::PathRoot);
    QTest::newRow("root spelt oddly") << "" << "//./" << int(SetupError::PathRoot);
    // Here the link is the chosen folder itself, which is refused whoever made it; the rows that
    // use throughLink() have the link further up the path.
    QTest::newRow("link to root") << "toroot" << "" << int(SetupError::PathIsLink);
    QTest::newRow("home folder") << "home/user" << "" << int(SetupError::PathHome);
    QTest::newRow("link to the home folder") << "tohome" << "" << int(SetupError::PathIsLink);
    QTest::newRow("new folder behind a link to the home folder")
        << "tohome/RaVadur" << "" << throughLink(SetupError::None);
    // This folder is empty, and is refused for what it is, not for what it holds.
    QTest::newRow("documents folder") << "home/user/Documents" << "" << int(SetupError::PathSystem);
    QTest::newRow("parent of the home folder") << "home" << "" << int(SetupError::PathSystem);
    QTest::newRow("system folder") << "" << "/usr" << int(SetupError::PathSystem);
    QTest::newRow("system folder, trailing slash") << "" << "/usr/lib/" << int(SetupError::PathSystem);
    QTest::newRow("opt itself") << "" << "/opt" << int(SetupError::PathSystem);
    // When the link is followed, the place behind it is judged: toroot/etc is then /etc and counts
    // as a system folder.
    QTest::newRow("etc behind the link to root") << "toroot/etc" << "" << throughLink(SetupError::PathSystem);
    QTest::newRow("folder of other files") << "full" << "" << int(SetupError::PathNotEmpty);
    QTest::newRow("a file") << "full/notes.txt" << "" << int(SetupError::PathNotFolder);
    QTest::newRow("a link to a folder") << "link" << "" << int(SetupError::PathIsLink);
    // Stands in the absolute column so that it reaches the check unchanged; in the other column it
    // would be joined to the tree and become absolute.
    QTest::newRow("relative") << "" << "opt/RaVadur" << int(SetupError::PathNotAbsolute);
    QTest::newRow("empty") << "" << "" << int(SetupError::PathNotAbsolute);
    QTest::newRow("line break") << "" << "/opt/Ra\nVadur" << int(SetupError::PathBadCharacters);
}

void TestInstallPathCheck::place()
{
    QFETCH(QString, relative);
    QFETCH(QString, absolute);
    QFETCH(int, error);
    // The relative column wins when it is filled.
    const QString path = relative.isEmpty() ? absolute : QDir(m_root.path()).filePath(relative);
    const SetupResult result = InstallPathCheck::checkPlace(path, m_home);
    QCOMPARE(int(result.error), error);
}

void TestInstallPathCheck::earlierInstallationMayBeReplaced()
{
    const QString folder = QDir(m_root.path()).filePath(QStringLiteral("earlier"));
    QVERIFY(QDir().mkpath(folder));
    QFile program(QDir(folder).filePath(QStringLiteral("Marlot")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // A program alone does not make the folder an earlier installation; only the record written
    // next does.
    QCOMPARE(int(InstallPathCheck::checkPlace(folder, m_home).error), int(SetupError::PathNotEmpty));
    InstallManifest manifest;
    // The canonical path is recorded because the temporary folder may itself be reached through a
    // link, and a record naming another folder is not valid, as
    // recordCopiedFromElsewhereDoesNotCount() shows.
    manifest.folder = QFileInfo(folder).canonicalFilePath();
    QVERIFY(manifest.write());
    QVERIFY(InstallPathCheck::checkPlace(folder, m_home).ok());
    // A record beside the user's own files, of any names: they would later
    // be taken for the programs', so the folder is no earlier installation.
    for (const QString &name : {QStringLiteral("config/settings.yaml"), QStringLiteral("report.odt")}) {
        // Makes "config" for the first name; for the second it is the folder itself, and mkpath()
        // also succeeds on one that exists.
        QVERIFY(QDir().mkpath(QFileInfo(QDir(folder).filePath(name)).path()));
        QFile own(QDir(folder).filePath(name));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's");
        own.close();
        QCOMPARE(int(InstallPathCheck::checkPlace(folder, m_home).error), int(SetupError::PathNotEmpty));
    }
}

void TestInstallPathCheck::recordCopiedFromElsewhereDoesNotCount()
{
    const QString folder = QDir(m_root.path()).filePath(QStringLiteral("copied"));
    QVERIFY(QDir().mkpath(folder));
    InstallManifest manifest;
    // The record lies in "copied" but names "copied-elsewhere", as when a folder is copied
    // together with its record.
    manifest.folder = QFileInfo(folder).canonicalFilePath() + QStringLiteral("-elsewhere");
    // Written key by key, as write() takes no folder to put the record in other than the one it
    // names.
    QSettings settings(InstallManifest::path(folder), QSettings::IniFormat);
    settings.setValue(QStringLiteral("install/folder"), manifest.folder);
    // Puts the value on disk before read() opens the file.
    settings.sync();
    QVERIFY(!InstallManifest::read(folder).isValid());
    QCOMPARE(int(InstallPathCheck::checkPlace(folder, m_home).error), int(SetupError::PathNotEmpty));
}

void TestInstallPathCheck::volumeWithoutRoomIsRefused()
{
    const QString folder = QDir(m_root.path()).filePath(QStringLiteral("big/RaVadur"));
    // Neither "big" nor the folder in it exists, so the check has to do with a parent that is
    // still to be made.
    QVERIFY(InstallPathCheck::check(folder, 1).ok());
    // 1 << 40 is 1,099,511,627,776 bytes, taken to be more than the temporary volume has free. The
    // cast comes first because an int is too narrow for the shift.
    QCOMPARE(int(InstallPathCheck::check(folder, qint64(1) << 40).error), int(SetupError::PathNoSpace));
    // Checking must not create anything on the way to the folder, whether it accepts or refuses.
    QVERIFY(!QFileInfo::exists(QFileInfo(folder).path()));
}

void TestInstallPathCheck::unwritableParentIsRefused()
{
    // Permission bits do not hold root back, so the refusal could not be seen.
    if (::geteuid() == 0)
        QSKIP("the administrator may write anywhere");
    const QString parent = QDir(m_root.path()).filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(parent));
    // The parent can still be listed and entered; only making something in it is denied.
    QVERIFY(QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const SetupResult result = InstallPathCheck::check(QDir(parent).filePath(QStringLiteral("RaVadur")), 1);
    // Write access is given back before the comparison, because a failing QCOMPARE leaves the
    // function at once.
    QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(int(result.error), int(SetupError::PathNotWritable));
}

QTEST_GUILESS_MAIN(TestInstallPathCheck)
#include "tst_installpathcheck.moc"
