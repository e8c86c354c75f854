/*
 * Gets facts out of Android packages by running command-line tools and searching their printed
 * text, and moves folder contents into archives or other folders. The readers share one route:
 * build an argument list with absolute paths, run the tool, then cut values out with
 * textAfterMarker, quotedValueOfLine or a search for a fixed phrase. Bundles take a longer path,
 * where a single entry is unpacked to disk by extractArchiveEntry and then parsed as JSON. No
 * state is kept between calls. The folder functions at the end test for links before directories,
 * so that a walk stays inside the tree it was given.
 */
#include "common/PackageHelpers.h"

#include "util/ProcessExecution.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTemporaryDir>

namespace {

const QString kAapt = QStringLiteral("aapt");
const QString kSevenZip = QStringLiteral("7za");
// Extraction and compression both need this phrase in the tool's output, so a tool that words its
// result differently makes them report failure.
const QString kSevenZipDone = QStringLiteral("Everything is Ok");
// aapt prints the badging of a large package in a few seconds; the bound only
// keeps a hung tool from holding the caller for ever.
constexpr int kAaptStartMsecs = 10000;
constexpr int kAaptFinishMsecs = 60000;
// Limits the output compressFolder can look at; a success phrase that does not fit counts as a
// failure, and the folder is then kept.
constexpr int kCompressOutputBytes = 4096;

// An absolute path cannot be taken for a tool's switch, whatever its name.
QString toolPath(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Whole-word comparisons depend on this: in isValidXapk "icon.png\r" would not equal
    // "icon.png".
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    return lines;
}

// The icon entry comes from the package's own output: it may name a path
// inside the package, but never one that climbs out or reads as a switch.
bool isSafeIconEntry(const QString &entry)
{
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('-')) || entry.startsWith(QLatin1Char('/'))
        || entry.contains(QLatin1Char('\\')))
        return false;
    // Compares whole path segments, so "res/../x.png" is refused while "res/a..b.png" passes.
    return !entry.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// A top-level entry extracted to a known file name.
bool isPlainEntryName(const QString &entry)
{
    // Stricter than isSafeIconEntry, because extractArchiveEntry appends the name to the output
    // folder to find the extracted file.
    return !entry.isEmpty() && !entry.startsWith(QLatin1Char('-')) && !entry.contains(QLatin1Char('/'))
           && !entry.contains(QLatin1Char('\\'));
}

// The "e" command unpacks without the archive's folders, so "res/icon.png" lands directly in the
// output folder as "icon.png". Only the printed phrase decides the result.
bool extractWithSevenZip(const QString &archivePath, const QString &outputFolder, const QString &entry)
{
    QString output;
    // 7-Zip wants the folder joined to its "-o" switch, so the two form one argument.
    doExtCommand(QStringList{kSevenZip, QStringLiteral("e"), toolPath(archivePath),
                             QStringLiteral("-o") + toolPath(outputFolder), entry},
                 &output);
    return output.contains(kSevenZipDone);
}

} // namespace

bool readApkInfo(const QString &apkPath, QString &packageName, QString &sdkVersion, QString &label,
                 QString &versionCode)
{
    if (!QFileInfo::exists(apkPath))
        return false;
    // Cleared before the tool runs, so that a failed run cannot leave values of an earlier package
    // behind. When only some values are found, those stay filled in although the result is false.
    packageName.clear();
    sdkVersion.clear();
    label.clear();
    versionCode.clear();
    // The whole badging is read before any value is looked for: a tool cut
    // off early would lose the values it had not printed yet.
    QByteArray output;
    if (!execCommandEx(QStringList{kAapt, QStringLiteral("d"), QStringLiteral("badging"), toolPath(apkPath)},
                       output, nullptr, kAaptStartMsecs, kAaptFinishMsecs))
        return false;
    const QString text = QString::fromUtf8(output);
    packageName = textAfterMarker(text, QStringLiteral("package: name='"));
    // The search is case-sensitive, so "targetSdkVersion:'" is not taken for this marker.
    sdkVersion = textAfterMarker(text, QStringLiteral("sdkVersion:'"));
    label = textAfterMarker(text, QStringLiteral("application: label='"));
    versionCode = textAfterMarker(text, QStringLiteral("versionCode='"));
    return !packageName.isEmpty() && !sdkVersion.isEmpty() && !label.isEmpty() && !versionCode.isEmpty();
}

