/*
 * Starts a program in a forked child from data prepared beforehand. The constructor resolves the
 * program and builds the argument and environment arrays in the parent. After the fork the child
 * calls runInChild(), which either becomes the program or sends an errno through the pipe, and the
 * parent learns the outcome from awaitExec().
 */
#include "platform/ChildExec.h"

#include "platform/ChildEnvironment.h"
#include "platform/DescriptorLimit.h"
#include "platform/FileCreationMask.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>

#include <unistd.h>

ChildExec::ChildExec(const QStringList &arguments, const QString &workingFolder)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return;
    const QString &program = arguments.first();
    // Looked up here: the child may not allocate, which a search of PATH does.
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return;
    m_program = QFile::encodeName(found);
    if (!workingFolder.isEmpty())
        m_folder = QFile::encodeName(workingFolder);
    m_arguments.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        m_arguments.push_back(QFile::encodeName(argument));
    // The pointers refer to buffers owned by m_arguments, so that vector must be complete before
    // this loop and stay unchanged afterwards.
    for (QByteArray &argument : m_arguments)
        m_argv.push_back(argument.data());
    m_argv.push_back(nullptr);
    m_environment = ChildEnvironment::entries();
    for (QByteArray &entry : m_environment)
        m_envp.push_back(entry.data());
    m_envp.push_back(nullptr);
}

void ChildExec::runInChild(int errorFd) const
{
    // The signal mask survives execve(), so signals blocked in the calling thread would stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal also stays ignored across execve(), unlike one with a handler.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGPIPE, &byDefault, nullptr);
    DescriptorLimit::restoreGivenInChild();
    FileCreationMask::restoreGivenInChild();

    int error = 0;
    // A relative program path containing a slash is resolved by execve() after this change, so it
    // counts from the working folder.
    if (!m_folder.isEmpty() && ::chdir(m_folder.constData()) != 0)
        error = errno;
    if (error == 0 && !m_argv.empty()) {
        ::execve(m_program.constData(), m_argv.data(), m_envp.data());
        error = errno;
    }
    // execve() returns only on failure. An object without a program arrives here with error still
    // 0 and reports ENOENT.
    failInChild(errorFd, error == 0 ? ENOENT : error);
}

void ChildExec::reportInChild(int errorFd, int error)
{
    while (::write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

void ChildExec::failInChild(int errorFd, int error)
{
    reportInChild(errorFd, error);
    ::_exit(127);
}

int ChildExec::awaitExec(int errorReadFd)
{
    int error = 0;
    ssize_t got;
    while ((got = ::read(errorReadFd, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == ssize_t(sizeof error) ? error : 0;
}
