#include "install/Installer.h"

#include "config/ConfigKeys.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "platform/DesktopEntries.h"
#include "removal/FolderDescriptor.h"
#include "ui/SetupTexts.h"
#include "util/FileDigest.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

#include <sys/stat.h>

namespace {
constexpr qint64 kMiB = 1024 * 1024;

QString sourceOf(const QString &sourceFolder, const InstallLayout::PayloadFile &file)
{
    const QString name = QLatin1String(file.name);
    const QString path = QDir(sourceFolder).filePath(name);
    const QFileInfo info(path);
    // A link, of the file or of a folder on its way, could bring in any file of the machine.
    if (InstallPathCheck::reachedWithoutLinks(sourceFolder, name) && info.isFile() && !info.isSymLink())
        return path;
    if (!file.resource)
        return QString();
    QString resource = QLatin1String(file.resource);
    // The desktop scales an icon down, never up well.
    if (resource.endsWith(QLatin1String(".png")))
        resource.replace(QStringLiteral(":/"), QStringLiteral(":/Default_3x/"));
    return QFile::exists(resource) ? resource : QString();
}

// The folders on the way to root/relative, made where missing; a link in
// the way is replaced by a folder, never followed.
bool makeFoldersWithoutLinks(const QString &root, const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QFileInfo folder(path);
        if (folder.isSymLink() && !QFile::remove(path))
            return false;
        if (!QDir().mkdir(path) && !(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()))
            return false;
    }
    return InstallPathCheck::reachedWithoutLinks(root, relative);
}

// Whole or not at all: a reinstall over a running program never leaves half a file.
bool copyFile(const QString &from, const QString &root, const QString &relative, bool executable)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!makeFoldersWithoutLinks(root, relative))
        return false;
    const QString to = QDir(root).filePath(relative);
    // A link in the way is replaced, never written through.
    if (QFileInfo(to).isSymLink() && !QFile::remove(to))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kMiB);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (executable)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    out.setPermissions(permissions);
    return out.commit();
}
// A folder this installation made, emptied through the held descriptor,
// then taken from its parent while empty.
void removeMadeFolder(const FolderDescriptor &held, const QString &folder)
{
    const QString at = held.accessPath();
    for (const QString &name : QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        removeDirectory(QDir(at).filePath(name));
    const FolderDescriptor above = FolderDescriptor::openPath(QFileInfo(folder).path());
    if (above.isValid())
        above.removeFolder(QFileInfo(folder).fileName());
}

// The SHA-256 of every payload file in the folder, reached without links.
QMap<QString, QString> installedDigests(const QString &folder)
{
    QMap<QString, QString> digests;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        const QFileInfo info(QDir(folder).filePath(name));
        if (!InstallPathCheck::reachedWithoutLinks(folder, name) || !info.isFile() || info.isSymLink())
            continue;
        const QString digest = fileSha256(info.absoluteFilePath());
        if (!digest.isEmpty())
            digests.insert(name, digest);
    }
    return digests;
}
} // namespace

