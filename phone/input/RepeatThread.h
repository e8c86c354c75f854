#pragma once

#include <QThread>

#include <atomic>

// Taps one key's point while the key is physically held.
class RepeatThread : public QThread
{
    Q_OBJECT
public:
    RepeatThread(int key, int intervalMs, bool paused);

    int key() const { return m_key; }
    int interval() const { return m_interval; }
    void setStop(bool stop) { m_stop = stop; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    bool isKeyHeld() const;

signals:
    void sigKeyPress(int key);
    void sigKeyRelease(int key);

public slots:
    void slotFinishThread();

protected:
    void run() override;

private:
    const int m_key;
    const int m_interval;
    // Written by the GUI thread while the loop reads them.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused;
};
