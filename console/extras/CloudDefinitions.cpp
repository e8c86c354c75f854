#include "extras/CloudDefinitions.h"

#include "config/DevodGlobals.h"
#include "util/AppFolder.h"
#include "util/Md5.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrlQuery>

CloudDefinitions::CloudDefinitions(QObject *parent)
    : QObject(parent)
{
}

QString CloudDefinitions::databasePath()
{
    return AppFolder::filePath(QStringLiteral("RaVadurDef.db"));
}

QString CloudDefinitions::digestPath()
{
    return databasePath() + QStringLiteral(".md5");
}

bool CloudDefinitions::isCurrent(const QString &md5)
{
    if (!QFile::exists(databasePath()))
        return false;
    QFile stored(digestPath());
    if (stored.open(QIODevice::ReadOnly)
        && QString::fromLatin1(stored.read(64)).trimmed().compare(md5, Qt::CaseInsensitive) == 0)
        return true;
    return fileMatchesMd5(databasePath(), md5);
}

void CloudDefinitions::requestCloudDefinitions()
{
    QUrl url(gHostAddress + QStringLiteral("/new_market/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("getRaVadurDef"));
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("client_version"), QLatin1String(kClientVersion));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &CloudDefinitions::onCloudDefinitionsReply);
    request->start(QThread::InheritPriority);
}

void CloudDefinitions::onCloudDefinitionsReply(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();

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
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
    if (!isMd5Hex(md5) || digest.compare(md5, Qt::CaseInsensitive) != 0)
        return false;
    // Readers see either the old file or the whole new one, never a part.
    QSaveFile file(databasePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    QSaveFile stored(digestPath());
    if (stored.open(QIODevice::WriteOnly)) {
        stored.write(digest.toLatin1());
        stored.commit();
    }
    return true;
}
