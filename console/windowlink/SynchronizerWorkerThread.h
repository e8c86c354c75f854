#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class SharedCyclicInputSyncBuffer;
class WindowLinkRequestStream;

// Reads one leading phone's input ring and emits each complete record, in
// order, as a type and a command.
class SynchronizerWorkerThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int activePollMs = 10;
    static constexpr int idlePollMs = 100;

    SynchronizerWorkerThread(const QString &name, QObject *parent);
    ~SynchronizerWorkerThread() override;

    bool openBuffer();
    // Asks the thread to end and waits up to msecs; true when it has ended.
    bool stop(int msecs);
    QString name() const { return m_name; }

    // "type--command": emits sigSyncCommand; false when it is not a record.
    bool parseRecord(const QString &record);
    // A stream of records, each ended by "synccmd\n".
    static WindowLinkRequestStream recordStream();
    // Adds the bytes of one read to the stream and takes out the records they
    // complete. An unfinished record stays for the next read; one that grows
    // past the stream's cap is dropped whole, with a warning.
    static QStringList takeRecords(WindowLinkRequestStream &stream, const QByteArray &bytes);
    // Splits a record into type (trimmed) and command; false when not a record.
    static bool splitRecord(const QString &record, QString &type, QString &command);

signals:
    void sigSyncCommand(const QString &strType, const QString &strCommand);

protected:
    void run() override;

private:
    SharedCyclicInputSyncBuffer *m_buffer;
    QString m_name;
    std::atomic_bool m_running{false};
    std::atomic_bool m_stopRequested{false};
};
