/*
 * Reads and writes the record that ties a folder to its installation. Reading walks to the folder,
 * opens the record through the held folder, limits its size and parses it by descriptor, then
 * accepts it only if the folder it names is the one the walk reached. Each failure on that way
 * returns a default manifest, whose empty folder makes isValid() false, so callers test that and
 * get no reason. Writing stores the same keys through QSettings, replacing the digests as a whole.
 */
#include "install/InstallManifest.h"

#include "install/InstallLayout.h"
#include "removal/FolderDescriptor.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString recordInstallGroup = QStringLiteral("install/");
// A group of its own: the keys above stay as every reader of the record knows them.
const QString digestGroup = QStringLiteral("digests");
// Far more than any record setup writes.
constexpr qint64 kMaxRecordBytes = 1024 * 1024;

// QSettings keeps what it read by the file's name, and takes a later file of
// the same name, size and time for it unread: each record is read through a
// descriptor number the last reads did not use.
int numberOfItsOwn(int fd)
{
    // The counter is shared by all threads, so two reads at once start from different numbers.
    // With a limit of 1024 the span is 1024 - 128 = 896 and the starting numbers run from 64 to
    // 959, which leaves at least 64 numbers to search above each. With a limit of 128 or less the
    // span is 1 and each search starts at 64.
    static std::atomic<unsigned> next{0};
    struct rlimit limit {};
    const rlim_t top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 1024) : 256;
    const int low = 64;
    const int span = top > rlim_t(low) * 2 ? int(top) - low * 2 : 1;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, low + int(next++ % unsigned(span)));
    // F_DUPFD fails when no number from the start upwards is free or allowed; any free number is
    // then better than no read.
    return copy >= 0 ? copy : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

InstallManifest manifestFromRecord(QSettings &settings, const QString &walkedPath, const QString &packageRoot)
{
    InstallManifest manifest;
    manifest.folder = settings.value(recordInstallGroup + QStringLiteral("folder")).toString();
    manifest.packaged = settings.value(recordInstallGroup + QStringLiteral("packaged"), false).toBool();
    // A root that does not exist resolves to an empty string, and "/" needs no prefix; both leave
    // the folder as recorded. With the root "/mnt/target", a packaged record naming "/opt/x"
    // becomes "/mnt/target/opt/x" before it is compared with the walked path.
    const QString root = packageRoot.isEmpty() ? QString() : QFileInfo(packageRoot).canonicalFilePath();
    if (root.size() > 1 && manifest.packaged && manifest.folder.startsWith(QLatin1Char('/')))
        manifest.folder = root + manifest.folder;
    // A record copied from another folder does not make this one an installation.
    if (walkedPath.isEmpty() || manifest.folder != walkedPath)
        return {};
    manifest.createdFolder = settings.value(recordInstallGroup + QStringLiteral("createdFolder"), false).toBool();
    // A value that is no number counts as 0, a negative one becomes 0 and 500 becomes 64, so a
    // damaged record cannot send a removal far up the tree.
    manifest.createdParents = qBound(0, settings.value(recordInstallGroup + QStringLiteral("createdParents"), 0).toInt(), 64);
    manifest.desktopEntries = settings.value(recordInstallGroup + QStringLiteral("desktopEntries")).toStringList();
    manifest.files = settings.value(recordInstallGroup + QStringLiteral("files")).toStringList();
    manifest.dataFolders = settings.value(recordInstallGroup + QStringLiteral("dataFolders")).toStringList();
    manifest.version = settings.value(recordInstallGroup + QStringLiteral("version")).toString();
    settings.beginGroup(digestGroup);
    for (const QString &name : settings.allKeys()) {
        const QString digest = settings.value(name).toString();
        // Names outside the payload and values that are no SHA-256 are dropped. Lower case matters
        // because isAsInstalled() compares the digests as text.
        if (InstallLayout::isPayloadName(name) && isSha256Hex(digest))
            manifest.digests.insert(name, digest.toLower());
    }
    settings.endGroup();
    return manifest;
}
} // namespace

QString InstallManifest::path(const QString &folder)
{
    return QDir(folder).filePath(InstallLayout::manifestName());
}

InstallManifest InstallManifest::read(const QString &folder, const QString &packageRoot)
{
    FolderDescriptor::Walk walk;
    const FolderDescriptor held = FolderDescriptor::openPath(folder, &walk);
    return held.isValid() ? read(held, walk.path, packageRoot) : InstallManifest();
}

InstallManifest InstallManifest::read(const FolderDescriptor &held, const QString &walkedPath, const QString &packageRoot)
{
    const int opened = held.openFile(InstallLayout::manifestName());
    if (opened < 0)
        return {};
    const int fd = numberOfItsOwn(opened);
    ::close(opened);
    struct stat st {};
    // The size is taken from the open descriptor before QSettings parses anything, so a huge file
    // is turned away unread.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size > kMaxRecordBytes) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    // The inner block ends the QSettings object before the descriptor is closed, since its file
    // name holds only while that number is open.
    InstallManifest manifest;
    {
        // The very file opened above, whatever lies at its path by now.
        QSettings settings(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat);
        manifest = manifestFromRecord(settings, walkedPath, packageRoot);
    }
    ::close(fd);
    return manifest;
}

bool InstallManifest::write(const QString &at) const
{
    // Only the place of the file depends on at; the folder key below keeps the real path, because
    // read() compares it with the walked one.
    QSettings settings(path(at.isEmpty() ? folder : at), QSettings::IniFormat);
    settings.setValue(recordInstallGroup + QStringLiteral("folder"), folder);
    settings.setValue(recordInstallGroup + QStringLiteral("createdFolder"), createdFolder);
    settings.setValue(recordInstallGroup + QStringLiteral("createdParents"), createdParents);
    settings.setValue(recordInstallGroup + QStringLiteral("packaged"), packaged);
    settings.setValue(recordInstallGroup + QStringLiteral("desktopEntries"), desktopEntries);
    settings.setValue(recordInstallGroup + QStringLiteral("files"), files);
    settings.setValue(recordInstallGroup + QStringLiteral("dataFolders"), dataFolders);
    settings.setValue(recordInstallGroup + QStringLiteral("version"), version);
    // Clears the old group first, or digests of files no longer recorded would stay beside the new
    // ones.
    settings.remove(digestGroup);
    settings.beginGroup(digestGroup);
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    // Writes now, so that status() reports a failed write to the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
