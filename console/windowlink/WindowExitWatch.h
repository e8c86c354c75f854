#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

class QSocketNotifier;

// Reports the end of the registered phone windows' processes, each under the
// phones its window shows at that time (a window may switch phones:
// "CHANGE_DETECT_UUID"). One object watches every window, on the thread it
// lives on, with no thread of its own: a process descriptor per process read
// by the event loop, or, where the platform gives none, one timer that looks
// at all of them.
class WindowExitWatch : public QObject
{
    Q_OBJECT
public:
    // How often processes without a descriptor are looked at.
    static constexpr int pollMs = 250;
    // Phones kept for one process: a window shows one; a process that
    // registers more, connection after connection, keeps its latest ones.
    static constexpr int maxPhonesPerProcess = 16;

    explicit WindowExitWatch(QObject *parent = nullptr);
    ~WindowExitWatch() override;

    // Watches the process for the phone. False when the process does not run
    // (or pid is no process id): its end is then never reported.
    bool watch(qint64 pid, const QString &uuid);

signals:
    // Once per phone of the process, in the order they were registered.
    void clientExited(qint64 pid, const QString &uuid);

public slots:
    // [process id, old uuid, new uuid]: the window of that process, or else
    // any window of the old phone, now shows the new one.
    void uuidChanged(QVariant *variant);

private:
    struct Process
    {
        int descriptor = -1;
        QSocketNotifier *notifier = nullptr;
        QStringList phones;
    };

    void ended(qint64 pid);
    void pollProcesses();
    static void release(Process &process);

    QHash<qint64, Process> m_processes;
    QTimer m_poll;
};
