#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class ProcessExitWatch;

// Reports the end of the registered phone windows' processes, each under the
// phones its window shows at that time (a window may switch phones:
// "CHANGE_DETECT_UUID"). One object watches every window, on the thread it
// lives on (ProcessExitWatch).
class WindowExitWatch : public QObject
{
    Q_OBJECT
public:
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
    void ended(qint64 pid);

    ProcessExitWatch *m_processes;
    // The phones of each watched process.
    QHash<qint64, QStringList> m_phones;
};
