#include "PackageRecord.h"
#include "SetupSandbox.h"
#include "TestUserAccount.h"
#include "TestWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList menuEntriesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("RaVadur*.desktop")}, QDir::Files | QDir::System, QDir::Name);
}

// Every entry below the folder, links as links, so that two looks can be compared.
QStringList everythingBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

// Takes a path away without following a link in it: the link goes, never what it names.
void removeWithoutFollowing(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(QFile::encodeName(path).constData());
        return;
    }
    for (const QString &name :
         QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        removeWithoutFollowing(QDir(path).filePath(name));
    ::rmdir(QFile::encodeName(path).constData());
}

// The files beside the setup program, copied into a folder as the package lays them out.
bool copySetupFiles(const QString &setup, const QString &to)
{
    const QDir source(QFileInfo(setup).path());
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}
} // namespace

// The setup program on a machine several users share, run by root: two real
// accounts, one whose installation root's removal may be pointed at, one
// who points it there with links in a path of their own.
class TestCrandelUsers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linksOnTheWayAreNeverFollowed();
    void administratorsRemovalTakesTheUsersMenuEntries();
    void administratorRemovesWithThePackagesSetupOnly();
    void rootLoadsNothingAnotherUserPlanted();

private:
    // Crandel from the sandbox's setup folder, as root or as the account.
    int crandel(const QStringList &arguments, QByteArray *errors = nullptr, const TestUserAccount *as = nullptr,
                const QProcessEnvironment &environment = QProcessEnvironment());
    // Another setup program, as root.
    int crandelFrom(const QString &program, const QStringList &arguments, QByteArray *errors);
    QString userInstallation(const TestUserAccount &user, const QString &name = QStringLiteral("RaVadur")) const;

    std::unique_ptr<SetupSandbox> m_sandbox;
    std::unique_ptr<TestUserAccount> m_owner;
    std::unique_ptr<TestUserAccount> m_intruder;
    QString m_setup;
};

void TestCrandelUsers::init()
{
    if (::geteuid() != 0)
        QSKIP("plays two users against root's setup: runs as root only");
    m_sandbox = std::make_unique<SetupSandbox>();
    QVERIFY(m_sandbox->isValid());
    // The users reach their homes and the setup folder through the sandbox.
    for (QString path = QFileInfo(m_sandbox->path()).path(); path != "/"; path = QFileInfo(path).path()) {
        if (!(QFileInfo(path).permissions() & QFileDevice::ExeOther))
            QSKIP("a folder above the sandbox is closed to other users");
    }
    QVERIFY(::chmod(QFile::encodeName(m_sandbox->path()).constData(), 0755) == 0);
    const QString source = m_sandbox->makeSource(QStringLiteral("sleeper"));
    QVERIFY(!source.isEmpty());
    m_setup = QDir(source).filePath(QStringLiteral("Crandel"));
    QVERIFY(QDir().mkpath(m_sandbox->path() + "/users"));
    m_owner = std::make_unique<TestUserAccount>('a', m_sandbox->path() + "/users/a");
    QVERIFY2(m_owner->isValid(), qPrintable(m_owner->problem()));
    m_intruder = std::make_unique<TestUserAccount>('b', m_sandbox->path() + "/users/b");
    QVERIFY2(m_intruder->isValid(), qPrintable(m_intruder->problem()));
}

void TestCrandelUsers::cleanup()
{
    m_intruder.reset();
    m_owner.reset();
    m_sandbox.reset();
}

int TestCrandelUsers::crandelFrom(const QString &program, const QStringList &arguments, QByteArray *errors)
{
    const QString setup = m_setup;
    m_setup = program;
    const int code = crandel(arguments, errors);
    m_setup = setup;
    return code;
}

