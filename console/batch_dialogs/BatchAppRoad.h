#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class ItemInfo;

// How the batch app dialogs reach phones. A reply is handed to the GUI thread
// before it touches anything; the dialogs' bus services are invoked and
// unregistered there, so a reply for a dialog that is gone finds no service.
namespace BatchAppRoad {

struct PhoneAddress
{
    QString uuid;
    QString ip;
    int port = 0;
};
PhoneAddress addressOf(const ItemInfo &phone);

// A dialog's own copies of the chosen phones, in the order given.
using PhoneCopies = std::vector<std::unique_ptr<ItemInfo>>;
PhoneCopies copyPhones(const QList<ItemInfo *> &phones);
QStringList uuidsOf(const PhoneCopies &phones);
QList<PhoneAddress> addressesOf(const PhoneCopies &phones);

// onReply runs on the GUI thread with the reply, or a failure text.
void send(const PhoneAddress &phone, const QByteArray &command,
          std::function<void(const QByteArray &)> onReply);

// Asks each phone for its package list; each reply, read as UTF-8 up to its
// first zero byte, goes to the bus service "RECEIVE_APPLIST".
void requestPackageLists(const QList<PhoneAddress> &phones);

// Invokes a bus service from the GUI thread.
void invokeService(const char *name, QVariant payload);

} // namespace BatchAppRoad