QString textAfterMarker(const QString &text, const QString &marker)
{
    const int at = text.indexOf(marker);
    if (at < 0)
        return QString();
    // For the text "versionCode='42'" the 13-character marker is found at 0, so start is 13, the
    // closing quote is at 15 and the result is "42".
    const int start = at + marker.size();
    if (start >= text.size())
        return QString();
    const int end = text.indexOf(QLatin1Char('\''), start);
    // A value without its closing quote counts as missing, rather than running on to the end of
    // the text.
    if (end < 0)
        return QString();
    return text.mid(start, end - start);
}

bool isAaptFileError(const QString &path)
{
    QString output;
    doExtCommand(QStringList{kAapt, QStringLiteral("dump"), QStringLiteral("xmlstrins"), toolPath(path)}, &output);
    return output.contains(QStringLiteral("is neither a directory nor file (type=1)"));
}

// Keeps the badging lines that begin with "application", tries the sized icon lines first, then
// the icon named on the label line, and has 7-Zip unpack the entry found.
bool extractApkIcon(const QString &apkPath, const QString &outputFolder, QString &iconEntry)
{
    QString output;
    doExtCommand(QStringList{kAapt, QStringLiteral("dump"), QStringLiteral("badging"), toolPath(apkPath)}, &output);
    QStringList lines;
    for (const QString &line : splitLines(output)) {
        if (line.startsWith(QStringLiteral("application")))
            lines << line;
    }
    // A kept line has at least the 11 characters of "application", so this is true only when no
    // line was kept.
    if (lines.join(QStringLiteral("\r\n")).size() < 4)
        return false;

    // The order is the preference: the search stops at the first size that yields a value, from
    // 640 down to 160.
    static const char *const iconPrefixes[] = {"application-icon-640", "application-icon-480",
                                               "application-icon-320", "application-icon-240",
                                               "application-icon-160"};
    QString entry;
    for (const char *prefix : iconPrefixes) {
        entry = quotedValueOfLine(lines, QLatin1String(prefix));
        if (!entry.isEmpty())
            break;
    }
    // The application line's first quoted value is the label; the icon is
    // what is asked for.
    if (entry.isEmpty()) {
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("application: label="))) {
                entry = textAfterMarker(line, QStringLiteral("icon='"));
                if (!entry.isEmpty())
                    break;
            }
        }
    }
    // Set before the checks below, so the caller also sees an entry that is refused or fails to
    // extract.
    iconEntry = entry;
    if (entry.isEmpty())
        return false;
    if (!isSafeIconEntry(entry)) {
        qDebug() << "extractApkIcon: refused icon entry" << entry;
        return false;
    }
    return extractWithSevenZip(apkPath, outputFolder, entry);
}

QString quotedValueOfLine(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (!line.startsWith(prefix))
            continue;
        const int open = line.indexOf(QLatin1Char('\''));
        if (open < 0)
            continue;
        // In "application-icon-320:'a.png'" the quotes are at 21 and 27, so the value is the 5
        // characters from 22, "a.png". A line lacking a quote or holding an empty value is passed
        // over and the search goes on.
        const int close = line.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0)
            continue;
        const QString value = line.mid(open + 1, close - open - 1);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString extractArchiveEntry(const QString &archivePath, const QString &outputFolder, const QString &entry)
{
    if (!isPlainEntryName(entry)) {
        qDebug() << "extractArchiveEntry: refused entry name" << entry;
        return QString();
    }
    if (!extractWithSevenZip(archivePath, outputFolder, entry))
        return QString();
    const QString extracted = QDir(outputFolder).absoluteFilePath(entry);
    // The tool's phrase speaks of the run, not of this entry, so the file itself is looked for
    // before its path is returned.
    return QFileInfo(extracted).isFile() ? extracted : QString();
}

// Judges the bundle by 7-Zip's printed listing alone; nothing is unpacked.
bool isValidXapk(const QString &archivePath)
{
    QString output;
    doExtCommand(QStringList{kSevenZip, QStringLiteral("l"), toolPath(archivePath)}, &output);
    if (output.startsWith(QStringLiteral("Error:")))
        return false;
    // 7za draws a dashed rule above and below its list of entries.
    const QStringList lines = splitLines(output);
    int first = -1;
    int last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QStringLiteral("----"))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // No rule, or a single one, means there is no list to read between them.
    if (first < 0 || first == last)
        return false;
    bool icon = false;
    bool manifest = false;
    bool apk = false;
    for (int i = first + 1; i < last; ++i) {
        const QString &line = lines.at(i);
        // Names are compared as whole words, so "res/icon.png" does not count as "icon.png". The
        // APK test below looks for ".apk" anywhere in the line, since that name varies.
        const QStringList parts = line.split(QLatin1Char(' '));
        icon = icon || parts.contains(QStringLiteral("icon.png"));
        manifest = manifest || parts.contains(QStringLiteral("manifest.json"));
        apk = apk || line.contains(QStringLiteral(".apk"));
    }
    return icon && manifest && apk;
}

