#pragma once

#include "extras/AdInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>

class QNetworkReply;

// The advert lists of the console: banners before login (login dialog),
// banners after login (phone manager page) and product adverts (shop page).
// Each reply appends to its list, without the adverts the user asked not to
// see again; the after-login lists are emptied at logout. Lists change only
// on the thread that owns the manager (the GUI thread).
class AdInfoManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 3;

    enum Outcome {
        Appended,     // the list was filled (maybe with nothing) and announced
        Retry,        // transfer failure or empty body
        Ignored,      // invalid JSON
        ServiceError, // rc other than 0, handed to the session check
    };

    static AdInfoManager *getInstance();
    // The process uses getInstance; tests make their own.
    explicit AdInfoManager(QObject *parent = nullptr);

    // The ids of notshowad: the setting trimmed, split at ",", empty parts kept.
    static QStringList notShownIds(const QString &setting);
    // The adverts of a good reply body in order, without the hidden ids; rc
    // (0 when absent) is set when the body is a JSON object.
    static Outcome parseAdReply(const QByteArray &body, const QStringList &hiddenIds, QList<AdInfo> *ads,
                                int *rc);

    void queryBannerBeforeLogin();
    void queryBannerAfterLogin();
    void queryProductAd();

    QList<AdInfo> beforeLoginAds() const { return m_beforeLogin.ads; }
    QList<AdInfo> afterLoginAds() const { return m_afterLogin.ads; }
    QList<AdInfo> productAds() const { return m_product.ads; }

    int indexOfBeforeLoginAd(const QString &id) const;
    int indexOfAfterLoginAd(const QString &id) const;
    int indexOfProductAd(const QString &id) const;
    void setAdPicture(const QString &id, const QPixmap &picture);
    void clearAfterLoginAds();

signals:
    void queryAdInfoBeforeLoginFinished();
    void queryAdInfoAfterLoginFinished();
    void queryUpgradeAdInfoAfterLoginFinished();

public slots:
    void onRequestAdInfoBeforeLoginFinished(QNetworkReply *reply);
    void onRequestAdInfoAfterLoginFinished(QNetworkReply *reply);
    void onRequestUpgradeAdInfoAfterLoginFinished(QNetworkReply *reply);

private:
    struct AdList
    {
        QList<AdInfo> ads;
        int retries = 0;
    };

    static QUrl listUrl(const QString &action, bool withUser);
    void handleReply(QNetworkReply *reply, AdList *list, void (AdInfoManager::*retry)(),
                     void (AdInfoManager::*announce)());
    void send(const QUrl &url, void (AdInfoManager::*slot)(QNetworkReply *));
    static int indexOf(const QList<AdInfo> &ads, const QString &id);

    AdList m_beforeLogin;
    AdList m_afterLogin;
    AdList m_product;
};