int TestCrandelUsers::crandel(const QStringList &arguments, QByteArray *errors, const TestUserAccount *as,
                              const QProcessEnvironment &environment)
{
    QProcess process;
    QProcessEnvironment env = environment;
    if (env.isEmpty())
        env = as ? as->environment(m_sandbox->environment()) : m_sandbox->environment();
    process.setProcessEnvironment(env);
    if (as)
        process.start(as->runAs().first(), as->runAs().mid(1) + QStringList{m_setup} + arguments);
    else
        process.start(m_setup, arguments);
    if (!process.waitForFinished(TestWaits::programShown))
        return -1;
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

QString TestCrandelUsers::userInstallation(const TestUserAccount &user, const QString &name) const
{
    return QDir(user.home()).filePath(QStringLiteral(".local/opt/") + name);
}

// The intruder's own path to an installation, with one of its folders a link
// the intruder made: the last, the parent or the grandparent, pointing at
// root's installation, at the other user's private one, or at a folder of
// the machine. Root's removal of that path, and root's installation into it,
// refuse it naming the link, and nothing where it points changes.
void TestCrandelUsers::linksOnTheWayAreNeverFollowed()
{
    const QString rootsFolder = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    QByteArray errors;
    QCOMPARE(crandel({"/S", "--insPath=" + rootsFolder}, &errors), 0);
    const QString ownersFolder = userInstallation(*m_owner);
    QCOMPARE(crandel({"/S"}, &errors, m_owner.get()), 0);
    QVERIFY2(QFileInfo::exists(QDir(ownersFolder).filePath("Marlot")), errors.constData());
    const QString scratch = QDir(m_sandbox->path()).filePath("scratch/opt/RaVadur");
    QVERIFY(QDir().mkpath(scratch));
    QFile marker(QDir(scratch).filePath("marker.txt"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString empty = QDir(m_sandbox->path()).filePath("empty/opt");
    QVERIFY(QDir().mkpath(empty));

    const QStringList watched = {rootsFolder, m_sandbox->systemMenu(), m_owner->home(),
                                 QFileInfo(QFileInfo(scratch).path()).path(), QFileInfo(empty).path()};
    QMap<QString, QStringList> before;
    for (const QString &folder : watched)
        before.insert(folder, everythingBelow(folder));
    QCOMPARE(menuEntriesIn(m_sandbox->systemMenu()).size(), 2);
    QCOMPARE(menuEntriesIn(m_owner->home() + "/.local/share/applications").size(), 2);

    const QString local = QDir(m_intruder->home()).filePath(".local");
    const QString path = local + "/opt/RaVadur";
    // The link stands for the folder at that depth of the intruder's path.
    const QStringList levels = {"last", "parent", "grandparent"};
    const QMap<QString, QString> targets = {{"root's installation", rootsFolder},
                                            {"the other user's installation", ownersFolder},
                                            {"a folder with a marker", scratch},
                                            {"an empty folder", QDir(empty).filePath("RaVadur")}};
    for (int level = 0; level < levels.size(); ++level) {
        for (auto target = targets.cbegin(); target != targets.cend(); ++target) {
            const QString what = levels.at(level) + " level, pointing at " + target.key();
            removeWithoutFollowing(local);
            QString link = path;
            QString pointsAt = target.value();
            for (int up = 0; up < level; ++up) {
                link = QFileInfo(link).path();
                pointsAt = QFileInfo(pointsAt).path();
            }
            QVERIFY(QDir().mkpath(QFileInfo(link).path()));
            QVERIFY(QFile::link(pointsAt, link));
            QVERIFY(m_intruder->giveAway(local));

            // Into an empty folder an installation would go; from the others a removal would take.
            const bool installing = target.key() == "an empty folder";
            const QStringList arguments = installing ? QStringList{"/S", "--insPath=" + path} : QStringList{"/S", "/U:" + path};
            QCOMPARE(crandel(arguments, &errors), 1);
            // Named where it lies, as the walk from "/" meets it.
            const QString named = QFileInfo(QFileInfo(link).path()).canonicalFilePath() + '/' + QFileInfo(link).fileName();
            QVERIFY2(errors.contains(named.toUtf8() + " is a link"), qPrintable(what + ": " + errors));
            for (const QString &folder : watched)
                QVERIFY2(everythingBelow(folder) == before.value(folder), qPrintable(what + ": " + folder));
        }
    }
}

// Root removes a user's installations: the entries the user's own setup put
// in the user's menu go with them, as the user's own removal would take
// them; those root cannot tell for the user's menu are named and kept.
void TestCrandelUsers::administratorsRemovalTakesTheUsersMenuEntries()
{
    const QString menu = QDir(m_owner->home()).filePath(".local/share/applications");
    const QString first = userInstallation(*m_owner);
    QByteArray errors;
    QCOMPARE(crandel({"/S"}, &errors, m_owner.get()), 0);
    // A second installation made while the user's data lived elsewhere.
    const QString elsewhere = QDir(m_owner->home()).filePath("data");
    QProcessEnvironment moved = m_owner->environment(m_sandbox->environment());
    moved.insert("XDG_DATA_HOME", elsewhere);
    const QString second = userInstallation(*m_owner, "Second");
    QCOMPARE(crandel({"/S", "--insPath=" + second}, &errors, m_owner.get(), moved), 0);
    QCOMPARE(menuEntriesIn(menu), (QStringList{"RaVadur-uninstall.desktop", "RaVadur.desktop"}));
    const QStringList secondsEntries = menuEntriesIn(elsewhere + "/applications");
    QCOMPARE(secondsEntries.size(), 2);
    // Another program's entry in the same menu stays.
    QFile other(QDir(menu).filePath("editor.desktop"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nName=Editor\n");
    other.close();
    QVERIFY(m_owner->giveAway(menu));

    QCOMPARE(crandel({"/S", "/U:" + first}, &errors), 0);
    QVERIFY2(!QFileInfo::exists(first), errors.constData());
    QCOMPARE(menuEntriesIn(menu), QStringList());
    QVERIFY(other.exists());

    QCOMPARE(crandel({"/S", "/U:" + second}, &errors), 4);
    QVERIFY(!QFileInfo::exists(QDir(second).filePath("Marlot")));
    for (const QString &entry : secondsEntries) {
        const QByteArray line = QDir(elsewhere + "/applications").filePath(entry).toUtf8()
            + ": the user's menu entry, where only the user's own removal may take it";
        QVERIFY2(errors.contains(line), errors.constData());
    }
    QCOMPARE(menuEntriesIn(elsewhere + "/applications"), secondsEntries);
}

// Root removes a user's installation with the package's setup program, by
// the command the installation notes give. The user's own setup program, and
// one of root's in a folder every user may write, refuse to run as root,
// naming what another user could change and the setup program to run, and
// change nothing.
void TestCrandelUsers::administratorRemovesWithThePackagesSetupOnly()
{
    QFile notesFile(QStringLiteral(DEVOD_SOURCE_DIR "/docs/INSTALLING.md"));
    QVERIFY(notesFile.open(QIODevice::ReadOnly));
    const QByteArray notes = notesFile.readAll();
    const QByteArray command = "/opt/RaVadur/Crandel /S /U:/home/<user>/.local/opt/RaVadur";
    QVERIFY2(notes.contains("sudo " + command), command.constData());

    // As the package lays its folder out: root's files, and the package's record.
    const QString package = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    QVERIFY(copySetupFiles(m_setup, package));
    QVERIFY(writePackageRecord(package));
    const QString packagesSetup = QDir(package).filePath("Crandel");
    QByteArray errors;
    const QString shared = QDir(m_sandbox->path()).filePath("shared");
    QVERIFY(copySetupFiles(m_setup, shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);

    const QString installation = userInstallation(*m_owner);
    QCOMPARE(crandel({"/S"}, &errors, m_owner.get()), 0);
    const QString menu = QDir(m_owner->home()).filePath(".local/share/applications");
    QCOMPARE(menuEntriesIn(menu).size(), 2);
    const QStringList watched = {package, m_owner->home(), m_sandbox->systemMenu()};
    QMap<QString, QStringList> before;
    for (const QString &folder : watched)
        before.insert(folder, everythingBelow(folder));

    const QList<QPair<QString, QString>> refused = {
        {QDir(installation).filePath("Crandel"), m_owner->home() + " belongs to the user " + m_owner->name()},
        {QDir(shared).filePath("Crandel"), "every user may change " + shared}};
    for (const auto &setup : refused) {
        QCOMPARE(crandelFrom(setup.first, {"/S", "/U:" + installation}, &errors), 1);
        const QString refusal = setup.first + " does not run as root: " + setup.second;
        QVERIFY2(errors.contains(refusal.toUtf8()), errors.constData());
        QVERIFY2(errors.contains("run the package's /opt/RaVadur/Crandel"), errors.constData());
        for (const QString &folder : watched)
            QVERIFY2(everythingBelow(folder) == before.value(folder), qPrintable(setup.first + ": " + folder));
    }

    QCOMPARE(crandelFrom(packagesSetup, {"/S", "/U:" + installation}, &errors), 0);
    QVERIFY2(!QFileInfo::exists(installation), errors.constData());
    QCOMPARE(menuEntriesIn(menu), QStringList());
    QCOMPARE(everythingBelow(package), before.value(package));
    QCOMPARE(everythingBelow(m_sandbox->systemMenu()), before.value(m_sandbox->systemMenu()));
}

// Root's setup program and its libraries copied into a folder of root's
// that every user may add to, sticky as /tmp is: the other user adds a
// library that the setup's libraries ask the loader for, and a platform
// plug-in beside the program and in a folder of theirs that the environment
// root was handed names (`su` without "-" keeps QT_PLUGIN_PATH). Every road
// refuses before anything of theirs is loaded. The package's setup program,
// started with that environment and Qt's plug-in option, loads nothing of
// theirs either, and shows its window from Qt's own plug-ins.
void TestCrandelUsers::rootLoadsNothingAnotherUserPlanted()
{
    const QString planted = QDir(QStringLiteral(TEST_PLUGINS_DIR)).filePath("planted/libplantedcode.so");
    QVERIFY2(QFileInfo::exists(planted), qPrintable(planted));
    const QString sticky = QDir(m_sandbox->path()).filePath("sticky");
    QVERIFY(copySetupFiles(m_setup, sticky));
    QVERIFY(::chmod(QFile::encodeName(sticky).constData(), 01777) == 0);
    const QString theirs = QDir(m_intruder->home()).filePath("plugins");
    const auto plant = [&](const QString &path) {
        return QDir().mkpath(QFileInfo(path).path()) && QFile::copy(planted, path);
    };
    QVERIFY(plant(QDir(sticky).filePath("libxcb-keysyms.so.1")));
    QVERIFY(plant(QDir(sticky).filePath("platforms/libplanted.so")));
    QVERIFY(plant(QDir(theirs).filePath("platforms/libplanted.so")));
    for (const QString &path : {QDir(sticky).filePath("libxcb-keysyms.so.1"), QDir(sticky).filePath("platforms"), theirs})
        QVERIFY(m_intruder->giveAway(path));
    const auto ranAnywhere = [&] {
        QStringList ran;
        for (const QString &folder : {sticky, theirs}) {
            QDirIterator it(folder, {"*.ran"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                ran << it.next();
        }
        return ran;
    };

    QByteArray errors;
    QCOMPARE(crandel({"/S"}, &errors, m_owner.get()), 0);
    const QString installation = userInstallation(*m_owner);
    QProcessEnvironment handed = m_sandbox->environment();
    handed.insert("QT_PLUGIN_PATH", theirs);
    handed.insert("QT_QPA_PLATFORM_PLUGIN_PATH", QDir(theirs).filePath("platforms"));
    const QString stickysSetup = QDir(sticky).filePath("Crandel");
    const QList<QStringList> roads = {{"--help"}, {"/S", "/U:" + installation}, {"--uninstall", "--insPath=" + installation}};
    for (const QStringList &road : roads) {
        QProcess process;
        process.setProcessEnvironment(handed);
        process.start(stickysSetup, road);
        QVERIFY(process.waitForFinished(TestWaits::programShown));
        const QByteArray said = process.readAllStandardError();
        QVERIFY2(ranAnywhere().isEmpty(), qPrintable(road.join(' ') + ": " + ranAnywhere().join(", ")));
        QCOMPARE(process.exitCode(), 1);
        const QByteArray refusal = stickysSetup.toUtf8() + " does not run as root: every user may change " + sticky.toUtf8();
        QVERIFY2(said.contains(refusal), said.constData());
        QVERIFY(said.contains("run the package's /opt/RaVadur/Crandel"));
    }
    QVERIFY(QFileInfo::exists(QDir(installation).filePath("Marlot")));

    const QString package = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    QVERIFY(copySetupFiles(m_setup, package));
    QVERIFY(writePackageRecord(package));
    QProcess window;
    window.setProcessEnvironment(handed);
    window.start(QDir(package).filePath("Crandel"), {"-platformpluginpath", QDir(theirs).filePath("platforms")});
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    // The window's platform plug-in is loaded, Qt's own, or the program ended.
    const QString maps = QStringLiteral("/proc/%1/maps").arg(window.processId());
    const auto platformLoaded = [&] {
        QFile file(maps);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("/platforms/libqoffscreen.so");
    };
    QTRY_VERIFY_WITH_TIMEOUT(platformLoaded() || window.state() == QProcess::NotRunning, TestWaits::programShown);
    QVERIFY2(ranAnywhere().isEmpty(), qPrintable(ranAnywhere().join(", ")));
    QVERIFY2(window.state() == QProcess::Running, window.readAllStandardError().constData());
    window.kill();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
}

QTEST_GUILESS_MAIN(TestCrandelUsers)
#include "tst_crandelusers.moc"
