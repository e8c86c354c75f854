/*
 * Shows one advert's picture and opens its target on a click. setAdInfo copies the advert and
 * calls loadImage, which downloads only when there is an address and no picture yet. A decoded
 * picture also goes to AdInfoManager, so widgets filled from its list later need no download.
 */
#include "extras/AdInfoItemWidget.h"

#include "extras/AdInfoManager.h"
#include "extras/ReplyRetry.h"
#include "shell/ConsoleUtils.h"
#include "util/NetworkAccessManagerThread.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QPainter>
#include <QUrl>

AdInfoItemWidget::AdInfoItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void AdInfoItemWidget::setAdInfo(const AdInfo &ad)
{
    m_id = ad.id;
    m_title = ad.title;
    m_imageUrl = ad.imageUrl;
    m_directedUrl = ad.directedUrl;
    m_picture = ad.picture;
    m_retries = 0;
    loadImage();
}

void AdInfoItemWidget::loadImage()
{
    if (m_imageUrl.isEmpty() || !m_picture.isNull()) {
        update();
        return;
    }
    auto *request = new NetworkAccessManagerThread(QUrl(m_imageUrl), true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &AdInfoItemWidget::onImageReply);
    request->start(QThread::InheritPriority);
}

void AdInfoItemWidget::onImageReply(QNetworkReply *reply)
{
    // The callback leads back to loadImage, which asks again because m_picture is still null.
    const QByteArray body = replyBodyOrRetry(reply, m_retries, kMaxRetries, [this] { loadImage(); });
    if (body.isEmpty())
        return;
    m_picture.loadFromData(body);
    // Data that is not a readable image leaves the pixmap null; it is not stored and paintEvent
    // draws nothing.
    if (!m_picture.isNull())
        AdInfoManager::getInstance()->setAdPicture(m_id, m_picture);
    update();
}

void AdInfoItemWidget::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

void AdInfoItemWidget::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
}

void AdInfoItemWidget::mouseReleaseEvent(QMouseEvent *)
{
    // A release counts as a click only after a press on this widget.
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_directedUrl.startsWith(QLatin1String("http")))
        QDesktopServices::openUrl(QUrl(m_directedUrl));
    else if (m_directedUrl.startsWith(QLatin1String("link")))
        openLinkUrl(m_directedUrl);
}
