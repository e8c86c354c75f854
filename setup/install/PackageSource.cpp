/*
 * Brings a setup package from a URL to an unpacked folder that holds the programs. fetch() checks
 * its arguments, downloads the file unless it is local, compares its digest and only then lets
 * unpack() open it. unpack() lists the archive first, runs tar into a new folder, and examines the
 * result on disk before it reports where the programs are. Each step returns a SetupResult, and
 * the first failure ends the work.
 */
#include "install/PackageSource.h"

#include "install/PackageListing.h"
#include "util/FileDigest.h"
#include "util/FileUtils.h"
#include "util/ProcessExecution.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <sys/stat.h>

namespace {
constexpr int kUnpackTimeoutMs = 10 * 60 * 1000;

bool holdsPrograms(const QString &folder)
{
    const QFileInfo console(QDir(folder).filePath(QStringLiteral("Marlot")));
    // isFile() follows links, so a link to a file has to be turned down separately.
    return console.isFile() && !console.isSymLink();
}

// What was unpacked is plain folders and files, each file with one name.
bool onlyPlainEntries(const QString &folder)
{
    // Hidden brings in dot files, and System brings in broken links, pipes and devices, which
    // would otherwise go unnoticed. Links to folders are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return false;
        // lstat() describes a link itself, not its target. A link count above 1 means the file has
        // another name somewhere, perhaps outside the folder.
        if (!S_ISDIR(st.st_mode) && !(S_ISREG(st.st_mode) && st.st_nlink == 1))
            return false;
    }
    return true;
}
} // namespace

PackageSource::PackageSource(QObject *parent)
    : QObject(parent)
{
}

bool PackageSource::isSha256Hex(const QString &text)
{
    // The leading "::" picks the free function; without it the method would call itself.
    return ::isSha256Hex(text);
}

QString PackageSource::fileSha256(const QString &path)
{
    return ::fileSha256(path);
}

// A local file is read where it lies, not copied. The work folder should hold no "unpacked" from
// an earlier run, since unpack() then ends with WriteFailed. programFolder is set only on success.
SetupResult PackageSource::fetch(const QUrl &url, const QString &sha256, const QString &workFolder,
                                 QString *programFolder)
{
    if (!isSha256Hex(sha256))
        return SetupResult::failure(SetupError::BadOption, sha256);
    if (!url.isValid() || !(url.isLocalFile() || url.scheme() == QLatin1String("http")
                            || url.scheme() == QLatin1String("https")))
        return SetupResult::failure(SetupError::BadOption, url.toString());
    if (!QDir().mkpath(workFolder))
        return SetupResult::failure(SetupError::WriteFailed, workFolder);

    QString file = url.toLocalFile();
    if (!url.isLocalFile()) {
        file = QDir(workFolder).filePath(QStringLiteral("package.tar.gz"));
        const SetupResult fetched = download(url, file);
        if (!fetched.ok())
            return fetched;
    }
    if (fileSha256(file) != sha256.toLower())
        return SetupResult::failure(SetupError::DigestMismatch, url.toString());
    return unpack(file, QDir(workFolder).filePath(QStringLiteral("unpacked")), programFolder);
}

// Blocks in an event loop of its own until the reply finishes, writing bytes as they arrive so
// that the package is not held in memory. A failed download leaves its partial file at path; the
// next one truncates it.
SetupResult PackageSource::download(const QUrl &url, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return SetupResult::failure(SetupError::WriteFailed, path);

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_idleTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    bool writeFailed = false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray bytes = reply->readAll();
        if (file.write(bytes) != bytes.size()) {
            writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &PackageSource::progress);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    // Takes what the last readyRead did not deliver. After abort() the reply is closed and has
    // nothing to read. flush() brings out write errors, such as a full disk, that buffering would
    // hide.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    writeFailed = writeFailed || file.write(rest) != rest.size() || !file.flush();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    const QString problem = reply->errorString();
    reply->deleteLater();
    file.close();
    // Tested first, because abort() also leaves an error on the reply, and a full disk would then
    // be reported as a failed download.
    if (writeFailed)
        return SetupResult::failure(SetupError::WriteFailed, path);
    if (!ok)
        return SetupResult::failure(SetupError::DownloadFailed,
                                    status != 0 && status != 200 ? QString::number(status) : problem);
    return {};
}

SetupResult PackageSource::unpack(const QString &file, const QString &folder, QString *programFolder)
{
    // Links, special files and names leaving the folder are refused before
    // anything is unpacked: a link could bring an outside file into the
    // installation.
    PackageListing listing;
    if (!PackageListing::listFile(file, &listing))
        return SetupResult::failure(SetupError::PackageBroken, QStringLiteral("%1: %2").arg(file, listing.problem()));
    // Only into a new folder: nothing else can be mistaken for the package.
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder))
        return SetupResult::failure(SetupError::WriteFailed, folder);
    // GNU tar refuses members with "..", drops leading "/" and makes links
    // last, so nothing lands outside the folder.
    const QStringList arguments = {QStringLiteral("tar"),           QStringLiteral("-xzf"),
                                   file,                            QStringLiteral("-C"),
                                   folder,                          QStringLiteral("--no-same-owner"),
                                   QStringLiteral("--no-same-permissions")};
    QByteArray output;
    int exitCode = -1;
    // exitCode starts at -1, so a run that never sets it does not pass for success.
    if (!execCommandEx(arguments, output, &exitCode, 30000, kUnpackTimeoutMs) || exitCode != 0)
        return SetupResult::failure(SetupError::PackageBroken, file);
    // Should tar read the stream otherwise than the listing did.
    if (!onlyPlainEntries(folder)) {
        removeDirectory(folder);
        return SetupResult::failure(SetupError::PackageBroken, file);
    }

    if (holdsPrograms(folder)) {
        *programFolder = folder;
        return {};
    }
    // The programs may also lie in a single folder at the top: "unpacked/pkg/Marlot" gives
    // "unpacked/pkg". Files beside that folder do not matter, but a second visible folder makes
    // the choice unclear and the package is refused.
    const QFileInfoList tops = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    if (tops.size() == 1 && holdsPrograms(tops.first().filePath())) {
        *programFolder = tops.first().filePath();
        return {};
    }
    return SetupResult::failure(SetupError::PackageBroken, file);
}
