#include "ui/SetupTexts.h"

#include <QCoreApplication>

QString withDetail(const QString &text, const QString &detail)
{
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

QString setupErrorText(const SetupResult &result)
{
    const QString &d = result.detail;
    switch (result.error) {
    case SetupError::None: return QString();
    case SetupError::BadOption: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupBadOption"), d);
    case SetupError::PathNotAbsolute: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathNotAbsolute"), d);
    case SetupError::PathBadCharacters:
        return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathBadCharacters"), d);
    case SetupError::PathRoot: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathRoot"), d);
    case SetupError::PathHome: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathHome"), d);
    case SetupError::PathSystem: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathSystem"), d);
    case SetupError::PathIsLink: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathIsLink"), d);
    case SetupError::PathNotFolder: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathNotFolder"), d);
    case SetupError::PathNotEmpty: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathNotEmpty"), d);
    case SetupError::PathNotWritable: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathNotWritable"), d);
    case SetupError::PathNoSpace: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPathNoSpace"), d);
    case SetupError::SourceIncomplete: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupSourceIncomplete"), d);
    case SetupError::CopyFailed: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupCopyFailed"), d);
    case SetupError::WriteFailed: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupWriteFailed"), d);
    case SetupError::DownloadFailed: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupDownloadFailed"), d);
    case SetupError::DigestMismatch: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupDigestMismatch"), d);
    case SetupError::PackageBroken: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupPackageBroken"), d);
    case SetupError::NotInstalled: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupNotInstalled"), d);
    case SetupError::ProgramsChanged: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupProgramsChanged"), d);
    case SetupError::OtherInstallation:
        return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupOtherInstallation"), d);
    case SetupError::RemovalNotPermitted:
        return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupRemovalNotPermitted"), d);
    case SetupError::ProcessesRemain: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupProcessesRemain"), d);
    case SetupError::RemoveFailed: return withDetail(QCoreApplication::translate("SetupTexts", "Tips_SetupRemoveFailed"), d);
    }
    return QString();
}
