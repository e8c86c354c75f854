#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>

// Watches one phone window's process and reports its end under the phone the
// window shows at that time (a window may switch phones, "CHANGE_DETECT_UUID").
class DetectPidThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int pollMs = 50;

    DetectPidThread(qint64 pid, const QString &uuid, QObject *parent);
    ~DetectPidThread() override;

    qint64 pid() const { return m_pid; }
    QString uuid() const;
    // Ends the watch; the exit is still reported, as when the console quits.
    void stop();

signals:
    void clientExited(const QString &uuid);

public slots:
    void uuidChanged(QVariant *variant);

protected:
    void run() override;

private:
    const qint64 m_pid;
    mutable QMutex m_mutex;
    QString m_uuid;
    std::atomic_bool m_running{false};
    std::atomic_bool m_stopRequested{false};
};
