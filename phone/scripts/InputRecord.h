#pragma once

#include <QObject>
#include <QString>

// The operation recorder. Minimal until the recorder is built: it keeps its
// state and announces its changes, and records nothing.
class InputRecord : public QObject
{
    Q_OBJECT
public:
    static InputRecord *getInstance();

    enum Status { Idle = 0, Recording = 1, Paused = 2, PlayingOnce = 4, PlayingLoop = 5 };

    int getStatus() const { return m_status; }
    bool isRecording() const { return m_status == Recording; }
    // Announces a change with sigRecordStatusChanged.
    void setStatus(int status);
    void recordInput(const char *text);
    void stopPlay();

signals:
    void sigRecordStatusChanged();
    void sigPlayEnd(QString script);

private:
    InputRecord() = default;
    int m_status = Idle;
    QString m_playingScript;
};