Installer::Installer(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

bool Installer::isValidWord(const QString &text)
{
    static const QRegularExpression word(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,64}")));
    return word.match(text).hasMatch();
}

SetupResult Installer::run()
{
    const QString source = QDir::cleanPath(m_settings.sourceFolder);
    qint64 bytes = 0;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString from = sourceOf(source, file);
        if (from.isEmpty() && file.required)
            return SetupResult::failure(SetupError::SourceIncomplete, QLatin1String(file.name));
        if (!from.isEmpty())
            bytes += QFileInfo(from).size();
    }
    for (const QString &value : {m_settings.channel, m_settings.androidVer, m_settings.gameId}) {
        if (!value.isEmpty() && !isValidWord(value))
            return SetupResult::failure(SetupError::BadOption, value);
    }

    emit progress(5, tr("Lb_SetupCheckingFolder"));
    const QString requested = QDir::cleanPath(m_settings.folder);
    const SetupResult place = InstallPathCheck::check(requested, bytes / kMiB + 1);
    if (!place.ok())
        return place;

    const InstallManifest earlier = InstallManifest::read(requested);
    // Made and held from here on, walked as the check walked it: whatever is
    // renamed or swapped for a link on the way later, every file lands in
    // this very folder.
    FolderDescriptor::Walk walk;
    const FolderDescriptor held = FolderDescriptor::makePath(requested, &walk);
    if (!held.isValid())
        return walk.refusedLink.isEmpty() ? SetupResult::failure(SetupError::PathNotWritable, requested)
                                          : SetupResult::failure(SetupError::PathIsLink, walk.refusedLink);
    const QString at = held.accessPath();
    const bool existed = walk.made == 0;

    InstallManifest manifest;
    manifest.folder = walk.path;
    manifest.createdFolder = earlier.isValid() ? earlier.createdFolder : !existed;
    manifest.createdParents = earlier.isValid() ? earlier.createdParents : std::max(0, walk.made - 1);
    manifest.desktopEntries = earlier.desktopEntries;
    manifest.dataFolders = earlier.dataFolders;
    // Recorded before they are written, so that a half-done installation is removed whole.
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload())
        manifest.files << QLatin1String(file.name);
    manifest.files << InstallLayout::settingFiles();
    manifest.files.removeDuplicates();
    const bool forEveryUser = m_settings.administrator;
    for (const QString &name : InstallLayout::dataFolders()) {
        if (!forEveryUser && !QFileInfo::exists(QDir(at).filePath(name)))
            manifest.dataFolders << name;
    }
    manifest.dataFolders.removeDuplicates();
    manifest.version = QCoreApplication::applicationVersion();
    const QString record = InstallManifest::path(manifest.folder);
    // Recorded first, so that a half-done installation can still be removed.
    if (!manifest.write(at))
        return SetupResult::failure(SetupError::WriteFailed, record);

    SetupResult result = copyPayload(source, manifest.folder, at);
    // What now lies there, as it lies there: a removal takes these files, and
    // the folder for this installation, only while they are unchanged.
    manifest.digests = installedDigests(at);
    if (!manifest.write(at))
        return SetupResult::failure(SetupError::WriteFailed, record);
    if (result.ok())
        result = writeSettings(at);
    // An installation for every user (a package's, or the superuser's) sends
    // each user's files to the user's own folders: it needs none of its own.
    if (result.ok())
        result = forEveryUser ? closeDataFolders(at) : makeDataFolders(at);
    // Named as the user knows the folder.
    if (result.detail.startsWith(at + QLatin1Char('/')))
        result.detail.replace(0, at.size(), manifest.folder);
    // A user's own installation holds their settings, logins and screenshots
    // beside the programs: nobody else has anything to do in it.
    if (result.ok() && !forEveryUser && ::chmod(QFile::encodeName(at).constData(), 0700) != 0)
        result = SetupResult::failure(SetupError::WriteFailed, manifest.folder);
    if (!result.ok()) {
        if (!existed)
            removeMadeFolder(held, manifest.folder);
        return result;
    }

    emit progress(90, tr("Lb_SetupCreatingShortcuts"));
    DesktopEntries *entries = DesktopEntries::instance();
    for (const QString &old : qAsConst(manifest.desktopEntries))
        entries->remove(old, manifest.folder);
    QStringList failed;
    manifest.desktopEntries = m_settings.createLinks ? writeDesktopEntries(manifest.folder, &failed) : QStringList();
    if (!manifest.write(at))
        return SetupResult::failure(SetupError::WriteFailed, record);
    if (!failed.isEmpty())
        return SetupResult::failure(SetupError::WriteFailed, failed.join(QStringLiteral(", ")));
    emit progress(100, tr("Lb_SetupFinished"));
    return {};
}

SetupResult Installer::copyPayload(const QString &source, const QString &folder, const QString &target)
{
    const bool inPlace = QFileInfo(source).canonicalFilePath() == folder;
    const QList<InstallLayout::PayloadFile> &files = InstallLayout::payload();
    for (int i = 0; i < files.size(); ++i) {
        const InstallLayout::PayloadFile &file = files.at(i);
        const QString name = QLatin1String(file.name);
        const QString to = QDir(target).filePath(name);
        // Installed again from its own folder: the files already there stay; only what is missing is written.
        if (inPlace && InstallPathCheck::reachedWithoutLinks(target, name) && QFileInfo(to).isFile()
            && !QFileInfo(to).isSymLink())
            continue;
        const QString from = sourceOf(source, file);
        if (from.isEmpty())
            continue;
        emit progress(10 + 70 * i / files.size(), withDetail(tr("Lb_SetupCopying"), name));
        if (!copyFile(from, target, name, file.executable))
            return SetupResult::failure(SetupError::CopyFailed, QDir(folder).filePath(name));
    }
    return {};
}

