/*
 * Decides whether a path may become the installation folder. check() first has checkPlace() apply
 * the rules about the path and what lies there, then looks at writability and free space on the
 * deepest folder that exists. checkPlace() goes from cheap tests of the text to a walk of the real
 * path, then compares both the given and the walked path with the home and protected folders, and
 * last looks at the package owner and the contents. The first rule broken is the one returned.
 * reachedWithoutLinks() stands apart and serves single files below a folder.
 */
#include "install/InstallPathCheck.h"

#include "install/InstallManifest.h"
#include "install/InstallationCheck.h"
#include "install/PackageOwner.h"
#include "removal/FolderDescriptor.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace {
bool isInsideOrSame(const QString &folder, const QString &candidate)
{
    // The added "/" keeps "/optical" from counting as inside "/opt". "/" itself has to be a case
    // of its own, as adding a slash would give "//", which no clean path starts with.
    return candidate == folder || (folder == QLatin1String("/") ? true : candidate.startsWith(folder + QLatin1Char('/')));
}

// Setup installs over its own installation only: a record naming the folder
// is not enough (anyone may write one), its programs must be as installed,
// or, for a record from before the digests, nothing but an installation's
// names may lie there. Whatever else a folder holds would later be taken for
// the programs' own.
bool isEarlierInstallation(const QString &folder)
{
    const InstallManifest earlier = InstallManifest::read(folder);
    if (!earlier.isValid())
        return false;
    // The check by names runs whenever verify() fails, not only for old records. It also lets an
    // installation that was cut short be repeated: Installer writes its first record before there
    // are any digests.
    return InstallationCheck::verify(earlier).ok() || InstallationCheck::holdsOnlyInstallationNames(folder);
}

// The folder's entries by name, a folder's with a "/" after it.
QStringList entriesOf(const QString &folder)
{
    QStringList names;
    // Uses the same filters as the emptiness test in checkPlace(), so that whatever made the
    // folder count as not empty is also named to the user.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries)
        names << entry.fileName() + (entry.isDir() && !entry.isSymLink() ? QStringLiteral("/") : QString());
    return names;
}

