#pragma once

#include <QByteArray>

#include <functional>

// The road of every shell line to a phone: through the pooled channel
// workers while [debug] wsasock is on, else over a channel of its own.
// Fire and forget; the callback (may be empty) gets the reply before the end
// marker or a failure text, at most once, on a worker or channel thread.
using CommandCallback = std::function<void(QByteArray)>;

// The line, line feed included, fits 4095 bytes; a longer one is refused at
// once with the failure text.
void sendHostCommand(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                     CommandCallback callback);
void sendHostCommandForPreview(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                               CommandCallback callback);
void sendGuestCommand(const char *uuid, const char *ip, int port, const char *command, bool tryOnly,
                      CommandCallback callback);
// Whether a callback's bytes are a failure text (no channel, no complete
// reply, no room in the queue) rather than the phone's answer.
bool isDeliveryFailure(const QByteArray &reply);
// Whether the sender takes the command: with its line feed it fits 4095 bytes.
bool commandFitsLine(const QByteArray &command);

// Presses and releases one key on one input device of the phone.
void sendGuestKeyEvent(const char *uuid, const char *ip, int port, int device, int keyCode);

// The line sendGuestKeyEvent sends, without its line feed.
QByteArray guestKeyEventLine(int device, int keyCode);