SetupResult Installer::writeSettings(const QString &folder)
{
    emit progress(82, tr("Lb_SetupWritingSettings"));
    if (!m_settings.channel.isEmpty()) {
        const QString path = QDir(folder).filePath(QStringLiteral("channel.ini"));
        if (QFileInfo(path).isSymLink())
            QFile::remove(path);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return SetupResult::failure(SetupError::WriteFailed, path);
        file.write(m_settings.channel.toLatin1() + '\n');
        if (!file.commit())
            return SetupResult::failure(SetupError::WriteFailed, path);
    }
    if (m_settings.androidVer.isEmpty() && m_settings.gameId.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("config.ini"));
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QSettings config(path, QSettings::IniFormat);
    auto put = [&config](const RodeConfigKey &key, const QString &value) {
        if (!value.isEmpty())
            config.setValue(QLatin1String(key.group) + QLatin1Char('/') + QLatin1String(key.key), value);
    };
    put(ConfigKeys::Preference::androidVer, m_settings.androidVer);
    put(ConfigKeys::Preference::gameId, m_settings.gameId);
    config.sync();
    if (config.status() != QSettings::NoError)
        return SetupResult::failure(SetupError::WriteFailed, path);
    return {};
}

SetupResult Installer::makeDataFolders(const QString &folder)
{
    for (const QString &name : InstallLayout::dataFolders()) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isSymLink() || !QDir().mkpath(path))
            return SetupResult::failure(SetupError::WriteFailed, path);
        if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
            return SetupResult::failure(SetupError::WriteFailed, path);
    }
    return {};
}

SetupResult Installer::closeDataFolders(const QString &folder)
{
    // An earlier installation let every user write these; nobody writes there now.
    for (const QString &name : InstallLayout::dataFolders()) {
        const QString path = QDir(folder).filePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
            continue;
        if (::chmod(native.constData(), st.st_mode & 0755) != 0)
            return SetupResult::failure(SetupError::WriteFailed, path);
    }
    return {};
}

QStringList Installer::writeDesktopEntries(const QString &folder, QStringList *failed)
{
    const QDir dir(folder);
    const QString product = InstallLayout::productName();
    DesktopEntries::Entry console;
    console.id = product;
    console.name = product;
    // The menu's name belongs to another installation: this one gets names
    // of its own, so neither replaces the other.
    QFile taken(QDir(DesktopEntries::instance()->folder(m_settings.administrator)).filePath(product + QStringLiteral(".desktop")));
    if (taken.size() < 65536 && taken.open(QIODevice::ReadOnly)) {
        const QString owner = DesktopEntries::ownerOf(QString::fromUtf8(taken.readAll()));
        if (!owner.isEmpty() && owner != folder) {
            console.id = product + QLatin1Char('-')
                + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
            console.name = QStringLiteral("%1 (%2)").arg(product, QDir::toNativeSeparators(folder));
        }
    }
    console.comment = tr("Lb_SetupConsoleComment");
    console.command = QStringList{dir.filePath(QStringLiteral("Marlot"))};
    console.icon = dir.filePath(InstallLayout::iconName());
    console.owner = folder;

    DesktopEntries::Entry removal = console;
    removal.id = console.id + QStringLiteral("-uninstall");
    removal.name = withDetail(tr("Lb_SetupUninstallEntry"), product);
    if (console.id != product)
        removal.name += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(folder));
    removal.comment.clear();
    removal.command = QStringList{dir.filePath(QStringLiteral("Crandel")), QStringLiteral("--uninstall")};

    const QList<DesktopEntries::Entry> entries{console, removal};
    QStringList written;
    for (const DesktopEntries::Entry &entry : qAsConst(entries)) {
        const QString path = DesktopEntries::instance()->write(entry, m_settings.administrator);
        if (path.isEmpty())
            failed->append(entry.id);
        else
            written.append(path);
    }
    return written;
}
