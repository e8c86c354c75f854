/*
 * Deletes the menu entry files an installation's record lists, by one of two routes chosen by
 * whose installation it is. For the running user's own, the entry is checked by path and removed
 * through DesktopEntries. For another user's, it is reached through an opened descriptor of the
 * menu folder the constructor worked out. Both routes delete only a file whose content names this
 * installation; refusals go to the FolderRemoval with a reason, while a missing entry is passed
 * over.
 */
#include "removal/MenuEntryRemoval.h"

#include "platform/DesktopEntries.h"
#include "removal/FolderDescriptor.h"
#include "removal/FolderRemoval.h"
#include "removal/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {
// An entry file is small; anything larger is not one of ours.
constexpr qint64 kMaxMenuEntryBytes = 64 * 1024;

// In one of the menus the running user's setup writes into.
bool isOwnMenuEntry(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    DesktopEntries *entries = DesktopEntries::instance();
    return folder == QDir::cleanPath(entries->folder(false)) || folder == QDir::cleanPath(entries->folder(true));
}

// The installation an entry file was written for; empty for any other file.
QString menuEntryOwner(QFile *file)
{
    // The empty result matches no installation folder, so the callers keep an oversized file as
    // another's entry.
    if (file->size() > kMaxMenuEntryBytes)
        return QString();
    return DesktopEntries::ownerOf(QString::fromUtf8(file->read(kMaxMenuEntryBytes)));
}
} // namespace

MenuEntryRemoval::MenuEntryRemoval(const QString &folder, uid_t owner)
    : m_folder(folder)
    , m_owner(owner)
{
    UserAccount account;
    // Without an absolute home m_ownersMenu stays empty, and removeOwnersEntry() then keeps each
    // entry as OtherMenu.
    if (owner != ::geteuid() && lookUpUserAccount(owner, &account) && QDir::isAbsolutePath(account.home))
        m_ownersMenu = QDir::cleanPath(account.home + QStringLiteral("/.local/share/applications"));
}

void MenuEntryRemoval::remove(const QStringList &entries, FolderRemoval *removal) const
{
    for (const QString &entry : entries) {
        if (!QDir::isAbsolutePath(entry) || !entry.endsWith(QLatin1String(".desktop")))
            continue;
        // The path is cleaned for this route because its folder is compared as text with the
        // cleaned m_ownersMenu; a doubled slash would make them differ.
        if (m_owner != ::geteuid())
            removeOwnersEntry(QDir::cleanPath(entry), removal);
        else if (isOwnMenuEntry(entry))
            removeOwnEntry(entry, removal);
    }
}

void MenuEntryRemoval::removeOwnEntry(const QString &entry, FolderRemoval *removal) const
{
    const QFileInfo info(entry);
    // A link there, or another's entry under this one's name, is kept and named.
    if (info.isSymLink()) {
        removal->keep(entry, KeptReason::Link);
        return;
    }
    // Must follow the link test: exists() follows links, so a dangling one would pass for a
    // missing entry.
    if (!info.exists())
        return;
    QFile file(entry);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly) || menuEntryOwner(&file) != m_folder) {
        removal->keep(entry, KeptReason::OthersEntry);
        return;
    }
    file.close();
    if (!DesktopEntries::instance()->remove(entry, m_folder))
        removal->keep(entry, KeptReason::Failed);
}

void MenuEntryRemoval::removeOwnersEntry(const QString &entry, FolderRemoval *removal) const
{
    const QFileInfo path(entry);
    // The user's own removal knows where the user's menu is; root knows its usual place.
    if (m_ownersMenu.isEmpty() || path.path() != m_ownersMenu) {
        removal->keep(entry, KeptReason::OtherMenu);
        return;
    }
    FolderDescriptor::Walk walk;
    const FolderDescriptor menu = FolderDescriptor::openPath(m_ownersMenu, &walk);
    if (!walk.refusedLink.isEmpty()) {
        removal->keep(entry, KeptReason::OtherMenu);
        return;
    }
    if (!menu.isValid())
        return;
    if (menu.owner() != m_owner) {
        removal->keep(entry, KeptReason::OtherOwner);
        return;
    }
    const QString name = path.fileName();
    const int fd = menu.openFile(name);
    if (fd < 0) {
        // The entry could not be opened, so its kind only picks the reason: nothing is reported
        // when it is missing, and anything but a link counts as another's.
        const FolderDescriptor::Kind kind = menu.kindOf(name);
        if (kind == FolderDescriptor::Kind::Link)
            removal->keep(entry, KeptReason::Link);
        else if (kind != FolderDescriptor::Kind::Missing)
            removal->keep(entry, KeptReason::OthersEntry);
        return;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        removal->keep(entry, KeptReason::Failed);
        return;
    }
    if (menuEntryOwner(&file) != m_folder) {
        removal->keep(entry, KeptReason::OthersEntry);
        return;
    }
    file.close();
    int error = 0;
    // ENOENT means the entry vanished after it was read, which is the result wanted; any other
    // error is kept with its number.
    if (!menu.removeFile(name, &error) && error != ENOENT)
        removal->keep(entry, KeptReason::Failed, error);
}
