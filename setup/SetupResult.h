#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a setup step ended. The codes are what tests compare; the user reads
// setupErrorText().
enum class SetupError {
    None,
    BadOption,
    PathNotAbsolute,
    PathBadCharacters,
    PathRoot,
    PathHome,
    PathSystem,
    PathIsLink,
    PathNotFolder,
    PathNotEmpty,
    // The package manager laid the folder out; items names its packages.
    PathPackaged,
    PathNotWritable,
    PathNoSpace,
    SourceIncomplete,
    CopyFailed,
    WriteFailed,
    DownloadFailed,
    DigestMismatch,
    PackageBroken,
    NotInstalled,
    ProgramsChanged,
    OtherInstallation,
    RemovalNotPermitted,
    ProcessesRemain,
    // The installation is gone, but files it could not take stay in its folder.
    RemovalIncomplete,
};

// Why a removal left an entry of the installation folder where it was.
enum class KeptReason {
    // Setup installed it; it has changed since.
    Changed,
    // Neither setup nor the programs put it there.
    NotSetups,
    // One of the programs' folders, holding something else besides.
    HoldsOthers,
    // The user's screenshots, removed only when asked.
    UserData,
    // What the programs write, in a folder that setup's log does not list as
    // one it installed into: whose files they are cannot be told.
    Unproven,
    // A folder that belongs to another user than the installation does.
    OtherOwner,
    // A link where a file or folder of the installation was: never followed.
    Link,
    // A folder the removal had emptied, moved away meanwhile: it stays where
    // it went (KeptFile::now).
    Moved,
    // A menu entry of another user's installation that root cannot tell for
    // one in that user's menu (another folder, a link on the way): only the
    // user's own removal takes it.
    OtherMenu,
    // A menu entry the record names whose file is another program's, or
    // another installation's.
    OthersEntry,
    // Its removal failed (the error is in KeptFile::error).
    Failed,
};

struct KeptFile
{
    // Inside the installation folder; a folder ends in "/". A menu entry is
    // an absolute path.
    QString name;
    KeptReason reason = KeptReason::NotSetups;
    QString error;
    // Where a folder moved during the removal lies now; empty when unknown.
    QString now;
};

struct SetupResult
{
    SetupError error = SetupError::None;
    // The path, option or file the error is about.
    QString detail;
    // What the error names besides: the processes still running, the entries
    // standing in a folder's way.
    QStringList items;
    // What a removal left in the folder, each with why. Only the user's data
    // kept as asked leaves a removal complete.
    QList<KeptFile> kept;

    bool ok() const { return error == SetupError::None; }
    static SetupResult failure(SetupError error, const QString &detail = QString(), const QStringList &items = {})
    {
        SetupResult result;
        result.error = error;
        result.detail = detail;
        result.items = items;
        return result;
    }
};
