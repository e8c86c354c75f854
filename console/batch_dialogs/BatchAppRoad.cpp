/*
 * Carries commands from the dialogs to phones and their replies back. A dialog copies its phones,
 * takes plain addresses from the copies and passes them to send, which moves each reply to the GUI
 * thread; package lists go on from there to a bus service through invokeService.
 */
#include "batch_dialogs/BatchAppRoad.h"

#include "bus/MessageCenter.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_model/ItemInfo.h"
#include "util/OwnerThread.h"

#include <QCoreApplication>

namespace BatchAppRoad {

PhoneAddress addressOf(const ItemInfo &phone)
{
    return { phone.guestuuid, phone.getIp(), phone.getPort() };
}

// Keeps the order given; uuidsOf and addressesOf follow it, so one index means the same phone in
// all three.
PhoneCopies copyPhones(const QList<ItemInfo *> &phones)
{
    PhoneCopies copies;
    for (const ItemInfo *phone : phones)
        copies.push_back(std::make_unique<ItemInfo>(phone));
    return copies;
}

QStringList uuidsOf(const PhoneCopies &phones)
{
    QStringList uuids;
    for (const auto &phone : phones)
        uuids << phone->guestuuid;
    return uuids;
}

QList<PhoneAddress> addressesOf(const PhoneCopies &phones)
{
    QList<PhoneAddress> addresses;
    for (const auto &phone : phones)
        addresses << addressOf(*phone);
    return addresses;
}

void send(const PhoneAddress &phone, const QByteArray &command,
          std::function<void(const QByteArray &)> onReply)
{
    sendGuestCommand(phone.uuid.toLocal8Bit().constData(), phone.ip.toLocal8Bit().constData(), phone.port,
                     command.constData(), false, [onReply = std::move(onReply)](QByteArray reply) {
                         // The reply is captured by value because the lambda may run after this
                         // callback has returned.
                         onGuiThread([onReply, reply] { onReply(reply); });
                     });
}

void requestPackageLists(const QList<PhoneAddress> &phones)
{
    for (const PhoneAddress &phone : phones) {
        send(phone, PhoneCommandTexts::listPackages(), [](const QByteArray &reply) {
            const int zero = reply.indexOf('\0');
            // No zero byte gives -1, and then the whole reply is used.
            invokeService("RECEIVE_APPLIST",
                          QVariant(QString::fromUtf8(zero < 0 ? reply : reply.left(zero))));
        });
    }
}

void invokeService(const char *name, QVariant payload)
{
    // The service gets a pointer to this call's own copy, valid only until the call returns.
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name, &payload);
}

} // namespace BatchAppRoad
