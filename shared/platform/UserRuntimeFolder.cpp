#include "platform/UserRuntimeFolder.h"

#include "config/DevodGlobals.h"
#include "platform/RuntimeFolderRule.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace UserRuntimeFolder {

namespace {
using RuntimeFolderRule::Fault;

const std::string &runtimeProjectWord()
{
    static const std::string word(projectName);
    return word;
}

Fault runtimeFolderFault(const QString &folder, bool followLink)
{
    return RuntimeFolderRule::faultOf(QFile::encodeName(folder).toStdString(), followLink, runtimeProjectWord());
}

QString givenRuntimeFolder()
{
    const QString value = QFile::decodeName(QByteArray::fromStdString(RuntimeFolderRule::given()));
    return runtimeFolderFault(value, true) == Fault::None ? value : QString();
}

QString modeText(mode_t mode)
{
    // The mask drops the file type bits, and 3 is only a minimum width: 040755 gives "0755", 01777
    // gives "01777".
    return QStringLiteral("0%1").arg(uint(mode & 07777), 3, 8, QLatin1Char('0'));
}

QString tooLongForSocketsText(const QString &folder)
{
    // Counts the encoded bytes, since a socket address is limited in bytes: a letter outside ASCII
    // may take more than one.
    return QStringLiteral("is too long for the programs' sockets (%1 bytes, at most %2)")
        .arg(QFile::encodeName(folder).size())
        .arg(maxPathLength());
}

QString decodedRuntimePath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString madeRuntimeStandIn()
{
    const QString standIn = decodedRuntimePath(RuntimeFolderRule::makeStandIn(runtimeProjectWord()).path);
    // Making it is not taken as proof: the result must pass the fault check too, and an empty path
    // stands for every failure.
    return !standIn.isEmpty() && runtimeFolderFault(standIn, false) == Fault::None ? standIn : QString();
}

// Why a cache folder was passed over for the stand-in.
QString passedOverText(const RuntimeFolderRule::StandIn::PassedOver &place)
{
    const QString folder = decodedRuntimePath(place.folder);
    QString why;
    switch (place.fault) {
    case Fault::Link:
        why = QStringLiteral("%1 is a link").arg(folder);
        break;
    case Fault::NotAFolder:
        why = QStringLiteral("%1 is not a folder").arg(folder);
        break;
    case Fault::NotTheUsers:
        why = QStringLiteral("%1 belongs to user %2").arg(folder, QString::number(place.owner));
        break;
    case Fault::OpenToOthers:
        why = QStringLiteral("others may write %1 (mode %2)").arg(folder, modeText(place.mode));
        break;
    // These faults have no wording of their own here, so the errno kept with the place tells a
    // missing folder from one that cannot be entered.
    case Fault::Missing:
    case Fault::Relative:
    case Fault::TooLong:
    case Fault::None:
        why = place.error == ENOENT ? QStringLiteral("%1 is missing").arg(folder)
                                    : QStringLiteral("%1 cannot be entered (%2)")
                                          .arg(folder, QString::fromLocal8Bit(std::strerror(place.error)));
        break;
    }
    return QStringLiteral("%1 is passed over (%2)").arg(decodedRuntimePath(place.standIn), why);
}
} // namespace

// Follows links, unlike makePrivateFolder(), and changes nothing. Only group and other bits count:
// 0750 & 077 leaves 050 and fails, while 0500 passes.
bool isPrivateFolder(const QString &folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // An existing entry is no failure yet; the checks below decide whether it can be used. A
    // missing parent is one, as mkdir makes a single level.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat: a link planted there must not redirect us.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Reached only for the user's own folder. One left at 0755 is narrowed to 0700, and a umask
    // that took owner bits from the new folder is made up for.
    return (st.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

// Names the choice without the fault check, so path() may still refuse this folder.
QString standInPath()
{
    return decodedRuntimePath(RuntimeFolderRule::chooseStandIn(runtimeProjectWord()).path);
}

int maxPathLength()
{
    return int(RuntimeFolderRule::maxFolderLength(runtimeProjectWord()));
}

QString path()
{
    const QString given = givenRuntimeFolder();
    return given.isEmpty() ? madeRuntimeStandIn() : given;
}

bool provide()
{
    if (!givenRuntimeFolder().isEmpty())
        return true;
    const QString standIn = madeRuntimeStandIn();
    // Changes the environment of the whole process, so it belongs before other threads that may
    // read it.
    return !standIn.isEmpty() && qputenv("XDG_RUNTIME_DIR", QFile::encodeName(standIn));
}

bool provideOrSay(const char *program)
{
    if (provide())
        return true;
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(problem()));
    return false;
}

QString problem()
{
    if (!path().isEmpty())
        return QString();
    const QString given = QFile::decodeName(QByteArray::fromStdString(RuntimeFolderRule::given()));
    QString why;
    if (given.isEmpty())
        why = QStringLiteral("XDG_RUNTIME_DIR is not set");
    else if (runtimeFolderFault(given, true) == Fault::TooLong)
        why = QStringLiteral("XDG_RUNTIME_DIR (%1) %2").arg(given, tooLongForSocketsText(given));
    else
        why = QStringLiteral("XDG_RUNTIME_DIR (%1) is not a private folder of this user").arg(given);
    // The passed-over places join the reason whether or not another one was chosen in the end.
    const RuntimeFolderRule::StandIn chosen = RuntimeFolderRule::chooseStandIn(runtimeProjectWord());
    for (const RuntimeFolderRule::StandIn::PassedOver &place : chosen.passedOver)
        why += QStringLiteral(", ") + passedOverText(place);
    const QString standIn = decodedRuntimePath(chosen.path);
    if (standIn.isEmpty() && chosen.passedOver.empty())
        return QStringLiteral("no private runtime folder: %1, and there is no home folder for a stand-in").arg(why);
    if (standIn.isEmpty())
        return QStringLiteral("no private runtime folder: %1, and there is no other place for a stand-in").arg(why);
    struct stat st {};
    // errno is saved at once, because the calls that follow may overwrite it before the last case
    // words it. lstat matches the check below, which does not follow links either.
    const int looked = ::lstat(QFile::encodeName(standIn).constData(), &st) == 0 ? 0 : errno;
    QString what;
    switch (runtimeFolderFault(standIn, false)) {
    case Fault::TooLong:
        what = tooLongForSocketsText(standIn);
        break;
    case Fault::Link:
        what = QStringLiteral("is a link");
        break;
    case Fault::NotAFolder:
        what = QStringLiteral("is not a folder");
        break;
    case Fault::NotTheUsers:
        what = QStringLiteral("belongs to user %1 (mode %2)").arg(st.st_uid).arg(modeText(st.st_mode));
        break;
    case Fault::OpenToOthers:
        what = QStringLiteral("cannot be made private (mode %1)").arg(modeText(st.st_mode));
        break;
    case Fault::Missing:
    case Fault::Relative:
    case Fault::None:
        what = QStringLiteral("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(looked)));
        break;
    }
    return QStringLiteral("no private runtime folder: %1, and %2 %3").arg(why, standIn, what);
}

} // namespace UserRuntimeFolder
