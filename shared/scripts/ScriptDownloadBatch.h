#pragma once

#include "devod_global.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class ScriptStorage;

// Fetches named scripts from the storage into one folder, each once: pieces
// go to "<name>.part", which becomes "<name>" when its transfer has ended
// well. Ends when every transfer has ended or failed, or when nothing has
// arrived for the idle time-out; the results are kept on the GUI thread.
class DEVOD_EXPORT ScriptDownloadBatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIdleMs = 30000;

    explicit ScriptDownloadBatch(const QString &folder, QObject *parent = nullptr);
    ~ScriptDownloadBatch() override;

    void setIdleTimeout(int ms) { m_idleMs = ms; }
    // Queues one download per distinct name (a name that is not a plain file
    // name fails at once). False when the storage refused to queue one; that
    // one counts as failed.
    bool start(ScriptStorage *storage, const QStringList &names);
    // Runs a nested event loop until the batch has finished.
    void waitForEnd();

    bool isFinished() const { return m_finished; }
    int total() const { return m_names.size(); }
    int endedCount() const { return m_succeeded.size() + m_failed.size(); }
    QStringList names() const { return m_names; }
    QStringList succeeded() const { return m_succeeded; }
    QStringList failed() const { return m_failed; }
    QString filePath(const QString &name) const;

signals:
    void progress(int ended, int total);
    void finished();

private:
    struct State;
    void onEnded(const QString &name, bool ok);
    void onIdleCheck();
    void finishIfDone();

    QString m_folder;
    QStringList m_names;
    QStringList m_succeeded;
    QStringList m_failed;
    bool m_finished = false;
    int m_idleMs = kDefaultIdleMs;
    QTimer m_idleTimer;
    std::shared_ptr<State> m_state;
};
