/*
 * Takes an installation apart through the held descriptor of its folder and notes in m_kept what
 * stays and why. Payload files go only when their digest still matches the manifest, written files
 * by name and only when proven, and folders once they are empty. The order matters:
 * removeSetupProgram() stops while another program is there, so removePayload() comes before it,
 * and keepTheRest() belongs at the end, where it names what no earlier step has explained. Folders
 * inside are entered through enterOne(), which refuses links and folders of another owner.
 */
#include "removal/FolderRemoval.h"

#include "install/InstallLayout.h"
#include "install/WrittenFiles.h"

#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
bool isAbsent(int error)
{
    return error == ENOENT;
}
} // namespace

// FolderDescriptor cannot be copied, so m_folder refers to the caller's object, which must outlive
// this one. Its owner is read once here and is the measure for each sub-folder entered later.
FolderRemoval::FolderRemoval(FolderDescriptor &folder, const InstallManifest &manifest)
    : m_folder(folder)
    , m_manifest(manifest)
    , m_owner(folder.owner())
{
}

// The first reason noted for a name stays and later ones are dropped, so callers may meet the same
// entry again. Names are paths inside the installation, with "/" at the end for a folder: "config"
// and "config/" are two names here.
void FolderRemoval::keep(const QString &name, KeptReason reason, int error, const QString &now)
{
    for (const KeptFile &kept : qAsConst(m_kept)) {
        if (kept.name == name)
            return;
    }
    m_kept.append(KeptFile{name, reason, error ? QString::fromLocal8Bit(std::strerror(error)) : QString(), now});
}

// True only when held itself is gone. shown ends in "/", which is cut off for a link, so "config/"
// is kept as "config". With keepNotEmpty false a folder that still holds something is not named,
// for a caller that leaves this to keepTheRest().
bool FolderRemoval::removeHeldFolder(const FolderDescriptor &above, const QString &name, const FolderDescriptor &held,
                                     const QString &shown, bool keepNotEmpty)
{
    const int error = above.removeHeldFolder(name, held);
    if (error == 0)
        return true;
    if (error == ESTALE) {
        // Named as the removal found it; a link now there is never followed.
        if (above.kindOf(name) == FolderDescriptor::Kind::Link)
            keep(shown.chopped(1), KeptReason::Link, 0, held.currentPath());
        else
            keep(shown, KeptReason::Moved, 0, held.currentPath());
    } else if (error == ENOTEMPTY || error == EEXIST) {
        if (keepNotEmpty)
            keep(shown, KeptReason::HoldsOthers);
    } else {
        keep(shown, KeptReason::Failed, error);
    }
    return false;
}

// Opens first and asks for the kind only after a failure, just to pick the reason. A missing
// folder gives an invalid result without a note. keptName, when not empty, replaces shown if
// something other than a folder or link stands there.
FolderDescriptor FolderRemoval::enterOne(const FolderDescriptor &from, const QString &part, const QString &shown,
                                         const QString &keptName)
{
    FolderDescriptor next = from.openFolder(part);
    if (!next.isValid()) {
        const FolderDescriptor::Kind kind = from.kindOf(part);
        if (kind == FolderDescriptor::Kind::Link)
            keep(shown.chopped(1), KeptReason::Link);
        else if (kind != FolderDescriptor::Kind::Missing)
            keep(keptName.isEmpty() ? shown : keptName, KeptReason::Changed);
        return FolderDescriptor();
    }
    // Made by someone else than the installation's owner: not entered.
    if (next.owner() != m_owner) {
        keep(shown, KeptReason::OtherOwner);
        return FolderDescriptor();
    }
    return next;
}

// Invalid for empty parts as well as on failure, so the caller has to handle the top folder
// itself. shown grows with the depth: [a, b] gives "a/", then "a/b/".
FolderDescriptor FolderRemoval::enter(const QStringList &parts, const QString &keptName)
{
    FolderDescriptor current;
    const FolderDescriptor *at = &m_folder;
    QString shown;
    for (const QString &part : parts) {
        shown += part + QLatin1Char('/');
        FolderDescriptor next = enterOne(*at, part, shown, keptName);
        if (!next.isValid())
            return next;
        // Only now may current be replaced, since next was opened from it; the move closes the
        // folder held until then, which next no longer needs.
        current = std::move(next);
        at = &current;
    }
    return current;
}

void FolderRemoval::removeIfAsInstalled(const FolderDescriptor &folder, const QString &leaf, const QString &name)
{
    switch (folder.kindOf(leaf)) {
    case FolderDescriptor::Kind::Missing:
        return;
    case FolderDescriptor::Kind::Link:
        keep(name, KeptReason::Link);
        return;
    case FolderDescriptor::Kind::File:
        break;
    default:
        keep(name, KeptReason::Changed);
        return;
    }
    const QString digest = m_manifest.digests.value(name);
    // Without the check for an empty digest, a file that the manifest does not know and that
    // cannot be read would match, as fileSha256() is empty then too.
    if (digest.isEmpty() || folder.fileSha256(leaf) != digest) {
        keep(name, KeptReason::Changed);
        return;
    }
    int error = 0;
    if (!folder.removeFile(leaf, &error) && !isAbsent(error))
        keep(name, KeptReason::Failed, error);
}

