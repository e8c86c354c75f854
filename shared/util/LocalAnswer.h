#pragma once

#include "devod_global.h"

#include <QByteArray>

class QLocalSocket;

// What a local peer answers, read with bounds: a peer that floods or trickles
// makes the reader hold no more than a bound and wait no longer than a deadline.
class DEVOD_EXPORT LocalAnswer
{
public:
    // A second start's peer answers with one line; past this it is no answer.
    static constexpr int maxSecondStartBytes = 64 * 1024;

    enum Outcome {
        // The peer closed its end; the answer may be empty.
        Closed,
        // The answer began, then nothing more came for the pause.
        Paused,
        // The deadline passed before the answer ended (or began).
        TimedOut,
        // More than the bound came; reading stopped there and the bytes are dropped.
        TooLarge,
    };

    Outcome outcome = TimedOut;
    QByteArray bytes;

    // Reads from a connected socket, on its thread, until the peer closes its
    // end or, with pauseMs >= 0, until nothing more came for pauseMs after the
    // first bytes; all within waitMs.
    static LocalAnswer read(QLocalSocket &socket, int waitMs, int maxBytes, int pauseMs = -1);
};
