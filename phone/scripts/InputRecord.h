#pragma once

#include "scripts/RecordData.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QFile;

// The phone window's recorder and player. Recording writes every input line
// and clipboard text the window sends into a script file, timed on a
// monotonic clock from the first step on, with paused spans left out; a stopped recording is
// uploaded into the library. Playing only asks the phone: "run_script" and
// "stop_script", with the console told after each.
class InputRecord : public QObject
{
    Q_OBJECT
public:
    enum Status { Idle = 0, Recording = 1, Paused = 2, PlayingOnce = 4, PlayingLoop = 5 };
    // Microseconds on a monotonic clock; a negative reading is a failure.
    using Clock = std::function<qint64()>;

    static InputRecord *getInstance();
    ~InputRecord() override;

    // Tests move time by hand; null restores the system's clock.
    void setClock(Clock clock);

    bool startRecord();
    bool pauseRecord();
    bool resumeRecord();
    // Ends the recording and uploads it (or, with a path, that file). True
    // when there was something to upload; out then holds the script.
    bool stopRecord(RecordData &out, const QString &path);
    // One step while recording: the type word, "--" and the data with its
    // line feed; 1 when written. Any thread.
    int recordInput(const char *text);
    bool isRecording() const { return m_status.load() == Recording; }
    int getStatus() const { return m_status.load(); }
    // Announces a change with sigRecordStatusChanged.
    void setStatus(int status);
    void setRecordName(const QString &name);
    RecordData getRecordData() const { return m_current; }
    // False, and nothing sent, for a name the phone's command line cannot carry.
    bool startPlay(const RecordData &script, int playMode);
    void stopPlay();

    // Where the recording is being written; empty when none is open.
    QString recordFilePath() const;

signals:
    void sigCloseTab(QString pkgName);
    void sigUpdateTitle(int playMode);
    void sigPlayEnd(RecordData data);
    // Every end of a play, for the key-bound player.
    void sigPlayKmEnd();
    void sigRecordStatusChanged();
    // A recording ended: recorded tells whether anything goes to the library,
    // under script's name.
    void sigRecordStopped(bool recorded, RecordData script);

private:
    InputRecord();
    qint64 now() const;
    void changeStatus(int status);
    void reset();
    void onUploadEnded(quint64 owner, const QString &path);
    static void notifyConsole();

    std::atomic<int> m_status{Idle};
    // The record file and the times recordInput reads, from any thread.
    mutable QMutex m_fileMutex;
    std::unique_ptr<QFile> m_file;
    qint64 m_startTime = 0;
    qint64 m_pauseTime = 0;
    qint64 m_resumeTime = 0;
    qint64 m_pausedTotal = 0;
    // The time of the first step, which every step is written relative to;
    // negative before it.
    qint64 m_leadingIdle = -1;
    QString m_filePath;
    RecordData m_current;
    // Moves on at every recording and play: an upload's end resets only the
    // recording it came from.
    quint64 m_owner = 0;
    Clock m_clock;
};
