#include "shop/ShopPayRoad.h"

#include "account/AccountRequests.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/FileManager.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "shop/ShopOrderParams.h"
#include "util/SharedHelpers.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QDebug>
#include <QIODevice>
#include <QNetworkReply>

namespace {
// An order's body that can be read once only. Qt's network stack sends a
// request again when the connection closes before any answer; an order sent
// twice may be made twice, so that resend fails instead.
class OneShotOrderBody : public QIODevice
{
public:
    explicit OneShotOrderBody(const QByteArray &body)
        : m_body(body)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }
    bool atEnd() const override { return m_read >= m_body.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_read);
        if (count <= 0)
            return m_read >= m_body.size() ? -1 : 0;
        memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// Errors of a request that never reached the service: nothing was ordered.
// Any other failure may have come after the service made the order.
bool orderNeverSent(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        return true;
    default:
        return false;
    }
}
} // namespace

ShopPayRoad::ShopPayRoad(ShopPayView *view, Page page, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_page(std::move(page))
{
    connect(&m_payManager, &QNetworkAccessManager::finished, this, &ShopPayRoad::onRequestGetQRCodeFinished);
    connect(&m_statusManager, &QNetworkAccessManager::finished, this, &ShopPayRoad::onRequestOrderStatusFinished);
    connect(&m_orderTimer, &QTimer::timeout, this, &ShopPayRoad::onQueryOrderTimerout);
    m_lateTimer.setSingleShot(true);
    connect(&m_lateTimer, &QTimer::timeout, this, &ShopPayRoad::onLateAnswer);
}

bool ShopPayRoad::mayOrder(const PaymentDetailInfo &price)
{
    const UserManager *user = UserManager::getInstance();
    if (user->username.isEmpty()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return false;
    }
    if (user->isram) {
        m_view->showTip(tr("Tips_PlsPayInMainAccount"));
        return false;
    }
    if (m_buyLocked)
        return false;
    if (price.is_free && !m_view->confirmFreeOrder(price))
        return false;
    m_price = price;
    return true;
}

void ShopPayRoad::sendPayOrder(const QByteArray &body)
{
    QNetworkRequest request = webApiRequest(QStringLiteral("/pay.php"));
    // A reply that never comes must not leave Buy disabled for good.
    request.setTransferTimeout(m_payTimeoutMs);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    m_orderSubject = ShopOrderParams::orderSubject(body);
    auto *upload = new OneShotOrderBody(body);
    m_payReply = m_payManager.post(request, upload);
    upload->setParent(m_payReply);
    setBuyLocked(true);
    m_view->showOrderWait();
    if (m_page.startCountTimer)
        m_page.startCountTimer(m_priceAgainMs);
    m_lateTimer.start(m_lateMs);
}

void ShopPayRoad::onLateAnswer()
{
    if (m_payReply)
        m_view->showLateAnswer(tr("Tips_OrderAnswerLate"));
}

void ShopPayRoad::setBuyLocked(bool locked)
{
    m_buyLocked = locked;
    emit buyLockChanged(locked);
}

void ShopPayRoad::onRequestGetQRCodeFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_payReply)
        return;
    m_payReply = nullptr;
    m_lateTimer.stop();
    m_view->closeLateAnswer();
    m_view->closeOrderWait();
    setBuyLocked(false);
    if (m_page.stopCountTimer)
        m_page.stopCountTimer();
    const QNetworkReply::NetworkError error = reply->error();
    if (orderNeverSent(error)) {
        m_view->showTip(tr("Tips_QueryQRCodeFailed"));
        return;
    }
    // A request ended by its time-out has nothing left to read.
    const bool failed = error != QNetworkReply::NoError;
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    const WebApiReply answer = WebApiReply::parse(body);
    if (failed || body.isEmpty() || !answer.isObject()) {
        qWarning().noquote() << QStringLiteral("order answer unreadable (%1): the order may have been made")
                                    .arg(failed ? reply->errorString() : QStringLiteral("no JSON object"));
        m_view->showOrderFateUnknown(tr("Tips_OrderFateUnknown"));
        return;
    }
    if (!answer.isSuccess()) {
        qWarning().noquote() << ShopOrderParams::orderRefusalLogLine(m_orderSubject, answer.rc());
        if (checkSessionError(answer.rc()))
            return;
        // The order went out at the total shown; the service's new one is
        // asked for while the user reads why.
        if (answer.rc() == kPricesChanged && m_page.requotePrice)
            m_page.requotePrice();
        m_view->showTip(errorCodeText(answer.rc()));
        return;
    }
    const QJsonObject data = answer.dataObject();
    const QString code = data.value(QLatin1String("code")).toString();
    const QString orderNo = data.value(QLatin1String("orderno")).toString();
    // A number given before names another order: polling it would report
    // that one's outcome as this one's, and what the service made of this
    // order is not known.
    if (!orderNo.isEmpty() && m_knownOrders.contains(orderNo)) {
        m_view->showOrderFateUnknown(tr("Tips_OrderFateUnknown"));
        return;
    }
    m_orderNo = orderNo;
    if (m_orderNo.isEmpty()) {
        m_view->showTip(tr("Tips_QueryQRCodeFailedPlsChange"));
        return;
    }
    m_knownOrders.insert(m_orderNo);
    startQueryOrder();
    const QString payType = m_page.payType ? m_page.payType() : QString();
    m_view->openPaymentDialog(this, m_orderNo, payType, code, m_price);
}

