#pragma once

#include <QObject>

// The operation recorder. Minimal until the recorder is built: always idle.
class InputRecord : public QObject
{
    Q_OBJECT
public:
    static InputRecord *getInstance();

    // 0 idle, 1 recording, 2 paused, 4 playing once, 5 playing in a loop.
    int getStatus() const { return m_status; }
    bool isRecording() const { return m_status == 1; }
    void recordInput(const char *text);
    void stopPlay();

signals:
    void sigRecordStatusChanged();
    void sigPlayEnd(QString script);

private:
    InputRecord() = default;
    int m_status = 0;
};
