#pragma once

#include <QAudioFormat>
#include <QIODevice>

#include <memory>

class CircularBuffer;
class PcmConverter;

// The device a recording writes into: the sound lands in a ring, converted to
// the ring's format on the way, and the push thread takes it from there.
// Opened, closed and written on the recording's thread; the ring may be used
// from any thread.
class GuestAudioDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit GuestAudioDevice(int ringBytes = 10240, QObject *parent = nullptr);
    ~GuestAudioDevice() override;

    CircularBuffer *ring() const { return m_ring; }
    // The format the recording writes; set before it starts.
    void setSourceFormat(const QAudioFormat &format);
    void clear();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    CircularBuffer *m_ring;
    std::unique_ptr<PcmConverter> m_converter;
};
