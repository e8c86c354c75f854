/*
 * Sends one shell line to a phone by one of two transports. The public senders all end in one
 * internal function, which checks the length, adds the line feed and then either queues the line
 * at a named worker pool or hands it to the service for its road. The transport is read from
 * gSendThroughPools at each call. A line that is too long, or a pool that is not found, is
 * answered at once on the calling thread with the failure text.
 */
#include "phone_channels/CommandSending.h"

#include "phone_channels/CommandService.h"
#include "phone_channels/HostCmdService.h"
#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"

#include <QDebug>
#include <QString>

namespace {
constexpr int kLineBufferSize = 4096;

enum class Road { Host, HostForPreview, Guest };

void send(Road road, const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
          CommandCallback callback)
{
    // A null command counts as an empty one and goes out as a bare line feed.
    QByteArray line(command ? command : "");
    if (!commandFitsLine(line)) {
        qDebug() << "command refused: longer than" << kLineBufferSize - 1 << "bytes";
        if (callback)
            callback(SocketService::failureText());
        return;
    }
    line += '\n';
    const QString id = QString::fromUtf8(uuid ? uuid : "");
    const QString address = QString::fromUtf8(ip ? ip : "");
    if (gSendThroughPools) {
        // Both host roads queue the same kind of item and differ here only in the pool they use,
        // so preview commands wait in a queue apart from the other host commands.
        const char *name = road == Road::Host ? "hostCommand"
            : road == Road::HostForPreview    ? "hostCommandForPrev"
                                              : "guestCommand";
        SocketServiceManager *pool = SocketServiceManager::pool(QString::fromLatin1(name));
        if (!pool) {
            if (callback)
                callback(SocketService::failureText());
            return;
        }
        const QString token = UserManager::getInstance()->accesstoken;
        // UTF-8 both ways, so both roads carry the same bytes.
        if (road == Road::Guest)
            pool->addGuestCmdItem(id, token, address, port, QString::fromUtf8(line), std::move(callback), 0);
        else
            pool->addHostCmdItem(id, token, address, port, QString::fromUtf8(line), std::move(callback), 0);
        return;
    }
    switch (road) {
    case Road::Host:
        HostCmdService::getInstance()->sendCommand(id, address, port, line, tryOnly, std::move(callback));
        break;
    case Road::HostForPreview:
        HostCmdService::getInstance()->sendCommandForPreview(id, address, port, line, tryOnly, std::move(callback));
        break;
    case Road::Guest:
        CommandService::getInstance()->sendCommand(id, address, port, line, tryOnly, std::move(callback));
        break;
    }
}
} // namespace

// The prefix covers both the short text for a closed channel and the longer one that goes on with
// "or not init success". "Timeout" must match as a whole, so a phone's answer that merely begins
// with that word is not taken for a failure.
bool isDeliveryFailure(const QByteArray &reply)
{
    // The senders' failure texts, and the host road's end of waiting.
    return reply.startsWith("Not receive complete result") || reply == "Timeout";
}

// A command of 4094 bytes passes, since 4094 + 1 is below 4096; one of 4095 is refused.
bool commandFitsLine(const QByteArray &command)
{
    // Room for the line feed and the terminating zero of the line's buffer.
    return command.size() + 1 < kLineBufferSize;
}

void sendHostCommand(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                     CommandCallback callback)
{
    send(Road::Host, uuid, ip, port, command, tryOnly, std::move(callback));
}

void sendHostCommandForPreview(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                               CommandCallback callback)
{
    send(Road::HostForPreview, uuid, ip, port, command, tryOnly, std::move(callback));
}

void sendGuestCommand(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                      CommandCallback callback)
{
    send(Road::Guest, uuid, ip, port, command, tryOnly, std::move(callback));
}

// Each key event (type 1, value 1 for down and 0 for up) is followed by a "0 0 0" report that
// makes the input system act on it. Device 2 with key 116 starts with "sendevent /dev/input/event2
// 1 116 1".
QByteArray guestKeyEventLine(int device, int keyCode)
{
    return QString::asprintf("sendevent /dev/input/event%d 1 %d 1; sendevent /dev/input/event%d 0 0 0; "
                             "sendevent /dev/input/event%d 1 %d 0; sendevent /dev/input/event%d 0 0 0",
                             device, keyCode, device, device, keyCode, device)
        .toLatin1();
}

void sendGuestKeyEvent(const char *uuid, const char *ip, int port, int device, int keyCode)
{
    // The temporary line lives until this call returns, and the sender copies it before that, so
    // the bare pointer stays valid long enough.
    sendGuestCommand(uuid, ip, port, guestKeyEventLine(device, keyCode).constData(), false, CommandCallback());
}
