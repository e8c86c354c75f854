/*
 * Asks the service which definitions file is current and replaces the local database when it
 * differs. The query's reply goes through isCurrent, which ends the work or leads on to the
 * download, whose body storeDefinitions checks, enciphers and renames into place. What one run
 * leaves for the next lies on disk: the database, the download file and the side digest. The
 * digest check has to come before the enciphering, because enciphering changes the bytes that the
 * service's digest describes.
 */
#include "extras/CloudDefinitions.h"

#include "config/DevodGlobals.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"
#include "util/AppFolder.h"
#include "util/Md5.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QUrlQuery>

#include <cstdio>

namespace {
const QLatin1String kCipherDriver("VORNSQLCIPHER");

// The digest of the whole file as hex, or an empty text when it cannot be read.
QString definitionsDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads the device to its end in pieces, so the file is never held in memory whole. An
    // empty file still gives a digest; only a failed open or read gives the empty text.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool isPlainDatabase(const QString &path)
{
    QFile file(path);
    // The header is 15 visible characters and a closing zero byte, hence the explicit length of
    // 16. A file that is shorter or cannot be opened counts as not plain.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// Enciphers a plain database file under the database key, as a phone window
// would do in place; true when the file is no longer plain.
bool encipherDefinitions(const QString &path)
{
    if (!QSqlDatabase::isDriverAvailable(kCipherDriver))
        QSqlDatabase::registerSqlDriver(kCipherDriver, new QSqlDriverCreator<SQLiteCipherDriver>);
    const QString connection = QStringLiteral("CloudDefinitionsEncipher");
    {
        // The handle lives in its own block because removeDatabase needs every QSqlDatabase copy
        // of the connection gone first; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(kCipherDriver, connection);
        db.setDatabaseName(path);
        db.setPassword(getDatabasePassword());
        db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY"));
        db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The result is judged by the file's header, not by what open() returned.
    return !isPlainDatabase(path);
}
} // namespace

CloudDefinitions::CloudDefinitions(QObject *parent)
    : QObject(parent)
{
}

QString CloudDefinitions::databasePath()
{
    return AppFolder::dataFilePath(QStringLiteral("RaVadurDef.db"));
}

QString CloudDefinitions::downloadPath()
{
    return AppFolder::dataFilePath(QStringLiteral("RaVadurDef.tmp"));
}

QString CloudDefinitions::digestPath()
{
    return databasePath() + QStringLiteral(".md5");
}

// For example, the service announces A and the enciphered file hashes to B: the first comparison
// fails, but a side file holding A and B makes the file current. If the file now hashes to C, the
// second line no longer fits and the answer is false.
bool CloudDefinitions::isCurrent(const QString &md5)
{
    const QString digest = definitionsDigest(databasePath());
    if (digest.isEmpty())
        return false;
    if (digest.compare(md5, Qt::CaseInsensitive) == 0)
        return true;
    // The service's digest, then that of the enciphered file as it was stored.
    QFile side(digestPath());
    if (!side.open(QIODevice::ReadOnly))
        return false;
    // Two digests of 32 digits with a line break each take 66 bytes, so 128 hold them whole. The
    // empty piece after the last break is skipped, which leaves exactly two entries.
    const QStringList digests = QString::fromLatin1(side.read(128)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return digests.size() == 2 && digests.at(0).trimmed().compare(md5, Qt::CaseInsensitive) == 0
        && digests.at(1).trimmed().compare(digest, Qt::CaseInsensitive) == 0;
}

void CloudDefinitions::requestCloudDefinitions()
{
    QUrl url(gHostAddress + QStringLiteral("/new_market/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("getRaVadurDef"));
    // QUrlQuery keeps a plus sign as it is, so the channel is encoded beforehand and a "+" goes
    // out as %2B.
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("client_version"), QLatin1String(kClientVersion));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &CloudDefinitions::onCloudDefinitionsReply);
    request->start(QThread::InheritPriority);
}

// Every way out either emits replyHandled or starts a download whose handler emits it, so a query
// is reported once.
void CloudDefinitions::onCloudDefinitionsReply(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();

    // A body that is not JSON gives an empty object, and a missing rc then reads as 0; it is the
    // digest test below that turns such a reply away.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonObject data = object.value(QLatin1String("data")).toObject();
    const QString url = data.value(QLatin1String("dbUrl")).toString();
    const QString md5 = data.value(QLatin1String("dbMd5")).toString();
    // A digest that is not whole can never prove a file current or a download sound.
    if (body.isEmpty() || object.value(QLatin1String("rc")).toInt(0) != 0 || !isMd5Hex(md5)) {
        emit replyHandled();
        return;
    }
    if (isCurrent(md5)) {
        emit replyHandled();
        return;
    }
    downloadCloudDefinitions(url, md5);
}

void CloudDefinitions::downloadCloudDefinitions(const QString &url, const QString &md5)
{
    auto *request = new NetworkAccessManagerThread(QUrl(url), true, nullptr);
    // The digest is captured by value, so a download is checked against the query that started it
    // even if another query runs meanwhile.
    connect(request, &NetworkAccessManagerThread::requestFinished, this,
            [this, md5](QNetworkReply *reply) { onCloudDefinitionsDownloaded(reply, md5); });
    request->start(QThread::InheritPriority);
}

void CloudDefinitions::onCloudDefinitionsDownloaded(QNetworkReply *reply, const QString &md5)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (!body.isEmpty())
        storeDefinitions(body, md5);
    emit replyHandled();
}

bool CloudDefinitions::storeDefinitions(const QByteArray &body, const QString &md5)
{
    const QString download = downloadPath();
    if (QFile::exists(download))
        QFile::remove(download);
    {
        QFile file(download);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const bool written = file.write(body) == body.size();
        file.close();
        // Buffered bytes may reach the disk only in close(), so the error is read after it; a full
        // disk can show up there although write() took everything.
        if (!written || file.error() != QFileDevice::NoError)
            return false;
    }
    // A damaged download stays beside the database until the next attempt.
    if (!isMd5Hex(md5) || !fileMatchesMd5(download, md5))
        return false;
    if (isPlainDatabase(download) && !encipherDefinitions(download))
        qWarning() << "definitions: the download could not be enciphered; it is stored plain";
    // Taken after the enciphering, since these are the bytes isCurrent will hash later.
    const QString stored = definitionsDigest(download);
    if (stored.isEmpty())
        return false;
    // No side digest may outlive the file it was written for.
    QFile::remove(digestPath());
    // Readers see either the old file or the whole new one, never a part.
    if (std::rename(QFile::encodeName(download).constData(), QFile::encodeName(databasePath()).constData()) != 0)
        return false;
    // When the bytes were stored unchanged, the file's own digest already matches and no side file
    // is needed. If the side file cannot be written, the cost is another download at the next
    // query.
    if (stored.compare(md5, Qt::CaseInsensitive) != 0) {
        QSaveFile side(digestPath());
        if (side.open(QIODevice::WriteOnly)) {
            side.write(md5.toLower().toLatin1() + '\n' + stored.toLatin1() + '\n');
            side.commit();
        }
    }
    return true;
}
