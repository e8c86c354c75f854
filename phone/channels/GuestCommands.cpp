/*
 * Builds shell command lines for the phone and its host and queues them on the matching command
 * service. The sending helpers end in sendHostCmd or sendGuestCmd, and both go through
 * queueCommand, which ends the line, checks its length and mirrors it if asked before queueing.
 * The text builders are separate, so a command line can be had without sending it.
 */
#include "channels/GuestCommands.h"

#include "channels/CommandService.h"
#include "channels/HostCmdService.h"
#include "common/SynchronizerManager.h"
#include "startup/PhoneGlobals.h"

#include <QDebug>

std::atomic<int> gLastDelayMs{0};

namespace {
// The agent pastes at most this much of a clipboard text.
constexpr int kClipboardLimit = 3018;

enum MirrorType { MirrorHost = 3, MirrorGuest = 4 };

bool queueCommand(ShellCommandService *service, MirrorType type, const char *command, CommandReplyHandler handler,
                  bool mirror)
{
    QByteArray line(command ? command : "");
    line += '\n';
    // The newline counts, so a command itself may have at most kMaxCommandLength - 1 bytes. The
    // check comes before mirroring, so that a line refused for its length is not mirrored either.
    if (line.size() > ShellCommandService::kMaxCommandLength) {
        qDebug().noquote() << QStringLiteral("%1: command of %2 bytes refused").arg(service->serviceName()).arg(line.size());
        return false;
    }
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    if (mirror && sync->isSyncOpen())
        sync->send(type, line);
    return service->enqueue(line.constData(), std::move(handler));
}
} // namespace

bool sendHostCmd(const char *command, CommandReplyHandler handler, bool mirror)
{
    return queueCommand(HostCmdService::getInstance(), MirrorHost, command, std::move(handler), mirror);
}

bool sendGuestCmd(const char *command, CommandReplyHandler handler, bool mirror)
{
    return queueCommand(CommandService::getInstance(), MirrorGuest, command, std::move(handler), mirror);
}

QByteArray guestPropCommand(const char *key, const char *value)
{
    return QByteArray("setprop \"") + key + "\" \"" + value + '"';
}

bool setGuestProp(const char *key, const char *value)
{
    return sendGuestCmd(guestPropCommand(key, value).constData(), nullptr, true);
}

void killGuestProcesses()
{
    setGuestProp(g_deviceType == 1 ? "sys.killall" : "ro.killall", "1");
}

QByteArray guestKeyEventCommand(int device, int keyCode)
{
    // A key press and its release, each followed by the 0 0 0 sync event that completes it for the
    // input layer. Device 2 and key 30 start with "sendevent /dev/input/event2 1 30 1"; each arg
    // call fills all places of its marker.
    return QStringLiteral("sendevent /dev/input/event%1 1 %2 1; sendevent /dev/input/event%1 0 0 0; "
                          "sendevent /dev/input/event%1 1 %2 0; sendevent /dev/input/event%1 0 0 0")
        .arg(device)
        .arg(keyCode)
        .toLatin1();
}

void sendGuestKeyEvent(int device, int keyCode)
{
    sendGuestCmd(guestKeyEventCommand(device, keyCode).constData(), nullptr, true);
}

QByteArray guestClipboardCommand(const char *utf8Text)
{
    const QString text = QString::fromUtf8(utf8Text ? utf8Text : "");
    QByteArray kept;
    for (int i = 0; i < text.size();) {
        // A character outside the basic plane is two QChars: keep them together.
        const int width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, width).toUtf8();
        // Counts UTF-8 bytes but cuts between characters: with 3017 bytes kept, a two-byte
        // character no longer fits and the copy ends there, even if a shorter one follows.
        if (kept.size() + bytes.size() > kClipboardLimit)
            break;
        kept += bytes;
        i += width;
    }
    // Base64 has no quotes, spaces or newlines, so the text cannot break the quoted argument or
    // the line. The full 3018 bytes become 4024 characters.
    return "am startservice -a com.android.launcher3_clip_base64 --es clip \"" + kept.toBase64() + '"';
}

bool sendClipboardToGuest(const char *utf8Text, CommandReplyHandler handler, bool mirror)
{
    const QByteArray command = guestClipboardCommand(utf8Text);
    // The user's clipboard stays out of the log.
    qDebug().noquote() << QStringLiteral("sendClipboardToGuest: clipboard command of %1 bytes").arg(command.size());
    return sendGuestCmd(command.constData(), std::move(handler), mirror);
}

bool queryGuestInputMethod(CommandReplyHandler handler)
{
    return sendGuestCmd("settings get secure default_input_method", std::move(handler), false);
}
