#pragma once

// What the benchmarks share: rates, a test pattern and the channel cipher's
// single-core rate as the yardstick beside each figure.

#include "channels/ChannelProtocol.h"
#include "util/Encryptor.h"

#include <QByteArray>
#include <QElapsedTimer>

namespace bench {

constexpr qint64 MiB = 1024 * 1024;

inline double rate(qint64 bytes, qint64 nsecs)
{
    return nsecs > 0 ? double(bytes) / double(MiB) / (double(nsecs) / 1e9) : 0;
}

inline QByteArray pattern(int size)
{
    QByteArray block(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        block[i] = char(x);
    }
    return block;
}

// "aes-128-cfb" over total bytes in blocks, on the calling thread.
inline double cipherRate(qint64 total, const QByteArray &block)
{
    Encryptor cipher(ChannelProtocol::CipherMethod, "bench-token");
    QElapsedTimer clock;
    clock.start();
    qint64 sink = 0;
    for (qint64 done = 0; done < total; done += block.size())
        sink += cipher.encrypt(block).size();
    return rate(sink, clock.nsecsElapsed());
}

} // namespace bench
