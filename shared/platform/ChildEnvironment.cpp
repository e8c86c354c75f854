/*
 * Builds the environment for child processes by replacing two variables with a private folder
 * below the user's runtime folder. processEnvironment() and entries() deliver the same settings in
 * two forms, both taken from ownEntries(). Without such a folder the inherited variables pass
 * through untouched.
 */
#include "platform/ChildEnvironment.h"

#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"

#include <QFile>

#include <unistd.h>

extern char **environ;

namespace ChildEnvironment {

namespace {
const char kTemp[] = "TMPDIR";
// Newer adb takes its server log's path from here before $TMPDIR: a value
// naming the shared folder would send the log there all the same.
const char kAdbLog[] = "ANDROID_ADB_LOG_PATH";

struct Entries
{
    QByteArray temp;
    QByteArray adbLog;
};

QString adbLogIn(const QString &folder)
{
    // For the effective user id 1000 the file is adb.1000.log.
    return folder + QStringLiteral("/adb.%1.log").arg(::geteuid());
}

Entries ownEntries()
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray native = QFile::encodeName(folder);
    return { native, native };
}
} // namespace

QString tempFolder()
{
    const QString runtime = UserLocalServer::runtimeFolder();
    if (runtime.isEmpty())
        return QString();
    const QString folder = runtime + QStringLiteral("/tmp");
    return UserRuntimeFolder::makePrivateFolder(folder) ? folder : QString();
}

QString adbLogPath()
{
    const QString folder = tempFolder();
    return folder.isEmpty() ? QString() : adbLogIn(folder);
}

QProcessEnvironment processEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const Entries own = ownEntries();
    // Both fields are filled together or not at all, so testing one is enough.
    if (own.temp.isEmpty())
        return environment;
    environment.insert(QString::fromLatin1(kTemp), QFile::decodeName(own.temp));
    environment.insert(QString::fromLatin1(kAdbLog), QFile::decodeName(own.adbLog));
    return environment;
}

std::vector<QByteArray> entries()
{
    const Entries own = ownEntries();
    std::vector<QByteArray> result;
    // environ itself can be null, for example after clearenv().
    for (char **entry = environ; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const QByteArray name = text.left(text.indexOf('='));
        // The inherited values are dropped because ours are appended below; with duplicates it
        // would depend on the child which one counts. Whole names are compared, so a variable such
        // as TMPDIR2 is kept.
        if (!own.temp.isEmpty() && (name == kTemp || name == kAdbLog))
            continue;
        result.push_back(text);
    }
    if (!own.temp.isEmpty()) {
        result.push_back(QByteArray(kTemp) + '=' + own.temp);
        result.push_back(QByteArray(kAdbLog) + '=' + own.adbLog);
    }
    return result;
}

} // namespace ChildEnvironment
