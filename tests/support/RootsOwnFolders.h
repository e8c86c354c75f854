#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Root's own folders, for the programs a test starts as root. Root's setup
// program takes its folders from root's account and the system, never from
// the environment it is started with; started through this, in a mount
// namespace of its own, it finds the test's folders in their place: root's
// home (the one root's account names), root's data folder in it
// ("<home>/.local/share") when one is given, and the system's first data
// folder (/usr/local/share, where root's menu entries go). Nothing of the
// machine's own is seen or changed. Only root has it, on a machine whose
// kernel lets it make mount namespaces (isAvailable()).
class RootsOwnFolders
{
public:
    // home: a folder of root's; so are the others, made when missing.
    RootsOwnFolders(const QString &home, const QString &systemData, const QString &data = QString());

    bool isAvailable() const { return m_problem.isEmpty(); }
    // Why not.
    QString problem() const { return m_problem; }

    // The home root's account names: the test's home folder, as root's programs see it.
    QString rootsHome() const { return m_rootsHome; }

    // Starts program as root in these folders: its own process id, its
    // arguments and the environment the process was given.
    void start(QProcess &process, const QString &program, const QStringList &arguments) const;
    // Runs program so until it ends; its exit code, -1 when it did not end
    // within the wait or crashed. errors: its standard error.
    int run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
            QByteArray *errors = nullptr, int waitMs = -1) const;

private:
    QString m_home;
    QString m_systemData;
    QString m_data;
    QString m_rootsHome;
    QString m_problem;
};
