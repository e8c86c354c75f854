// The page's services: the device-list refresh, the window link's questions
// about neighbouring phones and the account-information refresh.
#include "phone_page/DuvurAvoriveWidget.h"
#include "phone_page/AccountInfoRefresh.h"
#include "phone_page/PreviewViewSettings.h"
#include "phone_page/RefreshCountdown.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/DeviceListReply.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/PhoneNeighbours.h"
#include "phone_page/PhoneTableView.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/StartCmdCipher.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>

// Only sends the request; the answer arrives later in onDeviceListReply(). The argument is not
// used, which is why the queued call can pass nullptr.
void DuvurAvoriveWidget::queryRemoteDeviceList(QVariant *)
{
    // Group requests answer on the guest service's thread and post from there.
    if (QThread::currentThread() != thread()) {
        // The queued call runs on the page's own thread, so it passes the thread test the second
        // time. Qt drops it if the page is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { queryRemoteDeviceList(nullptr); }, Qt::QueuedConnection);
        return;
    }
    // A reload would replace the records under an open name editor.
    if (m_listView->isEditing())
        return;
    // The answer may come after the page is gone. The guarded pointer is null then, and the reply
    // is ignored.
    QPointer<DuvurAvoriveWidget> page(this);
    ModifyGuestService::getInstance()->requestOnce(QStringLiteral("getuserguest"), QString(), QString(),
                                                   QString(), [page](const QByteArray &body) {
                                                       if (page)
                                                           page->onDeviceListReply(body);
                                                   });
}

void DuvurAvoriveWidget::onDeviceListReply(const QByteArray &body)
{
    PhoneManager *model = PhoneManager::getInstance();
    // An empty body is read as the JSON array [], which is not an object. The previous reply is
    // handed in as well.
    const std::shared_ptr<const DeviceListReply> reply =
        DeviceListReply::read(body.isEmpty() ? QByteArrayLiteral("[]") : body, model->lastReply());
    // Without a reply record there is nothing to apply: the model stays as it is, no session error
    // is checked and no signal is sent.
    if (!reply)
        return;
    // rc is meaningful only in an object that has one. An rc of 5 is passed on as 5, while a reply
    // without rc is reported as kMissingRc.
    if (!reply->isObject || !reply->hasRc || reply->rc != 0) {
        checkSessionError(reply->isObject && reply->hasRc ? reply->rc : WebApiReply::kMissingRc);
        return;
    }
    // With no user name set the reply leaves the model alone, but the signal below is still
    // emitted.
    if (!UserManager::getInstance()->username.isEmpty()) {
        // A reply without the list says nothing about the phones; an empty list empties the model.
        if (reply->hasList)
            model->reloadReply(reply, false);
        // Independent of the list: a reply that carries modules and no list still updates the
        // packages.
        if (!reply->modules.isNull())
            model->reloadPackage(reply->modules);
    }
    emit sig_getDeviceList(nullptr);
}

int DuvurAvoriveWidget::refreshCounter() const
{
    return m_countdown->counter();
}

void DuvurAvoriveWidget::onRefreshCounterTimeout()
{
    m_countdown->step();
}

// Works on the model's groups, not on m_displayGroups, but with the page's current grouping and
// sort order.
QList<ItemInfo *> DuvurAvoriveWidget::neighboursOf(const QString &uuid) const
{
    return PhoneNeighbours::neighbourList(uuid, grouping(), *m_modelGroups, m_sort);
}

// Compact JSON is encrypted and then Base64 encoded. The result is plain ASCII, so callers can
// turn it into a string without loss.
QByteArray DuvurAvoriveWidget::encodedReply(const QJsonObject &object) const
{
    return encryptorChiperString(QJsonDocument(object).toJson(QJsonDocument::Compact)).toBase64();
}

// The argument holds the uuid of the phone whose neighbours are wanted. A null argument gives an
// invalid QVariant, which differs from an encoded empty list.
QVariant DuvurAvoriveWidget::queryDeviceList(QVariant *variant)
{
    if (!variant)
        return QVariant();
    // Fetched once so that all phones in the answer are judged against the same set of running
    // windows.
    const QStringList running = ClientManager::getInstance()->runningUuids();
    QJsonArray devices;
    for (const ItemInfo *item : neighboursOf(variant->toString())) {
        // Phones without a uuid are left out, whereas ineligible ones stay in the list with
        // enableswitch false.
        if (item->guestuuid.isEmpty())
            continue;
        devices.append(
            QJsonObject { { QStringLiteral("uuid"), item->guestuuid },
                          { QStringLiteral("nametag"), item->nametag },
                          { QStringLiteral("enableswitch"), PhoneNeighbours::isEligible(item, running) } });
    }
    return encodedReply(QJsonObject { { QStringLiteral("devices"), devices } });
}

