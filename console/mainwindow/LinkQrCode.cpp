/*
 * Fetches the address behind a QR code from the service and shows the code next to the link button
 * while the pointer is over it. requestInfo sends the request and onInfoReply either asks again,
 * gives up, or hands the address to the dialog. The window passes the button's events to
 * linkButtonEvent, which shows and hides that same dialog. The retry count is shared between
 * requests and goes back to zero only through resetRetries.
 */
#include "mainwindow/LinkQrCode.h"

#include "config/DevodGlobals.h"
#include "extras/QRCodeDialog.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"

#include <QCursor>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

LinkQrCode::LinkQrCode(QWidget *window, QPushButton *linkButton)
    : QObject(window)
    , m_linkButton(linkButton)
    , m_qrCodeDialog(new QRCodeDialog(window))
{
}

void LinkQrCode::requestInfo()
{
    QUrl url(gHostAddress + QStringLiteral("/new_market/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("RaVadurUpdate"));
    query.addQueryItem(QStringLiteral("client_version"), QStringLiteral("1.0.0"));
    // QUrlQuery does not encode a '+' by itself, and servers commonly read it as a space. Encoding
    // the channel first turns "a+b" into "a%2Bb".
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("android"));
    query.addQueryItem(QStringLiteral("qr"), QStringLiteral("1"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &LinkQrCode::onInfoReply);
    request->start(QThread::InheritPriority);
}

void LinkQrCode::onInfoReply(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    // An empty body stands for a failed request as well as for a reply without content. With the
    // count starting at 0, one request can be followed by three more, four in all.
    if (body.isEmpty()) {
        if (m_qrInfoRetries < 3) {
            ++m_qrInfoRetries;
            requestInfo();
        }
        return;
    }
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    // Invalid JSON or a non-zero rc is a final answer: the dialog keeps the address it had and
    // nothing is asked again.
    if (error.error != QJsonParseError::NoError || object.value(QLatin1String("rc")).toInt(0) != 0)
        return;
    m_qrCodeDialog->setQrCodeUrl(
        object.value(QLatin1String("data")).toObject().value(QLatin1String("url")).toString());
}

void LinkQrCode::linkButtonEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // The pointer's place is checked again after 200 ms, so merely crossing the button opens
        // nothing. With this object as context, the call is dropped if the object is deleted
        // meanwhile.
        QTimer::singleShot(200, this, [this] {
            if (m_linkButton->rect().contains(m_linkButton->mapFromGlobal(QCursor::pos()))) {
                // The button's lower right corner on the screen: a 40 by 30 button at (100, 50)
                // gives (140, 80).
                const QPoint corner
                    = m_linkButton->mapToGlobal(QPoint(m_linkButton->width(), m_linkButton->height()));
                m_qrCodeDialog->popupAt(corner.x(), corner.y());
            }
        });
    } else if (event->type() == QEvent::Leave && m_qrCodeDialog->isVisible()) {
        m_qrCodeDialog->hide();
    }
}

void LinkQrCode::hide()
{
    m_qrCodeDialog->hide();
}
