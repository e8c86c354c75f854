/*
 * Creates a system account with useradd, hands it a private home and deletes the account on
 * destruction. The constructor stops at the first failing step and leaves the reason in m_problem.
 * m_added records that the account exists and must be deleted, while m_made is set only when the
 * home is ready too. The other methods use the looked-up ids to run programs as the account, shape
 * their environment and hand files over. Changing accounts and owners needs root.
 */
#include "TestUserAccount.h"

#include "TestWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
// useradd and userdel take the password files' lock in turns with any other
// program that changes accounts: one that finds it taken is run again.
QString runAccountTool(const QString &program, const QStringList &arguments)
{
    // Started once for all attempts, so it limits the retrying as a whole, while each single run
    // has its own wait of the same length.
    QElapsedTimer timer;
    timer.start();
    QString output;
    for (;;) {
        QProcess tool;
        // Error text arrives on standard error; merging the channels lets readAll() below return
        // it for the lock check and the message.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        if (!tool.waitForFinished(TestWaits::reply))
            return program + QStringLiteral(" did not end");
        if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
            return QString();
        output = QString::fromLocal8Bit(tool.readAll()).trimmed();
        if (!output.contains(QLatin1String("lock")) || timer.elapsed() > TestWaits::reply)
            return program + QStringLiteral(": ") + output;
        QTest::qWait(100);
    }
}
} // namespace

// With process id 1234 and letter 'a' the account is wtsetup1234a. An account passed as
// primaryGroupOf must have been created with a group of its own, since its name is used as the
// group's name.
TestUserAccount::TestUserAccount(char letter, const QString &home, const TestUserAccount *primaryGroupOf)
    : m_name(QStringLiteral("wtsetup%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1Char(letter)))
    , m_home(QDir::cleanPath(home))
{
    const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"), {"/usr/sbin", "/sbin"});
    if (::geteuid() != 0 || useradd.isEmpty()) {
        m_problem = QStringLiteral("making accounts needs root and useradd");
        return;
    }
    if (!QDir().mkpath(m_home)) {
        m_problem = QStringLiteral("no home folder at ") + m_home;
        return;
    }
    QStringList group{QStringLiteral("--user-group")};
    if (primaryGroupOf)
        group = QStringList{QStringLiteral("--no-user-group"), QStringLiteral("--gid"), primaryGroupOf->name()};
    m_problem = runAccountTool(useradd, QStringList{"--system", "--no-create-home", "--home-dir", m_home, "--shell",
                                                    "/usr/sbin/nologin"}
                                            + group + QStringList{m_name});
    if (!m_problem.isEmpty())
        return;
    // Set before the remaining steps, so that the destructor deletes the account even when the
    // lookup or the handover of the home fails.
    m_added = true;
    struct passwd entry {};
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    // A missing entry is not an error to getpwnam_r: it returns 0 and leaves found null, so both
    // are checked. The strings in entry point into buffer.
    if (::getpwnam_r(QFile::encodeName(m_name).constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        m_problem = QStringLiteral("the new account cannot be looked up");
        return;
    }
    m_uid = found->pw_uid;
    m_gid = found->pw_gid;
    // giveAway() refuses to work until m_uid is set, so this has to follow the lookup.
    if (!giveAway(m_home) || ::chmod(QFile::encodeName(m_home).constData(), 0700) != 0)
        m_problem = QStringLiteral("the home folder cannot be given to the account");
    else
        m_made = true;
}

TestUserAccount::~TestUserAccount()
{
    if (!m_added)
        return;
    const QString userdel = QStandardPaths::findExecutable(QStringLiteral("userdel"), {"/usr/sbin", "/sbin"});
    const QString problem = runAccountTool(userdel, {m_name});
    if (!problem.isEmpty())
        qWarning().noquote() << "the test account" << m_name << "stays:" << problem;
}

// --clear-groups drops the caller's supplementary groups, so root's memberships do not reach the
// program. Memberships added by joinGroupOf() are not taken up this way either.
QStringList TestUserAccount::runAs() const
{
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
            QStringLiteral("--clear-groups")};
}

QProcessEnvironment TestUserAccount::environment(const QProcessEnvironment &base) const
{
    QProcessEnvironment env = base;
    // Without these, programs fall back to defaults, which for the data, config and cache folders
    // lie under HOME, set below.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    const QString temp = QDir(m_home).filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    // The folder was just created by the calling process, so it must change owner before the
    // account can write to it.
    giveAway(temp);
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("USER"), m_name);
    env.insert(QStringLiteral("LOGNAME"), m_name);
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp);
    return env;
}

QString TestUserAccount::joinGroupOf(const TestUserAccount &other) const
{
    const QString usermod = QStandardPaths::findExecutable(QStringLiteral("usermod"), {"/usr/sbin", "/sbin"});
    if (!m_made || usermod.isEmpty())
        return QStringLiteral("no account, or no usermod");
    // --append keeps the account's other supplementary groups, which --groups alone would replace.
    return runAccountTool(usermod, {"--append", "--groups", other.name(), m_name});
}

bool TestUserAccount::giveAway(const QString &path) const
{
    // To lchown an id of -1 means "leave unchanged", so without this check the calls would succeed
    // and change nothing.
    if (m_uid == uid_t(-1))
        return false;
    QStringList paths{path};
    struct stat st {};
    // A link given is given itself, never what it points at; nor are links inside entered.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // Hidden brings in dot files, and System brings in sockets, pipes and dangling links,
        // which would otherwise keep their old owner.
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    for (const QString &each : qAsConst(paths)) {
        // Stops at the first failure; paths handled before it keep their new owner.
        if (::lchown(QFile::encodeName(each).constData(), m_uid, m_gid) != 0)
            return false;
    }
    return true;
}
