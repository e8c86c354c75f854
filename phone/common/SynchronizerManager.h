#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

class SharedCyclicInputSyncBuffer;

// The writer of the input synchronisation: while this window leads a
// synchronisation, everything it sends its phone is written a second time
// into the shared ring, from which the console repeats it on the other
// phones. One per process, never freed.
class SynchronizerManager : public QObject
{
    Q_OBJECT
public:
    enum RecordType {
        VInput = 0,
        Clipboard = 1,
        ClipboardSingle = 2,
        HostCmd = 3,
        GuestCmd = 4,
        OpenApp = 5,
        CloseApp = 6,
        VolumeChange = 7,
    };

    static SynchronizerManager *getInstance();

    QString name() const;
    // 1 while this window takes part in synchronised operation.
    int syncFlag() const;
    void setName(const QString &uuid);
    // A non-empty uuid replaces the name; opens (creating) the ring and marks
    // it running under the name; syncUnavailable when it cannot.
    void startSync(const QString &uuid);
    void stopSync();
    bool isSyncOpen() const;
    // True when the record was written.
    bool send(int type, const QByteArray &payload);

    // "WORD--payload", a newline unless the payload ends with one, then
    // "synccmd\n"; empty for an unknown type. The payload ends at its first
    // zero byte.
    static QByteArray record(int type, const QByteArray &payload);

signals:
    // The ring could not be opened: why. The other phones get no input.
    void syncUnavailable(const QString &reason);

private:
    SynchronizerManager();
    bool isSyncOpenLocked() const;

    // The ring itself takes no lock and the GUI, channel and input-engine
    // threads all send: one writer at a time.
    mutable QMutex m_mutex;
    QString m_name;
    SharedCyclicInputSyncBuffer *m_buffer;
};