bool getXApkNameInfos(const QString &xapkPath, QString &packageName, QString &minSdk, QString &name,
                      QString &versionCode)
{
    // Removes itself and the unpacked manifest on every return, so the values must be read out
    // before the function ends.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString manifestPath = extractArchiveEntry(xapkPath, folder.path(), QStringLiteral("manifest.json"));
    if (manifestPath.isEmpty())
        return false;
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "getXApkNameInfos" << ": json parse error: " << error.errorString();
        return false;
    }
    if (!document.isObject()) {
        qDebug() << "getXApkNameInfos" << ": manifest is not an object";
        return false;
    }
    const QJsonObject object = document.object();
    // A key that is absent or holds something other than a JSON string gives an empty string, and
    // the result is still true; callers must check the values they need.
    packageName = object.value(QStringLiteral("package_name")).toString();
    minSdk = object.value(QStringLiteral("min_sdk_version")).toString();
    name = object.value(QStringLiteral("name")).toString();
    versionCode = object.value(QStringLiteral("version_code")).toString();
    return true;
}

bool compressFolder(const QString &sevenZip, const QString &folder, const QString &archivePath)
{
    // 7-Zip expands the wildcard itself; no shell sees it.
    const QStringList arguments{sevenZip, QStringLiteral("a"), QStringLiteral("-mx=0"), toolPath(archivePath),
                                toolPath(folder) + QStringLiteral("/*")};
    QByteArray output(kCompressOutputBytes, '\0');
    // Starts as a failure, so an exit code that was never filled in cannot pass for success.
    int exitCode = -1;
    // Inherited handles carry the output pipe to the child.
    if (!execCommand(arguments, output.data(), output.size(), 0, &exitCode, true, false))
        return false;
    // The buffer began as all zeros, so the first zero marks the end of what the tool printed;
    // without one the whole buffer is text.
    const int zero = output.indexOf('\0');
    if (zero >= 0)
        output.truncate(zero);
    // Both signs are required, because the source folder is deleted on the strength of them.
    const bool success = exitCode == 0 && QString::fromLocal8Bit(output).contains(kSevenZipDone);
    // A failed compression keeps the folder: it is the only copy of the data.
    if (success)
        deleteFolderTree(folder.toLocal8Bit());
    return success;
}

bool deleteFolderTree(const QByteArray &folder)
{
    const QString path = QString::fromLocal8Bit(folder);
    const QFileInfo info(path);
    // Comes before the listing, which would otherwise show the entries of the folder the link
    // points to.
    if (info.isSymLink())
        return QFile::remove(path);
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = path + QLatin1Char('/') + entry.fileName();
        // A folder that cannot be listed goes to QFile::remove, which does not remove directories,
        // so it stays in place.
        if (!entry.isSymLink() && folderIsListable(entryPath.toLocal8Bit()))
            deleteFolderTree(entryPath.toLocal8Bit());
        else
            QFile::remove(entryPath);
    }
    // Failures inside the loop are not collected: a folder that still holds anything cannot be
    // removed, so this one result reports them at each level.
    return QDir().rmdir(path);
}

bool folderIsListable(const QByteArray &folder)
{
    const QFileInfo info(QString::fromLocal8Bit(folder));
    // Reading a folder's names needs the read permission, reaching its entries the execute
    // permission. QFileInfo follows links here, so callers must test for a link themselves.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Stops at the first failure and leaves what was copied so far in the target.
bool copyDirectory(const QDir &source, const QDir &target, bool overwrite)
{
    // mkdir creates one level only, so the target's parent must already exist.
    if (!target.exists() && !QDir().mkdir(target.absolutePath()))
        return false;
    const QFileInfoList entries = source.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const QString to = target.absoluteFilePath(entry.fileName());
        // Tested first because isDir() is also true for a link to a directory.
        if (entry.isSymLink()) {
            // Asks about the link itself: exists() would be false for a link whose target is gone,
            // and the new link could then not be made.
            if (overwrite && QFileInfo(to).isSymLink())
                QFile::remove(to);
            if (!QFile::link(entry.symLinkTarget(), to))
                return false;
        } else if (entry.isDir()) {
            if (!copyDirectory(QDir(entry.absoluteFilePath()), QDir(to), overwrite))
                return false;
        } else {
            // QFile::copy refuses an existing target, so without overwrite a file already there
            // ends the copy with false.
            if (overwrite && QFileInfo::exists(to))
                QFile::remove(to);
            if (!QFile::copy(entry.absoluteFilePath(), to))
                return false;
        }
    }
    return true;
}
