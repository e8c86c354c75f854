#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Sends local script files into the library, one upload each, and ends once
// every upload has ended or nothing was heard for the idle time-out. Files
// whose names could not be played or renamed later are refused up front.
class ScriptImport : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIdleMs = 60000;

    explicit ScriptImport(QObject *parent = nullptr);

    // The file names among paths that the library does not take.
    static QStringList refusedNames(const QStringList &paths);

    void setIdleTimeout(int ms) { m_idleMs = ms; }
    // Queues the files refusedNames lets through (the others count as
    // failed). False when nothing could be queued; finished follows then too.
    bool start(const QStringList &paths);

    bool isRunning() const { return m_pending > 0; }
    // File names.
    QStringList succeeded() const { return m_succeeded; }
    QStringList failed() const { return m_failed; }

signals:
    void finished();

private:
    void onEnded(const QString &name, bool ok);
    void finish();

    int m_pending = 0;
    int m_idleMs = kDefaultIdleMs;
    quint32 m_generation = 0;
    QStringList m_waiting;
    QStringList m_succeeded;
    QStringList m_failed;
    QTimer m_idleTimer;
};
