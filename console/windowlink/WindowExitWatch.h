#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

class ProcessExitWatch;

// Reports the end of the registered phone windows' processes, each under the
// phones its window shows at that time (a window may switch phones:
// "CHANGE_DETECT_UUID"). One object watches every window, on the thread it
// lives on (ProcessExitWatch).
//
// Any program of the user may register, hang up and live on, so a process is
// watched only while one of its connections lives, and for a short while
// after its last one ended (a window that ends closes its link first, and a
// window told to quit is ended a little later): a bounded number of such
// processes, the one that lingered longest let go first.
class WindowExitWatch : public QObject
{
    Q_OBJECT
public:
    // Phones kept for one process: a window shows one; a process that
    // registers more, connection after connection, keeps its latest ones.
    static constexpr int maxPhonesPerProcess = 16;
    // How long a process stays watched once its last connection ended.
    static constexpr int defaultLingerMs = 10000;
    // Processes watched without a connection, at most.
    static constexpr int maxLingering = 32;

    explicit WindowExitWatch(QObject *parent = nullptr);
    ~WindowExitWatch() override;

    // Watches the process for the phone; a process that lingered is watched
    // as before. False when the process does not run (or pid is no process
    // id): its end is then never reported.
    bool watch(qint64 pid, const QString &uuid);
    // The process holds no connection any more: it is let go after the
    // linger time, or sooner when too many linger.
    void connectionsEnded(qint64 pid);
    void setLingerMs(int msecs);
    // Processes watched.
    int watchedCount() const { return m_phones.size(); }

signals:
    // Once per phone of the process, in the order they were registered.
    void clientExited(qint64 pid, const QString &uuid);
    // The same for a process let go while it still runs: its end is never
    // reported.
    void watchDropped(qint64 pid, const QString &uuid);

public slots:
    // [process id, old uuid, new uuid]: the window of that process, or else
    // any window of the old phone, now shows the new one.
    void uuidChanged(QVariant *variant);

private:
    void ended(qint64 pid);
    // Stops watching the process; its phones, in order.
    QStringList forget(qint64 pid);
    void letGoOfLingering();
    void armLinger();

    ProcessExitWatch *m_processes;
    // The phones of each watched process.
    QHash<qint64, QStringList> m_phones;
    // Lingering processes, in the order their last connection ended, and
    // until when (on m_clock) each lingers.
    QList<qint64> m_lingering;
    QHash<qint64, qint64> m_lingerUntil;
    QTimer m_linger;
    QElapsedTimer m_clock;
    int m_lingerMs = defaultLingerMs;
};
