#pragma once

#include <QByteArray>

// The one road of every input line to the phone: queued on the input
// channel, recorded while the recorder records and, when asked, repeated on
// the synchronised phones. Any thread. Lines are dropped silently before the
// input channel exists or when 999 wait.
int sendVInput(const char *line, bool mirror);
int sendVInput(const QByteArray &line, bool mirror);

// Ctrl+V on the phone: two presses, two releases.
void sendPasteKeys(bool mirror);

// Text for the service's keyboard on the phone, over the clipboard channel;
// recorded and mirrored like input lines. False when the channel does not
// exist or 999 texts wait.
bool sendClipboard(const char *utf8, bool mirror);