void ShopPayRoad::startQueryOrder()
{
    m_orderTimer.stop();
    m_orderTimer.start(m_pollIntervalMs);
}

void ShopPayRoad::stopQueryOrder()
{
    m_orderTimer.stop();
}

void ShopPayRoad::onQueryOrderTimerout()
{
    const UserManager *user = UserManager::getInstance();
    if (m_orderNo.isEmpty() || user->username.isEmpty()) {
        m_orderTimer.stop();
        return;
    }
    // A service slower than the ticks is not sent more and more queries.
    if (m_statusOut.value(m_orderNo) >= kMaxStatusQueries)
        return;
    // A "paid" that comes slowly is the order's completion all the same.
    QNetworkReply *reply = postSignedForm(
        &m_statusManager, QStringLiteral("/payresult.php"),
        { QStringLiteral("orderno=") + m_orderNo, QStringLiteral("channel=") + getChannel(),
          QStringLiteral("username=") + user->username, QStringLiteral("accesstoken=") + user->usertoken,
          QStringLiteral("system=windows") },
        m_payTimeoutMs);
    reply->setProperty("orderno", m_orderNo);
    ++m_statusOut[m_orderNo];
}

void ShopPayRoad::onRequestOrderStatusFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString askedFor = reply->property("orderno").toString();
    if (--m_statusOut[askedFor] <= 0)
        m_statusOut.remove(askedFor);
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray body = reply->readAll();
    if (body.isEmpty())
        return;
    qDebug() << "RequestOrderStatus" << body;
    const WebApiReply answer = WebApiReply::parse(body);
    if (!answer.isSuccess()) {
        // Only an integer 0 says paid; anything else keeps the poll going.
        if (answer.hasRc())
            checkSessionError(answer.rc());
        return;
    }
    // An answer about an earlier order, or one already completed, is late.
    if (askedFor != m_orderNo || askedFor == m_completedOrderNo)
        return;
    complete(askedFor);
}

void ShopPayRoad::complete(const QString &orderNo)
{
    m_completedOrderNo = orderNo;
    m_orderTimer.stop();
    emit sigCloseQrCodeDialog();
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
    bus->postModuleMessage("REFRESH_USER_INFO", nullptr);
    FileManager::getInstance()->reloadFileInfo();
    if (m_page.refetchList)
        m_page.refetchList();
    const bool manyPhones = m_page.newPhoneCount && m_page.newPhoneCount() >= kCloneTipPhones;
    QVariant phoneManagerPage(0);
    bus->InvokeModuleServiceByMessage("SELECT_PANEL", &phoneManagerPage);
    if (manyPhones && RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::showclone).toBool())
        m_view->showCloneTip();
    emit orderCompleted(orderNo);
}
