#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the programs write into their installation folder while they run,
// besides what setup put there: settings, databases, the saved login, the
// default database with its digest and download, and the folders of per-phone
// settings, replay settings, cached icons and screenshots. Setup installs
// only into an empty folder (or over its own installation), so in a folder
// it installed these names are the programs'. Names only: nothing here looks
// at a record.
namespace WrittenFiles {

// A file directly in the installation folder, with the variants its writers
// leave beside it (a database's journal, a settings file's lock, the
// temporary file of a whole-or-nothing write).
bool isFolderFile(const QString &name);

// The folders below the installation folder the programs write into.
QStringList folders();
// The screenshots' folder: the user's pictures, removed only when asked.
QString screenshotFolder();

// What one of folders() holds: every entry, recursively, is a plain file or
// folder of a name its writer gives (no links, nothing else). files gets the
// files, folders the sub-folders deepest first, both as absolute paths.
// False, and nothing listed, when anything else is there; true for a missing
// folder.
bool listWritten(const QString &installFolder, const QString &name, QStringList *files, QStringList *subFolders);

// The names the writer of one of folders() gives, compiled once for a folder
// of many entries: for a removal that reads the folder itself.
class FolderNames
{
public:
    explicit FolderNames(const QString &folder);
    // False for a folder that is not one of folders().
    bool isValid() const { return m_valid; }
    bool fitsFile(const QString &name) const;
    bool fitsSubFolder(const QString &name) const;

private:
    bool m_valid = false;
    bool m_hasSubFolders = false;
    QRegularExpression m_files;
    QRegularExpression m_subFolders;
};

} // namespace WrittenFiles