bool hasControlCharacters(const QString &path)
{
    for (const QChar c : path) {
        // This category holds characters such as newline and tab; spaces and letters of any script
        // pass.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}
} // namespace

QStringList InstallPathCheck::protectedFolders(const QString &home)
{
    // checkPlace() refuses these folders and their parents, not what lies below them: "/opt" is
    // refused, "/opt/x" is not. A folder whose contents must be refused too would need another
    // rule.
    QStringList folders = {
        QStringLiteral("/bin"),           QStringLiteral("/boot"),          QStringLiteral("/dev"),
        QStringLiteral("/etc"),           QStringLiteral("/home"),          QStringLiteral("/lib"),
        QStringLiteral("/lib32"),         QStringLiteral("/lib64"),         QStringLiteral("/libx32"),
        QStringLiteral("/media"),         QStringLiteral("/mnt"),           QStringLiteral("/opt"),
        QStringLiteral("/proc"),          QStringLiteral("/root"),          QStringLiteral("/run"),
        QStringLiteral("/sbin"),          QStringLiteral("/srv"),           QStringLiteral("/sys"),
        QStringLiteral("/tmp"),           QStringLiteral("/usr"),           QStringLiteral("/var"),
        QStringLiteral("/usr/bin"),       QStringLiteral("/usr/games"),     QStringLiteral("/usr/include"),
        QStringLiteral("/usr/lib"),       QStringLiteral("/usr/lib32"),     QStringLiteral("/usr/lib64"),
        QStringLiteral("/usr/libexec"),   QStringLiteral("/usr/local"),     QStringLiteral("/usr/sbin"),
        QStringLiteral("/usr/share"),     QStringLiteral("/usr/src"),       QStringLiteral("/usr/local/bin"),
        QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/share"),
        QStringLiteral("/var/lib"),       QStringLiteral("/var/tmp"),       QDir::tempPath(),
    };
    if (!home.isEmpty()) {
        const QString h = QDir::cleanPath(home);
        folders << h << h + QStringLiteral("/.local") << h + QStringLiteral("/.local/share")
                << h + QStringLiteral("/.local/opt") << h + QStringLiteral("/.local/bin") << h + QStringLiteral("/.config")
                << h + QStringLiteral("/.cache");
        for (const char *name : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Public", "Templates", "Videos"})
            folders << h + QLatin1Char('/') + QLatin1String(name);
        // The fixed names above miss desktop folders that were renamed or translated, so the
        // configured ones are added. These belong to the account the process runs as, whatever
        // home was passed in.
        const QList<QStandardPaths::StandardLocation> desktop = {
            QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
            QStandardPaths::MusicLocation,   QStandardPaths::MoviesLocation,    QStandardPaths::PicturesLocation,
        };
        for (QStandardPaths::StandardLocation location : desktop) {
            const QString folder = QStandardPaths::writableLocation(location);
            if (!folder.isEmpty())
                folders << QDir::cleanPath(folder);
        }
    }
    folders.removeDuplicates();
    return folders;
}

QString InstallPathCheck::existingAncestor(const QString &path)
{
    QString folder = QDir::cleanPath(path);
    // For "/opt/a/b" with only "/opt" there, the result is "/opt". exists() follows links, so a
    // link to nothing counts as missing and the search goes on above it.
    while (!QFileInfo::exists(folder) && folder != QLatin1String("/"))
        folder = QFileInfo(folder).path();
    return folder;
}

QString InstallPathCheck::resolved(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString existing = existingAncestor(clean);
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    // The rest keeps its leading slash: if "/data" is a link to "/mnt/disk" and "a" does not
    // exist, "/data/a" gives "/mnt/disk" + "/a". When only "/" exists the rest has no slash, but
    // the canonical "/" supplies it.
    const QString rest = clean.mid(existing.size());
    return QDir::cleanPath(canonical + rest);
}

SetupResult InstallPathCheck::checkPlace(const QString &path, const QString &home, bool mustBeEmpty)
{
    if (path.trimmed().isEmpty() || !QDir::isAbsolutePath(path))
        return SetupResult::failure(SetupError::PathNotAbsolute, path);
    if (hasControlCharacters(path))
        return SetupResult::failure(SetupError::PathBadCharacters, path);
    const QString clean = QDir::cleanPath(path);
    // No link on the way but root's own: one the user made could send root's
    // setup anywhere, and a link anyone made names no folder of theirs.
    FolderDescriptor::Walk walk;
    // The descriptor is dropped at once, since the folder need not exist yet; only the walk's
    // refused link and real path are used. Installer walks again and holds the folder when it
    // makes it.
    FolderDescriptor::openPath(clean, &walk);
    if (!walk.refusedLink.isEmpty())
        return SetupResult::failure(SetupError::PathIsLink, walk.refusedLink);
    const QString real = walk.path;
    if (real.isEmpty())
        return SetupResult::failure(SetupError::PathNotFolder, clean);
    if (real == QLatin1String("/"))
        return SetupResult::failure(SetupError::PathRoot, clean);

    QStringList homes;
    // Both spellings of the home are kept, so a home that is itself reached through a link is
    // recognised by either.
    if (!home.isEmpty())
        homes << QDir::cleanPath(home) << resolved(home);
    for (const QString &h : qAsConst(homes)) {
        if (!h.isEmpty() && (real == h || clean == h))
            return SetupResult::failure(SetupError::PathHome, clean);
    }
    const QStringList folders = protectedFolders(home);
    for (const QString &folder : folders) {
        // A protected folder itself, or one of its parents.
        const QString realFolder = resolved(folder);
        // The candidate comes first here: the question is whether the protected folder lies in it.
        // "/usr" is refused because it holds "/usr/lib". The second test compares real paths,
        // which catches a protected folder that is a link to the candidate.
        if (isInsideOrSame(clean, folder) || (!realFolder.isEmpty() && isInsideOrSame(real, realFolder)))
            return SetupResult::failure(SetupError::PathSystem, clean);
    }

    // The package manager's folder is its own, whatever setup's record in it says.
    if (mustBeEmpty) {
        const QStringList packages = PackageOwner::packagesOwning(real);
        if (!packages.isEmpty())
            return SetupResult::failure(SetupError::PathPackaged, clean, packages);
    }
    const QFileInfo info(real);
    if (info.exists()) {
        if (!info.isDir())
            return SetupResult::failure(SetupError::PathNotFolder, clean);
        // Hidden and System make dot files, sockets and broken links count, so a folder that
        // merely looks empty is not taken.
        const bool empty = QDir(real).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // What stands in the way is named: the user moves it or picks another folder.
        if (mustBeEmpty && !empty && !isEarlierInstallation(real))
            return SetupResult::failure(SetupError::PathNotEmpty, clean, entriesOf(real));
    }
    return {};
}

SetupResult InstallPathCheck::check(const QString &path, qint64 neededMiB)
{
    const SetupResult place = checkPlace(path, QDir::homePath());
    if (!place.ok())
        return place;
    const QString clean = QDir::cleanPath(path);
    // The folder itself may not exist yet, so its nearest existing parent stands for it: for a new
    // "/opt/x" that is "/opt". In a reinstallation it is the folder itself.
    const QString existing = existingAncestor(resolved(clean));
    if (!isDirWritable(existing))
        return SetupResult::failure(SetupError::PathNotWritable, clean);
    if (getDiskFreeSpace(existing) < neededMiB)
        return SetupResult::failure(SetupError::PathNoSpace, clean);
    return {};
}

bool InstallPathCheck::reachedWithoutLinks(const QString &root, const QString &relative)
{
    if (root.isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // An empty part comes from a double, leading or trailing slash, as in "lang//x"; it is
        // refused along with "." and "..".
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    QString path = root;
    // Stops before the last part: for "lang/Cloud.qm" only root/lang is looked at, and for
    // "Marlot" nothing is. The root itself is not checked, so the caller must already trust how it
    // got there.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        struct stat st {};
        // Below a missing folder there can be no link, so ENOENT ends the search with true. Any
        // other error, such as a denied access, leaves the question open and counts as no.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}
