/*
 * Asks the service for a popup notice, downloads the picture it names and lays it over the content
 * area. request leads to onReply, which stores the picture's address and calls requestImage, whose
 * answer onImageReply shows. An empty or failed answer repeats its own step only, while an
 * unusable one ends the chain silently.
 */
#include "mainwindow/AntifraudPopup.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AntifraudWidget.h"
#include "shell/ConsoleUtils.h"
#include "util/SharedHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPixmap>
#include <QUrl>
#include <QUrlQuery>

AntifraudPopup::AntifraudPopup(QWidget *content)
    : QObject(content)
    , m_content(content)
{
    m_widget = new AntifraudWidget(content);
    m_widget->hide();
    // Despite the key's name, true is stored when the user asks not to be reminded.
    connect(m_widget, &AntifraudWidget::sig_closeWidget, this, [](bool notRemind) {
        if (notRemind)
            RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::showantifraud, true);
    });
    // Each step has its own manager, so a finished signal can reach only the handler for that
    // step.
    connect(&m_popupNetwork, &QNetworkAccessManager::finished, this, &AntifraudPopup::onReply);
    connect(&m_popupImageNetwork, &QNetworkAccessManager::finished, this, &AntifraudPopup::onImageReply);
}

void AntifraudPopup::request()
{
    QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("getPopupAd"));
    // Encoded beforehand so that a special character cannot split the query: a&b goes in as a%26b.
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    m_popupNetwork.get(request);
}

void AntifraudPopup::onReply(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        // Counts 0, 1 and 2 pass, giving three retries after the first request. The count is not
        // set back, so later calls to request share it.
        if (m_popupRetries <= 2) {
            ++m_popupRetries;
            request();
        }
        return;
    }
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError || object.value(QLatin1String("rc")).toInt(0) != 0)
        return;
    const QJsonArray data = object.value(QLatin1String("data")).toArray();
    if (data.isEmpty())
        return;
    // Only the first entry is used; without an imageUrl the address is empty and requestImage
    // stops.
    m_popupImageUrl = data.first().toObject().value(QLatin1String("imageUrl")).toString();
    requestImage();
}

void AntifraudPopup::requestImage()
{
    if (m_popupImageUrl.isEmpty())
        return;
    QNetworkRequest request { QUrl(m_popupImageUrl) };
    request.setTransferTimeout(30000);
    m_popupImageNetwork.get(request);
}

void AntifraudPopup::onImageReply(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        if (m_popupImageRetries <= 2) {
            ++m_popupImageRetries;
            requestImage();
        }
        return;
    }
    QPixmap picture;
    // Data that is no readable picture is dropped without a retry.
    if (!picture.loadFromData(body))
        return;
    // The widget is a child of the content, so the content's own rect fits as its geometry;
    // fitContent repeats this for later sizes.
    m_widget->setGeometry(m_content->rect());
    m_widget->setImage(picture);
    m_widget->raise();
    m_widget->show();
}

void AntifraudPopup::fitContent()
{
    m_widget->setGeometry(m_content->rect());
    m_widget->raise();
}
