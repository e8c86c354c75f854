#include "shell/ConsolePhoneModelPeers.h"

#include "carrier/AutoSelectCarrier.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/QueryNowService.h"
#include "util/OwnerThread.h"
#include "windowlink/ClientManager.h"

#include <QCoreApplication>

void ConsolePhoneModelPeers::sendHostCommand(const QString &uuid, const QString &ip, int port,
                                             const QString &command, bool tryOnly, ReplyCallback callback)
{
    CommandCallback forward;
    if (callback)
        forward = [callback](QByteArray reply) { callback(QString::fromUtf8(reply)); };
    ::sendHostCommand(uuid.toUtf8().constData(), ip.toUtf8().constData(), port, command.toUtf8().constData(),
                      tryOnly, std::move(forward));
}

void ConsolePhoneModelPeers::queryStatusNow(const QByteArray &uuid, const QByteArray &ip, int port)
{
    QueryNowService::getInstance()->queryNow(QString::fromUtf8(uuid), QString::fromUtf8(ip), port);
}

void ConsolePhoneModelPeers::retestCarrier()
{
    // The model calls this with its lock held; the test picks its phone from
    // the model, so it starts once the merge is over, on the GUI thread.
    onGuiThread([] { AutoSelectCarrier::getInstance()->retest(); });
}

void ConsolePhoneModelPeers::pushFeatures()
{
    // Also called under the model's lock: the push takes the window link's
    // registry lock, so it runs after the merge.
    onGuiThread([] {
        if (ClientManager *link = ClientManager::getInstanceIfAny())
            link->pushFeatures();
    });
}
