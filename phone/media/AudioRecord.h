#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class PrivateSharedMemory;

// The writer's side of the microphone ring in shared memory (layout in
// platform/rtc/MicrophoneRing.h). Writes come from one thread at a time;
// detach() may come from another.
class AudioRecord : public QObject
{
    Q_OBJECT
public:
    explicit AudioRecord(QObject *parent = nullptr);
    ~AudioRecord() override;

    // Makes the segment, or attaches to a leftover one of this user's with
    // the key and clears that unless a reader holds it already. False when
    // neither works, or the segment under the key is not the user's alone:
    // every write is then dropped.
    bool open(const QString &key);
    // Gives the segment up; the last process to let go removes it, and the
    // key files this process made go with it.
    void detach();
    // Removes the rings of this user's windows that ended without letting go
    // (killed): nobody attaches to them any more. The count removed.
    static int removeLeftovers(const char *projectWord);
    bool isAttached() const;
    // Why the last open() failed; empty after one that did not.
    QString problem() const;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Dropped while disabled, detached, or the reader is not ready.
    void write(const char *data, int len);

public slots:
    void onCopyAudioData(const char *data, int len);

private:
    void writeLocked(const char *data, int len);

    mutable QMutex m_mutex;
    std::unique_ptr<PrivateSharedMemory> m_segment;
    char *m_header = nullptr;
    char *m_ringStart = nullptr;
    char *m_ringEnd = nullptr;
    std::atomic<bool> m_enabled{false};
    QString m_problem;
};
