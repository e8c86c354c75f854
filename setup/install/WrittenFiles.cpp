#include "install/WrittenFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A whole-or-nothing write (QSaveFile, QSettings) works in "<name>.XXXXXX"
// and a QSettings write holds "<name>.lock": a crash leaves either behind.
const QString writeLeftovers = QStringLiteral(R"((\.lock|\.[A-Za-z0-9]{6})?)");

bool matchesWhole(const QString &pattern, const QString &name)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(name).hasMatch();
}

// Files of a folder the programs write, by folder; sub-folders by the same
// table: an empty sub-folder pattern means none.
struct WrittenFolder
{
    const char *name;
    const char *subFolders;
    const char *files;
};

const WrittenFolder *writtenFolder(const QString &name)
{
    // config: one settings file per phone; scripts: the replay settings;
    // gameicons/<size>: pictures cached under their address's SHA-1;
    // Screenshot/<phone id>: the pictures taken of a phone.
    static const WrittenFolder folders[] = {
        {"config", "", R"([^/]+\.ini)"},
        {"scripts", "", R"(info\.ini)"},
        {"gameicons", R"([0-9]{1,4})", R"([0-9a-f]{40}\.png)"},
        {"Screenshot", R"([^/]+)", R"(Screenshot_[0-9]+\.png(\.gz)?)"},
    };
    for (const WrittenFolder &folder : folders) {
        if (name == QLatin1String(folder.name))
            return &folder;
    }
    return nullptr;
}

// One folder's rules, compiled once for all its entries.
struct FolderRules
{
    explicit FolderRules(const WrittenFolder &folder)
        : files(QRegularExpression::anchoredPattern(QLatin1String(folder.files) + writeLeftovers))
        , subFolders(QRegularExpression::anchoredPattern(QLatin1String(folder.subFolders)))
        , hasSubFolders(*folder.subFolders != '\0')
    {
    }
    QRegularExpression files;
    QRegularExpression subFolders;
    bool hasSubFolders;
};

// Entries of one level: plain files that fit, sub-folders (only when
// allowed) that fit; anything else makes the whole folder foreign.
bool listLevel(const QString &path, const FolderRules &rules, bool allowSubFolders, QStringList *files,
               QStringList *subFolders)
{
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            return false;
        if (entry.isDir()) {
            if (!allowSubFolders || !rules.hasSubFolders || !rules.subFolders.match(entry.fileName()).hasMatch()
                || !listLevel(entry.absoluteFilePath(), rules, false, files, subFolders))
                return false;
            subFolders->append(entry.absoluteFilePath());
        } else if (entry.isFile()) {
            if (!rules.files.match(entry.fileName()).hasMatch())
                return false;
            files->append(entry.absoluteFilePath());
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

namespace WrittenFiles {

bool isFolderFile(const QString &name)
{
    // The databases keep a journal beside them while they write; a folder's
    // writability is probed with a temporary "check-XXXXXX.txt".
    static const QString databases = QStringLiteral(R"((Config|Cloud|RaVadurDef)\.db(-journal|-wal|-shm)?)");
    static const QString others = QStringLiteral(
        R"(channel\.ini|config\.ini|user\.bin|RaVadurDef\.db\.md5|RaVadurDef\.tmp|check-[A-Za-z0-9]{6}\.txt)");
    return matchesWhole(QStringLiteral("(%1|%2)%3").arg(databases, others, writeLeftovers), name);
}

QStringList folders()
{
    return {QStringLiteral("config"), QStringLiteral("scripts"), QStringLiteral("gameicons"), screenshotFolder()};
}

QString screenshotFolder()
{
    return QStringLiteral("Screenshot");
}

bool listWritten(const QString &installFolder, const QString &name, QStringList *files, QStringList *subFolders)
{
    const WrittenFolder *folder = writtenFolder(name);
    if (!folder)
        return false;
    const QFileInfo top(QDir(installFolder).filePath(name));
    if (!top.exists() && !top.isSymLink())
        return true;
    QStringList foundFiles;
    QStringList foundFolders;
    if (top.isSymLink() || !top.isDir()
        || !listLevel(top.absoluteFilePath(), FolderRules(*folder), true, &foundFiles, &foundFolders))
        return false;
    foundFolders.append(top.absoluteFilePath());
    *files = foundFiles;
    *subFolders = foundFolders;
    return true;
}

FolderNames::FolderNames(const QString &folder)
{
    const WrittenFolder *written = writtenFolder(folder);
    if (!written)
        return;
    const FolderRules rules(*written);
    m_valid = true;
    m_hasSubFolders = rules.hasSubFolders;
    m_files = rules.files;
    m_subFolders = rules.subFolders;
}

bool FolderNames::fitsFile(const QString &name) const
{
    return m_valid && m_files.match(name).hasMatch();
}

bool FolderNames::fitsSubFolder(const QString &name) const
{
    return m_valid && m_hasSubFolders && m_subFolders.match(name).hasMatch();
}

} // namespace WrittenFiles