void FolderRemoval::removePayload()
{
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    // The files of each folder of the payload, by the folder's path inside.
    QMap<QString, QStringList> folders;
    for (auto it = m_manifest.digests.cbegin(); it != m_manifest.digests.cend(); ++it) {
        const QString &name = it.key();
        // Setup's own files are left to removeSetupProgram().
        if (setupFiles.contains(name))
            continue;
        QStringList parts = name.split(QLatin1Char('/'));
        const QString leaf = parts.takeLast();
        if (parts.isEmpty()) {
            removeIfAsInstalled(m_folder, leaf, name);
            continue;
        }
        folders[parts.join(QLatin1Char('/'))] << leaf;
        // Folders that hold only folders need an entry too, or they would not be removed:
        // "a/b/c.so" puts c.so under "a/b", and this adds "a" with no files. operator[] leaves an
        // entry already there as it is.
        while (parts.size() > 1) {
            parts.removeLast();
            folders[parts.join(QLatin1Char('/'))];
        }
    }
    // Deepest first, each folder held from its files' removal to its own,
    // which follows once it is empty.
    QStringList paths = folders.keys();
    // The count of "/" is the depth: "a/b" with 1 comes before "a" with 0, so "a" can be empty
    // when its turn comes.
    std::sort(paths.begin(), paths.end(),
              [](const QString &a, const QString &b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString &path : qAsConst(paths)) {
        QStringList parts = path.split(QLatin1Char('/'));
        const QString last = parts.takeLast();
        const QStringList leaves = folders.value(path);
        FolderDescriptor aboveHeld;
        if (!parts.isEmpty()) {
            aboveHeld = enter(parts, QString());
            if (!aboveHeld.isValid())
                continue;
        }
        const FolderDescriptor &above = parts.isEmpty() ? m_folder : aboveHeld;
        const QString shown = path + QLatin1Char('/');
        // A file where the payload has a folder is named as its first file, changed.
        const FolderDescriptor held
            = enterOne(above, last, shown, leaves.isEmpty() ? QString() : shown + leaves.first());
        if (!held.isValid())
            continue;
        for (const QString &leaf : leaves)
            removeIfAsInstalled(held, leaf, shown + leaf);
        // One holding anything else is named with it by keepTheRest().
        removeHeldFolder(above, last, held, shown, false);
    }
}

// Without proven nothing is removed here, only named as Unproven. Files are chosen by name and
// kind alone, with no digest compared; links with such names are passed over and left to
// keepTheRest().
void FolderRemoval::removeWritten(bool proven, bool removeUserData)
{
    QList<FolderDescriptor::Entry> entries;
    m_folder.list(&entries);
    for (const FolderDescriptor::Entry &entry : qAsConst(entries)) {
        if (entry.kind != FolderDescriptor::Kind::File || !WrittenFiles::isFolderFile(entry.name))
            continue;
        if (!proven) {
            keep(entry.name, KeptReason::Unproven);
            continue;
        }
        int error = 0;
        if (!m_folder.removeFile(entry.name, &error) && !isAbsent(error))
            keep(entry.name, KeptReason::Failed, error);
    }
    for (const QString &name : WrittenFiles::folders()) {
        switch (m_folder.kindOf(name)) {
        case FolderDescriptor::Kind::Folder:
            if (proven)
                removeWrittenFolder(name, removeUserData);
            else
                keep(name + QLatin1Char('/'), KeptReason::Unproven);
            break;
        case FolderDescriptor::Kind::Link:
            keep(name, KeptReason::Link);
            break;
        default:
            break;
        }
    }
}

// Looks through the whole folder before removing anything, so a single foreign entry, at the top
// or one level down, leaves it untouched. True only when the folder itself is gone.
bool FolderRemoval::removeWrittenFolder(const QString &name, bool removeUserData)
{
    const QString shown = name + QLatin1Char('/');
    const FolderDescriptor folder = enter({name}, shown);
    if (!folder.isValid())
        return false;
    const WrittenFiles::FolderNames names(name);
    QList<FolderDescriptor::Entry> entries;
    if (!folder.list(&entries)) {
        keep(shown, KeptReason::Failed, errno);
        return false;
    }
    // First the whole folder is looked at: anything the programs do not
    // write there keeps it as it is.
    QStringList files;
    QStringList subFolders;
    bool holdsFiles = false;
    for (const FolderDescriptor::Entry &entry : qAsConst(entries)) {
        if (entry.kind == FolderDescriptor::Kind::File && names.fitsFile(entry.name)) {
            files << entry.name;
            holdsFiles = true;
            continue;
        }
        if (entry.kind != FolderDescriptor::Kind::Folder || !names.fitsSubFolder(entry.name)) {
            keep(shown, KeptReason::HoldsOthers);
            return false;
        }
        // Only one level of sub-folders is allowed: a folder inside sub fails the check for plain
        // files below.
        const FolderDescriptor sub = enterOne(folder, entry.name, shown + entry.name + QLatin1Char('/'), QString());
        QList<FolderDescriptor::Entry> inside;
        if (!sub.isValid())
            return false;
        if (!sub.list(&inside)) {
            keep(shown + entry.name + QLatin1Char('/'), KeptReason::Failed, errno);
            return false;
        }
        for (const FolderDescriptor::Entry &file : qAsConst(inside)) {
            if (file.kind != FolderDescriptor::Kind::File || !names.fitsFile(file.name)) {
                keep(shown, KeptReason::HoldsOthers);
                return false;
            }
            holdsFiles = true;
        }
        subFolders << entry.name;
    }
    // holdsFiles lets empty folders go without asking: "Screenshot/p1/" with nothing in it is
    // removed, but with Screenshot_1.png inside and removeUserData false the whole folder stays.
    if (name == WrittenFiles::screenshotFolder() && !removeUserData && holdsFiles) {
        keep(shown, KeptReason::UserData);
        return false;
    }

    // Then what was seen goes, through the descriptors: a folder renamed or
    // swapped for a link meanwhile takes nothing outside along.
    bool complete = true;
    for (const QString &subName : qAsConst(subFolders)) {
        const FolderDescriptor sub = enterOne(folder, subName, shown + subName + QLatin1Char('/'), QString());
        if (!sub.isValid())
            return false;
        QList<FolderDescriptor::Entry> inside;
        // Read afresh and checked again, because files may have come since the first look. One
        // that does not fit is left, and then keeps its sub-folder from being removed.
        sub.list(&inside);
        for (const FolderDescriptor::Entry &file : qAsConst(inside)) {
            int error = 0;
            if (file.kind == FolderDescriptor::Kind::File && names.fitsFile(file.name) && !sub.removeFile(file.name, &error)
                && !isAbsent(error)) {
                keep(shown + subName + QLatin1Char('/') + file.name, KeptReason::Failed, error);
                complete = false;
            }
        }
        if (!removeHeldFolder(folder, subName, sub, shown + subName + QLatin1Char('/'), true))
            complete = false;
    }
    for (const QString &file : qAsConst(files)) {
        int error = 0;
        if (!folder.removeFile(file, &error) && !isAbsent(error)) {
            keep(shown + file, KeptReason::Failed, error);
            complete = false;
        }
    }
    // After a failure inside, the folder is not tried: that would only add a second reason on top
    // of the one already noted.
    return complete && removeHeldFolder(m_folder, name, folder, shown, true);
}

void FolderRemoval::removeSetupProgram()
{
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    // The setup program and its record are the last of an installation:
    // never while another of its programs is still there.
    for (const QString &name : InstallLayout::programs()) {
        // Whatever bears the name of another program counts, even a link or a changed file, and
        // leaves both setup's files and the record in place.
        if (!setupFiles.contains(name) && m_folder.kindOf(name) != FolderDescriptor::Kind::Missing)
            return;
    }
    for (const QString &name : setupFiles)
        removeIfAsInstalled(m_folder, name, name);
    removeRecord();
}

void FolderRemoval::removeRecord()
{
    int error = 0;
    if (!m_folder.removeFile(InstallLayout::manifestName(), &error) && !isAbsent(error))
        keep(InstallLayout::manifestName(), KeptReason::Failed, error);
}

void FolderRemoval::keepTheRest()
{
    QList<FolderDescriptor::Entry> entries;
    m_folder.list(&entries);
    QStringList payloadFolders;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        if (name.contains(QLatin1Char('/')))
            payloadFolders << name.section(QLatin1Char('/'), 0, 0);
    }
    // Taken before the loop, as the loop itself adds to m_kept: otherwise it would depend on the
    // order of the entries whether the record is named.
    const bool keptAny = !m_kept.isEmpty();
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    for (const FolderDescriptor::Entry &entry : qAsConst(entries)) {
        const QString folderName = entry.name + QLatin1Char('/');
        // The "/" in folderName keeps neighbours apart: a kept "config/x.ini" explains the entry
        // "config" but not "config.ini".
        const bool explained = std::any_of(m_kept.cbegin(), m_kept.cend(), [&](const KeptFile &kept) {
            return kept.name == entry.name || kept.name.startsWith(folderName);
        });
        // The record and the setup program stay with programs that could
        // not go, for the next removal.
        if (explained || (keptAny && (entry.name == InstallLayout::manifestName() || setupFiles.contains(entry.name))))
            continue;
        if (entry.kind == FolderDescriptor::Kind::Link)
            keep(entry.name, KeptReason::Link);
        else if (entry.kind == FolderDescriptor::Kind::Folder)
            keep(folderName, payloadFolders.contains(entry.name) || WrittenFiles::folders().contains(entry.name)
                                 ? KeptReason::HoldsOthers
                                 : KeptReason::NotSetups);
        else
            keep(entry.name, InstallLayout::isPayloadName(entry.name) ? KeptReason::Changed : KeptReason::NotSetups);
    }
}

// A folder that cannot be read counts as not empty.
bool FolderRemoval::isEmpty() const
{
    QList<FolderDescriptor::Entry> entries;
    return m_folder.list(&entries) && entries.isEmpty();
}
