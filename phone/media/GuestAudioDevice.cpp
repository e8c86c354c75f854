/*
 * Takes recorded sound in, converts it when a source format was set, and keeps the newest of it in
 * a ring of fixed size for readers to drain. A write never blocks: when room is short, the oldest
 * bytes make way.
 */
#include "media/GuestAudioDevice.h"

#include "media/CircularBuffer.h"
#include "media/PcmConverter.h"

GuestAudioDevice::GuestAudioDevice(int ringBytes, QObject *parent)
    : QIODevice(parent)
    , m_ring(new CircularBuffer(ringBytes, this))
{
}

GuestAudioDevice::~GuestAudioDevice() = default;

void GuestAudioDevice::setSourceFormat(const QAudioFormat &format)
{
    // A fresh converter also forgets the cut frame and resampling position of the sound before.
    m_converter = std::make_unique<PcmConverter>(format);
}

void GuestAudioDevice::clear()
{
    m_ring->clear();
}

qint64 GuestAudioDevice::bytesAvailable() const
{
    return m_ring->count() + QIODevice::bytesAvailable();
}

qint64 GuestAudioDevice::readData(char *data, qint64 maxlen)
{
    return m_ring->read(data, int(qMin<qint64>(maxlen, m_ring->capacity())));
}

qint64 GuestAudioDevice::writeData(const char *data, qint64 len)
{
    QByteArray converted;
    if (m_converter) {
        converted = m_converter->convert(data, int(qMin<qint64>(len, INT_MAX)));
        data = converted.constData();
    }
    if (!isOpen())
        return 0;
    // Never waits for room: the sound server's client writes here holding
    // its own lock. A full ring loses its oldest bytes, as the shared ring does.
    qint64 left = m_converter ? converted.size() : len;
    if (left > m_ring->capacity()) {
        data += left - m_ring->capacity();
        left = m_ring->capacity();
    }
    const int wanted = int(left);
    // With a capacity of 10240, 10000 bytes held and 400 wanted, 240 are free, so 160 old bytes
    // go.
    m_ring->discard(wanted - (m_ring->capacity() - m_ring->count()));
    m_ring->write(data, wanted);
    // Counts input bytes taken, not converted bytes stored, as callers of QIODevice::write()
    // expect.
    return len;
}
