#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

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

// onReply runs on the GUI thread with the reply, or a failure text.
void send(const PhoneAddress &phone, const QByteArray &command, std::function<void(const QByteArray &)> onReply);

// Asks each phone for its package list; each reply, read as UTF-8 up to its
// first zero byte, goes to the bus service "RECEIVE_APPLIST".
void requestPackageLists(const QList<PhoneAddress> &phones);

// Invokes a bus service from the GUI thread.
void invokeService(const char *name, QVariant payload);

} // namespace BatchAppRoad
