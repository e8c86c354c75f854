#pragma once

#include <QString>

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
    RemoveFailed,
};

struct SetupResult
{
    SetupError error = SetupError::None;
    // The path, option or file the error is about.
    QString detail;

    bool ok() const { return error == SetupError::None; }
    static SetupResult failure(SetupError error, const QString &detail = QString()) { return {error, detail}; }
};
