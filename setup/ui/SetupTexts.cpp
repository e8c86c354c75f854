/*
 * Turns a setup result into text for the user. setupErrorText and setupNotesText pick a translated
 * text by key, put the result's detail into it and, for kept files, append the lines of
 * keptFilesText. Translations are looked up when the text is built, and a missing one yields the
 * bare key, so placeholders are checked with withDetail or withItems before they are filled. The
 * functions keep no state between calls.
 */
#include "ui/SetupTexts.h"

#include <QCoreApplication>

QString withDetail(const QString &text, const QString &detail)
{
    // Calling arg on a text without a placeholder makes Qt print a warning, so such a text skips
    // the call.
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

namespace {
QString setupText(const char *key)
{
    // The context must be the one the translations are filed under; with no match translate
    // returns the key itself.
    return QCoreApplication::translate("SetupTexts", key);
}

// A text naming the detail as %1 and, where it has %2, the first items.
QString withItems(const QString &text, const QString &detail, const QStringList &items)
{
    const int shown = 5;
    if (!text.contains(QLatin1String("%2")))
        return withDetail(text, detail);
    // mid takes fewer when the list is short. With 7 items the first 5 are named and the text for
    // the rest gets 7 - 5 = 2; with 5 or fewer nothing is added.
    QStringList named = items.mid(0, shown);
    if (items.size() > shown)
        named << withDetail(setupText("Lb_SetupKeptMore"), QString::number(items.size() - shown));
    // Both values go in with one call, so a "%2" inside a path in detail is not taken for the
    // second placeholder.
    return text.arg(detail, named.join(QStringLiteral(", ")));
}

QString keptReasonText(const KeptFile &kept)
{
    switch (kept.reason) {
    case KeptReason::Changed: return setupText("Lb_SetupKeptChanged");
    case KeptReason::NotSetups: return setupText("Lb_SetupKeptNotSetups");
    case KeptReason::HoldsOthers: return setupText("Lb_SetupKeptHoldsOthers");
    case KeptReason::UserData: return setupText("Lb_SetupKeptUserData");
    case KeptReason::Unproven: return setupText("Lb_SetupKeptUnproven");
    case KeptReason::OtherOwner: return setupText("Lb_SetupKeptOtherOwner");
    case KeptReason::Link: return setupText("Lb_SetupKeptLink");
    case KeptReason::Moved: return setupText("Lb_SetupKeptMoved");
    case KeptReason::OtherMenu: return setupText("Lb_SetupKeptOtherMenu");
    case KeptReason::OthersEntry: return setupText("Lb_SetupKeptOthersEntry");
    case KeptReason::Failed: return withDetail(setupText("Lb_SetupKeptFailed"), kept.error);
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a reason added without a text.
    return QString();
}
} // namespace

QString keptFilesText(const QList<KeptFile> &kept, int limit)
{
    QStringList lines;
    // Both bounds are tested, so a limit above the list's size is fine and an empty list gives an
    // empty string.
    for (int i = 0; i < kept.size() && i < limit; ++i) {
        QString why = keptReasonText(kept.at(i));
        if (!kept.at(i).now.isEmpty())
            why += QStringLiteral("; ") + withDetail(setupText("Lb_SetupKeptNowAt"), kept.at(i).now);
        // Name and reason are filled in together, so a percent sign and digit in a file name stay
        // as they are.
        lines << QStringLiteral("  %1: %2").arg(kept.at(i).name, why);
    }
    // With 43 kept files and a limit of 40 there are 40 file lines and a last one counting 3.
    if (kept.size() > limit)
        lines << QStringLiteral("  ") + withDetail(setupText("Lb_SetupKeptMore"), QString::number(kept.size() - limit));
    return lines.join(QLatin1Char('\n'));
}

QString setupNotesText(const SetupResult &result)
{
    // A failed result gives nothing here; its kept files are the business of setupErrorText.
    if (!result.ok() || result.kept.isEmpty())
        return QString();
    return withDetail(setupText("Lb_SetupKeptNote"), result.detail) + QLatin1Char('\n') + keptFilesText(result.kept);
}

QString setupErrorText(const SetupResult &result)
{
    const QString &d = result.detail;
    // The cases with withItems have texts that can name the entries in result.items as well as the
    // detail; the others use the detail alone.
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
    case SetupError::PathNotEmpty: return withItems(setupText("Tips_SetupPathNotEmpty"), d, result.items);
    case SetupError::PathPackaged: return withItems(setupText("Tips_SetupPathPackaged"), d, result.items);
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
    case SetupError::ProcessesRemain: return withItems(setupText("Tips_SetupProcessesRemain"), d, result.items);
    case SetupError::RemovalIncomplete:
        // The kept files follow on lines of their own, which lets a caller cut the text at the
        // first line break and still have the main message.
        return withDetail(setupText("Tips_SetupRemovalIncomplete"), d) + QLatin1Char('\n') + keptFilesText(result.kept);
    }
    return QString();
}
