#include "removal/FolderRemoval.h"

#include "install/InstallLayout.h"
#include "install/WrittenFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
bool isAbsent(int error)
{
    return error == ENOENT;
}
} // namespace

FolderRemoval::FolderRemoval(FolderDescriptor &folder, const InstallManifest &manifest)
    : m_folder(folder)
    , m_manifest(manifest)
    , m_owner(folder.owner())
{
}

void FolderRemoval::keep(const QString &name, KeptReason reason, int error)
{
    for (const KeptFile &kept : qAsConst(m_kept)) {
        if (kept.name == name)
            return;
    }
    m_kept.append(KeptFile{name, reason, error ? QString::fromLocal8Bit(std::strerror(error)) : QString()});
}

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
    QList<QStringList> parents;
    for (auto it = m_manifest.digests.cbegin(); it != m_manifest.digests.cend(); ++it) {
        const QString &name = it.key();
        if (setupFiles.contains(name))
            continue;
        QStringList parts = name.split(QLatin1Char('/'));
        const QString leaf = parts.takeLast();
        if (parts.isEmpty()) {
            removeIfAsInstalled(m_folder, leaf, name);
            continue;
        }
        const FolderDescriptor folder = enter(parts, name);
        if (folder.isValid())
            removeIfAsInstalled(folder, leaf, name);
        for (int depth = parts.size(); depth > 0; --depth) {
            if (!parents.contains(parts.mid(0, depth)))
                parents.append(parts.mid(0, depth));
        }
    }
    // The payload's folders, deepest first, once empty.
    std::sort(parents.begin(), parents.end(),
              [](const QStringList &a, const QStringList &b) { return a.size() > b.size(); });
    for (QStringList parts : qAsConst(parents)) {
        const QString last = parts.takeLast();
        if (parts.isEmpty()) {
            m_folder.removeFolder(last);
            continue;
        }
        const FolderDescriptor above = enter(parts, QString());
        if (above.isValid())
            above.removeFolder(last);
    }
}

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
        sub.list(&inside);
        for (const FolderDescriptor::Entry &file : qAsConst(inside)) {
            int error = 0;
            if (file.kind == FolderDescriptor::Kind::File && names.fitsFile(file.name) && !sub.removeFile(file.name, &error)
                && !isAbsent(error)) {
                keep(shown + subName + QLatin1Char('/') + file.name, KeptReason::Failed, error);
                complete = false;
            }
        }
        int error = 0;
        if (!folder.removeFolder(subName, &error) && !isAbsent(error)) {
            keep(shown + subName + QLatin1Char('/'), error == ENOTEMPTY ? KeptReason::HoldsOthers : KeptReason::Failed,
                 error == ENOTEMPTY ? 0 : error);
            complete = false;
        }
    }
    for (const QString &file : qAsConst(files)) {
        int error = 0;
        if (!folder.removeFile(file, &error) && !isAbsent(error)) {
            keep(shown + file, KeptReason::Failed, error);
            complete = false;
        }
    }
    if (!complete)
        return false;
    int error = 0;
    if (m_folder.removeFolder(name, &error) || isAbsent(error))
        return true;
    if (m_folder.kindOf(name) == FolderDescriptor::Kind::Link)
        keep(name, KeptReason::Link);
    else if (error == ENOTEMPTY)
        keep(shown, KeptReason::HoldsOthers);
    else
        keep(shown, KeptReason::Failed, error);
    return false;
}

void FolderRemoval::removeSetupProgram()
{
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    // The setup program and its record are the last of an installation:
    // never while another of its programs is still there.
    for (const QString &name : InstallLayout::programs()) {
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
    const bool keptAny = !m_kept.isEmpty();
    const QStringList setupFiles = InstallLayout::setupProgramFiles();
    for (const FolderDescriptor::Entry &entry : qAsConst(entries)) {
        const QString folderName = entry.name + QLatin1Char('/');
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

bool FolderRemoval::isEmpty() const
{
    QList<FolderDescriptor::Entry> entries;
    return m_folder.list(&entries) && entries.isEmpty();
}
