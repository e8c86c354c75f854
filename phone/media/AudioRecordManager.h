#pragma once

#include <QObject>
#include <QThread>

class AudioRecord;

// The process's microphone ring, keyed by the project word and the process
// id. Made on first use and kept until the process ends; writes arrive as
// direct calls from the push thread.
class AudioRecordManager : public QObject
{
    Q_OBJECT
public:
    static AudioRecordManager *instance();

    void enable();
    void disable();
    void write(const char *data, int len);
    // The ring, opened again when it could not be before (what stood in the
    // way may be gone); why it cannot be had, empty when it is there.
    QString ringProblem();
    // At the application's end: SysV keeps a segment nobody removes.
    void detach();
    // Detaches the process's ring when it was made; nothing otherwise.
    static void detachIfMade();

    AudioRecord *record() const { return m_record; }

private:
    AudioRecordManager();

    AudioRecord *m_record;
    QString m_key;
    QThread m_thread;
};
