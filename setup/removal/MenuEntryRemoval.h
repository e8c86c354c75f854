#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class FolderRemoval;

// The menu entries a removal takes: those the installation's record names,
// written for that very installation, in a menu of the installation's owner.
// The user's own removal takes them from the user's menus. Root removing a
// user's installation takes them from that user's menu folder
// (~/.local/share/applications), walked from "/" as the installation folder
// is, in a folder that user owns: nothing root deletes there is anything the
// user could not have deleted. An entry root cannot take so is kept and
// named, and so is a link, or another's entry, where the record names one.
class MenuEntryRemoval
{
public:
    // folder: the installation folder as its entries name it; owner: whose it is.
    MenuEntryRemoval(const QString &folder, uid_t owner);

    void remove(const QStringList &entries, FolderRemoval *removal) const;

private:
    void removeOwnEntry(const QString &entry, FolderRemoval *removal) const;
    void removeOwnersEntry(const QString &entry, FolderRemoval *removal) const;

    QString m_folder;
    uid_t m_owner;
    // The owner's menu folder when the owner is another user; empty when unknown.
    QString m_ownersMenu;
};