// Expects a string list of two: the phone's uuid, then a second value that goes to chooseNext()
// unchanged. With fewer entries, or when no phone is chosen, the answer is an invalid QVariant.
QVariant DuvurAvoriveWidget::queryNextDevice(QVariant *variant)
{
    const QStringList arguments = variant ? variant->toStringList() : QStringList();
    if (arguments.size() < 2)
        return QVariant();
    const QStringList running = ClientManager::getInstance()->runningUuids();
    const ItemInfo *item = PhoneNeighbours::chooseNext(
        neighboursOf(arguments.at(0)), arguments.at(0), arguments.at(1),
        [&running](const ItemInfo *candidate) { return PhoneNeighbours::isEligible(candidate, running); });
    if (!item)
        return QVariant();
    // The feature support and upgrade entries come from the package of the phone's module; the
    // phone record does not supply them.
    const PackageInfo package = PhoneManager::getInstance()->getPackageInfo(item->module);
    // The leaders travel as one string: uuids a and b become "a;b", and without a leader the
    // string is empty.
    const QJsonObject answer {
        { QStringLiteral("uuid"), item->guestuuid },
        { QStringLiteral("orientation"), m_viewSettings->orientation() },
        { QStringLiteral("nametag"), item->nametag },
        { QStringLiteral("ip"), item->getIp() },
        { QStringLiteral("port"), item->getPort() },
        { QStringLiteral("rtcip"), item->signal_ip },
        { QStringLiteral("rtcport"), item->signal_port },
        { QStringLiteral("stun"), item->stun },
        { QStringLiteral("syncuuids"),
          SynchronizerManager::getInstance()->leaderUuids().join(QLatin1Char(';')) },
        { QStringLiteral("feature"), item->feature },
        { QStringLiteral("featuresupport"), package.feature_support },
        { QStringLiteral("module"), item->module },
        { QStringLiteral("modulename"), item->module_name },
        { QStringLiteral("moduletag"), item->module_tag },
        { QStringLiteral("devicetype"), item->deviceType },
        { QStringLiteral("canupgrade"), !package.allow_upgrade.isEmpty() },
    };
    // The uuid comes first in clear, so the receiver can tell which phone was chosen without
    // decoding the second entry.
    return QStringList { item->guestuuid, QString::fromLatin1(encodedReply(answer)) };
}

QVariant DuvurAvoriveWidget::getCurrentSelectDevices(QVariant *)
{
    QStringList uuids;
    for (const GroupInfo *group : qAsConst(m_displayGroups)) {
        // Selected phones in groups that are not highlighted are left out.
        if (!group->highlighted)
            continue;
        for (const ItemInfo *item : group->phones) {
            if (item->isSelected())
                uuids.append(item->guestuuid);
        }
    }
    return uuids;
}

// Counterpart of phoneRunned(): a phone deselected when its window started is selected again here.
// Phones without the running mark are ignored, as is the call outside sync mode.
void DuvurAvoriveWidget::phoneFinished(const QString &strUuid)
{
    SynchronizerManager *synchronizer = SynchronizerManager::getInstance();
    if (!m_syncModeOn || !synchronizer->isRunningPhone(strUuid))
        return;
    synchronizer->removeRunningPhone(strUuid);
    // The mark is already gone at this point, so it is cleaned up even if the phone has left the
    // model.
    if (ItemInfo *item = PhoneManager::getInstance()->findItem(strUuid))
        item->setSelected(true, true);
    update();
}

void DuvurAvoriveWidget::queryUserInfo(QVariant *variant)
{
    if (QThread::currentThread() != thread()) {
        // The caller's variant may no longer exist when the queued call runs, so its value is
        // copied. A null pointer becomes an invalid variant, which yields the same empty string
        // below.
        QVariant copy = variant ? *variant : QVariant();
        QMetaObject::invokeMethod(
            this, [this, copy]() mutable { queryUserInfo(&copy); }, Qt::QueuedConnection);
        return;
    }
    m_accountInfo->query(variant ? variant->toString() : QString());
}

void DuvurAvoriveWidget::onRequestUserInfoFinished(QNetworkReply *reply)
{
    m_accountInfo->onReply(reply);
}
