/*
 * Runs a program as root in a mount namespace of its own, with the test's folders bind-mounted
 * over root's home and /usr/local/share. The constructor checks the conditions one by one and
 * keeps the first failure in m_problem. start() passes the folders and the program to a small
 * shell script, and run() adds the waiting and the exit code. The mounts are seen just by the
 * started program and its children.
 */
#include "RootsOwnFolders.h"

#include "TestWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {
// The folder where root's menu entries go, as the system's first data folder.
const char *const kSystemData = "/usr/local/share";

// The bind mounts, then the program in place of the shell: its process id
// stays the one the test started.
const char *const kRootsFoldersScript = "set -e\n"
                                        "mount --bind \"$1\" \"$2\"\n"
                                        "mount --bind \"$3\" \"$4\"\n"
                                        "if [ -n \"$5\" ]; then mount --bind \"$5\" \"$2/.local/share\"; fi\n"
                                        "shift 5\n"
                                        "exec \"$@\"\n";

QString mountNamespaceProblem()
{
    // Probed once in a process; later calls return the same answer.
    static const QString problem = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty())
            return QStringLiteral("unshare and mount make root's folders the test's");
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        // Tries a real namespace with a program that does nothing, because even root can be
        // refused one, as in a container with reduced rights.
        probe.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"});
        if (!probe.waitForFinished(TestWaits::programShown) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            return QStringLiteral("this machine makes no mount namespace: ") + QString::fromLocal8Bit(probe.readAll());
        return QString();
    }();
    return problem;
}
} // namespace

RootsOwnFolders::RootsOwnFolders(const QString &home, const QString &systemData, const QString &data)
    : m_home(home)
    , m_systemData(systemData)
    , m_data(data)
{
    if (::geteuid() != 0) {
        m_problem = QStringLiteral("only root has root's folders");
        return;
    }
    // Taken from the user database, not from HOME, which may name another folder.
    if (const struct passwd *root = ::getpwuid(0))
        m_rootsHome = QFile::decodeName(root->pw_dir);
    // A bind mount needs a target that exists.
    if (m_rootsHome.isEmpty() || !QFileInfo(m_rootsHome).isDir() || !QFileInfo(QLatin1String(kSystemData)).isDir()) {
        m_problem = QStringLiteral("root's home or %1 is missing").arg(QLatin1String(kSystemData));
        return;
    }
    // Where the mounts go, made before any look at the folders.
    if (!QDir().mkpath(m_systemData) || (!m_data.isEmpty() && (!QDir().mkpath(m_data)
                                                               || !QDir().mkpath(QDir(m_home).filePath(".local/share"))))) {
        m_problem = QStringLiteral("root's folders cannot be made");
        return;
    }
    // Comes last, so that the simpler checks fail without a process being started.
    m_problem = mountNamespaceProblem();
}

void RootsOwnFolders::start(QProcess &process, const QString &program, const QStringList &arguments) const
{
    // The second "sh" becomes $0, so the five folders are $1 to $5, and after the shift "$@" is
    // the program with its arguments. An empty m_data still takes its place as $5, and the script
    // then skips that mount. Otherwise it lands on .local/share inside the home mounted just
    // before, which is why the constructor creates that folder in m_home.
    process.start(QStringLiteral("unshare"), QStringList{"--mount", "--propagation", "private", "--", "sh", "-c",
                                                         QLatin1String(kRootsFoldersScript), "sh", m_home, m_rootsHome,
                                                         m_systemData, QLatin1String(kSystemData), m_data, program}
                                                 + arguments);
}

int RootsOwnFolders::run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                         QByteArray *errors, int waitMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment);
    start(process, program, arguments);
    // A negative waitMs selects the default limit.
    const bool ended = process.waitForFinished(waitMs < 0 ? TestWaits::programShown : waitMs);
    if (!ended) {
        // Reaches the program itself, since unshare and the shell each replace themselves by the
        // next program under the same process id.
        process.kill();
        process.waitForFinished(TestWaits::programShown);
    }
    if (errors)
        *errors = process.readAllStandardError();
    // A program that exits with 3 gives 3; one that timed out, crashed or never started gives -1.
    // Under set -e a failed mount ends the script, so its exit code can come back here as well.
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
