#include "PackageRecord.h"
#include "ProcTcpTable.h"
#include "RootsOwnFolders.h"
#include "SetupSandbox.h"
#include "TestUserAccount.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <functional>

#include <sys/acl.h>
#include <sys/inotify.h>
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

// Everything below a folder, the folder too, with its owner, mode, size and
// modification time: a second look shows whatever was made or changed.
QMap<QString, QString> crandelUsersTreeState(const QString &folder)
{
    QStringList paths{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    QMap<QString, QString> state;
    for (const QString &path : qAsConst(paths)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            state.insert(path, QStringLiteral("owner %1 mode %2 size %3 modified %4.%5")
                                   .arg(st.st_uid)
                                   .arg(st.st_mode, 0, 8)
                                   .arg(st.st_size)
                                   .arg(st.st_mtim.tv_sec)
                                   .arg(st.st_mtim.tv_nsec));
    }
    return state;
}

// Whatever anyone does below a folder while this lives, reading included:
// each file or folder opened, read, written, made, moved or removed.
class CrandelUsersTreeWatch
{
public:
    explicit CrandelUsersTreeWatch(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        QStringList folders{folder};
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        for (const QString &each : qAsConst(folders)) {
            const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(each).constData(), IN_ALL_EVENTS | IN_DONT_FOLLOW);
            if (watch >= 0)
                m_folders.insert(watch, each);
        }
    }
    ~CrandelUsersTreeWatch() { ::close(m_fd); }
    CrandelUsersTreeWatch(const CrandelUsersTreeWatch &) = delete;
    CrandelUsersTreeWatch &operator=(const CrandelUsersTreeWatch &) = delete;

    bool isValid() const { return m_fd >= 0 && !m_folders.isEmpty(); }

    // What happened since the last look, one line each.
    QStringList events()
    {
        QStringList seen;
        alignas(struct inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                seen << QStringLiteral("%1%2: 0x%3")
                            .arg(m_folders.value(event->wd), name.isEmpty() ? QString() : QLatin1Char('/') + name)
                            .arg(event->mask, 0, 16);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int m_fd;
    QMap<int, QString> m_folders;
};

// Sets a file's or folder's access control list from its short text form;
// false where the file system keeps none.
bool setCrandelUsersAccessList(const QString &path, const QString &text)
{
    const acl_t acl = ::acl_from_text(text.toUtf8().constData());
    if (!acl)
        return false;
    const bool set = ::acl_set_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS, acl) == 0;
    ::acl_free(acl);
    return set;
}

bool crandelUsersPortListens(quint16 port)
{
    for (const ProcTcpTable::Row &row : ProcTcpTable::rows()) {
        if (row.localPort == port && row.state == ProcTcpTable::kListen)
            return true;
    }
    return false;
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
    void rootsWindowReachesNoBusTheCallerNames();
    void rootsWindowTakesTheDisplaysPlatform();
    void rootKeepsToItsOwnFolders();
    void accessListLettingAnotherUserWriteIsRefused();
    void rootsToolkitTakesPluginsFromQtAlone();

private:
    // Crandel from the sandbox's setup folder, as root (in root's own folders) or as the account.
    int crandel(const QStringList &arguments, QByteArray *errors = nullptr, const TestUserAccount *as = nullptr,
                const QProcessEnvironment &environment = QProcessEnvironment());
    // Another setup program, as root.
    int crandelFrom(const QString &program, const QStringList &arguments, QByteArray *errors,
                    const QProcessEnvironment &environment = QProcessEnvironment());
    QString userInstallation(const TestUserAccount &user, const QString &name = QStringLiteral("RaVadur")) const;
    // The setup program's files in a folder of root's as the package lays it out, with the package's record.
    QString packageCopy();
    // The second user's session as `sudo -E` hands it to root: that user's
    // home, data, settings, cache, menu, runtime and temporary folders, with
    // font settings of the user's that name the user's fonts and a cache
    // folder; a session bus address that runs a script of the user's (which
    // leaves "<script>.ran" when it runs); and the display.
    QProcessEnvironment usersSessionForRoot(const QString &display) const;
    // Root's setup program in window mode on the display, in root's own
    // folders: true once its window shows there; false when it ended or did
    // not show, or as soon as wrong() holds.
    bool showRootsWindow(QProcess &window, XvfbDisplay &display, const QString &setup, const QStringList &arguments,
                         const QProcessEnvironment &environment, const std::function<bool()> &wrong = {});
    // The lines of root's setup log.
    QString rootsSetupLog() const;

    std::unique_ptr<SetupSandbox> m_sandbox;
    std::unique_ptr<RootsOwnFolders> m_roots;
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
    // Root's setup log and menu entries land in the sandbox's folders.
    m_roots = std::make_unique<RootsOwnFolders>(m_sandbox->home(), QFileInfo(m_sandbox->systemMenu()).path(),
                                                QFileInfo(m_sandbox->userMenu()).path());
    if (!m_roots->isAvailable())
        QSKIP(qPrintable(m_roots->problem()));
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
    m_roots.reset();
    m_sandbox.reset();
}

int TestCrandelUsers::crandelFrom(const QString &program, const QStringList &arguments, QByteArray *errors,
                                  const QProcessEnvironment &environment)
{
    const QString setup = m_setup;
    m_setup = program;
    const int code = crandel(arguments, errors, nullptr, environment);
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
        m_roots->start(process, m_setup, arguments);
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

QString TestCrandelUsers::packageCopy()
{
    const QString package = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    // Open to every user as the package's folder is, whatever the test's mask.
    const bool laidOut = copySetupFiles(m_setup, package)
        && ::chmod(QFile::encodeName(QFileInfo(package).path()).constData(), 0755) == 0
        && ::chmod(QFile::encodeName(package).constData(), 0755) == 0 && writePackageRecord(package);
    return laidOut ? package : QString();
}

QProcessEnvironment TestCrandelUsers::usersSessionForRoot(const QString &display) const
{
    const QDir home(m_intruder->home());
    for (const char *folder : {".local/share", ".config/fontconfig", ".cache", "share/applications", "run", "tmp",
                               "fonts", "fontcache"})
        home.mkpath(QLatin1String(folder));
    QFile settings(home.filePath(".config/fontconfig/fonts.conf"));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>"
                       + QFile::encodeName(home.filePath("fonts")) + "</dir>\n  <cachedir>"
                       + QFile::encodeName(home.filePath("fontcache")) + "</cachedir>\n</fontconfig>\n");
        settings.close();
    }
    QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), home.filePath("fonts/Own.ttf"));
    QFile script(home.filePath("bus"));
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ::chmod(QFile::encodeName(home.filePath("run")).constData(), 0700);
    m_intruder->giveAway(home.path());

    QProcessEnvironment env = m_sandbox->environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("USER"), m_intruder->name());
    env.insert(QStringLiteral("LOGNAME"), m_intruder->name());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(".local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(".config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(".cache"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath("share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("run"));
    env.insert(QStringLiteral("TMPDIR"), home.filePath("tmp"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unixexec:path=") + home.filePath("bus"));
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

bool TestCrandelUsers::showRootsWindow(QProcess &window, XvfbDisplay &display, const QString &setup,
                                       const QStringList &arguments, const QProcessEnvironment &environment,
                                       const std::function<bool()> &wrong)
{
    window.setProcessEnvironment(environment);
    m_roots->start(window, setup, arguments);
    if (!window.waitForStarted(TestWaits::programShown))
        return false;
    const QStringList search = {"search", "--all", "--onlyvisible", "--pid", QString::number(window.processId())};
    QDeadlineTimer deadline(TestWaits::programShown);
    while (!deadline.hasExpired() && !(wrong && wrong())) {
        if (display.xdotool(search))
            return true;
        if (window.waitForFinished(100))
            return false;
    }
    return false;
}

QString TestCrandelUsers::rootsSetupLog() const
{
    QFile log(m_sandbox->userData() + "/setup/RaVadurSetup.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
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
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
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
// theirs either, and shows its window on the display from Qt's own plug-ins.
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
        m_roots->start(process, stickysSetup, road);
        QVERIFY(process.waitForFinished(TestWaits::programShown));
        const QByteArray said = process.readAllStandardError();
        QVERIFY2(ranAnywhere().isEmpty(), qPrintable(road.join(' ') + ": " + ranAnywhere().join(", ")));
        QCOMPARE(process.exitCode(), 1);
        const QByteArray refusal = stickysSetup.toUtf8() + " does not run as root: every user may change " + sticky.toUtf8();
        QVERIFY2(said.contains(refusal), said.constData());
        QVERIFY(said.contains("run the package's /opt/RaVadur/Crandel"));
    }
    QVERIFY(QFileInfo::exists(QDir(installation).filePath("Marlot")));

    XvfbDisplay display;
    if (!display.isRunning() || !XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("the window shows on a private X server, which xdotool looks at");
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    handed.insert("DISPLAY", display.displayName());
    QProcess window;
    QVERIFY2(showRootsWindow(window, display, QDir(package).filePath("Crandel"),
                             {"-platformpluginpath", QDir(theirs).filePath("platforms")}, handed),
             window.readAllStandardError().constData());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(window.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString qtsPlatform = QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms/libqxcb.so";
    QVERIFY2(maps.readAll().contains(QFile::encodeName(qtsPlatform)), qPrintable(qtsPlatform));
    QVERIFY2(ranAnywhere().isEmpty(), qPrintable(ranAnywhere().join(", ")));
    window.kill();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
}

// Root's window started with the second user's session (`sudo -E`), whose
// bus address runs a script of the user's, and then names a socket in the
// user's folder: the script never runs, the socket is never reached, and
// nothing of the user's is opened or changed.
void TestCrandelUsers::rootsWindowReachesNoBusTheCallerNames()
{
    XvfbDisplay display;
    if (!display.isRunning() || !XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("the window shows on a private X server, which xdotool looks at");
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    QProcessEnvironment session = usersSessionForRoot(display.displayName());
    const QString home = m_intruder->home();
    const QString ran = QDir(home).filePath("bus.ran");
    QLocalServer bus;
    QVERIFY(bus.listen(QDir(home).filePath("run/bus")));
    QVERIFY(m_intruder->giveAway(QDir(home).filePath("run/bus")));
    const QStringList addresses = {session.value("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + bus.fullServerName()};

    for (const QString &address : addresses) {
        session.insert("DBUS_SESSION_BUS_ADDRESS", address);
        const QMap<QString, QString> before = crandelUsersTreeState(home);
        CrandelUsersTreeWatch watch(home);
        QVERIFY(watch.isValid());
        QProcess window;
        const auto reached = [&] { return QFileInfo::exists(ran) || bus.waitForNewConnection(0); };
        const bool shown = showRootsWindow(window, display, QDir(package).filePath("Crandel"),
                                           {"--uninstall", "--insPath=" + userInstallation(*m_owner)}, session, reached);
        QVERIFY2(!QFileInfo::exists(ran), qPrintable(address));
        QVERIFY2(!bus.hasPendingConnections(), qPrintable(address));
        QVERIFY2(shown, qPrintable(address + ": " + window.readAllStandardError()));
        window.kill();
        QVERIFY(window.waitForFinished(TestWaits::programShown));
        QVERIFY(!reached());
        QCOMPARE(watch.events(), QStringList());
        QCOMPARE(crandelUsersTreeState(home), before);
    }
}

// Root's window started with a platform the caller named that would serve it
// to the network: it shows on the display from Qt's own X platform, and
// nothing listens on the port.
void TestCrandelUsers::rootsWindowTakesTheDisplaysPlatform()
{
    XvfbDisplay display;
    if (!display.isRunning() || !XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("the window shows on a private X server, which xdotool looks at");
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::Any));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcessEnvironment session = usersSessionForRoot(display.displayName());
    session.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:port=%1").arg(port));

    QProcess window;
    const bool shown = showRootsWindow(window, display, QDir(package).filePath("Crandel"),
                                       {"--uninstall", "--insPath=" + userInstallation(*m_owner)}, session,
                                       [port] { return crandelUsersPortListens(port); });
    QVERIFY2(!crandelUsersPortListens(port), qPrintable(QString::number(port)));
    QVERIFY2(shown, window.readAllStandardError().constData());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(window.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains(QFile::encodeName(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms/libqxcb.so")));
    QVERIFY(!mapped.contains("/platforms/libqvnc.so"));
    window.kill();
    QVERIFY(window.waitForFinished(TestWaits::programShown));

    // Without a display there is no window to show, whatever platform the caller names.
    session.remove("DISPLAY");
    QProcess without;
    without.setProcessEnvironment(session);
    m_roots->start(without, QDir(package).filePath("Crandel"), {"--uninstall", "--insPath=" + userInstallation(*m_owner)});
    QVERIFY(without.waitForStarted(TestWaits::programShown));
    QTRY_VERIFY_WITH_TIMEOUT(crandelUsersPortListens(port) || without.state() == QProcess::NotRunning,
                             TestWaits::programShown);
    QVERIFY2(!crandelUsersPortListens(port), qPrintable(QString::number(port)));
    QCOMPARE(without.exitStatus(), QProcess::NormalExit);
    QCOMPARE(without.exitCode(), 1);
    QVERIFY(without.readAllStandardError().contains("no display to show the window on"));
}

// Root started with the second user's session makes, reads and changes
// nothing of that user's: asked for help, installing and removing without a
// window, and installing in its window. Root's menu entries go to the
// system's menu and its log to root's home.
void TestCrandelUsers::rootKeepsToItsOwnFolders()
{
    XvfbDisplay display;
    if (!display.isRunning() || !XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("the window shows on a private X server, which xdotool looks at");
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    const QString setup = QDir(package).filePath("Crandel");
    const QProcessEnvironment session = usersSessionForRoot(display.displayName());
    const QString home = m_intruder->home();
    const QMap<QString, QString> before = crandelUsersTreeState(home);
    CrandelUsersTreeWatch watch(home);
    QVERIFY(watch.isValid());

    QByteArray errors;
    QCOMPARE(crandelFrom(setup, {"--help"}, &errors, session), 0);
    const QString folder = QDir(m_sandbox->path()).filePath("opt/Silent");
    QCOMPARE(crandelFrom(setup, {"/S", "--insPath=" + folder}, &errors, session), 0);
    QVERIFY2(rootsSetupLog().contains(folder + ": done"), errors.constData());
    QCOMPARE(menuEntriesIn(m_sandbox->systemMenu()).size(), 2);
    QCOMPARE(crandelFrom(setup, {"/S", "/U:" + folder}, &errors, session), 0);
    QVERIFY2(rootsSetupLog().contains(folder + ": removed"), errors.constData());
    QVERIFY(menuEntriesIn(m_sandbox->systemMenu()).isEmpty());
    QCOMPARE(watch.events(), QStringList());

    const QString windowed = QDir(m_sandbox->path()).filePath("opt/Windowed");
    QProcess window;
    QVERIFY2(showRootsWindow(window, display, setup, {"--insPath=" + windowed}, session),
             window.readAllStandardError().constData());
    // The record goes in before the log's line, and both before the window shows how it went.
    const QString record = QDir(windowed).filePath("uninstall.ini");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record) || window.state() != QProcess::Running, TestWaits::batchDone);
    QTRY_VERIFY_WITH_TIMEOUT(rootsSetupLog().contains(windowed + ": done"), TestWaits::reply);
    window.kill();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QCOMPARE(watch.events(), QStringList());
    QCOMPARE(crandelUsersTreeState(home), before);
}

// A root-owned copy of the package whose library, and then whose folder, has
// an access control list that lets the other user write it: its group bits
// show the list's mask with group root. The other user rewrites the library
// in place (it stays root's); root's setup program refuses on every road,
// naming the list, and loads none of it.
void TestCrandelUsers::accessListLettingAnotherUserWriteIsRefused()
{
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    const QString setup = QDir(package).filePath("Crandel");
    const QString library = QDir(package).filePath("libCrandel.so");
    const QString who = m_intruder->name();
    const QString libraryList = "u::rw-,u:" + who + ":rw-,g::r--,m::rw-,o::r--";
    if (!setCrandelUsersAccessList(library, libraryList))
        QSKIP("the file system keeps no access control lists");
    QVERIFY(QFileInfo(library).permissions() & QFileDevice::WriteGroup);
    QCOMPARE(QFileInfo(library).groupId(), 0u);

    const QString planted = QDir(m_sandbox->path()).filePath("planted.so");
    QVERIFY(QFile::copy(QDir(QStringLiteral(TEST_PLUGINS_DIR)).filePath("planted/libplantedcode.so"), planted));
    QProcess rewrite;
    rewrite.start(m_intruder->runAs().first(),
                  m_intruder->runAs().mid(1) + QStringList{"sh", "-c", "cat \"$1\" > \"$2\"", "sh", planted, library});
    QVERIFY(rewrite.waitForFinished(TestWaits::programShown));
    QVERIFY2(rewrite.exitCode() == 0, rewrite.readAllStandardError().constData());
    QCOMPARE(QFileInfo(library).ownerId(), 0u);
    QCOMPARE(QFileInfo(library).size(), QFileInfo(planted).size());

    const QStringList installation = {"/S", "/U:" + userInstallation(*m_owner)};
    QByteArray errors;
    for (const QStringList &road : {QStringList{"--help"}, installation}) {
        QCOMPARE(crandelFrom(setup, road, &errors), 1);
        const QString refusal = setup + " does not run as root: the access control list of " + library + " ("
            + libraryList + ") lets the user " + who + " change it";
        QVERIFY2(errors.contains(refusal.toUtf8()), errors.constData());
        QVERIFY2(!QFileInfo::exists(library + ".ran"), errors.constData());
    }

    // Root's library back, the list now on the folder.
    QVERIFY(QFile::remove(library));
    QVERIFY(QFile::copy(QDir(QFileInfo(m_setup).path()).filePath("libCrandel.so"), library));
    const QString folderList = "u::rwx,u:" + who + ":rwx,g::r-x,m::rwx,o::r-x";
    QVERIFY(setCrandelUsersAccessList(package, folderList));
    for (const QStringList &road : {QStringList{"--help"}, installation}) {
        QCOMPARE(crandelFrom(setup, road, &errors), 1);
        const QString refusal = setup + " does not run as root: the access control list of " + package + " ("
            + folderList + ") lets the user " + who + " change it";
        QVERIFY2(errors.contains(refusal.toUtf8()), errors.constData());
    }
}

// A plug-in in a folder of the program's own that Qt would search, were the
// program's folder among its library paths: root's window takes none, and
// every plug-in it maps lies in Qt's installation.
void TestCrandelUsers::rootsToolkitTakesPluginsFromQtAlone()
{
    XvfbDisplay display;
    if (!display.isRunning() || !XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("the window shows on a private X server, which xdotool looks at");
    const QString package = packageCopy();
    QVERIFY(!package.isEmpty());
    const QString theme = QDir(package).filePath("platformthemes/libplanted.so");
    QVERIFY(QDir().mkpath(QFileInfo(theme).path()));
    QVERIFY(QFile::copy(QDir(QStringLiteral(TEST_PLUGINS_DIR)).filePath("planted/libplantedtheme.so"), theme));
    QProcessEnvironment environment = m_sandbox->environment();
    environment.insert("DISPLAY", display.displayName());

    QProcess window;
    QVERIFY2(showRootsWindow(window, display, QDir(package).filePath("Crandel"),
                             {"--uninstall", "--insPath=" + userInstallation(*m_owner)}, environment,
                             [&] { return QFileInfo::exists(theme + ".ran"); }),
             window.readAllStandardError().constData());
    QVERIFY(!QFileInfo::exists(theme + ".ran"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(window.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    // Qt's plug-ins mapped, none from a folder of the program's.
    const QString qts = QLibraryInfo::location(QLibraryInfo::PluginsPath) + '/';
    int plugins = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QFile::decodeName(line.mid(slash));
        QVERIFY2(!path.startsWith(package + '/') || !path.mid(package.size() + 1).contains('/'), qPrintable(path));
        plugins += path.startsWith(qts) ? 1 : 0;
    }
    QVERIFY(plugins > 0);
    window.kill();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
}

QTEST_GUILESS_MAIN(TestCrandelUsers)
#include "tst_crandelusers.moc"
