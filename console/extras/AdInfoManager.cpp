/*
 * Fetches advert lists from the service and keeps them for the widgets that show them. A query
 * builds its address with listUrl and passes it to send with the slot for the answer; the slot
 * hands the reply to handleReply together with its list, the query to repeat and the signal to
 * emit. parseAdReply judges the body without touching the manager's state, so handleReply alone
 * decides about retrying, the session check and appending. Each list counts its own retries, so
 * one failing request does not use up another's.
 */
#include "extras/AdInfoManager.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

AdInfoManager *AdInfoManager::getInstance()
{
    // The object is never deleted, so pointers and connections to it hold until the process ends.
    // It belongs to the thread that makes the first call.
    static AdInfoManager *instance = new AdInfoManager;
    return instance;
}

AdInfoManager::AdInfoManager(QObject *parent)
    : QObject(parent)
{
}

QStringList AdInfoManager::notShownIds(const QString &setting)
{
    const QString trimmed = setting.trimmed();
    // Splitting an empty text would give one empty id, which would hide adverts that have no id.
    // Only the ends of the whole setting are trimmed: "3, 7" gives "3" and " 7".
    if (trimmed.isEmpty())
        return QStringList();
    return trimmed.split(QLatin1Char(','));
}

AdInfoManager::Outcome AdInfoManager::parseAdReply(const QByteArray &body, const QStringList &hiddenIds,
                                                   QList<AdInfo> *ads, int *rc)
{
    // handleReply passes an empty body for a failed transfer too, so both cases end in Retry. rc
    // stays as the caller set it here and for invalid JSON.
    if (body.isEmpty())
        return Retry;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Ignored;
    const QJsonObject object = document.object();
    *rc = object.value(QLatin1String("rc")).toInt(0);
    if (*rc != 0)
        return ServiceError;
    // A missing "data", or one that is not an array, gives an empty array: the outcome is still
    // Appended, with no adverts.
    const QJsonArray data = object.value(QLatin1String("data")).toArray();
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        AdInfo ad;
        ad.id = item.value(QLatin1String("id")).toString();
        ad.title = item.value(QLatin1String("title")).toString();
        ad.imageUrl = item.value(QLatin1String("imageUrl")).toString();
        ad.directedUrl = item.value(QLatin1String("directedUrl")).toString();
        if (!hiddenIds.contains(ad.id))
            ads->append(ad);
    }
    return Appended;
}

QUrl AdInfoManager::listUrl(const QString &action, bool withUser)
{
    QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/service.php"));
    // Values are encoded: a user name is the service's text, not part of the address.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), action);
    // Encoding first keeps signs that have a meaning in a query inside the value: "a&b" travels as
    // "a%26b" and "+" as "%2B", which the service would otherwise read as a separator and a space.
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    if (withUser) {
        query.addQueryItem(QStringLiteral("username"),
                           QString::fromLatin1(QUrl::toPercentEncoding(UserManager::getInstance()->username)));
    }
    url.setQuery(query);
    return url;
}

void AdInfoManager::send(const QUrl &url, void (AdInfoManager::*slot)(QNetworkReply *))
{
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    // With the manager as receiver, the slot runs in the manager's thread whichever thread emits
    // the signal, so the lists need no lock.
    connect(request, &NetworkAccessManagerThread::requestFinished, this, slot);
    request->start(QThread::InheritPriority);
}

void AdInfoManager::queryBannerBeforeLogin()
{
    send(listUrl(QStringLiteral("getBanner"), false), &AdInfoManager::onRequestAdInfoBeforeLoginFinished);
}

void AdInfoManager::queryBannerAfterLogin()
{
    send(listUrl(QStringLiteral("getBanner"), true), &AdInfoManager::onRequestAdInfoAfterLoginFinished);
}

void AdInfoManager::queryProductAd()
{
    send(listUrl(QStringLiteral("getProductAd"), true), &AdInfoManager::onRequestUpgradeAdInfoAfterLoginFinished);
}

void AdInfoManager::handleReply(QNetworkReply *reply, AdList *list, void (AdInfoManager::*retry)(),
                                void (AdInfoManager::*announce)())
{
    QByteArray body;
    // On an error the body stays empty, which parseAdReply turns into Retry.
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();

    QList<AdInfo> ads;
    int rc = 0;
    // The setting is read when the reply arrives, so an advert hidden while the request was under
    // way is already left out.
    const QString setting = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::notshowad).toString();
    const Outcome outcome = parseAdReply(body, notShownIds(setting), &ads, &rc);
    if (outcome == Retry) {
        // With kMaxRetries of 3, a count starting at 0 allows the first request and three repeats;
        // after that the failure ends without a signal.
        if (list->retries < kMaxRetries) {
            ++list->retries;
            (this->*retry)();
        }
        return;
    }
    // A body that arrived ends the run of failures, even if it is invalid JSON or carries an error
    // code.
    list->retries = 0;
    if (outcome == ServiceError)
        checkSessionError(rc);
    if (outcome != Appended)
        return;
    list->ads.append(ads);
    // The adverts are appended before the signal, because receivers read the list from within it.
    emit(this->*announce)();
}

void AdInfoManager::onRequestAdInfoBeforeLoginFinished(QNetworkReply *reply)
{
    handleReply(reply, &m_beforeLogin, &AdInfoManager::queryBannerBeforeLogin,
                &AdInfoManager::queryAdInfoBeforeLoginFinished);
}

void AdInfoManager::onRequestAdInfoAfterLoginFinished(QNetworkReply *reply)
{
    handleReply(reply, &m_afterLogin, &AdInfoManager::queryBannerAfterLogin,
                &AdInfoManager::queryAdInfoAfterLoginFinished);
}

void AdInfoManager::onRequestUpgradeAdInfoAfterLoginFinished(QNetworkReply *reply)
{
    handleReply(reply, &m_product, &AdInfoManager::queryProductAd,
                &AdInfoManager::queryUpgradeAdInfoAfterLoginFinished);
}

int AdInfoManager::indexOf(const QList<AdInfo> &ads, const QString &id)
{
    for (int i = 0; i < ads.size(); ++i) {
        if (ads.at(i).id == id)
            return i;
    }
    return -1;
}

int AdInfoManager::indexOfBeforeLoginAd(const QString &id) const
{
    return indexOf(m_beforeLogin.ads, id);
}

int AdInfoManager::indexOfAfterLoginAd(const QString &id) const
{
    return indexOf(m_afterLogin.ads, id);
}

int AdInfoManager::indexOfProductAd(const QString &id) const
{
    return indexOf(m_product.ads, id);
}

// Keeps a downloaded picture with its advert. An id that is in none of the lists, for instance
// because they were emptied during the download, changes nothing.
void AdInfoManager::setAdPicture(const QString &id, const QPixmap &picture)
{
    for (AdList *list : {&m_beforeLogin, &m_afterLogin, &m_product}) {
        const int index = indexOf(list->ads, id);
        if (index >= 0) {
            list->ads[index].picture = picture;
            return;
        }
    }
}

// The banners before login stay. No signal is sent, so a widget notices the empty lists only at
// its next check.
void AdInfoManager::clearAfterLoginAds()
{
    m_afterLogin.ads.clear();
    m_product.ads.clear();
}
